/*
 * Builds and runs the "Import a sample" dialog. Picking a line in the file list fills the name
 * box, and every change of that box runs fileNameChanged, which enables Ok, shows the size and
 * arms or disarms the preview. Activating a folder line or changing the filter refills both lists
 * through setFolder or fillLists. previewPossible_ is decided once in the constructor. play()
 * reads the file, makes preview frames and hands them to the main window's output as a one-shot.
 * finish() stops any preview and turns previews off; choose() calls it as soon as the dialog
 * closes, and the destructor calls it again.
 */
#include "ui/bank/WaveDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "core/bank/SamplePreview.h"
#include "core/wav/SampleFile.h"
#include "ui/common/Dialogs.h"
#include "ui/main/MainWindow.h"

namespace vortel::ui {

namespace {

// One entry of the filter box: the text shown and the file masks it lists.
struct FilterEntry {
  QString text;
  QStringList masks;
};

// Splits kFilter on '|' into alternating text and mask parts, then splits the masks on ';'; "Wave
// files (*.wav)|*.wav" gives the text "Wave files (*.wav)" with the masks ["*.wav"].
QList<FilterEntry> filterEntries() {
  const QStringList parts = QString(WaveDlg::kFilter).split('|');
  QList<FilterEntry> out;
  // Steps two parts at a time; a last part without a partner is dropped, because i + 1 must still
  // be inside the list.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) out.push_back({parts[i], parts[i + 1].split(';')});
  return out;
}

}  // namespace

// Every widget is created with this dialog as its parent and goes with it; CustomizeWindowHint
// with only WindowTitleHint gives a title bar without the default window buttons.
WaveDlg::WaveDlg(MainWindow& main, const QString& folder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      main_(main),
      folderLabel_(new QLabel(this)),
      folderList_(new QListWidget(this)),
      fileList_(new QListWidget(this)),
      fileName_(new QLineEdit(this)),
      filterBox_(new QComboBox(this)),
      sizeLabel_(new QLabel(this)),
      playBtn_(new QPushButton("Play", this)),
      stopBtn_(new QPushButton("Stop", this)),
      autoPlay_(new QCheckBox("Auto play selected sample", this)),
      okBtn_(new QPushButton("Ok", this)) {
  setObjectName("wavedlg");
  setWindowTitle("Import a sample");
  setFixedSize(460, 330);
  folderLabel_->setObjectName("folderLabel");
  folderLabel_->setGeometry(8, 6, 444, 18);
  fileName_->setObjectName("fileName");
  fileName_->setGeometry(8, 28, 216, 22);
  fileList_->setObjectName("fileList");
  fileList_->setGeometry(8, 54, 216, 200);
  folderList_->setObjectName("folderList");
  folderList_->setGeometry(236, 28, 216, 226);
  filterBox_->setObjectName("filterBox");
  filterBox_->setGeometry(8, 262, 216, 24);
  // Items are added in filterEntries order, so the box's index picks the same entry in fillLists.
  for (const FilterEntry& e : filterEntries()) filterBox_->addItem(e.text);
  sizeLabel_->setObjectName("sizeLabel");
  sizeLabel_->setGeometry(236, 262, 216, 20);
  playBtn_->setObjectName("playBtn");
  playBtn_->setGeometry(8, 296, 48, 26);
  stopBtn_->setObjectName("stopBtn");
  stopBtn_->setGeometry(60, 296, 48, 26);
  autoPlay_->setObjectName("autoPlay");
  autoPlay_->setGeometry(114, 298, 192, 22);
  okBtn_->setObjectName("okBtn");
  okBtn_->setGeometry(310, 296, 68, 26);
  okBtn_->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("cancelBtn");
  cancel->setGeometry(384, 296, 68, 26);

  // Item texts are names relative to the shown folder; ".." becomes the parent through the
  // cleanPath in setFolder.
  connect(folderList_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { setFolder(QDir(folder_).absoluteFilePath(item->text())); });
  // Clearing the list or setting its row to -1 reports an empty text; skipping it keeps a name the
  // user typed when the lists are refilled.
  connect(fileList_, &QListWidget::currentTextChanged, this, [this](const QString& name) {
    if (!name.isEmpty()) setFileName(name);
  });
  connect(fileList_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { fileDoubleClicked(item->text()); });
  // textChanged also fires for setText, so a name picked in the list goes through the same checks
  // as a typed one.
  connect(fileName_, &QLineEdit::textChanged, this, &WaveDlg::fileNameChanged);
  connect(filterBox_, &QComboBox::currentIndexChanged, this, &WaveDlg::fillLists);
  connect(playBtn_, &QPushButton::clicked, this, &WaveDlg::play);
  connect(stopBtn_, &QPushButton::clicked, this, &WaveDlg::stopPreview);
  connect(autoPlay_, &QCheckBox::toggled, this, &WaveDlg::setAutoPlay);
  connect(okBtn_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Previews need the output to ourselves: not while the song plays.
  previewPossible_ = !main_.playing() && main_.output() != nullptr;
  // Must follow previewPossible_, which fileNameChanged reads; clearing an already empty name box
  // emits nothing, so the buttons are disabled explicitly below.
  setFolder(folder);
  playBtn_->setEnabled(false);
  stopBtn_->setEnabled(false);
  okBtn_->setEnabled(false);
  // When the value changes, this emits toggled and runs setAutoPlay, which writes the same value
  // back to the settings.
  autoPlay_->setChecked(main_.settings().autoPlay);
  // The saved choice stays visible even when previews are impossible.
  autoPlay_->setEnabled(previewPossible_);
}

// Stops a preview that is still sounding when the dialog goes away without choose().
WaveDlg::~WaveDlg() { finish(); }

// absoluteFilePath keeps an absolute name as it is and joins a relative one to the folder: folder
// "/home/a" and "kick.wav" give "/home/a/kick.wav".
QString WaveDlg::filePath() const {
  const QString name = fileName_->text();
  return name.isEmpty() ? QString() : QDir(folder_).absoluteFilePath(name);
}

void WaveDlg::setFolder(const QString& folder) {
  // An empty folder means the home folder; cleanPath turns "/x/y/.." into "/x".
  const QDir dir(folder.isEmpty() ? QDir::homePath() : folder);
  folder_ = QDir::cleanPath(dir.absolutePath());
  folderLabel_->setText(folder_);
  // A name from the old folder would otherwise be joined to the new one.
  fileList_->setCurrentRow(-1);
  fileName_->clear();
  fillLists();
}

void WaveDlg::fillLists() {
  const QDir dir(folder_);
  folderList_->clear();
  // Hidden files are those whose name starts with a dot; like system and read-only files they
  // are listed.
  const QDir::Filters hidden = QDir::Hidden | QDir::System;
  // The root has no parent, so it gets no ".." line.
  if (!dir.isRoot()) folderList_->addItem("..");
  // NoDotAndDotDot drops the listed "." and ".."; the ".." added above stays first, whatever the
  // sort order.
  folderList_->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | hidden, QDir::Name | QDir::IgnoreCase));
  const QList<FilterEntry> entries = filterEntries();
  // currentIndex is -1 while the box has no current item; the clamp then uses entry 0 (all known
  // formats).
  const int f = std::clamp(filterBox_->currentIndex(), 0, int(entries.size()) - 1);
  fileList_->clear();
  // Only files are requested here, so the masks never hide folders.
  fileList_->addItems(dir.entryList(entries[f].masks, QDir::Files | hidden, QDir::Name | QDir::IgnoreCase));
}

void WaveDlg::setFileName(const QString& name) { fileName_->setText(name); }

void WaveDlg::setFilter(int index) { filterBox_->setCurrentIndex(index); }

void WaveDlg::fileNameChanged() {
  const QString path = filePath();
  const QFileInfo info(path);
  // The name must be a regular file; a folder name leaves Ok disabled.
  const bool exists = !path.isEmpty() && info.isFile();
  okBtn_->setEnabled(exists);
  // Upper case only to compare: the path itself is used as typed (file names are case-sensitive).
  const QString upper = path.toUpper();
  // ".WAV" may stand anywhere in the path; a typed mask such as "*.wav" is not taken as a file.
  const bool wave = upper.contains(".WAV") && !upper.contains("*.WAV");
  if (wave && exists) {
    // Whole kilobytes by integer division: 5000 bytes show as "4 Kb.".
    sizeLabel_->setText("Size of file: " + QString::number(info.size() / 1024) + " Kb.");
    previewFile_ = path;
    playBtn_->setEnabled(previewPossible_);
    stopBtn_->setEnabled(previewPossible_);
  } else {
    previewFile_.clear();
    playBtn_->setEnabled(false);
    stopBtn_->setEnabled(false);
    // A missing WAV file clears the label to a blank; an existing file of another format still
    // enables Ok but gets no preview.
    sizeLabel_->setText(wave ? " " : "File is not a wave-file.");
  }
  // playBtn_ is enabled only for an existing WAV file while previews are possible.
  if (autoPlay_->isChecked() && previewPossible_ && !previewFile_.isEmpty() && playBtn_->isEnabled()) play();
}

void WaveDlg::play() {
  // Stops the preview this dialog started last, so at most one plays.
  stopPreview();
  if (!previewPossible_ || previewFile_.isEmpty()) return;
  const SampleFileRead read = ReadWavFile(previewFile_.toStdString());
  if (read.buffer.empty()) return;  // a file that does not read plays nothing, silently
  // Any channel count other than 2 is played as mono; the buffer length divided by it gives the
  // frames: 2000 values in stereo are 1000 frames.
  const int channels = read.info.channels == 2 ? 2 : 1;
  const std::vector<int16_t> frames =
      PreviewFrames(read.buffer.data(), read.buffer.size() / size_t(channels), channels, uint32_t(read.info.rate));
  if (frames.empty()) return;
  std::string error;
  // A closed output is reopened first; when that fails the preview is dropped without a message
  // and the error text is not used.
  if (!main_.output()->isOpen() && main_.player().reopenOutput(error) != AudioDevice::OpenResult::Opened) return;
  // Records whether this dialog started a sound, so stopPreview stops the output only in that
  // case.
  previewing_ = main_.output()->playOneShot(frames, error);
}

void WaveDlg::stopPreview() {
  if (previewing_ && main_.output()) main_.output()->stop();
  previewing_ = false;
}

void WaveDlg::setAutoPlay(bool on) {
  // Checking the box emits toggled, which calls this again; the comparison ends that second call
  // without setting the box once more.
  if (autoPlay_->isChecked() != on) autoPlay_->setChecked(on);
  main_.settings().autoPlay = on;
}

void WaveDlg::fileDoubleClicked(const QString& name) {
  setFileName(name);
  // A name that is not an existing file only fills the name box.
  if (QFileInfo(filePath()).isFile()) accept();
}

void WaveDlg::finish() {
  if (previewPossible_) stopPreview();
  // Later play() calls do nothing, and the destructor's second finish() only clears the flag.
  previewPossible_ = false;
}

// The dialog lives on the stack. The preview stops before the results are read, and the shown
// folder is reported on Cancel too.
QString WaveDlg::choose(MainWindow& main, const QString& folder, QWidget* parent, QString* shownFolder) {
  WaveDlg dialog(main, folder, parent);
  const bool ok = Dialogs::exec(&dialog) == QDialog::Accepted;
  dialog.finish();
  if (shownFolder) *shownFolder = dialog.folder();
  return ok ? dialog.filePath() : QString();
}

}  // namespace vortel::ui
