/*
 * A modal question that asks how a stereo WAV becomes mono. It shows one radio button per entry of
 * kStereoChoiceTexts and ticks kDefaultStereoChoice. ask() builds the dialog on the stack, runs it
 * and returns the id that is ticked when it closes.
 */
#include "ui/bank/Stereo.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/wav/Stereo.h"
#include "ui/common/Dialogs.h"

namespace vortel::ui {

Stereo::Stereo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), choices_(new QButtonGroup(this)) {
  setObjectName("stereo");
  setWindowTitle("Deal with a stereo WAV");
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(
      "The WAV-file you have imported appears to be a stereo-file. Vortel, however, can only work with "
      "mono-samples.",
      this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  layout->addWidget(new QLabel("How would you like this file to be processed ?", this));
  auto* box = new QGroupBox(this);
  box->setObjectName("choices");
  auto* boxLayout = new QVBoxLayout(box);
  for (int i = 0; i < int(kStereoChoiceTexts.size()); ++i) {
    auto* b = new QRadioButton(kStereoChoiceTexts[size_t(i)], box);
    // The group id equals the index into kStereoChoiceTexts, so checkedId() returns the choice
    // number directly.
    choices_->addButton(b, i);
    boxLayout->addWidget(b);
  }
  layout->addWidget(box);
  auto* ok = new QPushButton("Ok", this);
  ok->setObjectName("okBtn");
  ok->setDefault(true);
  layout->addWidget(ok, 0, Qt::AlignRight);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  setChoice(kDefaultStereoChoice);
  // Keeps the width at 380 or more and fixes the size, so the wrapped intro text cannot reflow
  // when the window is resized.
  setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
}

// Returns -1 only if no button is ticked, which the constructor prevents for a valid default.
int Stereo::choice() const { return choices_->checkedId(); }

void Stereo::setChoice(int choice) {
  // An id with no button is ignored and the current tick stays.
  if (QAbstractButton* b = choices_->button(choice)) b->setChecked(true);
}

int Stereo::ask(QWidget* parent) {
  Stereo dialog(parent);
  Dialogs::exec(&dialog);  // one button: whatever closes it keeps the choice ticked
  return dialog.choice();
}

}  // namespace vortel::ui
