/*
 * The "Find unused samples" dialog, a fixed-size window that lists the samples UnusedSampleList
 * reports for the current project, each line with an unticked check box. rebuild() refills the
 * list and keeps `slots_` in step, so line i stands for slot `slots_[i]`. deleteTicked() maps the
 * ticked lines to slots, asks once, deletes through the session and then calls rebuild again.
 * run() always rebuilds before showing, because the song may have changed since the last time.
 */
#include "ui/bank/Unused.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "core/bank/SampleLists.h"
#include "ui/bank/LoopManager.h"
#include "ui/common/Dialogs.h"
#include "ui/main/MainWindow.h"

namespace vortel::ui {

Unused::Unused(MainWindow& main)
    : QDialog(&main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      main_(main),
      SampleNames_(new QListWidget(this)) {
  setObjectName("unused");
  setWindowTitle("Find unused samples");
  setFixedSize(330, 330);
  auto* l1 = new QLabel("These samples are not used in the current song", this);
  l1->setGeometry(8, 6, 314, 18);
  auto* l2 = new QLabel("Please select the samples you wish to remove from this song / project.", this);
  l2->setGeometry(8, 24, 314, 34);
  l2->setWordWrap(true);
  SampleNames_->setObjectName("SampleNames");
  SampleNames_->setGeometry(8, 60, 314, 228);
  auto button = [this](const char* name, const char* text, int x) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setGeometry(x, 298, 74, 24);
    return b;
  };
  connect(button("selectAll", "Select all", 8), &QPushButton::clicked, this, &Unused::selectAll);
  connect(button("selectNone", "None", 88), &QPushButton::clicked, this, &Unused::selectNone);
  connect(button("deleteBtn", "Delete", 168), &QPushButton::clicked, this, &Unused::deleteTicked);
  connect(button("Done", "Done", 248), &QPushButton::clicked, this, &QDialog::accept);
}

void Unused::run() {
  rebuild();
  Dialogs::exec(this);
}

void Unused::rebuild() {
  // `list.lines[i]` names `list.slots[i]`; copying the slots here is what lets deleteTicked turn a
  // ticked line back into its slot.
  const SampleList list = UnusedSampleList(main_.session().project());
  slots_ = list.slots;
  SampleNames_->clear();
  for (const std::string& line : list.lines) {
    // The lines are taken as Latin-1 bytes, so each byte becomes one character and none is
    // dropped.
    auto* item = new QListWidgetItem(QString::fromLatin1(line.data(), qsizetype(line.size())), SampleNames_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

void Unused::tick(int line, bool on) {
  // A line outside the list gives a null item and is ignored.
  if (QListWidgetItem* item = SampleNames_->item(line)) item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void Unused::tickAll(bool on) {
  for (int i = 0; i < SampleNames_->count(); ++i) tick(i, on);
}

void Unused::selectAll() { tickAll(true); }

void Unused::selectNone() { tickAll(false); }

void Unused::deleteTicked() {
  // Nothing is listed, so there is nothing to read from `slots_`.
  if (slots_.empty()) return;
  std::vector<int> ticked;
  // All the slots are collected before any delete, so the lines still match `slots_` while ticks
  // are read.
  for (int i = 0; i < SampleNames_->count(); ++i)
    if (SampleNames_->item(i)->checkState() == Qt::Checked) ticked.push_back(slots_[size_t(i)]);
  // Ask once for all of them, as the single delete does.
  if (!ticked.empty() && Dialogs::ask(this, LoopManager::kDeleteQuestion) != Dialogs::Answer::Yes) return;
  for (int slot : ticked) main_.session().deleteSample(slot);
  // Deleted samples leave the list, and the remaining lines and slots line up again.
  rebuild();
}

}  // namespace vortel::ui
