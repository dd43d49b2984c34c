#pragma once
// The preset name dialog (`VariName`, "Preset Name"): the caller proposes a name, the user edits
// it in `NameEdit` (at most 64 characters) and confirms with "Ok". It has no Cancel button; a
// dialog closed any other way (Escape) gives no name, and the caller adds nothing.
//
// Thread: UI.
#include <QDialog>
#include <optional>

class QLineEdit;

namespace vortel::ui {

class VariName : public QDialog {
  Q_OBJECT
 public:
  VariName(const QString& proposed, QWidget* parent);

  QString name() const;

  /// Shows the dialog (through the message facade); the name when "Ok" was pressed.
  static std::optional<QString> ask(QWidget* parent, const QString& proposed);

 private:
  QLineEdit* NameEdit_;
};

}  // namespace vortel::ui
