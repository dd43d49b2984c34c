/*
 * Implements the vertical-drag knob. A press records the global y and the position base - value,
 * and each move recomputes the value from the travel. A release emits released(), and drag()
 * replays a whole drag in one call.
 */
#include "ui/generators/Knob.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vortel::ui {

Knob::Knob(Shape shape, int base, int lo, int hi, QWidget* parent)
    : QWidget(parent), shape_(std::move(shape)), base_(base), lo_(lo), hi_(hi) {
  // The size follows from the centre: the default (9, 9) gives a 19 by 19 widget.
  setFixedSize(2 * shape_.centre.x() + 1, 2 * shape_.centre.y() + 1);
  setCursor(Qt::SizeVerCursor);
  // The knob starts at position lo.
  value_ = base_ - lo_;
}

void Knob::setValue(int value) {
  if (value == value_) return;
  value_ = value;
  update();
}

void Knob::dragTo(int dy) {
  // With base 100, lo 0, hi 100 and value 40, the start position is 60: dy -10 gives 50, and dy 80
  // clamps to 100, giving 0. Dragging up raises the value.
  const int v = base_ - std::clamp(startPos_ + dy, lo_, hi_);
  // Travel that does not change the value emits no signal.
  if (v == value_) return;
  value_ = v;
  update();
  Q_EMIT moved(v);
}

void Knob::drag(int dy) {
  // The replayed drag starts from the current value, as a mouse press would.
  startPos_ = base_ - value_;
  dragTo(dy);
  Q_EMIT released();
}

void Knob::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int mx = shape_.centre.x(), my = shape_.centre.y();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(22, 36, 22), 1));
  p.setBrush(shape_.colour);
  p.drawEllipse(QRectF(0.5, 0.5, 2 * mx, 2 * my));
  p.setRenderHint(QPainter::Antialiasing, false);
  const double a = shape_.angle ? shape_.angle(value_) : 0.0;
  auto point = [&](int r, int shift) {
    return QPoint(int(std::trunc(mx - std::sin(a) * r)) + shift, int(std::trunc(my + std::cos(a) * r)) + shift);
  };
  p.setPen(Qt::white);
  p.drawLine(point(shape_.r1, 1), point(shape_.r2, 1));
  p.setPen(Qt::black);
  p.drawLine(point(shape_.r1, 0), point(shape_.r2, 0));
}

void Knob::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  // Uses the global position, so travel keeps counting after the mouse leaves the widget.
  pressY_ = int(event->globalPosition().y());
  startPos_ = base_ - value_;
}

void Knob::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) dragTo(int(event->globalPosition().y()) - pressY_);
}

void Knob::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  Q_EMIT released();
}

}  // namespace vortel::ui
