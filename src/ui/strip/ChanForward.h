#pragma once
// The channel copy-forward dialog (`chanFWD`, "Copy settings forward"): on "Ok" the ticked
// settings of one channel of the edit pattern are copied into the following patterns chosen
// in `measureBox`, and the song is marked changed. Closing it otherwise changes nothing.
//
// Thread: UI. The copy holds the engine lock for the writes only.
#include <QDialog>

class QCheckBox;
class QComboBox;

namespace vortel::ui {

class MainWindow;

class ChanForward : public QDialog {
  Q_OBJECT
 public:
  ChanForward(MainWindow& main, int channel);

  /// "Ok": copies and accepts.
  void copy();

 private:
  QCheckBox* box(const char* name, const QString& caption, int y, bool on);

  MainWindow& main_;
  int channel_;
  QComboBox* measureBox_;
  QCheckBox *cbNote_, *cbVolume_, *cbVariator_, *cbScratch_, *cbDistort_, *cbPitch_, *cbShift_, *cbPan_,
      *cbFilter_;
};

}  // namespace vortel::ui
