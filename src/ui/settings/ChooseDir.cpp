/*
 * A modal folder picker: a QFileSystemModel limited to folders feeds a one-column tree, and a
 * combo of mounted volume roots sets the tree's root. setFolder must run before the dialog is
 * shown; it picks the volume and selects the folder, and from then on the tree's current-item
 * handler keeps folder_ in step with the user's clicks. choose wraps a whole run on the stack and
 * returns the start folder unless Select was pressed.
 */
#include "ui/settings/ChooseDir.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>

#include "ui/common/Dialogs.h"

namespace vortel::ui {

ChooseDir::ChooseDir(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      dirList_(new QTreeView(this)),
      driveList_(new QComboBox(this)),
      model_(new QFileSystemModel(this)) {
  setObjectName("choosedir");
  setWindowTitle("Select a Folder");
  setFixedSize(234, 221);

  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model_->setRootPath("/");
  dirList_->setObjectName("DirList");
  dirList_->setModel(model_);
  dirList_->setGeometry(16, 16, 201, 121);
  dirList_->setHeaderHidden(true);
  // Only the name column stays; the model's other columns are hidden.
  for (int c = 1; c < model_->columnCount(); ++c) dirList_->hideColumn(c);
  // The tree fills in while the dialog shows: the chosen folder is scrolled into view again
  // once the dialog is up and as the folders above it arrive.
  auto scrollToCurrent = [this] { dirList_->scrollTo(dirList_->currentIndex()); };
  // directoryLoaded fires for each folder the model finishes reading; only folders on the path to
  // folder_ (a prefix of it) can move its row, so only they trigger another scroll.
  connect(model_, &QFileSystemModel::directoryLoaded, this, [this, scrollToCurrent](const QString& loaded) {
    if (folder_.startsWith(loaded)) scrollToCurrent();
  });
  // A zero timer runs once the event loop is going, that is after the dialog has been shown and
  // laid out.
  QTimer::singleShot(0, this, scrollToCurrent);
  connect(dirList_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) folder_ = model_->filePath(current);
          });

  driveList_->setObjectName("DriveList");
  driveList_->setGeometry(16, 144, 201, 24);
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady()) driveList_->addItem(volume.rootPath());
  // The root is always offered, so the search in setFolder has an entry to fall back on.
  if (driveList_->findText("/") < 0) driveList_->insertItem(0, "/");
  // activated fires only on a user's choice, not on the setCurrentIndex in setFolder, so picking
  // the volume there does not reset the folder.
  connect(driveList_, &QComboBox::activated, this, &ChooseDir::showVolume);

  auto* select = new QPushButton("Select", this);
  select->setObjectName("SelectButton");
  select->setGeometry(77, 180, 80, 28);
  select->setDefault(true);
  connect(select, &QPushButton::clicked, this, &QDialog::accept);
}

void ChooseDir::showVolume(int index) {
  const QString root = driveList_->itemText(index);
  dirList_->setRootIndex(model_->index(root));
  setFolder(root);
}

void ChooseDir::setFolder(const QString& folder) {
  folder_ = folder;
  // The volume holding the folder: the longest mount point it starts with.
  int best = 0;
  for (int i = 0; i < driveList_->count(); ++i) {
    const QString root = driveList_->itemText(i);
    if (folder.startsWith(root) && root.size() > driveList_->itemText(best).size()) best = i;
  }
  driveList_->setCurrentIndex(best);
  dirList_->setRootIndex(model_->index(driveList_->itemText(best)));
  const QModelIndex index = model_->index(folder);
  if (index.isValid()) {
    dirList_->setCurrentIndex(index);
    dirList_->scrollTo(index);
  }
  // Selecting the row fires currentChanged, which replaces folder_ with the model's form of the
  // path; this puts back the caller's exact string.
  folder_ = folder;
}

QString ChooseDir::choose(const QString& start, QWidget* parent) {
  ChooseDir dialog(parent);
  dialog.setFolder(start);
  // A dialog closed without Select hands back the start unchanged.
  if (Dialogs::exec(&dialog) != QDialog::Accepted) return start;
  return dialog.folder();
}

}  // namespace vortel::ui
