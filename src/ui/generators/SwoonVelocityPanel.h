#pragma once
// The SWooN editor's `velocity_panel`: `velocity_img` with the `velocity_slider` (left 4..62)
// that sets the velocity of the step it was opened for. Releasing the mouse on it closes it.
// The panel only reports the velocity; the editor writes it into the step.
//
// Thread: UI.
#include <QFrame>

class QLabel;

namespace vortel::ui {

class DragHandle;

class SwoonVelocityPanel : public QFrame {
  Q_OBJECT
 public:
  /// Created hidden, as a child of the editor form.
  explicit SwoonVelocityPanel(QWidget* form);

  /// Shows the panel at `at` with the slider placed for `velocity`.
  void open(const QPoint& at, int velocity);

 Q_SIGNALS:
  /// round((left - 4) / 57 x 100) held to 0..100.
  void velocityMoved(int velocity);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* velocityImg_;
  DragHandle* velocitySlider_;
};

}  // namespace vortel::ui
