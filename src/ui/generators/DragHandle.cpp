/*
 * Turns mouse drags on a label into a position along one axis of its parent. held() keeps every
 * position within lo..hi and on the snap grid. dragTo() moves the handle and signals moved(),
 * while setPlace() moves it silently. The mouse handlers and drag() end a drag with released().
 */
#include "ui/generators/DragHandle.h"

#include <QMouseEvent>
#include <algorithm>

namespace vortel::ui {

DragHandle::DragHandle(Qt::Orientation axis, int lo, int hi, QWidget* parent, int snap)
    : QLabel(parent), axis_(axis), lo_(lo), hi_(hi), snap_(std::max(1, snap)) {
  setCursor(axis == Qt::Horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
}

int DragHandle::held(int place) const {
  place = std::clamp(place, lo_, hi_);
  // Snaps down from lo by integer division: with lo 405 and snap 12, place 430 gives 405 + 25 / 12
  // x 12 = 429.
  return lo_ + (place - lo_) / snap_ * snap_;
}

void DragHandle::setPlace(int place) {
  place = held(place);
  if (axis_ == Qt::Horizontal) move(place, y());
  else move(x(), place);
}

void DragHandle::dragTo(int place) {
  place = held(place);
  // No moved() when the snapped place is unchanged, so small moves within one snap step stay
  // silent.
  if (place == this->place()) return;
  setPlace(place);
  Q_EMIT moved(place);
}

void DragHandle::drag(int place) {
  dragTo(place);
  Q_EMIT released();
}

void DragHandle::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  // Kept so the handle holds its offset under the cursor instead of jumping its edge to it.
  grab_ = axis_ == Qt::Horizontal ? int(event->position().x()) : int(event->position().y());
}

void DragHandle::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const QPoint inParent = mapToParent(event->position().toPoint());
  // The handle's new edge is the cursor in parent coordinates less that offset.
  dragTo((axis_ == Qt::Horizontal ? inParent.x() : inParent.y()) - grab_);
}

void DragHandle::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  Q_EMIT released();
}

}  // namespace vortel::ui
