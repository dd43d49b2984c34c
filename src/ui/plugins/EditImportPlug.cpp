/*
 * Builds the fixed-size choice dialog: an explanation, the "original plugin" radio with the
 * plug-in's name indented below it, and the "another edit-plugin" radio. The original radio starts
 * checked, useOriginal reports its state, and Ok accepts through addOkCancel.
 */
#include "ui/plugins/EditImportPlug.h"

#include <QLabel>
#include <QRadioButton>

#include "ui/plugins/OkCancel.h"

namespace vortel::ui {

EditImportPlug::EditImportPlug(const QString& pluginName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      original_(new QRadioButton("Edit using the original plugin:", this)),
      another_(new QRadioButton("Edit using another edit-plugin", this)) {
  setObjectName("editImportPlug");
  setWindowTitle("Edit with external unit...");
  setFixedSize(320, 176);
  auto* text = new QLabel(
      "This sample was created or imported using an external unit, import-plugin or instrument and can still be "
      "edited...",
      this);
  text->setWordWrap(true);
  text->setGeometry(8, 6, 304, 48);
  original_->setObjectName("originalRadio");
  original_->setGeometry(8, 60, 304, 20);
  original_->setChecked(true);
  auto* name = new QLabel(pluginName, this);
  name->setObjectName("plugNameLabel");
  name->setGeometry(28, 82, 284, 16);
  another_->setObjectName("anotherRadio");
  another_->setGeometry(8, 106, 304, 20);
  addOkCancel(this, 144, 142);
}

bool EditImportPlug::useOriginal() const { return original_->isChecked(); }

// Checking one sibling radio unchecks the other by Qt auto-exclusivity, so false selects another_.
void EditImportPlug::setUseOriginal(bool on) { (on ? original_ : another_)->setChecked(true); }

}  // namespace vortel::ui
