/*
 * Paints the selected channel's 16 steps as cells over a green background, and turns mouse presses
 * and moves into step numbers. The channel pointer is only read in paintEvent, so the update() in
 * setChannel is what makes a change show.
 */
#include "ui/generators/SwoonGrid.h"

#include <QMouseEvent>
#include <QPainter>

namespace vortel::ui {

namespace {
QColor fromBgr(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
}  // namespace

int SwoonGrid::stepAt(int x) {
  // The x < 0 test is needed because integer division truncates toward zero, so x -20 would
  // otherwise give step 0.
  if (x < 0 || x >= kSteps * kCellWidth) return -1;
  return x / kCellWidth;
}

uint32_t SwoonGrid::cellColour(int note, int velocity) {
  if (note < 0) return 8111999;
  // Velocity is held to 0..100 first, so the result stays between 8112255 (at 0) and 1507355 (at
  // 100) and cannot wrap.
  return uint32_t(8112255 - std::clamp(velocity, 0, 100) * 66049);
}

SwoonGrid::SwoonGrid(QWidget* parent) : QWidget(parent) {
  setObjectName("grid");
  setFixedSize(kSteps * kCellWidth, kCellWidth);
  setMouseTracking(true);
}

void SwoonGrid::setChannel(const TSwoonChannel* channel) {
  channel_ = channel;
  update();
}

void SwoonGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(58, 76, 58));
  if (!channel_) return;
  for (int s = 0; s < kSteps; ++s) {
    const int note = channel_->Notes[s], velocity = channel_->Velocities[s];
    const QRect cell(s * kCellWidth + 1, 1, kCellWidth - 2, kCellWidth - 2);
    p.fillRect(cell, fromBgr(cellColour(note, velocity)));
    if (note >= 0 && (velocity == 0 || velocity == 1)) {
      p.setPen(Qt::black);
      p.drawRect(cell.adjusted(0, 0, -1, -1));
    }
  }
}

void SwoonGrid::mousePressEvent(QMouseEvent* event) {
  const QPoint pt = event->position().toPoint();
  const int step = stepAt(pt.x());
  if (step >= 0 && pt.y() >= 0 && pt.y() < height()) Q_EMIT cellClicked(step, event->button());
}

void SwoonGrid::mouseMoveEvent(QMouseEvent* event) { Q_EMIT hovered(stepAt(int(event->position().x()))); }

void SwoonGrid::leaveEvent(QEvent*) { Q_EMIT hovered(-1); }

}  // namespace vortel::ui
