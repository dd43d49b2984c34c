/*
 * Builds the SWooN editor's widgets and wires each one to the working pattern. Changes are made
 * inside edit and then redrawn through refresh or refreshSteps. The constructor marks the working
 * copy in use, hands it to its own engine and computes step lengths before any widget exists.
 * refresh runs only after every build step, since it touches every widget. Selection state lives
 * here: channel, step, last note and last velocity. Clicks on the step strip and the sample labels
 * reach it through eventFilter.
 */
#include "ui/generators/SwoonBox.h"

#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "core/base/Numbers.h"
#include "core/session/Session.h"
#include "core/song/SampleTable.h"
#include "ui/common/ImageButton.h"
#include "ui/generators/DragHandle.h"
#include "ui/generators/GeneratorPictures.h"
#include "ui/generators/Knob.h"
#include "ui/generators/PatchBox.h"
#include "ui/generators/SwoonGrid.h"
#include "ui/generators/SwoonKeyboard.h"
#include "ui/generators/SwoonPictures.h"
#include "ui/generators/SwoonVelocityPanel.h"
#include "ui/main/MainWindow.h"
#include "ui/strip/Parawin.h"

namespace vortel::ui {

namespace {

constexpr int kGridLeft = 136, kGridTop = 198;
constexpr int kArrowLeft = 141, kArrowTop = kGridTop + SwoonGrid::kCellWidth + 1;  // arrow x: 21 x step + 141
constexpr int kKeyboardTop = 236;
constexpr int kSliderTop = 334;
constexpr int kVolumeX = 150, kDriveX = 188, kDetuneX = 226;  // the channel knobs
constexpr double kTurn = Knob::kTurn;
const QColor kLit{250, 60, 40}, kUnlit{90, 60, 50};  // lamps


}  // namespace

// engine_ is declared before preview_, so it exists when preview_ is built from *engine_; that
// member order must stay.
SwoonBox::SwoonBox(MainWindow& main, const TSwoonPattern& block)
    : GeneratorEditorBase(main, "SWooN", "SWooN - bassline synthesizer"),
      working_(block),
      backup_(block),
      engine_(std::make_unique<TSwoonEngine>(main.session().project().slots)),
      preview_(*engine_) {
  // Only the copy is marked in use; backup_ keeps the block's own flag for restoreBackup.
  working_.InUse = 1;
  engine_->setPattern(working_);
  // Step lengths depend on tempo and shuffle, so they are computed here and again on every timing
  // edit.
  engine_->SwoonComputeStepLengths();
  setFixedSize(656, 366);
  buildChannels();
  buildGridAndKeyboard();
  buildTimingAndSliders();
  buildMenu();
  placeShared(QPoint(496, 40), QPoint(392, 128));
  refresh();
}

// Stops preview while engine_ and preview_ still exist; members are destroyed only after this
// body.
SwoonBox::~SwoonBox() { stopPreview(); }

// ---- Construction.

void SwoonBox::buildChannels() {
  for (auto [text, x] : {std::pair{"Vol", kVolumeX}, {"Drive", kDriveX}, {"Detune", kDetuneX}})
    caption(this, text, x - 6, 28, 40)->setAlignment(Qt::AlignHCenter);
  // Volume and detune turn 3 kTurn per unit, so 100 gives 300. Drive starts at 40 and turns 4 per
  // unit, so 63 gives 292.
  const auto volumeAngle = [](int v) { return 3 * v * kTurn; };
  const auto driveAngle = [](int v) { return (4 * v + 40) * kTurn; };
  for (int c = 0; c < kSwoonChannels; ++c) {
    // Channel rows are 34 pixels apart: channel 0 at y 44, channel 3 at y 146.
    const int y = 44 + 34 * c;
    const QString n = QString::number(c + 1);
    auto* ch = new ImageButton(pictures::plate(24, 20, pictures::kPlate, n),
                               pictures::plate(24, 20, pictures::kPlate, n, true), this);
    ch->setObjectName("Ch" + n);
    ch->move(8, y);
    connect(ch, &ImageButton::clicked, this, [this, c] { channelClicked(c, QCursor::pos()); });
    chButtons_[size_t(c)] = ch;
    auto* l = new QLabel(this);
    l->setObjectName("led" + n);
    l->setGeometry(36, y + 6, 8, 8);
    leds_[size_t(c)] = l;
    QLabel* s = caption(this, "...", 48, y + 3, 96);
    s->setObjectName("s" + n);
    s->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so presses reach sampleLabelClicked through eventFilter.
    s->installEventFilter(this);
    labels_[size_t(c)] = s;

    auto knob = [&](const char* name, int x, int base, int hi, std::function<double(int)> angle) {
      auto* k = new Knob(Knob::shape(QPoint(13, 12), 5, 9, std::move(angle)), base, 0, hi, this);
      k->setObjectName(name + n);
      k->move(x, y - 3);
      connect(k, &Knob::released, this, &SwoonBox::hideTip);
      return k;
    };
    Knob* v = volume_[size_t(c)] = knob("v", kVolumeX, 100, 100, volumeAngle);
    connect(v, &Knob::moved, this, [this, c, v](int volume) {
      edit([&] { working_.Channels[c].Volume = uint8_t(volume); });
      showTip(v, percent(volume));
    });
    Knob* d = drive_[size_t(c)] = knob("d", kDriveX, 63, 63, driveAngle);
    connect(d, &Knob::moved, this, [this, c, d](int drive) {
      edit([&] { working_.Channels[c].Distortion = drive; });
      // Drive 0..63 is shown as a percent: 63 gives 100% and 32 gives roundInt(50.8) = 51%.
      showTip(d, percent(roundInt(drive / 63.0 * 100.0)));
    });
    Knob* f = detune_[size_t(c)] = knob("f", kDetuneX, 100, 100, volumeAngle);
    connect(f, &Knob::moved, this, [this, c, f](int n) {
      // The detune knob's 0..100 becomes a ratio of 1.0..1.025; for example, 40 gives 1.01.
      edit([&] { working_.Channels[c].Detune = n / 4000.0 + 1.0; });
      showTip(f, percent(n));
    });
  }
}

void SwoonBox::buildGridAndKeyboard() {
  gridSteps_ = new QLabel(this);
  gridSteps_->setObjectName("grid_steps");
  gridSteps_->setPixmap(pictures::stepNumbers(SwoonGrid::kSteps, SwoonGrid::kCellWidth));
  gridSteps_->setGeometry(kGridLeft, kGridTop - 16, SwoonGrid::kSteps * SwoonGrid::kCellWidth, 14);
  gridSteps_->installEventFilter(this);
  grid_ = new SwoonGrid(this);
  grid_->move(kGridLeft, kGridTop);
  connect(grid_, &SwoonGrid::cellClicked, this, &SwoonBox::gridCellClicked);
  connect(grid_, &SwoonGrid::hovered, this, [this](int step) {
    // The ghost arrow follows the hovered step, hiding over the selected step and for a negative
    // step.
    ghostArrow_->setVisible(step >= 0 && step != selStep_);
    if (step >= 0) ghostArrow_->move(SwoonGrid::kCellWidth * step + kArrowLeft, kArrowTop);
  });
  ghostArrow_ = new QLabel(this);
  ghostArrow_->setObjectName("ghost_Arrow");
  ghostArrow_->setPixmap(pictures::upArrow(QColor(150, 170, 150)));
  ghostArrow_->setGeometry(kArrowLeft, kArrowTop, 11, 8);
  ghostArrow_->hide();
  gridArrow_ = new QLabel(this);
  gridArrow_->setObjectName("grid_Arrow");
  gridArrow_->setPixmap(pictures::upArrow(kLit));
  gridArrow_->setGeometry(kArrowLeft, kArrowTop, 11, 8);

  rubberBtn_ = new ImageButton(pictures::plate(56, 18, pictures::kPlate, "Rubber"),
                               pictures::plate(56, 18, pictures::kPlate, "Rubber", true), this);
  rubberBtn_->setObjectName("rubberBtn");
  rubberBtn_->move(60, kGridTop + 1);
  connect(rubberBtn_, &ImageButton::clicked, this, &SwoonBox::toggleRubber);
  rubberLed_ = new QLabel(this);
  rubberLed_->setObjectName("rubber_led");
  rubberLed_->setGeometry(120, kGridTop + 6, 8, 8);

  velocityPanel_ = new SwoonVelocityPanel(this);
  connect(velocityPanel_, &SwoonVelocityPanel::velocityMoved, this, [this](int velocity) {
    // Remembered so that later notes from the grid and the keyboard take this velocity.
    lastVelocity_ = velocity;
    edit([&] { channel().Velocities[selStep_] = velocity; });
    grid_->update();
  });

  keyboard_ = new SwoonKeyboard(470, this);
  keyboard_->move(10, kKeyboardTop);
  connect(keyboard_, &SwoonKeyboard::keyClicked, this, &SwoonBox::keyClicked);
  auto* rail = new QFrame(this);
  rail->setGeometry(SwoonKeyboard::kScrollLeft, kKeyboardTop + SwoonKeyboard::kHeight + 7, 456, 4);
  rail->setStyleSheet("background: rgb(75,97,74);");
  scrollHandle_ = new DragHandle(Qt::Horizontal, SwoonKeyboard::kScrollLeft, SwoonKeyboard::kScrollRight, this);
  scrollHandle_->setObjectName("scrollHandle");
  scrollHandle_->setPixmap(pictures::plate(146, 10, pictures::kHandle));
  scrollHandle_->setGeometry(SwoonKeyboard::kScrollLeft, kKeyboardTop + SwoonKeyboard::kHeight + 4, 146, 10);
  // The handle's position goes straight to the keyboard as its scroll position.
  connect(scrollHandle_, &DragHandle::moved, keyboard_, &SwoonKeyboard::scrollTo);
}

void SwoonBox::buildTimingAndSliders() {
  tempoKnob_ = new Knob(Knob::shape(QPoint(9, 9), 2, 4, [](int v) { return (v + 20) * kTurn; }), 333, 30, 303, this);
  tempoKnob_->setObjectName("tempoKnob");
  tempoKnob_->move(270, 44);
  shuffleKnob_ = new Knob(Knob::shape(QPoint(9, 9), 2, 4, [](int v) { return 6 * v * kTurn; }), 50, 0, 50, this);
  shuffleKnob_->setObjectName("shuffleKnob");
  shuffleKnob_->move(270, 76);
  auto box = [this](const char* name, int maxLength, int y) {
    auto* b = new QLineEdit(this);
    b->setObjectName(name);
    b->setMaxLength(maxLength);
    b->setGeometry(290, y, 38, 17);
    b->setAlignment(Qt::AlignCenter);
    b->setStyleSheet("QLineEdit { background: rgb(75,97,74); color: rgb(201,248,199); border: none;"
                     " font: bold 11px 'DejaVu Sans'; }");
    return b;
  };
  tempoBox_ = box("tempoBox", 4, 45);
  shuffleBox_ = box("shuffleBox", 2, 77);
  caption(this, "BPM", 332, 47, 30);
  caption(this, "Shuffle", 332, 79, 40);
  // A tempo of 304 or more is written back as 303, which the binding below then takes.
  connect(tempoBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
    bool number = false;
    // Text that is not a number is left as typed.
    if (text.trimmed().toInt(&number) >= 304 && number) tempoBox_->setText("303");
  });
  // Tempo and shuffle are heard from the next step.
  auto timing = [this](int32_t TSwoonPattern::*field) {
    return [this, field](int value) {
      edit([&] {
        working_.*field = value;
        engine_->SwoonComputeStepLengths();
      });
    };
  };
  bindKnobAndBox(tempoKnob_, tempoBox_, 30, 303, [this] { return int(working_.Tempo); }, timing(&TSwoonPattern::Tempo));
  bindKnobAndBox(shuffleKnob_, shuffleBox_, 0, 50, [this] { return int(working_.Shuffle); },
                 timing(&TSwoonPattern::Shuffle));
  for (Knob* k : {tempoKnob_, shuffleKnob_}) connect(k, &Knob::released, this, &SwoonBox::hideTip);

  auto slider = [this](const char* name, const char* text, int lo, int hi, int snap) {
    caption(this, text, lo, kSliderTop - 16, 90);
    auto* rail = new QFrame(this);
    // The rail is 10 pixels longer than the handle's travel, so it still shows under the 10-wide
    // handle at the right end.
    rail->setGeometry(lo, kSliderTop + 3, hi - lo + 10, 4);
    rail->setStyleSheet("background: rgb(75,97,74);");
    auto* d = new DragHandle(Qt::Horizontal, lo, hi, this, snap);
    d->setObjectName(name);
    d->setPixmap(pictures::plate(10, 10, pictures::kHandle));
    d->setGeometry(lo, kSliderTop, 10, 10);
    connect(d, &DragHandle::released, this, &SwoonBox::hideTip);
    return d;
  };
  rubberSlider_ = slider("rubber_slider", "Rubber curve", 114, 171, 1);
  connect(rubberSlider_, &DragHandle::moved, this, [this](int left) {
    // Left edge 114..171 maps to a curve of 1.0..2.0; 171 gives 2.0 and a tip of 100%.
    edit([&] { working_.RubberCurve = (left - 114) / 57.0 + 1.0; });
    showTip(rubberSlider_, percent(roundInt((left - 114) / 57.0 * 100.0)));
  });
  amount_ = slider("amount_slider", "Delay send", 276, 333, 1);
  connect(amount_, &DragHandle::moved, this, [this](int left) {
    // Left edge 276..333 maps to a send of 0..100; 304 gives roundInt(49.1) = 49.
    const int send = roundInt((left - 276) / 57.0 * 100.0);
    edit([&] {
      working_.DelaySend = send;
      // Each delay edit reruns SwoonSetupDelay in the same edit as the field change.
      engine_->SwoonSetupDelay();
    });
    showTip(amount_, percent(send));
  });
  feedback_ = slider("feedback_slider", "Feedback", 356, 413, 1);
  connect(feedback_, &DragHandle::moved, this, [this](int left) {
    edit([&] {
      working_.DelayFeedback = (left - 356) / 60.0;
      engine_->SwoonSetupDelay();
    });
    showTip(feedback_, percent(roundInt((left - 356) / 57.0 * 100.0)));
  });
  steps_ = slider("steps_slider", "Delay time", 437, 477, 10);
  connect(steps_, &DragHandle::moved, this, [this](int left) {
    // Left edge 437..477 in tens gives 1..5 steps; 457 gives 20 / 10 + 1 = 3.
    const int steps = (left - 437) / 10 + 1;
    edit([&] {
      working_.DelaySteps = steps;
      engine_->SwoonSetupDelay();
    });
    showTip(steps_, QString::number(steps) + " st.");
  });

  addRenderButton("render_n_go", 392, 160);
}

void SwoonBox::buildMenu() {
  QMenu* tools = menu()->addMenu("Pattern");
  tools->setObjectName("Pattern1");
  auto item = [this, tools](const char* name, const char* text, void (SwoonBox::*slot)()) {
    QAction* a = tools->addAction(text);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  item("Transpose1", "Transpose", &SwoonBox::transposeChannel)->setShortcut(QKeySequence("Ctrl+T"));
  tools->addSeparator();
  item("RandomizeOctaves1", "Randomize octaves", &SwoonBox::randomizeOctaves);
  item("RandomizePitches1", "Randomize pitches", &SwoonBox::randomizePitches);
  item("RandomizeNoteOnOff1", "Randomize note on/off", &SwoonBox::randomizeNoteOnOff);
  item("RandomizeRubber1", "Randomize rubber", &SwoonBox::randomizeRubber);
  item("RandomizeVelocity1", "Randomize velocity", &SwoonBox::randomizeVelocity);
}

// ---- The working pattern.

void SwoonBox::restoreBackup() { working_ = backup_; }

std::vector<int16_t> SwoonBox::renderPattern() { return engine_->RenderSwoonPattern(); }

void SwoonBox::resetPreview() { engine_->SwoonStartPreview(); }

void SwoonBox::assignSample(int slot) {
  // Slots outside 0..kSlots-1 are ignored, leaving the channel's sample as it was.
  if (slot >= 0 && slot < kSlots) channel().Sample = slot;
}

void SwoonBox::sampleDeleted(SlotIndex k) noexcept {
  // Voices playing slot k stop before the channels stop referring to it.
  engine_->SwoonStopVoicesOf(k);
  // The backup too: a Cancel must not bring back a reference to the freed slot.
  for (TSwoonPattern* p : {&working_, &backup_})
    for (TSwoonChannel& c : p->Channels)
      if (c.Sample == k) c.Sample = kNoSample;
}

// Channels keep pointing at k; only the engine's voices using it are stopped.
void SwoonBox::sampleReplaced(SlotIndex k) noexcept { engine_->SwoonStopVoicesOf(k); }

// ---- Channels and steps.

void SwoonBox::selectChannel(int channel) {
  selChannel_ = channel;
  // The velocity panel belongs to a step of the previous channel, so it is closed.
  velocityPanel_->hide();
  refresh();
}

void SwoonBox::channelClicked(int channel, const QPoint& globalPos) {
  if (channel < 0 || channel >= kSwoonChannels) return;
  selectChannel(channel);
  // The sample menu opens only when the channel's sample is not a used slot; otherwise the click
  // just selects.
  if (!IsUsedSlot(session().project().slots, working_.Channels[channel].Sample)) popupSamples(globalPos);
}

void SwoonBox::sampleLabelClicked(int channel, const QPoint& globalPos) {
  if (channel < 0 || channel >= kSwoonChannels) return;
  selectChannel(channel);
  popupSamples(globalPos);
}

void SwoonBox::selectStep(int step) {
  // Clamped to 0..kSwoonSteps-1, so 19 becomes 15.
  selStep_ = std::clamp(step, 0, kSwoonSteps - 1);
  refreshSteps();
}

void SwoonBox::gridCellClicked(int step, Qt::MouseButton button) {
  if (step < 0 || step >= kSwoonSteps) return;
  selectStep(step);
  if (button == Qt::LeftButton) {
    // toggleStep gets the remembered note and velocity, so a new note copies the last key and
    // velocity chosen.
    edit([&] { toggleStep(channel(), step, lastNote_, lastVelocity_); });
    refreshSteps();
  } else if (button == Qt::RightButton && channel().Notes[step] >= 0) {
    velocityPanel_->open(QPoint(SwoonGrid::kCellWidth * step + kGridLeft - 30, kGridTop + 9), channel().Velocities[step]);
  }
}

// With 21-pixel cells, x 50 selects step 2, and x 400 gives 19, which selectStep holds at 15.
void SwoonBox::stepStripClicked(int x) { selectStep(x / SwoonGrid::kCellWidth); }

void SwoonBox::keyClicked(int note) {
  edit([&] {
    channel().Notes[selStep_] = note;
    channel().Velocities[selStep_] = lastVelocity_;
  });
  // Remembered for later left presses on the grid.
  lastNote_ = note;
  refreshSteps();
}

void SwoonBox::toggleRubber() {
  edit([&] { channel().Rubber[selStep_] = channel().Rubber[selStep_] ? 0 : 1; });
  refreshSteps();
}

// ---- Menu commands.

void SwoonBox::transposeChannel() {
  Parawin& values = Parawin::of(parentWidget());
  // False unless the value editor is confirmed, and then nothing changes.
  if (!values.ask(36, -36, kTransposeCaption, 0)) return;
  const int semitones = values.resultValue();
  edit([&] { transpose(channel(), semitones); });
  refresh();
}

void SwoonBox::randomize(void (*randomizer)(TSwoonChannel&, const RandomSource&)) {
  // One source serves the whole command; without a set source, a clock-seeded one is made for each
  // command.
  const RandomSource random = random_ ? random_ : clockRandom();
  edit([&] { randomizer(channel(), random); });
  refresh();
}

void SwoonBox::randomizeOctaves() { randomize(&ui::randomizeOctaves); }
void SwoonBox::randomizePitches() { randomize(&ui::randomizePitches); }
void SwoonBox::randomizeNoteOnOff() { randomize(&ui::randomizeNoteOnOff); }
void SwoonBox::randomizeRubber() { randomize(&ui::randomizeRubber); }
void SwoonBox::randomizeVelocity() { randomize(&ui::randomizeVelocity); }

bool SwoonBox::eventFilter(QObject* watched, QEvent* event) {
  // Only left presses on the strip or a label are consumed; every other event goes on to the
  // watched widget.
  if (event->type() != QEvent::MouseButtonPress) return false;
  auto* e = static_cast<QMouseEvent*>(event);
  if (e->button() != Qt::LeftButton) return false;
  if (watched == gridSteps_) {
    stepStripClicked(int(e->position().x()));
    return true;
  }
  for (int c = 0; c < kSwoonChannels; ++c) {
    if (watched == labels_[size_t(c)]) {
      sampleLabelClicked(c, e->globalPosition().toPoint());
      return true;
    }
  }
  return false;
}

// ---- Refresh.

void SwoonBox::refreshSteps() {
  // The grid reads the selected channel straight from working_, so edits show without copying.
  grid_->setChannel(&working_.Channels[selChannel_]);
  gridArrow_->move(SwoonGrid::kCellWidth * selStep_ + kArrowLeft, kArrowTop);
  // Hides the ghost arrow when the selection moves under it.
  if (ghostArrow_->x() == gridArrow_->x()) ghostArrow_->hide();
  rubberLed_->setPixmap(pictures::dot(channel().Rubber[selStep_] ? kLit : kUnlit));
  // The notes the other channels play at this step, in channel order, become the keyboard's ghost
  // notes; with 4 channels all 3 entries are filled.
  std::array<int, 3> ghosts{};
  size_t g = 0;
  for (int c = 0; c < kSwoonChannels; ++c)
    if (c != selChannel_) ghosts[g++] = working_.Channels[c].Notes[selStep_];
  keyboard_->showNotes(channel().Notes[selStep_], ghosts);
}

void SwoonBox::refresh() {
  const SampleSlots& slots = session().project().slots;
  patchBox().refill(slots);
  // Inverses of the slider mappings: curve 2.0 gives 57 + 114 = 171, and feedback 0.5 gives 30 +
  // 356 = 386. The min holds larger stored values at the right end.
  rubberSlider_->setPlace(roundInt((working_.RubberCurve - 1.0) * 57.0) + 114);
  feedback_->setPlace(std::min(roundInt(working_.DelayFeedback * 60.0) + 356, 356 + 57));
  amount_->setPlace(std::min(roundInt(working_.DelaySend / 100.0 * 57.0) + 276, 276 + 57));
  // Delay steps 1 gives 437, the left end, and 5 gives 477.
  steps_->setPlace(10 * working_.DelaySteps + 427);
  for (int c = 0; c < kSwoonChannels; ++c) {
    const TSwoonChannel& ch = working_.Channels[c];
    // Stored values are clamped to the knob ranges only for display, so out-of-range data sits at
    // an end without being changed.
    volume_[size_t(c)]->setValue(std::clamp(int(ch.Volume), 0, 100));
    drive_[size_t(c)]->setValue(std::clamp(int(ch.Distortion), 0, 63));
    detune_[size_t(c)]->setValue(std::clamp(roundInt((ch.Detune - 1.0) * 4000.0), 0, 100));
    // A sample that is not in a used slot shows as "...".
    labels_[size_t(c)]->setText(IsUsedSlot(slots, ch.Sample) ? QString::fromStdString(slots[ch.Sample].name)
                                                             : QString("..."));
    leds_[size_t(c)]->setPixmap(pictures::dot(c == selChannel_ ? kLit : kUnlit));
  }
  tempoKnob_->setValue(working_.Tempo);
  shuffleKnob_->setValue(working_.Shuffle);
  showNumber(tempoBox_, working_.Tempo);
  showNumber(shuffleBox_, working_.Shuffle);
  // Last, so the step widgets follow the channel just refreshed.
  refreshSteps();
}

}  // namespace vortel::ui
