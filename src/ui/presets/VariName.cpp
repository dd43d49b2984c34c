/*
 * Builds the preset name dialog. It shows the proposed name fully selected, allows at most 64
 * characters and returns the text only when "Ok" accepts it.
 */
#include "ui/presets/VariName.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/common/Dialogs.h"

namespace vortel::ui {

VariName::VariName(const QString& proposed, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), NameEdit_(new QLineEdit(this)) {
  setObjectName("VariName");
  setWindowTitle("Preset Name");
  setFixedSize(322, 132);
  auto* label = new QLabel("Please enter a descriptive name for this preset:", this);
  label->setGeometry(12, 12, 298, 20);
  NameEdit_->setObjectName("NameEdit");
  NameEdit_->setGeometry(12, 40, 298, 24);
  NameEdit_->setMaxLength(64);
  NameEdit_->setText(proposed);
  // With everything selected, typing replaces the proposed name instead of adding to it.
  NameEdit_->selectAll();
  auto* ok = new QPushButton("Ok", this);
  ok->setObjectName("okBtn");
  ok->setGeometry(121, 88, 80, 28);
  // As the default button, "Ok" also accepts on Enter in the line edit.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString VariName::name() const { return NameEdit_->text(); }

std::optional<QString> VariName::ask(QWidget* parent, const QString& proposed) {
  VariName dialog(proposed, parent);
  // Any result other than Accepted, such as a reject from Escape, gives no name.
  if (Dialogs::exec(&dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.name();
}

}  // namespace vortel::ui
