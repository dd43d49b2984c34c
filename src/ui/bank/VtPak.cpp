/*
 * The "Create Sample Package" dialog. It lists every audio slot, built-in ones included, with a
 * check box per line, lets the user tick lines by hand or through the bulk buttons, and saves the
 * ticked slots as a package file. `slots_` is filled in the same order as the list lines, so line
 * i stands for `slots_[i]`, and tickedSlots() relies on that. Each change to the ticks refreshes
 * the count label and the size estimate: per item when ticked by hand, and once per bulk action in
 * setTicks. A new dialog is built for each run, so the list always shows the current slots.
 */
#include "ui/bank/VtPak.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "core/bank/Package.h"
#include "core/bank/SoundBank.h"
#include "ui/common/Dialogs.h"
#include "ui/main/MainWindow.h"

namespace vortel::ui {

namespace {
constexpr const char* kSaveTitle = "Save sample package";
constexpr const char* kSaveFilter = "Vortel Sample Packs (*.pk);;All files (*.*)";
}  // namespace

VtPak::VtPak(MainWindow& main)
    : QDialog(&main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      main_(main),
      loopNames_(new QListWidget(this)),
      selLabel_(new QLabel("Selected: 0 / 0", this)),
      fsLabel_(new QLabel(this)) {
  setObjectName("vtPak");
  setWindowTitle("Create Sample Package");
  setFixedSize(440, 360);

  auto* intro = new QLabel("Please select the samples you wish to save as a sample package", this);
  intro->setGeometry(12, 8, 416, 16);
  loopNames_->setObjectName("LoopNames");
  loopNames_->setGeometry(12, 30, 290, 280);
  // Fires for every single tick change; setTicks blocks it so a bulk action does not recount once
  // per line.
  connect(loopNames_, &QListWidget::itemChanged, this, [this] { updateLabels(); });

  selLabel_->setObjectName("selLabel");
  selLabel_->setGeometry(12, 316, 250, 16);
  auto* size = new QLabel("Estimated filesize:", this);
  size->setGeometry(12, 334, 110, 16);
  fsLabel_->setObjectName("fsLabel");
  fsLabel_->setGeometry(124, 334, 138, 16);

  struct Button {
    const char* name;
    const char* text;
    void (VtPak::*action)();
  } buttons[] = {{"SelAllBtn", "Select all", &VtPak::selectAll},
                 {"PatchesBtn", "All patches", &VtPak::allPatches},
                 {"InvertBtn", "Invert selection", &VtPak::invertSelection},
                 {"DeselBtn", "Deselect all", &VtPak::deselectAll},
                 {"SaveBtn", "Save pack", &VtPak::savePack}};
  // Buttons go down from y 30 in steps of 34: 30, 64, 98, 132 and 166, with Done apart at the
  // bottom.
  int y = 30;
  for (const Button& b : buttons) {
    auto* button = new QPushButton(b.text, this);
    button->setObjectName(b.name);
    button->setGeometry(312, y, 116, 26);
    connect(button, &QPushButton::clicked, this, b.action);
    y += 34;
  }
  auto* done = new QPushButton("Done", this);
  done->setObjectName("DoneBtn");
  done->setGeometry(312, 284, 116, 26);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);

  // The audio samples, built-in ones included, each line unticked; the first line selected.
  const SampleSlots& s = main_.session().project().slots;
  // The slot list and the name list come from the same slots, and line i is taken to be
  // `slots_[i]`.
  slots_ = ListAudioSlots(s);
  for (const std::string& line : FillAudioNameList(s)) {
    auto* item = new QListWidgetItem(QString::fromStdString(line), loopNames_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // An empty project leaves no current row and the labels read "Selected: 0 / 0".
  if (loopNames_->count() > 0) loopNames_->setCurrentRow(0);
  updateLabels();
}

void VtPak::run(MainWindow& main) {
  VtPak dialog(main);
  Dialogs::exec(&dialog);
}

// The callback gets the line and whether it is ticked now, and returns the new state; the blocker
// ends with the inner scope, so updateLabels runs once after all the lines are set.
void VtPak::setTicks(const std::function<bool(int, bool)>& tick) {
  {
    const QSignalBlocker quiet(loopNames_);
    for (int i = 0; i < loopNames_->count(); ++i) {
      QListWidgetItem* item = loopNames_->item(i);
      item->setCheckState(tick(i, item->checkState() == Qt::Checked) ? Qt::Checked : Qt::Unchecked);
    }
  }
  updateLabels();
}

void VtPak::selectAll() {
  setTicks([](int, bool) { return true; });
}
void VtPak::deselectAll() {
  setTicks([](int, bool) { return false; });
}
void VtPak::invertSelection() {
  setTicks([](int, bool ticked) { return !ticked; });
}
void VtPak::allPatches() {
  const SampleSlots& s = main_.session().project().slots;
  // Replaces the whole selection: patch lines become ticked and every other line becomes unticked,
  // whatever it was before.
  setTicks([&](int line, bool) { return s[slots_[size_t(line)]].kind == skPatch; });
}

std::vector<int> VtPak::tickedSlots() const {
  std::vector<int> ticked;
  for (int i = 0; i < loopNames_->count(); ++i)
    if (loopNames_->item(i)->checkState() == Qt::Checked) ticked.push_back(slots_[size_t(i)]);
  return ticked;
}

void VtPak::updateLabels() {
  const std::vector<int> ticked = tickedSlots();
  selLabel_->setText(QString("Selected: %1 / %2").arg(ticked.size()).arg(loopNames_->count()));
  // The estimate covers only the ticked slots and is recomputed on every change.
  fsLabel_->setText(QString("%1 Kb.").arg(EstimatedPackageKb(main_.session().project().slots, ticked)));
}

void VtPak::savePack() {
  Settings& s = main_.settings();
  QString path = Dialogs::saveFile(this, kSaveTitle, kSaveFilter, QString::fromStdString(s.packagePath));
  if (path.isEmpty()) return;
  // A name without a suffix gets ".pk", even if a file with that bare name exists.
  if (QFileInfo(path).suffix().isEmpty()) path += ".pk";
  // The folder is stored before saving, so it is remembered even when SavePackage reports a
  // failure.
  s.packagePath = FolderOf(path.toStdString());
  const Status st = SavePackage(main_.session().project(), tickedSlots(), path.toStdString());
  if (st.hasMessage()) Dialogs::tell(this, QString::fromStdString(st.message));
}

}  // namespace vortel::ui
