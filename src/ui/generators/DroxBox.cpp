/*
 * Builds the DRoX editor on a working copy and a backup of one pattern, with a private engine that
 * plays the working copy through the preview. Each control writes the working copy inside edit().
 * Where the engine keeps derived state, the same edit also calls the matching engine setup: step
 * lengths, track volume or delay. refresh() and refreshTrack() go the other way and place the
 * handles from the working copy through the non-signalling setPlace(). The grid, track labels and
 * drive switches report clicks here. A right click opens the velocity panel, whose moves then edit
 * the cell kept in selStep_ and selTrack_.
 */
#include "ui/generators/DroxBox.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "core/base/Numbers.h"
#include "core/session/Session.h"
#include "core/song/SampleTable.h"
#include "ui/common/ImageButton.h"
#include "ui/generators/DragHandle.h"
#include "ui/generators/DroxGrid.h"
#include "ui/generators/DroxVelocityPanel.h"
#include "ui/generators/GeneratorPictures.h"
#include "ui/generators/PatchBox.h"
#include "ui/generators/Knob.h"
#include "ui/main/MainWindow.h"

namespace vortel::ui {

namespace {

constexpr int kGridLeft = 96, kGridTop = 40;
constexpr int kVolumeTop = 180, kVolumeBottom = 280;  // sl1..sl8: Volume = 280 - top
constexpr int kDelayLeft = 405;                       // the three delay sliders start here
constexpr double kTurn = Knob::kTurn;

}  // namespace

DroxBox::DroxBox(MainWindow& main, const TDroxPattern& block)
    : GeneratorEditorBase(main, "DRoX", "DRoX - drum computer"),
      working_(block),
      backup_(block),
      engine_(std::make_unique<TDroxEngine>(main.session().project().slots)),
      preview_(*engine_) {
  // The working copy is marked in use before it reaches the engine.
  working_.InUse = 1;
  engine_->setPattern(working_);
  // Step lengths derive from tempo and shuffle, so they are computed here before any preview can
  // play.
  engine_->DroxComputeStepLengths();
  setFixedSize(660, 330);
  buildControls();
  buildVelocityPanel();
  placeShared(QPoint(496, kGridTop), QPoint(496, 190));
  // Places every control from the working copy; the handles use setPlace(), which does not signal,
  // so this step makes no edit.
  refresh();
}

// The destructor body runs before the members are destroyed, so the preview stops while its engine
// still exists.
DroxBox::~DroxBox() { stopPreview(); }

// ---- Construction.

void DroxBox::buildControls() {
  grid_ = new DroxGrid(working_, this);
  grid_->move(kGridLeft, kGridTop);
  // The grid holds a reference to working_ and draws whatever it holds when update() is called.
  connect(grid_, &DroxGrid::cellClicked, this, &DroxBox::gridCellClicked);

  for (int t = 0; t < kDroxTracks; ++t) {
    // Each label sits on its grid row: track t at y = 41 + 16t.
    QLabel* l = caption(this, "...", 8, kGridTop + 1 + DroxGrid::kCellHeight * t, 84);
    l->setObjectName(QString("s%1").arg(t + 1));
    l->setCursor(Qt::PointingHandCursor);
    // The filter sends left presses on labels and drive switches to eventFilter().
    l->installEventFilter(this);
    labels_[size_t(t)] = l;

    // Volume columns are 24 pixels apart, starting at x = 102.
    const int x = kGridLeft + 6 + 24 * t;
    auto* rail = new QFrame(this);
    rail->setGeometry(x + 5, kVolumeTop, 4, kVolumeBottom - kVolumeTop + 8);
    rail->setStyleSheet("background: rgb(75,97,74);");
    auto* sl = new DragHandle(Qt::Vertical, kVolumeTop, kVolumeBottom, this);
    sl->setObjectName(QString("sl%1").arg(t + 1));
    sl->setPixmap(pictures::plate(14, 8, pictures::kHandle));
    sl->setGeometry(x, kVolumeTop, 14, 8);
    connect(sl, &DragHandle::moved, this, [this, t, sl](int top) {
      // A top of 200, for example, gives volume 80.
      const int volume = kVolumeBottom - top;
      edit([&] {
        working_.Tracks[t].Volume = volume;
        engine_->DroxApplyTrackVolume(t);
      });
      showTip(sl, percent(volume));
    });
    connect(sl, &DragHandle::released, this, &DroxBox::hideTip);
    volume_[size_t(t)] = sl;

    auto* di = new QLabel(this);
    di->setObjectName(QString("di%1").arg(t + 1));
    di->setGeometry(x, kVolumeBottom + 16, 13, 13);
    di->installEventFilter(this);
    distort_[size_t(t)] = di;
  }
  caption(this, "Volume", 8, kVolumeTop, 60);
  caption(this, "Drive", 8, kVolumeBottom + 15, 60);

  tempoKnob_ = new Knob(Knob::shape(9, 2, 4, [](int v) { return (v + 20) * kTurn; }), 333, 30, 303, this);
  tempoKnob_->setObjectName("tempoKnob");
  tempoKnob_->move(310, 186);
  shuffleKnob_ = new Knob(Knob::shape(9, 2, 4, [](int v) { return 6 * v * kTurn; }), 50, 0, 50, this);
  shuffleKnob_->setObjectName("shuffleKnob");
  shuffleKnob_->move(310, 218);
  distKnob_ = new Knob(Knob::shape(20, 4, 9, [](int v) { return (4 * v + 40) * kTurn; }), 63, 0, 63, this);
  distKnob_->setObjectName("distKnob");
  distKnob_->move(310, 252);
  connect(distKnob_, &Knob::moved, this, [this](int d) {
    edit([&] { working_.Distortion = uint8_t(d); });
    // The drive amount 0..63 is shown as a share of 63: 32 reads 51 %.
    showTip(distKnob_, percent(roundInt(d / 63.0 * 100.0)));
  });
  for (Knob* k : {tempoKnob_, shuffleKnob_, distKnob_}) connect(k, &Knob::released, this, &DroxBox::hideTip);

  auto box = [this](const char* name, int maxLength, int y) {
    auto* b = new QLineEdit(this);
    b->setObjectName(name);
    b->setMaxLength(maxLength);
    b->setGeometry(334, y, 34, 17);
    b->setAlignment(Qt::AlignCenter);
    b->setStyleSheet("QLineEdit { background: rgb(75,97,74); color: rgb(201,248,199); border: none;"
                     " font: bold 11px 'DejaVu Sans'; }");
    return b;
  };
  tempoBox_ = box("tempoBox", 3, 187);
  shuffleBox_ = box("shuffleBox", 2, 219);
  // Tempo and shuffle are heard from the next step.
  auto timing = [this](int32_t TDroxPattern::*field) {
    return [this, field](int value) {
      edit([&] {
        working_.*field = value;
        engine_->DroxComputeStepLengths();
      });
    };
  };
  bindKnobAndBox(tempoKnob_, tempoBox_, 30, 303, [this] { return int(working_.Tempo); }, timing(&TDroxPattern::Tempo));
  bindKnobAndBox(shuffleKnob_, shuffleBox_, 0, 50, [this] { return int(working_.Shuffle); },
                 timing(&TDroxPattern::Shuffle));
  caption(this, "BPM", 372, 189, 30);
  caption(this, "Shuffle", 372, 221, 36);
  caption(this, "Drive curve", 356, 264, 60);

  auto delaySlider = [this](const char* name, int y, int hi, int snap) {
    auto* rail = new QFrame(this);
    // Each rail is as long as the handle's travel plus its 10-pixel width: 59 + 10 for a hi of
    // 464.
    rail->setGeometry(kDelayLeft, y + 3, hi - kDelayLeft + 10, 4);
    rail->setStyleSheet("background: rgb(75,97,74);");
    auto* d = new DragHandle(Qt::Horizontal, kDelayLeft, hi, this, snap);
    d->setObjectName(name);
    d->setPixmap(pictures::plate(10, 10, pictures::kHandle));
    d->setGeometry(kDelayLeft, y, 10, 10);
    connect(d, &DragHandle::released, this, &DroxBox::hideTip);
    return d;
  };
  caption(this, "Delay send", 405, 176);
  amount_ = delaySlider("amount_slider", 190, 464, 1);
  connect(amount_, &DragHandle::moved, this, [this](int left) {
    // n runs 0..59 over the handle's travel; n = 31 stores a send of 50.
    const int n = left - kDelayLeft;
    edit([&] {
      working_.DelaySend = roundInt(n / 62.0 * 100.0);
      engine_->DroxSetupDelay();
    });
    showTip(amount_, percent(roundInt(n / 59.0 * 100.0)));
  });
  caption(this, "Feedback", 405, 208);
  feedback_ = delaySlider("feedback_slider", 222, 464, 1);
  connect(feedback_, &DragHandle::moved, this, [this](int left) {
    const int n = left - kDelayLeft;
    edit([&] {
      // Feedback is stored as a fraction: n = 30 gives 0.5.
      working_.DelayFeedback = n / 60.0;
      engine_->DroxSetupDelay();
    });
    showTip(feedback_, percent(roundInt(n / 59.0 * 100.0)));
  });
  caption(this, "Delay time", 405, 240);
  // Snap 12 over 405..465 allows the places 405, 417, ..., 465, so delay times run 0 to 5 steps.
  steps_ = delaySlider("steps_slider", 254, 465, 12);
  connect(steps_, &DragHandle::moved, this, [this](int left) {
    // A left edge of 429 gives (429 - 405) / 12 = 2 steps.
    const int steps = (left - kDelayLeft) / 12;
    edit([&] {
      working_.DelaySteps = steps;
      engine_->DroxSetupDelay();
    });
    showTip(steps_, QString::number(steps) + " st.");
  });

  addRenderButton("renderButton", 556, 190);
}

void DroxBox::buildVelocityPanel() {
  velocityPanel_ = new DroxVelocityPanel(this);
  connect(velocityPanel_, &DroxVelocityPanel::velocityMoved, this, &DroxBox::setVelocity);
  connect(velocityPanel_, &DroxVelocityPanel::pitchMoved, this, &DroxBox::setPitch);
  connect(velocityPanel_, &DroxVelocityPanel::noteChosen, this, [this](double pitch) {
    // A note picked from the list sets the selected cell's pitch, without a tip.
    edit([&] { working_.Tracks[selTrack_].Pitch[selStep_] = pitch; });
  });
  connect(velocityPanel_, &DroxVelocityPanel::closed, this, &DroxBox::hideTip);
}

// ---- The working pattern.

void DroxBox::restoreBackup() { working_ = backup_; }

std::vector<int16_t> DroxBox::renderPattern() { return engine_->RenderDroxPattern(); }

void DroxBox::resetPreview() { engine_->DroxStartPreview(); }

void DroxBox::assignSample(int slot) {
  // The track is the one trackLabelClicked() selected; slots outside 0..kSlots - 1 leave it
  // unchanged.
  if (slot >= 0 && slot < kSlots) working_.Tracks[selTrack_].Sample = slot;
}

void DroxBox::sampleDeleted(SlotIndex k) noexcept {
  // Voices playing the slot are stopped before the references to it are cleared.
  engine_->DroxStopVoicesOf(k);
  // The backup too: a Cancel must not bring back a reference to the freed slot.
  for (TDroxPattern* p : {&working_, &backup_})
    for (TDroxTrack& t : p->Tracks)
      if (t.Sample == k) t.Sample = kNoSample;
}

// Tracks keep their reference to a replaced slot; only the voices sounding it are stopped.
void DroxBox::sampleReplaced(SlotIndex k) noexcept { engine_->DroxStopVoicesOf(k); }

// ---- The grid and the velocity panel.

void DroxBox::gridCellClicked(int step, int track, Qt::MouseButton button) {
  // Indices outside the 32 x 8 grid are ignored, whatever sends them.
  if (step < 0 || step >= kDroxSteps || track < 0 || track >= kDroxTracks) return;
  if (button == Qt::RightButton) {
    openVelocityPanel(step, track);
    return;
  }
  if (button != Qt::LeftButton) return;
  edit([&] {
    TDroxTrack& t = working_.Tracks[track];
    // A negative step is empty. A new hit takes the velocity last set in the panel and
    // newHitPitch_; a second left click clears it back to -1.
    if (t.Steps[step] < 0) {
      t.Steps[step] = lastVelocity_;
      t.Pitch[step] = newHitPitch_;
    } else {
      t.Steps[step] = -1;
    }
  });
  // The grid only reads working_, so it must be told to repaint.
  grid_->update();
}

void DroxBox::openVelocityPanel(int step, int track) {
  selStep_ = step;
  selTrack_ = track;
  const int cellX = DroxGrid::kCellWidth * step + kGridLeft;
  // The panel sits to the left of the cell but stops at the grid's right edge: step 31 gives cellX
  // 468 and left min(434, 385 - 83) = 302.
  int left = std::min(cellX - 34, grid_->width() - 83);
  if (cellX < 36) left = 2;
  int top = DroxGrid::kCellHeight * track + kGridTop + 13;
  // Near the bottom the panel opens higher up: track 4 gives top 117, which is past 129 - 24, so
  // the top becomes 71.
  if (top > grid_->height() - 24) top -= 46;
  const TDroxTrack& t = working_.Tracks[track];
  velocityPanel_->open(QPoint(left, top), t.Steps[step], t.Pitch[step]);
}

void DroxBox::setVelocity(int velocity) {
  lastVelocity_ = velocity;
  // lastVelocity_ follows the panel even when the cell already has this velocity, so the next new
  // hit uses it.
  if (working_.Tracks[selTrack_].Steps[selStep_] == velocity) return;
  edit([&] { working_.Tracks[selTrack_].Steps[selStep_] = velocity; });
  grid_->update();
}

void DroxBox::setPitch(double pitch) {
  edit([&] { working_.Tracks[selTrack_].Pitch[selStep_] = pitch; });
  // A pitch of 1.0 shows as 100 %.
  showTip(velocityPanel_, percent(roundInt(pitch * 100.0)));
}

// ---- Tracks.

void DroxBox::trackLabelClicked(int track, const QPoint& globalPos) {
  if (track < 0 || track >= kDroxTracks) return;
  selTrack_ = track;
  popupSamples(globalPos);
}

void DroxBox::toggleDistort(int track) {
  if (track < 0 || track >= kDroxTracks) return;
  // Flips between 0 and 1; any nonzero value counts as on and becomes 0.
  edit([&] { working_.Tracks[track].Distort = working_.Tracks[track].Distort ? 0 : 1; });
  // Only this track's switch picture, label and volume handle are placed again.
  refreshTrack(track);
}

bool DroxBox::eventFilter(QObject* watched, QEvent* event) {
  // Only left presses are taken; other events and buttons pass on to the watched widget.
  if (event->type() != QEvent::MouseButtonPress) return false;
  auto* e = static_cast<QMouseEvent*>(event);
  if (e->button() != Qt::LeftButton) return false;
  for (int t = 0; t < kDroxTracks; ++t) {
    if (watched == labels_[size_t(t)]) {
      trackLabelClicked(t, e->globalPosition().toPoint());
      // Returning true consumes the press, so the label itself never sees it.
      return true;
    }
    if (watched == distort_[size_t(t)]) {
      toggleDistort(t);
      return true;
    }
  }
  return false;
}

// ---- Refresh.

void DroxBox::refreshTrack(int t) {
  const TDroxTrack& track = working_.Tracks[t];
  const SampleSlots& slots = session().project().slots;
  // A track whose sample slot is not in use shows three dots.
  labels_[size_t(t)]->setText(IsUsedSlot(slots, track.Sample)
                                  ? QString::fromStdString(slots[track.Sample].name)
                                  : QString("..."));
  distort_[size_t(t)]->setPixmap(pictures::check(track.Distort != 0));
  // The clamp keeps a damaged volume's handle inside 180..280; volume 80 puts its top at 200.
  volume_[size_t(t)]->setPlace(kVolumeBottom - std::clamp(track.Volume, 0, 100));
}

void DroxBox::refresh() {
  patchBox().refill(session().project().slots);
  feedback_->setPlace(std::min(roundInt(working_.DelayFeedback * 62.0) + kDelayLeft, 464));
  // Both delay handles are capped at 464, the end of their travel; a DelaySend of 40 places the
  // amount handle at 405 + 24 = 429.
  amount_->setPlace(std::min(roundInt(working_.DelaySend / 100.0 * 59.0) + kDelayLeft, 464));
  // Delay steps map back onto the snap grid: 2 steps sit at 429.
  steps_->setPlace(12 * working_.DelaySteps + kDelayLeft);
  for (int t = 0; t < kDroxTracks; ++t) refreshTrack(t);
  // The grid repaints from working_, which restoreBackup() may have replaced.
  grid_->update();
  tempoKnob_->setValue(working_.Tempo);
  shuffleKnob_->setValue(working_.Shuffle);
  distKnob_->setValue(working_.Distortion);
  showNumber(tempoBox_, working_.Tempo);
  showNumber(shuffleBox_, working_.Shuffle);
}

}  // namespace vortel::ui
