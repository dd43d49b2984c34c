#pragma once
// Undo and redo in the Edit menu. After each user action (a mouse button or key let go, a modal
// dialog closed) the song is compared with the last step of the history and recorded as a new
// step when it changed, so every window's edits are covered without each one reporting them,
// and a slider drag, which changes the song many times while the button is held, is one step.
//
// Thread: UI.
#include <QObject>

class QAction;
class QTimer;

namespace vortel::ui {

class MainWindow;

class UndoController : public QObject {
  Q_OBJECT
 public:
  explicit UndoController(MainWindow& main);

  void undo();
  void redo();
  /// Records a step when the song changed since the last one (not while a mouse button is held
  /// or a modal dialog is open: those end in an action of their own).
  void checkpoint();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void updateActions();

  MainWindow& main_;
  QAction* undo_;
  QAction* redo_;
  QTimer* pending_;
};

}  // namespace vortel::ui
