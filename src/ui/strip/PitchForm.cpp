/*
 * An editor for one channel's pitch factor that writes straight into the caller's double through
 * factor_. A grip drag goes through dragGrip, and a pick from either list goes through setFactor.
 * Both store the factor, hand it to tellEngine, which forwards it only while the edit pattern is
 * playing, and then redraw the labels. positionOf and factorAt convert between factor and grip x.
 * The constructor reads the slot's length and rate and, under the engine lock, the frames per
 * measure that lengthChosen and showLabels divide by.
 */
#include "ui/strip/PitchForm.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <mutex>

#include "core/base/Numbers.h"
#include "core/engine/SemitoneTable.h"
#include "core/song/SampleTable.h"
#include "ui/main/MainWindow.h"
#include "ui/strip/CopyForward.h"
#include "ui/strip/StripEngine.h"
#include "ui/strip/StripPictures.h"

namespace vortel::ui {

int PitchForm::positionOf(double factor) {
  const long m = roundHalfEven(factor * 1000);
  long x = kMiddle;
  if (m > 1000)
    x = kLeft + kHalf + roundHalfEven(kHalf * (factor - 1) / 4);
  else if (m < 1000)
    x = kLeft + roundHalfEven(factor * kHalf);
  return int(std::clamp(x, long(kLeft), long(kRight)));
}

// This is the inverse of positionOf: x 91 gives 75 / 150 = 0.5, and x 241 gives 1 + 4 * 75 / 150 =
// 3. Nothing here clamps, so x past kRight gives factors above 5.
double PitchForm::factorAt(int x) {
  if (x < kMiddle) return double(x - kLeft) / kHalf;
  if (x == kMiddle) return 1.0;
  return 1 + 4.0 * (x - kMiddle) / (kRight - kMiddle);
}

PitchForm::PitchForm(MainWindow& main, double& factor, int channel, int slot)
    : QDialog(&main), main_(main), factor_(factor), channel_(channel) {
  setObjectName("pitchForm");
  setWindowTitle("Pitch a stream");
  setFixedSize(382, 177);
  const SampleSlots& slots = main.session().project().slots;
  // With an unused slot, length_ and rate_ stay 0, so lengthChosen does nothing and the duration
  // shows 0.
  if (IsUsedSlot(slots, slot)) {
    length_ = slots[slot].length;
    rate_ = slots[slot].rate;
  }
  {
    std::lock_guard lock(main.session().engineLock());
    // It is held at 1 or more, so showLabels never divides by zero.
    framesPerMeasure_ = std::max(1, main.session().sequencer().timing().samplesPerPattern);
  }

  auto label = [this](const QString& text, int x, int y, int w, const char* name = nullptr) {
    auto* l = new QLabel(text, this);
    l->setGeometry(x, y, w, 16);
    if (name) l->setObjectName(name);
    return l;
  };
  label("Pitch/tune:", 16, 8, 120);
  auto* track = new QLabel(this);
  track->setObjectName("richel");
  track->setGeometry(16, 32, 315, 8);
  track->setPixmap(strippictures::track(315, 8));
  grip_ = new QLabel(this);
  grip_->setObjectName("pitchGrip");
  grip_->setGeometry(kMiddle, 33, 15, 6);
  grip_->setStyleSheet("background: rgb(157,232,153); border: 1px solid rgb(22,36,22);");
  grip_->setCursor(Qt::SizeHorCursor);
  grip_->installEventFilter(this);

  label("Preset pitches:", 16, 56, 110);
  label("Tuned", 16, 78, 60);
  klavierBox_ = new QComboBox(this);
  klavierBox_->setObjectName("klavierBox");
  klavierBox_->setGeometry(80, 76, 90, 22);
  // Entry 0 is a blank. Entries 1..48 run from C 1 to B 4, and noteChosen reads entry n from
  // SemitoneTable at index n + 11.
  klavierBox_->addItem("- - -");
  const char* names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  for (int octave = 1; octave <= 4; ++octave)
    for (const char* n : names) klavierBox_->addItem(QString("%1 %2").arg(n).arg(octave));
  label("Fit into...", 16, 106, 60);
  timeBox_ = new QComboBox(this);
  timeBox_->setObjectName("timeBox");
  timeBox_->setGeometry(80, 104, 90, 22);
  timeBox_->setPlaceholderText("- - -");
  // Entry 0 fits the sample into half a measure and entry n into n measures. Index -1 leaves the
  // placeholder shown.
  timeBox_->addItem("1/2 measure");
  for (int n = 1; n <= 32; ++n) timeBox_->addItem(measureName(n));
  timeBox_->setCurrentIndex(-1);

  label("Pitch factor:", 200, 56, 90);
  label("Duration:", 200, 78, 90);
  factorLabel_ = label("", 290, 56, 80, "factorLabel");
  durationLabel_ = label("", 200, 96, 170, "durationLabel");
  measureLabel_ = label("", 200, 114, 170, "measureLabel");

  auto* ok = new QPushButton("Ok", this);
  ok->setObjectName("okBtn");
  ok->setGeometry(290, 142, 80, 26);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(klavierBox_, &QComboBox::activated, this, &PitchForm::noteChosen);
  connect(timeBox_, &QComboBox::activated, this, &PitchForm::lengthChosen);

  grip_->move(positionOf(factor_), grip_->y());
  showLabels();
}

int PitchForm::gripX() const { return grip_->x(); }

void PitchForm::dragGrip(int x) {
  // The grip is held one past kLeft so a drag never reaches factor 0. The factor is taken from the
  // clamped x.
  x = std::clamp(x, kLeft + 1, kRight);
  grip_->move(x, grip_->y());
  factor_ = factorAt(x);
  tellEngine();
  showLabels();
}

void PitchForm::setFactor(double factor) {
  factor_ = factor;
  tellEngine();
  // A factor above 5 puts the grip at kRight but keeps its own value.
  grip_->move(positionOf(factor_), grip_->y());
  showLabels();
}

void PitchForm::tellEngine() {
  // Only the pattern being edited may change: with another pattern playing the engine keeps
  // its own record, and the caller stores the kept value when the dialog closes.
  std::lock_guard lock(main_.session().engineLock());
  if (engineFollowsEdit(main_.session(), main_.playing())) main_.session().sequencer().setChannelPitch(channel_, factor_);
}

void PitchForm::noteChosen(int entry) {
  if (entry >= 1) setFactor(SemitoneTable[size_t(entry + 11)]);
}

void PitchForm::lengthChosen(int entry) {
  if (entry < 0 || length_ <= 0 || rate_ <= 0) return;  // nothing to fit
  // Worked case: 88200 frames at 44100 Hz, 88200 frames per measure, entry 2. Frames become 176400
  // and the factor is 88200 * 44100 / (44100 * 176400) = 0.5, so the sample lasts two measures.
  const double measures = entry == 0 ? 0.5 : entry;
  const double frames = double(roundHalfEven(framesPerMeasure_ * measures));
  // The sample's own rate counts: at 22050 Hz every frame lasts two output frames.
  setFactor(double(length_) * 44100.0 / (double(rate_) * frames));
}

void PitchForm::showLabels() {
  // Factor 1.234 gives m 1234 and shows 123%. Duration is length / rate / factor: 88200 frames at
  // 44100 Hz with factor 0.5 give 4.00 seconds, which is 2.00 measure(s) at 88200 frames per
  // measure.
  long m = roundHalfEven(factor_ * 1000);
  if (m == 0) m = 1;
  factorLabel_->setText(QString("%1%").arg(roundHalfEven(m / 10.0)));
  const double d = rate_ > 0 && length_ > 0 && factor_ > 0 ? double(length_) / rate_ / factor_ : 0.0;
  durationLabel_->setText(QString::asprintf("%4.2f seconds", d));
  measureLabel_->setText(QString::asprintf("%4.2f measure(s)", d * 44100 / framesPerMeasure_));
}

bool PitchForm::eventFilter(QObject* watched, QEvent* event) {
  // Only the grip's mouse events are handled here. pressOffset_ holds where in the grip the left
  // button went down, and -1 while no drag runs.
  if (watched != grip_) return QDialog::eventFilter(watched, event);
  auto* e = static_cast<QMouseEvent*>(event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (e->button() == Qt::LeftButton) pressOffset_ = int(e->position().x());
      return true;
    case QEvent::MouseMove:
      if (pressOffset_ >= 0 && (e->buttons() & Qt::LeftButton))
        dragGrip(int(mapFromGlobal(e->globalPosition()).x()) - pressOffset_);
      return true;
    case QEvent::MouseButtonRelease:
      pressOffset_ = -1;
      return true;
    default:
      return QDialog::eventFilter(watched, event);
  }
}

}  // namespace vortel::ui
