/*
 * Lists the song's patch slots above three buttons and records in lineSlots_ the slot behind each
 * list row. refill rebuilds the rows and lineSlots_ together, so row n and lineSlots_[n] always
 * describe the same slot. selectedSlot and selectSlot translate through that vector.
 */
#include "ui/generators/PatchBox.h"

#include <QListWidget>
#include <QPushButton>
#include <algorithm>

namespace vortel::ui {

// The layout is fixed: the list is 112 high, the buttons sit at y 116 and are 20 high (136 in
// all), and their widths 50 + 52 + 48 fill the 150-pixel width.
PatchBox::PatchBox(QWidget* parent) : QWidget(parent) {
  list_ = new QListWidget(this);
  list_->setObjectName("patchBox");
  list_->setGeometry(0, 0, 150, 112);
  list_->setStyleSheet("font: 10px 'DejaVu Sans';");
  auto button = [this](const char* name, const char* text, int x, int w) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setGeometry(x, 116, w, 20);
    b->setStyleSheet("font: 10px 'DejaVu Sans';");
    return b;
  };
  import_ = button("importButton", "Import", 0, 50);
  replace_ = button("replaceButton", "Replace", 50, 52);
  delete_ = button("deleteButton", "Delete", 102, 48);
  setFixedSize(150, 136);
}

void PatchBox::refill(const SampleSlots& slots) {
  // Read before clear, which resets the current row. If slot 7 was selected and is still a patch,
  // it stays selected; otherwise the last line is selected.
  const int keep = selectedSlot();
  list_->clear();
  lineSlots_.clear();
  for (int k = 0; k < kSlots; ++k) {
    if (!slots[k].inUse || slots[k].kind != skPatch) continue;
    lineSlots_.push_back(k);
    list_->addItem(QString::fromStdString(slots[k].name));
  }
  if (lineSlots_.empty()) return;
  if (std::find(lineSlots_.begin(), lineSlots_.end(), keep) != lineSlots_.end()) selectSlot(keep);
  else list_->setCurrentRow(count() - 1);
}

int PatchBox::selectedSlot() const {
  const int row = list_->currentRow();
  return row >= 0 && row < count() ? lineSlots_[size_t(row)] : -1;
}

void PatchBox::selectSlot(int slot) {
  const auto it = std::find(lineSlots_.begin(), lineSlots_.end(), slot);
  if (it != lineSlots_.end()) list_->setCurrentRow(int(it - lineSlots_.begin()));
}

}  // namespace vortel::ui
