#pragma once
// `Grid` of the DRoX editor: 32 steps x 8 tracks of 12 x 16 pixel cells showing the working
// pattern. An empty cell is a square in 10348697, a hit in 8112255 - velocity x 66049 (Windows
// colour numbers, red in the low byte), so louder hits are darker; hits of velocity 0 or 1 get a
// black outline. A click at (x, y) names step (x - 1) div 12 and track (y - 1) div 16; clicks on
// the border outside the cells name nothing.
//
// Thread: UI.
#include <QColor>
#include <QWidget>

#include "core/song/Records.h"

namespace vortel::ui {

/// A colour given as one Windows number 0x00BBGGRR.
QColor windowsColour(int value);

class DroxGrid : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCellWidth = 12, kCellHeight = 16;

  DroxGrid(const TDroxPattern& pattern, QWidget* parent);

  /// The cell under a point in grid coordinates; false outside the cells.
  static bool cellAt(const QPoint& pos, int& step, int& track);
  /// The fill of a cell of this velocity (-1: empty).
  static QColor cellColour(int velocity);

  void click(const QPoint& pos, Qt::MouseButton button);

 Q_SIGNALS:
  void cellClicked(int step, int track, Qt::MouseButton button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  const TDroxPattern& pattern_;
};

}  // namespace vortel::ui
