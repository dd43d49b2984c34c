#pragma once
// `Twavedlg` ("Import a sample"): folder and file lists, the file-name box, a filter box, the
// size of a picked WAV file, and a preview of it through the program's own output (while the
// song is not playing). The dialog reports the folder it shows; the process's current folder is
// never changed.
//
// Thread: UI. Previews play through the output's one-shot; the song is never touched.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vortel::ui {

class MainWindow;

class WaveDlg : public QDialog {
  Q_OBJECT
 public:
  WaveDlg(MainWindow& main, const QString& folder, QWidget* parent);
  ~WaveDlg() override;

  /// The file typed or picked, with the shown folder put before a relative name.
  QString filePath() const;
  /// The folder the lists show.
  QString folder() const { return folder_; }

  // The user's actions, for the window's controls and for tests.
  void setFolder(const QString& folder);
  void setFileName(const QString& name);
  /// One of the filter box's entries (0 = all known formats).
  void setFilter(int index);
  void play();
  void stopPreview();
  void setAutoPlay(bool on);
  /// A double click on a line of the file list.
  void fileDoubleClicked(const QString& name);

  /// Runs the dialog (through the Dialogs facade) at `folder`. Returns the chosen file, or an
  /// empty string on Cancel; `shownFolder` receives the folder the dialog ended in.
  static QString choose(MainWindow& main, const QString& folder, QWidget* parent, QString* shownFolder = nullptr);

  /// The filter box's entries: text and file masks.
  static constexpr const char* kFilter =
      "All known file formats|*.wav;*.raw;*.pcm;*.sam;*.smp;*.vs|Wave files (*.wav)|*.wav|Raw sample files (raw, "
      "pcm, ...)|*.raw;*.sam;*.pcm;*.smp|Vortel Samples (*.vs)|*.vs|All files (*.*)|*.*";

 private:
  void fillLists();
  void fileNameChanged();
  void finish();

  MainWindow& main_;
  QString folder_;
  QString previewFile_;
  bool previewPossible_ = false;
  bool previewing_ = false;
  QLabel* folderLabel_;
  QListWidget* folderList_;
  QListWidget* fileList_;
  QLineEdit* fileName_;
  QComboBox* filterBox_;
  QLabel* sizeLabel_;
  QPushButton* playBtn_;
  QPushButton* stopBtn_;
  QCheckBox* autoPlay_;
  QPushButton* okBtn_;
};

}  // namespace vortel::ui
