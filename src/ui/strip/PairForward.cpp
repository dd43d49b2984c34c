/*
 * Builds the pair copy-forward dialog and, on Ok, copies the ticked groups of one pair from the
 * edit pattern into later patterns through copyForward. All three boxes start ticked.
 */
#include "ui/strip/PairForward.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "ui/main/MainWindow.h"
#include "ui/strip/CopyForward.h"

namespace vortel::ui {

PairForward::PairForward(MainWindow& main, int pair) : QDialog(&main), main_(main), pair_(pair) {
  setObjectName("pairFWD");
  setWindowTitle("Copy settings forward");
  setFixedSize(296, 193);
  auto* text = new QLabel(
      "With this function you can copy channel-pair mixer settings into subsequent measures to keep -for "
      "example- delay settings constant...",
      this);
  text->setWordWrap(true);
  text->setGeometry(12, 8, 272, 48);
  auto* into = new QLabel("Copy settings into the next", this);
  into->setGeometry(12, 62, 160, 20);
  measureBox_ = measureBox(this);
  measureBox_->setGeometry(175, 60, 110, 22);
  auto box = [this](const char* name, const QString& caption, int y) {
    auto* b = new QCheckBox(caption, this);
    b->setObjectName(name);
    b->setGeometry(12, y, 200, 18);
    b->setChecked(true);
    return b;
  };
  // "&&" shows a single ampersand in a check-box caption.
  cbMixer_ = box("cbMixer", "Mixer && crossfade settings", 92);
  cbGateMask_ = box("cbGateMask", "Gatemask pattern", 112);
  cbDelay_ = box("cbDelay", "Delay gain", 132);
  auto* ok = new QPushButton("Ok", this);
  ok->setObjectName("okBtn");
  ok->setGeometry(205, 158, 80, 26);
  connect(ok, &QPushButton::clicked, this, &PairForward::copy);
}

void PairForward::copy() {
  // Index 2 ("3 measures") with edit pattern 10 writes patterns 11..13, or fewer when the
  // allocated patterns end sooner. The mode and its four start/end values copy together; the gate
  // mask and delay send each copy on their own.
  copyForward(main_.session(), measureBox_->currentIndex(), [this](const TPattern& source, TPattern& target) {
    const TPair& from = source.pairs[pair_];
    TPair& p = target.pairs[pair_];
    if (cbMixer_->isChecked()) {
      p.mixMode = from.mixMode;
      p.mixStartA = from.mixStartA;
      p.mixStartB = from.mixStartB;
      p.mixEndA = from.mixEndA;
      p.mixEndB = from.mixEndB;
    }
    if (cbGateMask_->isChecked()) p.gateMask = from.gateMask;
    if (cbDelay_->isChecked()) p.delaySend = from.delaySend;
  });
  accept();
}

}  // namespace vortel::ui
