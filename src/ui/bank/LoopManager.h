#pragma once
// `TLoopManager` ("Sample Control Unit"): the sample table as a list with filters, the selected
// sample's details, rename, preview, import, replace, delete, kind, duplicate and edit. Created
// once with the main window and always shown modally: in manage mode ("Done") from the samples
// button, in choose mode ("Ok"/"Cancel") when a channel picks its sample.
//
// Thread: UI. Every change goes through the session's sample commands (core/session), which
// take the engine lock for the swap only, so the song may keep playing.
#include <QDialog>
#include <vector>

#include "core/bank/SampleLists.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace vortel {
struct SampleFileRead;
}

namespace vortel::ui {

class ImageButton;
class MainWindow;

class LoopManager : public QDialog {
  Q_OBJECT
 public:
  explicit LoopManager(MainWindow& main);

  static constexpr const char* kReplaceBuiltIn = "This is a built-in sample. You can't replace this sample";
  static constexpr const char* kReplaceQuestion =
      "Are you sure you want to replace this sample with another one ?\r\nThe original sample will be deleted after "
      "you have selected\r\na new/better one from disk...";
  static constexpr const char* kReplaceStereo =
      "The file you've selected is a stereo-file. It will be converted to mono in order to replace the original "
      "sample...";
  static constexpr const char* kDeleteBuiltIn = "This is a built-in sample. You can't delete this one";
  static constexpr const char* kDeleteQuestion = "Delete this sample ?";
  static constexpr const char* kEditBuiltIn = "This is a built-in sample. You can't edit this one...";

  /// Manage mode ("Done").
  void manage();
  /// Choose mode ("Ok", "Cancel"): the slot of the line last clicked after Ok, else -1. With
  /// `forceHidePatches` the patches stay hidden whatever the filter setting says.
  int choose(bool forceHidePatches);

  /// The slot whose details show (the line last clicked), -1 right after showing.
  int chosenSlot() const { return chosen_; }
  int selectedLine() const;
  /// Slot of the selected line, -1 when none.
  int selectedSlot() const;

  // The user's actions, for the window's controls and for tests.
  /// A click on list line `line`.
  void clickLine(int line);
  void doubleClickLine(int line);
  /// Rebuilds the list. A new slot's line (`newSlot`) is selected when it is listed; otherwise
  /// a list that grew selects its last line and one that did not keeps its line (clamped).
  void refreshList(int newSlot = -1);
  void rename(const QString& name);
  /// WAV import (also the generator editors' patch import with skPatch). Returns the new slot
  /// or -1.
  int importSample(uint8_t kind);
  /// Replaces the audio of `slot` with a WAV file (also used by the generator editors).
  void replaceSample(int slot);
  void deleteSelected();
  void setKind(uint8_t kind);
  void duplicateSelected();
  void editSelected();
  void preview();
  void newDrox();
  void newSwoon();
  void importExternal();

 private:
  int run(bool choose, bool forceHidePatches);
  /// Fills the list control from a new list of the table; no line is selected.
  void rebuildList();
  SampleListFilter filter() const;
  void showDetails();
  void filterToggled();
  /// Runs the WAV dialog at the sample folder and reads the file picked; false when cancelled
  /// or nothing was read (the reader's messages shown). Sets the changed flag on Ok.
  bool readWav(SampleFileRead& read);
  void setHints();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

  MainWindow& main_;
  bool chooseMode_ = false;
  bool forceHidePatches_ = false;
  int chosen_ = -1;
  SampleList list_;

  QListWidget* LoopNames_;
  QLineEdit* LoopNameBox_;
  QLabel* sizeLabel_;
  QLabel* freqLabel_;
  QLabel* typeLed_;
  QLabel* sourceImg_;
  QCheckBox* builtin_;
  QCheckBox* hidePatches_;
  QCheckBox* HideDRoXSWooN_;
  QWidget* hidePlay_;
  QWidget* Done_;
  QWidget* okBtn_;
  QWidget* cancelBtn_;
  std::vector<std::pair<QWidget*, const char*>> hints_;
};

/// Creates the sample manager and "Find unused samples" for the main window's lifetime and
/// wires `samples_btn` and the Tools item to them; the main window shows what they changed.
void installSampleWindows(MainWindow& main);

}  // namespace vortel::ui
