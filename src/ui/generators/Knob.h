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
  /// One unit of knob angle: a full turn is 340 units.
  static constexpr double kTurn = 2.0 * 3.14159265358979323846 / 340.0;
  /// A square knob centred at (c, c) with its pointer from r1 to r2.
  static Shape shape(int c, int r1, int r2, std::function<double(int)> angle) {
    return shape(QPoint(c, c), r1, r2, std::move(angle));
  }
  static Shape shape(QPoint centre, int r1, int r2, std::function<double(int)> angle) {
    Shape s;
    s.centre = centre;
    s.r1 = r1;
    s.r2 = r2;
    s.angle = std::move(angle);
    return s;
  }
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
