#pragma once
// The create dialog for sample packages (`vtPak`, "Create Sample Package", no close icon): a check
// list of the audio samples (loops, streams and patches, built-in ones included), the selection
// buttons, the count and estimated-size labels, "Save pack" and "Done". Created for each use.
//
// Thread: UI. Reads the sample table only (the UI thread is the only one that changes it); the
// package is written without the engine lock.
#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QListWidget;

namespace vortel::ui {

class MainWindow;

class VtPak : public QDialog {
  Q_OBJECT
 public:
  explicit VtPak(MainWindow& main);

  /// Shows a new dialog modally and frees it afterwards.
  static void run(MainWindow& main);

  // The buttons (public for tests).
  void selectAll();
  void allPatches();
  void invertSelection();
  void deselectAll();
  void savePack();

  /// The slots of the ticked lines, in list order.
  std::vector<int> tickedSlots() const;

 private:
  void setTicks(const std::function<bool(int line, bool ticked)>& tick);
  void updateLabels();

  MainWindow& main_;
  std::vector<int> slots_;  ///< the slot of each line
  QListWidget* loopNames_;
  QLabel* selLabel_;
  QLabel* fsLabel_;
};

}  // namespace vortel::ui
