#pragma once
// The loading window (`startUpForm`): a borderless 280 x 47 window with a progress gauge, shown
// while the long-lived windows are created.
#include <QWidget>

namespace vortel::ui {

class StartupForm : public QWidget {
  Q_OBJECT
 public:
  StartupForm();
  /// Sets the gauge (percent) and paints it at once.
  void setProgress(int percent);
  int progress() const { return percent_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int percent_ = 0;
};

}  // namespace vortel::ui
