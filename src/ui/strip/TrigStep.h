#pragma once
// The trigger step dialog (`Trigger`, "Trigger step"): the sixteenth at which a channel of the
// edit pattern starts sounding (`startStep`) and the one at which it is cut off (`stopStep`,
// "-- no forced end --" for none). Every change is written into the live channel record at
// once and marks the song changed; "Done" only closes.
//
// Thread: UI. Each write holds the engine lock for the write only.
#include <QDialog>

class QComboBox;

namespace vortel::ui {

class MainWindow;

class TrigStep : public QDialog {
  Q_OBJECT
 public:
  TrigStep(MainWindow& main, int channel);

  /// "Reset": start step 0, no forced end.
  void reset();

 private:
  void startChanged(int entry);
  void stopChanged(int entry);
  /// Stores both steps in the record (and the changed flag when they differ), then shows them.
  void store(int start, int stop);
  void showSteps();

  MainWindow& main_;
  int channel_;
  QComboBox* startStep_;
  QComboBox* stopStep_;
  bool showing_ = false;
};

}  // namespace vortel::ui
