#pragma once
// What the plug-in choosers share: a text over the list `plugList`, "Description:" over
// `plugDesc`, `authorLabel`, `copyrightLabel`, and "Ok" / "Cancel". A click on a line shows that
// line's details. Ok only closes the dialog; the caller acts on the choice.
//
// Thread: UI.
#include <QDialog>
#include <QString>
#include <vector>

#include "core/plugins/PluginTable.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace vortel::ui {

class PluginList : public QDialog {
  Q_OBJECT
 public:
  struct Line {
    QString name, description, author, copyright;
    int entry = -1;  ///< plug-in table index, or -1
  };

  /// Replaces the lines by `lines` followed by the plug-ins of `kind` in table order, and
  /// selects the first one.
  void setLines(const PluginTable& table, int kind, std::vector<Line> lines = {});
  /// The selected line's table index; -1 for none or a line without a plug-in.
  int selectedEntry() const;
  /// The selected line's name (empty without a selection).
  QString selectedName() const;
  /// Selects line `row` and shows its details (a click on the list).
  void plugListClick(int row);

 protected:
  PluginList(const char* objectName, const QString& caption, const QString& prompt, QWidget* parent);

 private:
  std::vector<Line> lines_;
  QListWidget* plugList_;
  QPlainTextEdit* plugDesc_;
  QLabel* authorLabel_;
  QLabel* copyrightLabel_;
};

}  // namespace vortel::ui
