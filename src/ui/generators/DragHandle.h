#pragma once
// A slider handle dragged along one axis of its parent: the generator editors' volume, velocity,
// pitch and delay sliders. Its place (left or top within the parent) is the slider's value,
// held to lo..hi and, with a snap, to lo + snap x n.
//
// Thread: UI.
#include <QLabel>

namespace vortel::ui {

class DragHandle : public QLabel {
  Q_OBJECT
 public:
  DragHandle(Qt::Orientation axis, int lo, int hi, QWidget* parent, int snap = 1);

  /// The left (horizontal) or top (vertical) edge within the parent.
  int place() const { return axis_ == Qt::Horizontal ? x() : y(); }
  /// Moves the handle without signalling (a refresh), held to the range.
  void setPlace(int place);
  /// Moves the handle as a drag does: held to the range and snapped, then moved() when the
  /// place changed.
  void dragTo(int place);
  /// The whole drag to `place` and the release, as the mouse makes it.
  void drag(int place);

 Q_SIGNALS:
  void moved(int place);
  void released();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int held(int place) const;

  Qt::Orientation axis_;
  int lo_, hi_, snap_;
  int grab_ = 0;  ///< mouse offset inside the handle when pressed
  bool dragging_ = false;
};

}  // namespace vortel::ui
