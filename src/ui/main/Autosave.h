#pragma once
// Autosave and recovery: while the song has unsaved changes, a copy of it is written every two
// minutes to "recovery.vt" in the program folder (through the crash-safe writer, so a crash
// during the write leaves the previous copy). A clean quit removes it; a start that finds it
// offers to restore the song, which keeps its own file name and stays changed.
//
// Thread: UI.
#include <QObject>
#include <string>

class QTimer;

namespace vortel::ui {

class MainWindow;

class Autosave : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIntervalMs = 2 * 60 * 1000;
  static constexpr const char* kRestoreQuestion =
      "Vortel was not closed properly last time.\r\n"
      "Do you want to restore the song you were working on ?";

  /// `folder` ends in '/'. The interval can be shortened with VORTEL_AUTOSAVE_MS (tests).
  Autosave(MainWindow& main, std::string folder);

  /// Writes the copy when the song has unsaved changes; removes a stale one when it has none.
  void tick();
  /// Start-up: when a copy exists, asks whether to restore it. True when the song was restored.
  bool offerRecovery();
  /// Clean quit: the copy is not needed any more.
  void removeCopy();
  std::string copyPath() const { return folder_ + "recovery.vt"; }

 private:
  MainWindow& main_;
  std::string folder_;
  QTimer* timer_;
  bool failureTold_ = false;  // one message per run of failed writes, not one every interval
};

}  // namespace vortel::ui
