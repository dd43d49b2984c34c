#pragma once
// `Tunused` ("Find unused samples"): the user samples nothing in the song refers to, with tick
// boxes; "Delete" removes the ticked ones after one question. Created once with the main window,
// shown modally from the Tools menu (Ctrl+U).
//
// Thread: UI. Deletes go through Session::deleteSample.
#include <QDialog>
#include <vector>

class QListWidget;

namespace vortel::ui {

class MainWindow;

class Unused : public QDialog {
  Q_OBJECT
 public:
  explicit Unused(MainWindow& main);

  /// Shows the dialog (through the Dialogs facade) with a fresh list.
  void run();
  /// Slot of each line.
  const std::vector<int>& lineSlots() const { return slots_; }

  // The user's actions, for the window's controls and for tests.
  void tick(int line, bool on);
  void selectAll();
  void selectNone();
  /// Asks once, then deletes every ticked sample and rebuilds the list.
  void deleteTicked();

 private:
  void rebuild();
  void tickAll(bool on);

  MainWindow& main_;
  QListWidget* SampleNames_;
  std::vector<int> slots_;
};

}  // namespace vortel::ui
