#pragma once
// Program start: the loading window with its gauge while the long-lived windows are created, then
// the main window's first activation (which ends with the splash dismissed and the window shown).
//
// Thread: UI, after the QApplication exists.
#include <memory>
#include <vector>

#include "ui/common/Animate.h"
#include "ui/main/MainWindow.h"

namespace vortel::ui {

class Program {
 public:
  explicit Program(MainEnvironment env);
  ~Program();

  /// Runs the start-up up to the idle main window; the caller then enters the event loop.
  void start();

  MainWindow& mainWindow() { return *main_; }
  Animate& animate() { return animate_; }
  /// The gauge values the loading window showed, in order.
  const std::vector<int>& gaugeSteps() const { return gauge_; }

 private:
  MainEnvironment env_;
  Animate animate_;  ///< the one animation queue, from start to exit
  std::unique_ptr<MainWindow> main_;
  std::vector<int> gauge_;
};

}  // namespace vortel::ui
