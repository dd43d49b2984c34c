/*
 * Builds the DRoX form's small velocity and pitch panel and, as a sibling on the same form, the
 * note list that opens over it. open() places both handles silently from a cell. Moving a handle
 * emits velocityMoved or pitchMoved. Releasing either handle, or a left release on the panel's
 * back, closes the panel, while the # button toggles the note list.
 */
#include "ui/generators/DroxVelocityPanel.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <algorithm>

#include "core/base/Numbers.h"
#include "core/engine/SemitoneTable.h"
#include "ui/generators/DragHandle.h"
#include "ui/generators/GeneratorPictures.h"

namespace vortel::ui {

namespace {
const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
// Rounds halves to even, so 28.5 gives 28.
int roundInt(double x) { return int(roundHalfEven(x)); }
}  // namespace

DroxVelocityPanel::DroxVelocityPanel(QWidget* form) : QFrame(form) {
  setObjectName("velocity_panel");
  setGeometry(0, 0, 84, 44);
  setFrameShape(QFrame::Box);
  setStyleSheet("QFrame#velocity_panel { background: rgb(58,76,58); }");
  velocityImg_ = new QLabel(this);
  velocityImg_->setObjectName("velocity_img");
  velocityImg_->setGeometry(1, 1, 82, 42);
  velocityImg_->setStyleSheet("font: 8px 'DejaVu Sans'; color: rgb(201,248,199);");
  velocityImg_->setText(" velocity\n\n\n pitch");
  velocityImg_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  velocityImg_->installEventFilter(this);

  velocitySlider_ = new DragHandle(Qt::Horizontal, 5, 63, this);
  velocitySlider_->setObjectName("velocity_slider");
  velocitySlider_->setPixmap(pictures::plate(12, 10, pictures::kHandle));
  velocitySlider_->setGeometry(5, 12, 12, 10);
  connect(velocitySlider_, &DragHandle::moved, this,
          [this](int left) { Q_EMIT velocityMoved(std::clamp(roundInt((left - 5) / 57.0 * 100.0), 0, 100)); });
  pitchSlider_ = new DragHandle(Qt::Horizontal, 6, 49, this);
  pitchSlider_->setObjectName("pitch_slider");
  pitchSlider_->setPixmap(pictures::plate(12, 10, pictures::kHandleDark));
  pitchSlider_->setGeometry(6, 30, 12, 10);
  connect(pitchSlider_, &DragHandle::moved, this,
          [this](int left) { Q_EMIT pitchMoved(std::clamp((left - 5) / 22.0, 0.0, 2.0)); });
  for (DragHandle* s : {velocitySlider_, pitchSlider_}) connect(s, &DragHandle::released, this, &DroxVelocityPanel::closePanel);
  pitchBtn_ = new QLabel(this);
  pitchBtn_->setObjectName("pitch_btn");
  pitchBtn_->setPixmap(pictures::plate(16, 14, pictures::kPlate, "#"));
  pitchBtn_->setGeometry(64, 27, 16, 14);
  pitchBtn_->installEventFilter(this);
  // Hidden until open() shows it for a cell.
  hide();

  // The list is a child of the form, not of the panel, so it is not clipped to the panel's 84 x
  // 44.
  klavier_ = new QFrame(form);
  klavier_->setObjectName("klavier");
  klavier_->setGeometry(0, 0, 84, 110);
  klavierBox_ = new QListWidget(klavier_);
  klavierBox_->setObjectName("klavierBox");
  klavierBox_->setGeometry(0, 0, 84, 110);
  klavierBox_->setStyleSheet("font: 10px 'DejaVu Sans';");
  // Row 0 is the dash entry; rows 1..36 are C 1 to B 3.
  klavierBox_->addItem("- - -");
  for (int octave = 1; octave <= 3; ++octave)
    for (const char* name : kNoteNames) klavierBox_->addItem(QString("%1 %2").arg(name).arg(octave));
  connect(klavierBox_, &QListWidget::currentRowChanged, this, [this](int k) {
    // Row k maps to semitone table entry k + 23, so C 1 reads entry 24.
    if (k >= 1 && k <= kNotes) Q_EMIT noteChosen(SemitoneTable[size_t(k + 23)]);
  });
  klavier_->hide();
}

void DroxVelocityPanel::open(const QPoint& at, int velocity, double pitch) {
  // Velocity 50 gives 28.5, rounded to 28, so the handle sits at 33.
  velocitySlider_->setPlace(roundInt(std::clamp(velocity, 0, 100) / 100.0 * 57.0) + 5);
  pitchSlider_->setPlace(roundInt(std::clamp(pitch, 0.0, 2.0) * 22.0) + 5);
  move(at);
  show();
  raise();
}

void DroxVelocityPanel::closePanel() {
  hide();
  klavier_->hide();
  Q_EMIT closed();
}

void DroxVelocityPanel::togglePitchList() {
  // A second press on # closes the whole panel, not just the list.
  if (!klavier_->isHidden()) {
    closePanel();
    return;
  }
  klavierBox_->blockSignals(true);
  // Row 0 is set silently, so the next pick, even of the note chosen last time, changes the row
  // and emits noteChosen.
  klavierBox_->setCurrentRow(0);
  klavierBox_->blockSignals(false);
  // Both widgets have the form as parent, so the panel's pos() puts the list right over it.
  klavier_->move(pos());
  klavier_->show();
  klavier_->raise();
}

bool DroxVelocityPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonRelease ||
      static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
    return false;
  if (watched == pitchBtn_) togglePitchList();
  else if (watched == velocityImg_) closePanel();
  else return false;
  return true;
}

}  // namespace vortel::ui
