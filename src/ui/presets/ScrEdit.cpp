/*
 * Builds the scratch editor dialog: 16 track widgets set one needle value per step, and a preview
 * draws the sample beside them. The tracks pass mouse presses, drags and releases to ScrEdit.
 * ScrEdit tracks the drag in dragTrack_, pressY_ and pressValue_, and writes each new value into
 * the live block under the engine lock. The tracks and the preview read the block and the sample
 * back through the editor when they paint. The embedded preset panel shares the same block and
 * lock, and its used() signal repaints the tracks.
 */
#include "ui/presets/ScrEdit.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "core/base/Numbers.h"
#include "core/engine/Effects.h"
#include "ui/presets/EditorMath.h"
#include "ui/presets/PresetPanel.h"

namespace vortel::ui {

namespace {

// A value v puts the handle's top at 200 - 2v, so 0 sits at the bottom and 100 at the top of the
// travel.
constexpr int kTravel = 200;  // track pixels from "Sample start" to "Sample end"
constexpr int kHandle = 8;
constexpr int kTrackWidth = 16;
constexpr int kTrackSpacing = 21;

/// One track with its needle handle; the handle's top is 200 - 2 x value from the track's top.
class ScratchTrack : public QWidget {
 public:
  ScratchTrack(ScrEdit& editor, int track, QWidget* parent) : QWidget(parent), editor_(editor), track_(track) {
    setObjectName(QString("track%1").arg(track + 1));
    // The 8 extra rows of height let the handle drawn at value 0 (top at 200) fit below the
    // 200-pixel travel.
    setFixedSize(kTrackWidth, kTravel + kHandle);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(kTrackWidth / 2 - 2, kHandle / 2, 4, kTravel), colourOf(4874571));
    const int32_t value = editor_.block().target[2 * track_];
    // -1 means the step has no needle, so only the groove is drawn.
    if (value == -1) return;
    p.fillRect(QRect(0, kTravel - 2 * value, kTrackWidth, kHandle), colourOf(8112255));
    p.setPen(Qt::black);
    p.drawRect(QRect(0, kTravel - 2 * value, kTrackWidth - 1, kHandle - 1));
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) editor_.pressTrack(track_, e->position().toPoint().y());
    // A right click clears the track even while a left-button drag is running on another track.
    if (e->button() == Qt::RightButton) editor_.clearTrack(track_);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (e->buttons() & Qt::LeftButton) editor_.dragTrack(e->position().toPoint().y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) editor_.releaseTrack();
  }

 private:
  ScrEdit& editor_;
  int track_;
};

/// The sample from bottom (start) to top (end): 16 segments of 13 rows.
class ScratchPreview : public QWidget {
 public:
  ScratchPreview(const ScrEdit& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setObjectName("preview");
    setFixedSize(100, 211);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(0, 0, 100, 209), colourOf(8112255));
    p.setPen(colourOf(4874571));
    p.drawRect(0, 0, 99, 208);
    p.setPen(Qt::black);
    for (int i = 0; i < 16; ++i) {
      const std::vector<int> rows = editor_.previewRows(i);
      for (size_t r = 0; r < rows.size(); ++r) {
        // Segment i takes 13 rows upward from y = 210 - 13i. Segment 0 covers y 210 to 198 and
        // segment 15 covers y 15 to 3, so the sample's start is at the bottom.
        const int y = 210 - 13 * i - int(r);
        p.drawLine(50 - rows[r], y, 50 + rows[r], y);
      }
    }
    p.setPen(colourOf(4874571));
    for (int y : {52, 104, 156, 208}) p.drawLine(0, y, 99, y);
  }

 private:
  const ScrEdit& editor_;
};

}  // namespace

ScrEdit::ScrEdit(TScratchSettings& live, std::mutex& engineLock, const std::vector<int16_t>& audio, int32_t length,
                 PresetList<TScratchSettings>& presets, const std::string& folder, QWidget* parent)
    : QDialog(parent), live_(live), lock_(engineLock), audio_(audio), length_(std::max(0, length)) {
  setObjectName("ScrEdit");
  setWindowTitle("Visual Scratch Session Editor");
  auto* text = new QLabel(
      "This tool lets you create rhythmically scratching sounds. Each bar represents a step in the current measure. "
      "You can position the needle which runs over your sample for each step. To remove the needle position "
      "right-click on the slider... ",
      this);
  text->setWordWrap(true);
  text->setGeometry(8, 6, 440, 70);
  auto* end = new QLabel("Sample end", this);
  end->setGeometry(8, 80, 120, 16);
  const int tracksY = 98;
  for (int i = 0; i < 16; ++i) {
    tracks_[size_t(i)] = new ScratchTrack(*this, i, this);
    tracks_[size_t(i)]->move(8 + kTrackSpacing * i, tracksY);
  }
  auto* start = new QLabel("Sample start", this);
  start->setGeometry(8, tracksY + kTravel + kHandle + 2, 120, 16);
  // 16 tracks at 21 pixels each plus 10 pixels of margin put the preview at x = 354 and the preset
  // panel at x = 464.
  const int previewX = 8 + kTrackSpacing * 16 + 10;
  preview_ = new ScratchPreview(*this, this);
  preview_->move(previewX, tracksY);
  auto* resetBtn = new QPushButton("Reset", this);
  resetBtn->setObjectName("resetBtn");
  resetBtn->setGeometry(previewX, tracksY + 216, 100, 26);
  resetBtn->setAutoDefault(false);
  connect(resetBtn, &QPushButton::clicked, this, &ScrEdit::reset);

  // Copied into a local so the callback captures the number by value instead of the dialog. The
  // binding runs it under the lock after a preset is loaded, to recompute positions for this
  // sample's length.
  const int32_t sampleLength = length_;
  const int panelX = previewX + 110;
  panel_ = new PresetPanel(std::make_unique<PresetBinding<TScratchSettings>>(
                               presets, folder, live_, lock_,
                               [sampleLength](TScratchSettings& s) { computeScratchPositions(s, sampleLength); }),
                           "Scratch Session", this);
  panel_->setGeometry(panelX, 8, 180, tracksY + 200);
  connect(panel_, &PresetPanel::used, this, &ScrEdit::redraw);
  // 180 - 168 right-aligns the two 168-pixel-wide buttons with the panel's right edge.
  addOkCancel(this, panelX + 180 - 168, tracksY + 216);
  setFixedSize(panelX + 180 + 8, tracksY + 250);
}

std::vector<int> ScrEdit::previewRows(int segment) const {
  const int64_t segmentLength = variatorSliceLength(length_);
  // The row step spreads the sample over about 209 preview rows: a 20900-frame sample gives a step
  // of 100 frames per row.
  const int64_t step = roundHalfEven(length_ / 209.0);
  return waveLines(audio_, segment * segmentLength, step, 13, 650.0);
}

void ScrEdit::pressTrack(int track, int y) {
  dragTrack_ = track;
  pressY_ = y;
  // The value at press time is the base that every later drag position is measured against.
  pressValue_ = live_.target[2 * track];
}

void ScrEdit::dragTrack(int y) {
  // Moves are ignored once the button has been released, because releaseTrack() sets dragTrack_ to
  // -1.
  if (dragTrack_ >= 0) write(dragTrack_, scratchDragValue(pressValue_, pressY_, y));
}

void ScrEdit::releaseTrack() { dragTrack_ = -1; }

void ScrEdit::clearTrack(int track) {
  // Checking both entries of the track's pair skips the lock and the repaint when there is nothing
  // to clear.
  if (live_.target[2 * track] == -1 && live_.target[2 * track + 1] == -1) return;  // no needle: nothing to do
  write(track, -1);
}

void ScrEdit::reset() {
  {
    std::lock_guard guard(lock_);
    defaultScratch(live_);  // "No Scratch": every target -1
  }
  // Only the tracks are repainted, because the preview depends on the sample alone.
  redraw();
}

void ScrEdit::write(int track, int value) {
  {
    std::lock_guard guard(lock_);
    setScratchTrack(live_, track, value, length_);
  }
  // The repaint comes after the lock is released, and it covers only the changed track.
  tracks_[size_t(track)]->update();
}

void ScrEdit::redraw() {
  for (QWidget* t : tracks_) t->update();
}

}  // namespace vortel::ui
