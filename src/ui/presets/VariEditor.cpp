/*
 * Builds the variator editor dialog. Two waveform views show the sample in slice order and in play
 * order, and 16 step buttons show each step's slice. A hidden strip of slices opens while a step
 * button is held. The pictures for the step buttons and the strip are drawn once in the
 * constructor from the sample and kept in slicePictures_. A step is chosen by a press, then drags,
 * then a release. These calls go through pressedStep_ and framed_, and only the release writes the
 * live block under the engine lock. Random, Default and the preset panel replace the whole block
 * and then repaint the views that depend on the order.
 */
#include "ui/presets/VariEditor.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "core/base/Numbers.h"
#include "core/engine/Effects.h"
#include "ui/presets/PresetPanel.h"

namespace vortel::ui {

namespace {

constexpr int kBox = 25;         // pixels per slice box
constexpr int kViewHeight = 105;  // lines are centred at y = 52
// Four fills cycle by index, so neighbouring slices get different shades.
constexpr int kOriginalColours[4] = {4470913, 6115237, 8286155, 10720749};
constexpr int kResultColours[4] = {4874571, 6980203, 9085067, 10991528};
constexpr int kStripOther = 10656960;
constexpr int kPictureHeight = 48;

/// One 25-pixel box of a waveform view: `lines` half-heights around y = 52 over `fill`, or an
/// empty frame when there are no lines.
void paintBox(QPainter& p, int x, const QColor& fill, const std::vector<int>& lines) {
  // A box without lines gets no fill and only a dark grey frame on the black background.
  if (!lines.empty()) p.fillRect(x, 0, kBox, kViewHeight, fill);
  p.setPen(lines.empty() ? QColor(Qt::darkGray) : QColor(Qt::white));
  p.drawRect(x, 0, kBox - 1, kViewHeight - 1);
  p.setPen(Qt::black);
  // Column k holds one vertical line, 2 x lines[k] tall, centred on y = 52.
  for (size_t k = 0; k < lines.size(); ++k) p.drawLine(x + int(k), 52 - lines[k], x + int(k), 52 + lines[k]);
}

/// "Original sample" or "Result sample": 16 boxes of 25 pixels.
class WaveBoxes : public QWidget {
 public:
  WaveBoxes(const VariEditor& editor, bool result, QWidget* parent) : QWidget(parent), editor_(editor), result_(result) {
    setObjectName(result ? "resultView" : "originalView");
    setFixedSize(16 * kBox, kViewHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    for (int i = 0; i < 16; ++i) {
      const int32_t slice = result_ ? editor_.block().order[i] : i;
      // The original view colours by box position. The result view colours by slice number, so
      // slice 5 keeps the same shade wherever the order puts it.
      const QColor fill = !isDrawableSlice(slice) ? QColor(Qt::black)
                          : result_                ? colourOf(kResultColours[slice % 4])
                                                   : colourOf(kOriginalColours[i % 4]);
      paintBox(p, kBox * i, fill, editor_.sliceLines(slice));
    }
  }

 private:
  const VariEditor& editor_;
  bool result_;
};

/// A step button: shows its slice's picture; the press opens the strip and the drag and
/// release go on to it (the button keeps the mouse while it is held).
class StepButton : public QWidget {
 public:
  StepButton(VariEditor& editor, int step, QWidget* parent) : QWidget(parent), editor_(editor), step_(step) {
    setObjectName(QString("seg%1").arg(step + 1));
    setFixedSize(kBox - 1, kPictureHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawPixmap(0, 0, editor_.slicePicture(editor_.block().order[step_]));
    p.setPen(editor_.pressedStep() == step_ ? Qt::white : Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) editor_.pressStep(step_);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (editor_.pressedStep() != step_) return;
    const QWidget* strip = parentWidget()->findChild<QWidget*>("sliceStrip");
    // The button holds the mouse while pressed, so the global position is mapped into the strip's
    // coordinates before the slice is picked.
    editor_.dragStrip(strip->mapFromGlobal(e->globalPosition().toPoint()).x());
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    if (editor_.pressedStep() == step_) editor_.releaseStrip();
  }

 private:
  VariEditor& editor_;
  int step_;
};

/// The 16 slices to choose from while a step button is held.
class SliceStrip : public QWidget {
 public:
  SliceStrip(const VariEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setObjectName("sliceStrip");
    setFixedSize(16 * kBox, kPictureHeight + 4);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    for (int i = 0; i < 16; ++i) {
      p.drawPixmap(kBox * i + 1, 2, editor_.slicePicture(i));
      p.setPen(i == editor_.framedSlice() ? QColor(Qt::white) : colourOf(kStripOther));
      p.drawRect(kBox * i, 1, kBox - 1, kPictureHeight + 1);
    }
  }

 private:
  const VariEditor& editor_;
};

}  // namespace

VariEditor::VariEditor(TVariatorSettings& live, std::mutex& engineLock, const std::vector<int16_t>& audio,
                       int32_t length, PresetList<TVariatorSettings>& presets, const std::string& folder,
                       QWidget* parent)
    : QDialog(parent), live_(live), lock_(engineLock), audio_(audio), length_(length), draw_(defaultSliceDraw()) {
  setObjectName("varieditor");
  setWindowTitle("Variator designer");
  makeSlicePictures();

  auto* text = new QLabel(
      "The Variator chops up your loop into 16 parts and lets you sequence these parts into any order you like. "
      "This effect is realtime and non-destructive.",
      this);
  text->setWordWrap(true);
  text->setGeometry(8, 6, 400, 52);
  auto* originalLabel = new QLabel("Original sample", this);
  originalLabel->setGeometry(8, 60, 200, 16);
  auto* original = new WaveBoxes(*this, false, this);
  original->move(8, 78);
  auto* resultLabel = new QLabel("Result sample", this);
  resultLabel->setGeometry(8, 188, 200, 16);
  result_ = new WaveBoxes(*this, true, this);
  result_->move(8, 206);
  const int stepsY = 318;
  for (int i = 0; i < 16; ++i) {
    seg_[size_t(i)] = new StepButton(*this, i, this);
    seg_[size_t(i)]->move(8 + kBox * i, stepsY);
  }
  strip_ = new SliceStrip(*this, this);
  // The strip sits at y = 262 and reaches down to 314. That overlaps the result view (206 to 311),
  // so pressStep() raises it over that view.
  strip_->move(8, stepsY - kPictureHeight - 8);
  strip_->hide();

  auto* random = new QPushButton("Random", this);
  random->setObjectName("randomBtn");
  random->setGeometry(8, stepsY + kPictureHeight + 10, 90, 26);
  random->setAutoDefault(false);
  connect(random, &QPushButton::clicked, this, &VariEditor::randomOrder);
  auto* reset = new QPushButton("Default", this);
  reset->setObjectName("defaultBtn");
  reset->setGeometry(106, stepsY + kPictureHeight + 10, 90, 26);
  reset->setAutoDefault(false);
  connect(reset, &QPushButton::clicked, this, &VariEditor::defaultOrder);

  const int32_t sampleLength = length_;
  panel_ = new PresetPanel(std::make_unique<PresetBinding<TVariatorSettings>>(
                               presets, folder, live_, lock_,
                               [sampleLength](TVariatorSettings& v) { computeSliceStarts(v, sampleLength); }),
                           "User Variator", this);
  panel_->setGeometry(418, 8, 180, stepsY + 6);
  connect(panel_, &PresetPanel::used, this, &VariEditor::redraw);
  addOkCancel(this, 418 + 180 - 168, stepsY + kPictureHeight + 10);
  // The dialog is 606 by 410 pixels: the panel's right edge plus an 8-pixel margin, and the row of
  // buttons plus 44.
  setFixedSize(418 + 180 + 8, stepsY + kPictureHeight + 44);
}

std::vector<int> VariEditor::sliceLines(int32_t slice) const {
  if (!isDrawableSlice(slice)) return {};
  // The engine's slice length (the full value) keeps the picture on the slices that play.
  const int64_t sliceLength = variatorSliceLength(length_);
  // 16 boxes of 25 pixels give 400 columns for the whole sample: a 40000-frame sample gives a step
  // of 100 frames per column.
  const int64_t step = roundHalfEven(length_ / 400.0);
  return waveLines(audio_, slice * sliceLength, step, kBox, 619.0);
}


void VariEditor::makeSlicePictures() {
  const QSize size(kBox - 1, kPictureHeight);
  emptyPicture_ = QPixmap(size);
  emptyPicture_.fill(Qt::black);
  for (int s = 0; s < 16; ++s) {
    QPixmap pic(size);
    pic.fill(colourOf(kResultColours[s % 4]));
    QPainter p(&pic);
    p.setPen(Qt::black);
    const std::vector<int> lines = sliceLines(s);
    const int middle = kPictureHeight / 2;
    // The picture is 24 pixels wide but a box has 25 lines, so the last line is skipped to keep
    // every line inside the picture.
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
      // Scales a half-height from the 105-pixel view (centre 52) down to the 48-pixel picture
      // (centre 24): a line of 53 becomes 24.
      const int h = lines[k] * middle / 53;
      p.drawLine(int(k), middle - h, int(k), middle + h);
    }
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size.width(), 14), Qt::AlignCenter, QString::number(s + 1));
    slicePictures_[size_t(s)] = pic;
  }
}

void VariEditor::pressStep(int step) {
  pressedStep_ = step;
  // The strip opens with the step's current slice framed, so a release without a drag keeps that
  // slice.
  framed_ = live_.order[step];
  strip_->show();
  strip_->raise();
  strip_->update();
  seg_[size_t(step)]->update();
}

void VariEditor::dragStrip(int x) {
  if (pressedStep_ < 0) return;
  // Each 25-pixel box is one slice. x = 130 frames slice 5, and anything left of the strip frames
  // 0 or right of it frames 15.
  framed_ = std::clamp(x < 0 ? 0 : x / kBox, 0, 15);
  strip_->update();
}

void VariEditor::releaseStrip() {
  if (pressedStep_ < 0) return;
  {
    std::lock_guard guard(lock_);
    live_.order[pressedStep_] = framed_;
  }
  pressedStep_ = -1;
  strip_->hide();
  redraw();
}

void VariEditor::randomOrder() {
  // The new order is computed on a copy outside the lock, so the engine lock is held only for the
  // assignment.
  TVariatorSettings next = live_;
  randomVariator(next, draw_, length_);
  {
    std::lock_guard guard(lock_);
    live_ = next;
  }
  redraw();
}

void VariEditor::defaultOrder() {
  TVariatorSettings next = live_;
  resetVariator(next, length_);
  {
    std::lock_guard guard(lock_);
    live_ = next;
  }
  redraw();
}

void VariEditor::redraw() {
  // Only the views that depend on the order are repainted; the original view stays as it is.
  result_->update();
  for (QWidget* s : seg_) s->update();
}

}  // namespace vortel::ui
