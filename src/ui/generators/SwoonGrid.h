#pragma once
// `grid` of the SWooN editor: the 16 steps of the selected channel, one cell of 21 pixels each.
// A rest is drawn in colour 8111999, a note in 8112255 - velocity x 66049 (darker for louder
// notes), and a note of velocity 0 or 1 gets a black outline. A press on a cell reports its step
// and button; presses outside the 16 cells are ignored. The step under the mouse is reported as
// it moves (-1 when it leaves), for the ghost arrow.
//
// Thread: UI.
#include <QWidget>

#include "core/song/Records.h"

namespace vortel::ui {

class SwoonGrid : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCellWidth = 21;
  static constexpr int kSteps = 16;

  /// The step under grid x (x div 21), or -1 outside the 16 cells.
  static int stepAt(int x);
  /// The colour of a cell (as the 0x00BBGGRR number).
  static uint32_t cellColour(int note, int velocity);

  explicit SwoonGrid(QWidget* parent);
  /// The channel the grid shows; read when painting.
  void setChannel(const TSwoonChannel* channel);

 Q_SIGNALS:
  void cellClicked(int step, Qt::MouseButton button);
  void hovered(int step);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  const TSwoonChannel* channel_ = nullptr;
};

}  // namespace vortel::ui
