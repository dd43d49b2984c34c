#pragma once
// A round knob turned by dragging vertically: the generator editors' tempo, shuffle, overdrive
// and per-channel knobs. The knob keeps a position p = `base` - value; a drag moves p by the
// mouse's vertical travel, held to lo..hi, and the value becomes base - p.
//
// It is drawn as a disc with a pointer line from radius r1 to r2 around the centre (mx, my) at
// angle a (0 pointing down, growing clockwise): x = trunc(mx - sin(a) r), y = trunc(my + cos(a) r),
// drawn white one pixel down-right, then black.
//
// Thread: UI.
#include <QColor>
#include <QPoint>
#include <QWidget>
#include <functional>

namespace vortel::ui {

class Knob : public QWidget {
  Q_OBJECT
 public:
  struct Shape {
    QPoint centre{9, 9};  ///< the knob is 2 mx + 1 by 2 my + 1 pixels
    int r1 = 2, r2 = 4;   ///< pointer radii
    QColor colour{58, 76, 58};
    /// The pointer angle in radians for a value.
    std::function<double(int value)> angle;
  };
  /// value = base - clamp(start + dy, lo, hi).
  Knob(Shape shape, int base, int lo, int hi, QWidget* parent);

  int value() const { return value_; }
  /// Shows `value` without signalling.
  void setValue(int value);

  /// A whole drag, as the mouse makes it: press, vertical travel dy, release.
  void drag(int dy);

 Q_SIGNALS:
  /// The value changed during a drag.
  void moved(int value);
  /// The mouse button was released.
  void released();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void dragTo(int dy);

  Shape shape_;
  int base_, lo_, hi_;
  int value_ = 0;
  int startPos_ = 0;  ///< base - value when the drag began
  int pressY_ = 0;
  bool dragging_ = false;
};

}  // namespace vortel::ui
