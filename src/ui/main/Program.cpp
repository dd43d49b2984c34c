#include "ui/main/Program.h"

#include <QApplication>

#include "ui/main/IntroForm.h"
#include "ui/main/StartupForm.h"

namespace vortel::ui {

Program::Program(MainEnvironment env) : env_(std::move(env)) {}

Program::~Program() = default;

void Program::start() {
  // The start-up windows come and go before the main window shows: none of that ends the run.
  const bool quitOnClose = QApplication::quitOnLastWindowClosed();
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setApplicationName("vortel");

  auto form = std::make_unique<StartupForm>();
  form->show();
  QApplication::processEvents();
  auto advance = [&](int percent) {
    gauge_.push_back(percent);
    form->setProgress(percent);
  };
  advance(0);

  // The long-lived windows, in their order; windows of later work join here with their gauge
  // values (sample manager, render, find-unused, preset editors, value editor, plug-in import,
  // settings dialog, prerender).
  main_ = std::make_unique<MainWindow>(env_, animate_);
  auto intro = std::make_unique<IntroForm>(animate_);
  advance(5);
  advance(100);
  form.reset();
  if (env_.milestone) env_.milestone("windows");

  main_->firstActivation(std::move(intro));
  QApplication::setQuitOnLastWindowClosed(quitOnClose);
}

}  // namespace vortel::ui
