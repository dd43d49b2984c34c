/*
 * Keeps a pressed flag and a normal and a pressed face. press, release and cancelPress change the
 * flag and repaint, and release emits clicked only after a press, so releasing the mouse over the
 * button after pressing it elsewhere does nothing.
 */
#include "ui/common/ImageButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace vortel::ui {

ImageButton::ImageButton(const QPixmap& face, const QPixmap& pressedFace, QWidget* parent) : QWidget(parent) {
  setFaces(face, pressedFace);
  // A face without alpha fills the whole widget, so Qt can skip clearing the background.
  setAttribute(Qt::WA_OpaquePaintEvent, !face.hasAlphaChannel());
}

void ImageButton::setFaces(const QPixmap& face, const QPixmap& pressedFace) {
  face_ = face;
  pressedFace_ = pressedFace;
  // Sized from the logical size, so a high-density pixmap is not shown larger.
  setFixedSize(face.deviceIndependentSize().toSize());
  update();
}

void ImageButton::press() {
  pressed_ = true;
  update();
}

void ImageButton::release() {
  if (!pressed_) return;
  pressed_ = false;
  update();
  Q_EMIT clicked();
}

void ImageButton::cancelPress() {
  pressed_ = false;
  update();
}

void ImageButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!isEnabled()) p.setOpacity(0.45);  // a button whose command is not available yet
  p.drawPixmap(0, 0, pressed_ ? pressedFace_ : face_);
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) press();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) release();
}

}  // namespace vortel::ui
