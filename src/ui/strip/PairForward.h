#pragma once
// The pair copy-forward dialog (`pairFWD`, "Copy settings forward"): on "Ok" the ticked
// settings of one pair of the edit pattern are copied into the following patterns chosen in
// `measureBox`, and the song is marked changed. Closing it otherwise changes nothing.
//
// Thread: UI. The copy holds the engine lock for the writes only.
#include <QDialog>

class QCheckBox;
class QComboBox;

namespace vortel::ui {

class MainWindow;

class PairForward : public QDialog {
  Q_OBJECT
 public:
  PairForward(MainWindow& main, int pair);

  /// "Ok": copies and accepts.
  void copy();

 private:
  MainWindow& main_;
  int pair_;
  QComboBox* measureBox_;
  QCheckBox *cbMixer_, *cbGateMask_, *cbDelay_;
};

}  // namespace vortel::ui
