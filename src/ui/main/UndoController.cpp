/*
 * Adds Undo and Redo at the top of each menu titled "&Edit" in the main window's menu bar, and
 * ties them to the session's history. An application-wide event filter restarts a zero-interval
 * single-shot timer on releases, wheel turns and window unblocks. When the timer fires, checkpoint
 * asks the session to record a step and then refreshes which actions are enabled.
 */
#include "ui/main/UndoController.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "ui/main/MainWindow.h"

namespace vortel::ui {

UndoController::UndoController(MainWindow& main)
    : QObject(&main), main_(main), undo_(new QAction("Undo", &main)), redo_(new QAction("Redo", &main)),
      pending_(new QTimer(this)) {
  undo_->setObjectName("Undo1");
  undo_->setShortcut(QKeySequence("Ctrl+Z"));
  redo_->setObjectName("Redo1");
  redo_->setShortcut(QKeySequence("Ctrl+Shift+Z"));
  for (QMenu* menu : main.menuBar()->findChildren<QMenu*>()) {
    if (menu->title() != "&Edit") continue;
    // For an empty menu this is null, and inserting before null appends.
    QAction* first = menu->actions().value(0);
    menu->insertAction(first, undo_);
    menu->insertAction(first, redo_);
    menu->insertSeparator(first);
  }
  connect(undo_, &QAction::triggered, this, &UndoController::undo);
  connect(redo_, &QAction::triggered, this, &UndoController::redo);

  // The check runs once the event that ended the action has been handled.
  pending_->setSingleShot(true);
  pending_->setInterval(0);
  connect(pending_, &QTimer::timeout, this, &UndoController::checkpoint);
  qApp->installEventFilter(this);
  updateActions();
}

bool UndoController::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::WindowUnblocked:
      // Restarting the timer joins several such events from one pass into a single checkpoint. The
      // filter returns false, so every event still reaches its target.
      pending_->start();
      break;
    default: break;
  }
  return false;
}

void UndoController::checkpoint() {
  if (QApplication::activeModalWidget() || QApplication::mouseButtons() != Qt::NoButton) return;
  main_.session().checkpoint();
  updateActions();
}

void UndoController::undo() {
  // afterEdit runs only when the session reports that a step was applied.
  if (main_.session().undo()) main_.afterEdit();
  updateActions();
}

void UndoController::redo() {
  if (main_.session().redo()) main_.afterEdit();
  updateActions();
}

void UndoController::updateActions() {
  undo_->setEnabled(main_.session().history().canUndo());
  redo_->setEnabled(main_.session().history().canRedo());
}

}  // namespace vortel::ui
