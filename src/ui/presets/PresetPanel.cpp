/*
 * Builds the preset list panel that the preset editors embed, and the shared Ok and Cancel
 * buttons. The panel talks only to a PresetAccess, which does all reads and writes of slots and
 * the file. The list box rows are filled from that access, and rowSlots_ maps each row back to its
 * slot. The add, use and delete handlers go through selectedSlot() and end in saveAndReload(),
 * which always calls refresh().
 */
#include "ui/presets/PresetPanel.h"

#include <QListWidget>
#include <QPushButton>
#include <QDialog>
#include <QVBoxLayout>
#include <optional>

#include "ui/common/Dialogs.h"
#include "ui/presets/VariName.h"

namespace vortel::ui {

PresetPanel::PresetPanel(std::unique_ptr<PresetAccess> access, QString proposedName, QWidget* parent)
    : QWidget(parent), access_(std::move(access)), proposedName_(std::move(proposedName)), box_(new QListWidget(this)) {
  setObjectName("presetPanel");
  box_->setObjectName("PresetBox");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(box_, 1);
  // Each button is added below the list in call order, and its clicked signal goes to the given
  // member slot. With autoDefault off, none of them becomes the dialog's default button when it
  // has focus.
  auto button = [&](const char* name, const char* text, void (PresetPanel::*slot)()) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    layout->addWidget(b);
  };
  button("addBtn", "Add current to list", &PresetPanel::addCurrent);
  button("useBtn", "Use selected", &PresetPanel::useSelected);
  button("delBtn", "Delete from list", &PresetPanel::deleteSelected);
  connect(box_, &QListWidget::itemDoubleClicked, this, &PresetPanel::useSelected);
  refresh();
}

PresetPanel::~PresetPanel() = default;

// Used slots can have gaps, so row and slot differ: with slots 0 and 3 in use, rows 0 and 1 map
// through rowSlots_ to slots 0 and 3.
void PresetPanel::refresh() {
  box_->clear();
  rowSlots_.clear();
  for (const auto& [slot, name] : access_->entries()) {
    rowSlots_.push_back(slot);
    box_->addItem(name);
  }
  box_->setCurrentRow(-1);
}

int PresetPanel::selectedSlot() const {
  const QList<QListWidgetItem*> items = box_->selectedItems();
  if (items.isEmpty()) return -1;
  const int row = box_->row(items.first());
  // Gives -1 when nothing is selected or the row has no entry in rowSlots_; every caller treats -1
  // as "do nothing".
  return row >= 0 && row < int(rowSlots_.size()) ? rowSlots_[size_t(row)] : -1;
}

void PresetPanel::addCurrent() {
  const int slot = access_->firstFree();
  if (slot < 0) {
    Dialogs::tell(this, kFullMessage);
    return;
  }
  // A dialog closed without "Ok" gives no name, and the slot stays empty.
  const std::optional<QString> name = VariName::ask(this, proposedName_);
  if (!name) return;
  access_->storeCurrent(slot, *name);
  saveAndReload();
}

void PresetPanel::useSelected() {
  const int slot = selectedSlot();
  if (slot < 0) return;
  access_->use(slot);
  Q_EMIT used();
}

void PresetPanel::deleteSelected() {
  const int slot = selectedSlot();
  if (slot < 0) return;
  if (Dialogs::ask(this, kDeleteQuestion) != Dialogs::Answer::Yes) return;
  access_->clear(slot);
  saveAndReload();
}

void PresetPanel::saveAndReload() {
  Status st = access_->save();
  // The file is read back only after a successful save, so a failed save leaves the in-memory list
  // as it is. Either status's message is shown, and refresh() runs in every case.
  if (st.ok()) st = access_->load();
  if (st.hasMessage()) Dialogs::tell(this, QString::fromStdString(st.message));
  refresh();
}

}  // namespace vortel::ui

namespace vortel::ui {

void addOkCancel(QDialog* dialog, int x, int y) {
  auto* ok = new QPushButton("Ok", dialog);
  ok->setObjectName("okBtn");
  ok->setGeometry(x, y, 80, 26);
  ok->setAutoDefault(false);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  auto* cancel = new QPushButton("Cancel", dialog);
  cancel->setObjectName("cancelBtn");
  // Cancel starts 88 pixels to the right of Ok, which leaves an 8-pixel gap and makes the pair 168
  // pixels wide.
  cancel->setGeometry(x + 88, y, 80, 26);
  cancel->setAutoDefault(false);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

}  // namespace vortel::ui
