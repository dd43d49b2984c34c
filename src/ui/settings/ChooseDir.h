#pragma once
// The folder chooser (`choosedir`, "Select a Folder"): a folder tree with a box of the mounted
// volumes above which it stands, and the "Select" button. Given an initial folder before it is
// shown, it hands back the folder selected in the tree.
#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QTreeView;

namespace vortel::ui {

class ChooseDir : public QDialog {
  Q_OBJECT
 public:
  explicit ChooseDir(QWidget* parent = nullptr);

  void setFolder(const QString& folder);
  /// The folder selected in the tree (the initial one until the user picks another).
  QString folder() const { return folder_; }

  /// Shows the chooser starting at `start`; the chosen folder, or `start` when it was closed
  /// without Select.
  static QString choose(const QString& start, QWidget* parent);

 private:
  void showVolume(int index);

  QTreeView* dirList_;
  QComboBox* driveList_;
  QFileSystemModel* model_;
  QString folder_;
};

}  // namespace vortel::ui
