/*
 * A small hidden frame that the editor opens at a step so the user can drag a handle to set its
 * velocity. Dragging emits the mapped velocity, and either releasing the handle or left-releasing
 * on the label hides the panel again.
 */
#include "ui/generators/SwoonVelocityPanel.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

#include "core/base/Numbers.h"
#include "ui/generators/DragHandle.h"
#include "ui/generators/GeneratorPictures.h"

namespace vortel::ui {

namespace {
constexpr int kLeft = 4, kRight = 62;
}

SwoonVelocityPanel::SwoonVelocityPanel(QWidget* form) : QFrame(form) {
  setObjectName("velocity_panel");
  setGeometry(0, 0, 78, 26);
  setFrameShape(QFrame::Box);
  setStyleSheet("QFrame#velocity_panel { background: rgb(58,76,58); }");
  velocityImg_ = new QLabel(" velocity", this);
  velocityImg_->setObjectName("velocity_img");
  velocityImg_->setGeometry(1, 1, 76, 24);
  velocityImg_->setStyleSheet("font: 8px 'DejaVu Sans'; color: rgb(201,248,199);");
  velocityImg_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  velocityImg_->installEventFilter(this);
  velocitySlider_ = new DragHandle(Qt::Horizontal, kLeft, kRight, this);
  velocitySlider_->setObjectName("velocity_slider");
  velocitySlider_->setPixmap(pictures::plate(12, 10, pictures::kHandle));
  velocitySlider_->setGeometry(kLeft, 12, 12, 10);
  connect(velocitySlider_, &DragHandle::moved, this, [this](int left) {
    // Left 4 gives 0 and left 61 gives 100. The clamp holds the handle's last position, 62, at
    // 100.
    Q_EMIT velocityMoved(std::clamp(int(roundHalfEven((left - kLeft) / 57.0 * 100.0)), 0, 100));
  });
  connect(velocitySlider_, &DragHandle::released, this, &QWidget::hide);
  hide();
}

void SwoonVelocityPanel::open(const QPoint& at, int velocity) {
  // This is the inverse of the drag mapping, so velocity 100 puts the handle at 61 and velocity 0
  // puts it at 4.
  velocitySlider_->setPlace(int(roundHalfEven(std::clamp(velocity, 0, 100) / 100.0 * 57.0)) + kLeft);
  move(at);
  show();
  raise();
}

bool SwoonVelocityPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched != velocityImg_ || event->type() != QEvent::MouseButtonRelease ||
      static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
    return false;
  // Returning true consumes the release, so the label does not handle it further.
  hide();
  return true;
}

}  // namespace vortel::ui
