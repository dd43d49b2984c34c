/*
 * Builds a modal question with two radio buttons and Ok/Cancel. ask() runs it and turns Cancel or
 * closing into no answer, and otherwise reports whether the bounced button is checked.
 */
#include "ui/bank/DupeDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/common/Dialogs.h"

namespace vortel::ui {

DupeDlg::DupeDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      original_(new QRadioButton("Duplicate the original (editable) pattern", this)),
      bounced_(new QRadioButton("Duplicate the rendered sound only (\"bounced\")", this)) {
  setObjectName("dupe_dlg");
  setWindowTitle("Dupe what?");
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel("The selected loop is a DRoX / SWooN pattern. How do you want to duplicate it ?", this);
  text->setWordWrap(true);
  layout->addWidget(text);
  original_->setObjectName("original");
  bounced_->setObjectName("bounced");
  // The editable pattern is the default answer. Both buttons share this parent, so Qt keeps
  // exactly one of them checked.
  original_->setChecked(true);
  layout->addWidget(original_);
  layout->addWidget(bounced_);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("Ok", this);
  ok->setObjectName("okBtn");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("cancelBtn");
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Fixed to the layout's preferred size, widened to at least 360 pixels.
  setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

bool DupeDlg::bounced() const { return bounced_->isChecked(); }

// Checking one radio button unchecks the other, so passing false selects the original.
void DupeDlg::setBounced(bool bounced) { (bounced ? bounced_ : original_)->setChecked(true); }

std::optional<bool> DupeDlg::ask(QWidget* parent) {
  DupeDlg dialog(parent);
  if (Dialogs::exec(&dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.bounced();
}

}  // namespace vortel::ui
