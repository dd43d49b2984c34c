/*
 * Draws one row of pattern cells and keeps the selection as an anchor column and a focus column,
 * both always held within the column count. Mouse presses, drags and the arrow, Home and End keys
 * set those two columns, and each change emits selectionRead; moves made by a key or a drag also
 * emit focusMoved so the owner can scroll the column into view. While a drag is beyond an edge of
 * the parent strip, a timer steps the focus one column per tick in the stored direction, and the
 * button release stops it. What each cell shows comes from the two callbacks given to
 * setCellSource.
 */
#include "ui/main/SongGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "ui/common/Pictures.h"

namespace vortel::ui {

namespace {
constexpr int kDragScrollMs = 50;  // one column per tick while a drag is past an end
}

SongGrid::SongGrid(QWidget* strip) : QWidget(strip), dragScroll_(new QTimer(this)) {
  setObjectName("Grid");
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setColumnCount(1);
  dragScroll_->setInterval(kDragScrollMs);
  // The lambda reads dragDirection_ on every tick, so a later mouse move can reverse or stop the
  // stepping; at the first or last column dragTo clamps and returns without emitting.
  connect(dragScroll_, &QTimer::timeout, this, [this] { dragTo(focus_ + dragDirection_); });
}

void SongGrid::setColumnCount(int columns) {
  // A zero or negative count becomes one column, so columns_ - 1 is never negative and every clamp
  // has a valid range; shrinking from 10 to 4 columns moves a focus of 7 to 3.
  columns_ = std::max(1, columns);
  anchor_ = std::min(anchor_, columns_ - 1);
  focus_ = std::min(focus_, columns_ - 1);
  // For example, 20 columns make the widget 520 pixels wide and 25 high.
  resize(columns_ * kColumnPitch, kCellSize);
  update();
}

void SongGrid::setFocusColumn(int column) {
  // Unlike selectRange, this emits nothing.
  anchor_ = focus_ = std::clamp(column, 0, columns_ - 1);
  update();
}

void SongGrid::selectRange(int anchor, int column) {
  anchor_ = std::clamp(anchor, 0, columns_ - 1);
  focus_ = std::clamp(column, 0, columns_ - 1);
  update();
  Q_EMIT selectionRead();
}

void SongGrid::setCellSource(std::function<bool(int)> hasBlock, std::function<int()> playing) {
  hasBlock_ = std::move(hasBlock);
  playing_ = std::move(playing);
  update();
}

// Integer division maps a pixel to its column: x = 51 gives 1, and x = 52 gives 2. The line pixel
// after a cell counts with that cell, and x values past either end clamp to the first or last
// column.
int SongGrid::columnAt(int x) const { return std::clamp(x / kColumnPitch, 0, columns_ - 1); }

void SongGrid::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRect area = event->rect();
  p.fillRect(area, colours::kDark);  // the grid lines
  // Only the columns that touch the repainted rectangle are drawn.
  const int first = columnAt(area.left());
  const int last = columnAt(area.right());
  // With no callback, -1 matches no column, so no cell is shown as playing.
  const int playing = playing_ ? playing_() : -1;
  const int s0 = selectionStart(), s1 = selectionEnd();
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = first; i <= last; ++i) {
    const QRect cell(i * kColumnPitch, 0, kCellSize, kCellSize);
    QColor fill = i >= s0 && i <= s1 ? colours::kLight : colours::kBack;
    // The playing colour wins over the selection colour.
    if (i == playing) fill = colours::kPlaying;
    p.fillRect(cell, fill);
    // Column 0 is always drawn as a block. The half-pixel inset puts the 1-pixel pen on pixel
    // centres, and the box is 16 pixels square inside the 25-pixel cell.
    if (i == 0 || (hasBlock_ && hasBlock_(i))) {
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(i % 4 == 0 ? colours::kLight : colours::kBack);
      p.drawRoundedRect(QRectF(cell.left() + 4.5, 4.5, kCellSize - 9, kCellSize - 9), 7.5, 7.5);
    }
    // Every fourth column (0, 4, 8, ...) gets a light line along its bottom pixel row, at y =
    // 24.5.
    if (i % 4 == 0) {
      p.setPen(QPen(colours::kLight, 1));
      p.drawLine(QPointF(cell.left(), kCellSize - 0.5), QPointF(cell.left() + kCellSize, kCellSize - 0.5));
    }
  }
}

void SongGrid::mousePressEvent(QMouseEvent* event) {
  const int column = columnAt(int(event->position().x()));
  if (event->button() == Qt::LeftButton) {
    // Shift keeps the old anchor and extends the range. Other buttons leave the selection as it
    // is, but both signals still fire.
    if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = column;
    focus_ = column;
    update();
  }
  Q_EMIT selectionRead();
  Q_EMIT mouseDown();
}

void SongGrid::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  // Past an end of the visible strip the timer moves on; inside it the column under the mouse.
  const int x = int(event->position().x());
  // The grid's own x is negative when it is scrolled left in the strip. For example, at x() = -260
  // a mouse at grid x 300 is at strip x 40, which is inside the strip.
  const int inStrip = x + this->x();
  // Left of the strip gives -1, and at or past the strip's width gives 1. Without a parent widget,
  // only the left edge can start the stepping.
  dragDirection_ = inStrip < 0 ? -1 : parentWidget() && inStrip >= parentWidget()->width() ? 1 : 0;
  if (dragDirection_ == 0) {
    dragScroll_->stop();
    dragTo(columnAt(x));
  } else if (!dragScroll_->isActive()) {
    dragTo(focus_ + dragDirection_);
    dragScroll_->start();
  }
}

void SongGrid::dragTo(int column) {
  column = std::clamp(column, 0, columns_ - 1);
  // The early return keeps a drag that stays on one column from emitting signals.
  if (column == focus_) return;
  focus_ = column;
  update();
  Q_EMIT focusMoved();
  Q_EMIT selectionRead();
}

void SongGrid::mouseReleaseEvent(QMouseEvent*) {
  dragScroll_->stop();
  Q_EMIT selectionRead();
}

void SongGrid::wheelEvent(QWheelEvent* event) {
  const QPoint turn = event->angleDelta();
  // One notch is 120 units, and vertical turns are preferred. The sign is flipped, so turning up
  // gives a negative count, toward the start. Turns under 120 units give 0 and are dropped; y =
  // 240 with 3 wheel lines gives -6 columns.
  const int notches = (turn.y() != 0 ? -turn.y() : -turn.x()) / 120;
  if (notches != 0) Q_EMIT wheelScrolled(notches * QApplication::wheelScrollLines());
  // The event is accepted even when nothing scrolled, so the wheel does not reach the parent.
  event->accept();
}

void SongGrid::mouseDoubleClickEvent(QMouseEvent*) { Q_EMIT selectionRead(); }

void SongGrid::keyPressEvent(QKeyEvent* event) {
  int column = focus_;
  switch (event->key()) {
    case Qt::Key_Left: column = focus_ - 1; break;
    case Qt::Key_Right: column = focus_ + 1; break;
    case Qt::Key_Home: column = 0; break;
    case Qt::Key_End: column = columns_ - 1; break;
    default:
      event->ignore();  // Space and the rest belong to the main window
      return;
  }
  // Left at column 0 stays at 0. Unlike dragTo, a key emits its signals even when the column does
  // not change.
  column = std::clamp(column, 0, columns_ - 1);
  if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = column;
  focus_ = column;
  update();
  Q_EMIT focusMoved();
  Q_EMIT selectionRead();
}

void SongGrid::focusInEvent(QFocusEvent*) { Q_EMIT selectionRead(); }

}  // namespace vortel::ui
