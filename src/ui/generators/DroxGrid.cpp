/*
 * Paints the working pattern as a grid of coloured cells, read through a reference it never
 * writes, and turns mouse presses into cell clicks through cellAt(). Because it only reads, the
 * form must call update() after each edit.
 */
#include "ui/generators/DroxGrid.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "core/generators/drox/DroxEngine.h"

namespace vortel::ui {

// Reads the low byte as red, the next as green and the third as blue; the top byte is dropped.
QColor windowsColour(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

DroxGrid::DroxGrid(const TDroxPattern& pattern, QWidget* parent) : QWidget(parent), pattern_(pattern) {
  setObjectName("Grid");
  setFixedSize(kDroxSteps * kCellWidth + 1, kDroxTracks * kCellHeight + 1);
  // Marked opaque because paintEvent fills every pixel before drawing the cells.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool DroxGrid::cellAt(const QPoint& pos, int& step, int& track) {
  // Division toward zero would put x = 0 into step 0, and the right and bottom borders give
  // step 32 and track 8: only points inside the cells count.
  if (pos.x() < 1 || pos.y() < 1) return false;
  step = (pos.x() - 1) / kCellWidth;
  track = (pos.y() - 1) / kCellHeight;
  // Example: (13, 17) gives step 1, track 1; x = 385 gives step 32 and is refused.
  return step < kDroxSteps && track < kDroxTracks;
}

QColor DroxGrid::cellColour(int velocity) {
  // A damaged file's velocity above 100 is drawn as 100.
  return windowsColour(velocity < 0 ? 10348697 : 8112255 - std::min(velocity, 100) * 66049);
}

void DroxGrid::click(const QPoint& pos, Qt::MouseButton button) {
  int step = 0, track = 0;
  if (cellAt(pos, step, track)) Q_EMIT cellClicked(step, track, button);
}

void DroxGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(75, 97, 74));
  for (int t = 0; t < kDroxTracks; ++t) {
    for (int s = 0; s < kDroxSteps; ++s) {
      const int v = pattern_.Tracks[t].Steps[s];
      // Each cell is one pixel narrower and shorter than its pitch, which leaves the dark fill
      // showing as one-pixel grid lines.
      const QRect cell(1 + s * kCellWidth, 1 + t * kCellHeight, kCellWidth - 1, kCellHeight - 1);
      // Any negative step value is drawn as empty.
      p.fillRect(cell, cellColour(v < 0 ? -1 : v));
      if (v == 0 || v == 1) {
        p.setPen(Qt::black);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
      }
    }
  }
}

void DroxGrid::mousePressEvent(QMouseEvent* event) { click(event->position().toPoint(), event->button()); }

}  // namespace vortel::ui
