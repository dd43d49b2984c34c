/*
 * Runs the sample manager dialog: a list of the project's slots filtered by three check boxes kept
 * in the settings, a detail panel for the selected line, and buttons that run session commands on
 * it. After each change, refreshList rebuilds the list from the slot table and reselects a line,
 * and showDetails fills the panel and records the slot in chosen_. run() serves both plain
 * managing and choosing; choose() returns chosen_ only when the dialog was accepted and that slot
 * is still used. installSampleWindows creates the dialog and opens it from the main window.
 */
#include "ui/bank/LoopManager.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "core/bank/SamplePreview.h"
#include "core/bank/SoundBank.h"
#include "core/session/SampleCommands.h"
#include "core/wav/SampleFile.h"
#include "ui/bank/DupeDlg.h"
#include "ui/bank/Stereo.h"
#include "ui/bank/Unused.h"
#include "ui/bank/WaveDlg.h"
#include "ui/common/Dialogs.h"
#include "ui/common/ImageButton.h"
#include "ui/common/Pictures.h"
#include "ui/generators/GeneratorCommands.h"
#include "ui/main/MainWindow.h"
#include "ui/plugins/PluginCommands.h"

namespace vortel::ui {

namespace {

// Kind marker rows, top to bottom: loop, stream, patch (beside the kind buttons), DRoX, SWooN.
constexpr int kKindRowY[] = {60, 84, 108, 132, 156};

// Maps a kind to its marker row in kKindRowY; loops and any kind not listed share row 0.
int kindRow(uint8_t kind) {
  switch (kind) {
    case skStream: return 1;
    case skPatch: return 2;
    case skDroxPattern: return 3;
    case skSwoonPattern: return 4;
    default: return 0;
  }
}

// A button face: the caption on a panel in the main window's colours; the pressed face is sunk.
QPixmap face(const QString& text, bool pressed) {
  // The pressed face uses the dark fill and border and moves the caption one pixel right and down.
  QPixmap pm(96, 24);
  pm.fill(pressed ? colours::kDark : colours::kBack);
  QPainter p(&pm);
  p.setPen(pressed ? colours::kDark.darker() : colours::kLight);
  p.drawRect(0, 0, 95, 23);
  p.setPen(colours::kLabel);
  p.drawText(QRect(pressed ? 1 : 0, pressed ? 1 : 0, 96, 24), Qt::AlignCenter, text);
  return pm;
}

// Names are bytes, one per character, read as Latin-1 to match the toLatin1 used when renaming.
QString sampleName(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

}  // namespace

LoopManager::LoopManager(MainWindow& main)
    : QDialog(&main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      main_(main),
      LoopNames_(new QListWidget(this)),
      LoopNameBox_(new QLineEdit(this)),
      sizeLabel_(new QLabel(this)),
      freqLabel_(new QLabel(this)),
      typeLed_(new QLabel(this)),
      sourceImg_(new QLabel(this)),
      builtin_(new QCheckBox("Hide built-in", this)),
      hidePatches_(new QCheckBox("Hide patches", this)),
      HideDRoXSWooN_(new QCheckBox("Hide DRoX / SWooN", this)) {
  // ChooseSample finds the dialog by this object name.
  setObjectName("LoopManager");
  setWindowTitle("Sample Control Unit");
  setFixedSize(520, 364);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colours::kBack);
  pal.setColor(QPalette::WindowText, colours::kLabel);
  setPalette(pal);

  LoopNames_->setObjectName("LoopNames");
  LoopNames_->setGeometry(8, 8, 300, 296);
  // The filter refreshes the details when the list gains or loses keyboard focus.
  LoopNames_->installEventFilter(this);
  connect(LoopNames_, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { clickLine(LoopNames_->row(i)); });
  // Reacts to rows the user changes; rebuildList, refreshList and clickLine block signals while
  // they set the row themselves.
  connect(LoopNames_, &QListWidget::currentRowChanged, this, &LoopManager::showDetails);  // arrow keys
  connect(LoopNames_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* i) { doubleClickLine(LoopNames_->row(i)); });
  int x = 8;
  for (QCheckBox* box : {builtin_, hidePatches_, HideDRoXSWooN_}) {
    // The boxes sit 104 pixels apart below the list, and the DRoX/SWooN box is wider for its
    // longer caption.
    box->setGeometry(x, 310, box == HideDRoXSWooN_ ? 140 : 100, 20);
    x += 104;
    connect(box, &QCheckBox::toggled, this, &LoopManager::filterToggled);
  }
  builtin_->setObjectName("builtin");
  hidePatches_->setObjectName("hidePatches");
  HideDRoXSWooN_->setObjectName("HideDRoXSWooN");

  LoopNameBox_->setObjectName("LoopNameBox");
  LoopNameBox_->setGeometry(320, 8, 192, 22);
  LoopNameBox_->setMaxLength(int(kNameChars));
  connect(LoopNameBox_, &QLineEdit::textEdited, this, &LoopManager::rename);  // typing only, never setText
  sizeLabel_->setObjectName("sizeLabel");
  sizeLabel_->setGeometry(320, 34, 96, 18);
  freqLabel_->setObjectName("freqLabel");
  freqLabel_->setGeometry(416, 34, 72, 18);
  sourceImg_->setObjectName("sourceImg");
  sourceImg_->setGeometry(492, 34, 20, 16);
  sourceImg_->setStyleSheet("background: rgb(188,75,41); border: 1px solid rgb(157,232,153);");
  typeLed_->setObjectName("typeLed");
  typeLed_->setStyleSheet("background: rgb(157,232,153); border-radius: 5px;");
  typeLed_->resize(10, 10);

  // Makes an image button with raised and pressed faces. A hint is kept in hints_ so that setHints
  // can switch tooltips on and off later.
  auto button = [this](const char* name, const char* text, int bx, int by, const char* hint = nullptr) {
    auto* b = new ImageButton(face(text, false), face(text, true), this);
    b->setObjectName(name);
    b->move(bx, by);
    if (hint) hints_.emplace_back(b, hint);
    return b;
  };
  connect(button("sbLoop", "Loop", 338, 56, "Make this sound automatically fit into 1 measure"),
          &ImageButton::clicked, this, [this] { setKind(skLoop); });
  connect(button("sbStream", "Stream", 338, 80, "Stream this sound at an individual pitch"), &ImageButton::clicked,
          this, [this] { setKind(skStream); });
  connect(button("sbPatch", "Patch", 338, 104, "Use this sound with the DRoX or SWooN units"), &ImageButton::clicked,
          this, [this] { setKind(skPatch); });
  // The DRoX and SWooN rows get labels but no buttons: the marker can stand there, but setKind is
  // only wired to loop, stream and patch.
  for (const auto& [row, text] : {std::pair{3, "DRoX pattern"}, std::pair{4, "SWooN pattern"}}) {
    auto* l = new QLabel(text, this);
    l->setGeometry(340, kKindRowY[row] - 4, 120, 18);
  }

  connect(button("WAV_btn", "WAV", 320, 186, "Import a WAV file from disk"), &ImageButton::clicked, this,
          [this] { importSample(skLoop); });
  connect(button("DRoX_btn", "DRoX", 320, 214, "Create a new drumcomputer pattern"), &ImageButton::clicked, this,
          &LoopManager::newDrox);
  connect(button("SWooN_btn", "SWooN", 320, 242, "Create a new bassline pattern"), &ImageButton::clicked, this,
          &LoopManager::newSwoon);
  connect(button("external_btn", "External", 320, 270, "Import sounds using a plugin or external instrument"),
          &ImageButton::clicked, this, &LoopManager::importExternal);
  connect(button("Play_Btn", "Play", 416, 186), &ImageButton::clicked, this, &LoopManager::preview);
  connect(button("edit_btn", "Edit", 416, 214, "Edit this sound with a plugin or an instrument"),
          &ImageButton::clicked, this, &LoopManager::editSelected);
  connect(button("replace_btn", "Replace", 416, 242, "Replace this sound with a WAV file from disk"),
          &ImageButton::clicked, this, [this] { replaceSample(selectedSlot()); });
  connect(button("delete_btn", "Delete", 416, 270, "Delete this sound from your song"), &ImageButton::clicked, this,
          &LoopManager::deleteSelected);
  connect(button("dupe_Btn", "Dupe", 416, 298, "Make a copy of this sound"), &ImageButton::clicked, this,
          &LoopManager::duplicateSelected);
  hints_.emplace_back(sourceImg_, "Plugin-data is included with this sound");

  // Covers the preview button while the song plays.
  hidePlay_ = new QLabel(this);
  hidePlay_->setObjectName("hidePlay");
  hidePlay_->setGeometry(416, 186, 96, 24);
  // Filled with the window colour so it hides the Play button beneath it. run() shows it only
  // while the song plays and raises it above the button.
  hidePlay_->setAutoFillBackground(true);

  auto push = [this](const char* name, const char* text, int bx) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setGeometry(bx, 334, 76, 24);
    return b;
  };
  // Done and Cancel share one position: run() shows Done when managing, and Ok with Cancel when
  // choosing.
  auto* done = push("Done", "Done", 436);
  auto* ok = push("okBtn", "Ok", 356);
  auto* cancel = push("cancelBtn", "Cancel", 436);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  Done_ = done;
  okBtn_ = ok;
  cancelBtn_ = cancel;
}

void LoopManager::manage() { run(false, false); }

// chosen_ may name a slot deleted while the dialog was open, hence the used-slot check. Cancel or
// closing gives -1.
int LoopManager::choose(bool forceHidePatches) {
  const int result = run(true, forceHidePatches);
  return result == QDialog::Accepted && IsUsedSlot(main_.session().project().slots, chosen_) ? chosen_ : -1;
}

// The check boxes are set from the settings with signals blocked, so filterToggled does not write
// them straight back. A forced hide checks and disables Hide patches without touching the stored
// choice.
int LoopManager::run(bool choose, bool forceHidePatches) {
  chooseMode_ = choose;
  forceHidePatches_ = forceHidePatches;
  const Settings& st = main_.settings();
  {
    const QSignalBlocker b1(builtin_), b2(hidePatches_), b3(HideDRoXSWooN_);
    builtin_->setChecked(st.hideBuiltIn);
    hidePatches_->setChecked(st.hidePatches || forceHidePatches);
    hidePatches_->setEnabled(!forceHidePatches);
    HideDRoXSWooN_->setChecked(st.hideDroxSwoon);
  }
  Done_->setVisible(!choose);
  okBtn_->setVisible(choose);
  cancelBtn_->setVisible(choose);
  hidePlay_->setVisible(main_.playing());
  hidePlay_->raise();
  setHints();

  rebuildList();
  // With 5 used slots and a list filtered down to 3 lines, row 2 is selected.
  const int used = CountUsedSlots(main_.session().project().slots);
  // The line of the last used slot, which a filtered list may not have: then its last line.
  if (used > 0) LoopNames_->setCurrentRow(std::min(used, LoopNames_->count()) - 1);
  refreshList();
  // Reset after refreshList, whose showDetails sets it, so a choice accepted before any line was
  // picked returns -1.
  chosen_ = -1;
  const int result = Dialogs::exec(this);
  if (!main_.playing() && main_.output()) main_.output()->stop();  // ends a preview
  chooseMode_ = false;
  return result;
}

void LoopManager::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Keyboard focus on the list shows its details, which would choose a line without a click.
  (chooseMode_ ? okBtn_ : Done_)->setFocus();
}

void LoopManager::setHints() {
  // Runs each time the dialog opens, so a tooltip setting changed in the meantime takes effect;
  // with tooltips off every hint is cleared.
  const bool on = main_.settings().tooltips;
  for (const auto& [w, hint] : hints_) w->setToolTip(on ? hint : QString());
}

SampleListFilter LoopManager::filter() const {
  return {builtin_->isChecked(), hidePatches_->isChecked(), HideDRoXSWooN_->isChecked()};
}

// Every toggle stores all three boxes in the settings and refilters. The one exception is Hide
// patches, which is not stored while forced, so the user's own choice is kept.
void LoopManager::filterToggled() {
  Settings& st = main_.settings();
  st.hideBuiltIn = builtin_->isChecked();
  if (!forceHidePatches_) st.hidePatches = hidePatches_->isChecked();
  st.hideDroxSwoon = HideDRoXSWooN_->isChecked();
  refreshList();
}

int LoopManager::selectedLine() const { return LoopNames_->currentRow(); }

// The line maps to a slot through list_.slots. The result is -1 for no line, for a line outside
// the list, or for a slot no longer used.
int LoopManager::selectedSlot() const {
  const int line = selectedLine();
  if (line < 0 || line >= int(list_.slots.size())) return -1;
  const int slot = list_.slots[size_t(line)];
  return IsUsedSlot(main_.session().project().slots, slot) ? slot : -1;
}

// The list is rebuilt with signals blocked and left with no current row; callers choose the row
// afterwards.
void LoopManager::rebuildList() {
  list_ = ManagerSampleList(main_.session().project().slots, filter());
  const QSignalBlocker block(LoopNames_);
  LoopNames_->clear();
  for (const std::string& line : list_.lines) LoopNames_->addItem(sampleName(line));
  LoopNames_->setCurrentRow(-1);
}

void LoopManager::refreshList(int newSlot) {
  const int oldLine = selectedLine();
  const int oldCount = LoopNames_->count();
  rebuildList();
  const int count = LoopNames_->count();
  int line = -1;
  if (const auto it = std::find(list_.slots.begin(), list_.slots.end(), newSlot); newSlot >= 0 && it != list_.slots.end())
    line = int(it - list_.slots.begin());
  else if (count > oldCount)
    line = count - 1;
  else
    line = std::min(oldLine, count - 1);
  if (line < 0 && count > 0) line = count - 1;
  {
    const QSignalBlocker block(LoopNames_);
    LoopNames_->setCurrentRow(line);
  }
  showDetails();
}

// With no used slot selected, the panel is left as it was and chosen_ keeps its value. The size is
// frames × 2 bytes / 1024 in whole numbers: 44100 frames show as 86 Kb.
void LoopManager::showDetails() {
  const int slot = selectedSlot();
  if (slot < 0) return;
  const TSampleSlot& t = main_.session().project().slots[slot];
  chosen_ = slot;
  sourceImg_->setVisible(!t.sourceData.empty());
  sizeLabel_->setText(QString::number(int64_t(t.length) * 2 / 1024) + " Kb.");
  freqLabel_->setText(QString::number(t.rate) + " Hz.");
  LoopNameBox_->setText(sampleName(t.name));  // setText does not rename (textEdited only)
  // Built-in samples cannot be renamed, so the name box is disabled for them.
  LoopNameBox_->setEnabled(!t.isInternal);
  // The kind marker moves to the height of its row beside the kind buttons.
  typeLed_->move(324, kKindRowY[kindRow(t.kind)]);
}

bool LoopManager::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LoopNames_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    showDetails();
  return QDialog::eventFilter(watched, event);
}

// Sets the row with signals blocked, so showDetails runs exactly once, here, even when the clicked
// row was already current.
void LoopManager::clickLine(int line) {
  {
    const QSignalBlocker block(LoopNames_);
    LoopNames_->setCurrentRow(line);
  }
  showDetails();
}

// Accepts in both modes: while choosing, the double-clicked slot becomes the answer; while
// managing, it closes the dialog.
void LoopManager::doubleClickLine(int line) {
  clickLine(line);
  accept();
}

// Names are cut to kNameChars characters and stored as Latin-1. Only the current line's text is
// then replaced, with its number and kind suffix, and the list is not rebuilt.
void LoopManager::rename(const QString& name) {
  const int slot = selectedSlot();
  if (slot < 0 || main_.session().project().slots[slot].isInternal) return;
  RenameSample(main_.session(), slot, name.left(int(kNameChars)).toLatin1().toStdString());
  const TSampleSlot& t = main_.session().project().slots[slot];
  const int line = selectedLine();
  LoopNames_->item(line)->setText(sampleName(NumberedName(line, t.name) + KindSuffix(t.kind)));
}

// Returns false when the file dialog is cancelled. Once a file is picked, the song is marked
// changed and the folder remembered, even if the read then fails. Every message is shown in order,
// and the result is true only when audio was read.
bool LoopManager::readWav(SampleFileRead& read) {
  QString folder;
  const QString path = WaveDlg::choose(main_, QString::fromStdString(main_.settings().samplePath), this, &folder);
  if (path.isEmpty()) return false;
  main_.session().project().song.changed = true;
  const std::string file = path.toStdString();
  read = LoadSampleFile(file);
  main_.settings().samplePath = folder.toStdString() + "/";
  for (const Status& m : read.messages)
    if (m.hasMessage()) Dialogs::tell(this, QString::fromStdString(m.message));
  // Names made from the file name are UTF-8 like the file system; names are stored one byte per
  // character.
  if (read.info.name == sampleNameFromPath(file))
    read.info.name = QString::fromStdString(read.info.name).toLatin1().toStdString();
  return !read.buffer.empty();
}

// The free-slot check comes after reading, so the file's own messages are shown first, and a full
// table then drops the read. When StoreImport reports secondDropped, the limit message is shown as
// well, and the list selects the stored slot.
int LoopManager::importSample(uint8_t kind) {
  SampleFileRead read;
  if (!readWav(read)) return -1;
  Session& s = main_.session();
  if (FirstFreeSlot(s.project().slots) < 0) {
    Dialogs::tell(this, QString::fromStdString(SampleLimitMessage(false)));
    return -1;
  }
  std::vector<MonoPart> parts;
  if (read.info.channels == 2) {
    if (read.buffer.size() < 2) return -1;  // less than one frame: nothing was read
    parts = ApplyStereoChoice(Stereo::ask(this), read.buffer);
  } else {
    parts.push_back({"", std::move(read.buffer)});
  }
  const ImportOutcome out = StoreImport(s, read.info.name, uint16_t(read.info.rate), std::move(parts), kind);
  if (out.secondDropped) Dialogs::tell(this, QString::fromStdString(SampleLimitMessage(false)));
  refreshList(out.slot);
  return out.slot;
}

// The checks run in order: the slot must be used, not built-in and of an audio kind before the
// user is asked, and only then is a file read. Stereo is always merged here after telling the
// user, and a merge that leaves no frame changes nothing.
void LoopManager::replaceSample(int slot) {
  const SampleSlots& slots = main_.session().project().slots;
  if (!IsUsedSlot(slots, slot)) return;
  if (slots[slot].isInternal) {
    Dialogs::tell(this, kReplaceBuiltIn);
    return;
  }
  // A DRoX/SWooN pattern's sound is rendered from its block: a file put there would be lost.
  if (!isAudioKind(slots[slot].kind)) return;
  if (Dialogs::ask(this, kReplaceQuestion) != Dialogs::Answer::Yes) return;
  SampleFileRead read;
  if (!readWav(read)) return;
  if (read.info.channels == 2) {
    Dialogs::tell(this, kReplaceStereo);
    MergeStereoToMono(read.buffer);
    if (read.buffer.empty()) return;
  }
  ReplaceAudio(main_.session(), slot, std::move(read.buffer), uint16_t(read.info.rate), read.info.name);
  refreshList();
}

void LoopManager::deleteSelected() {
  const int slot = selectedSlot();
  if (slot < 0) return;
  if (main_.session().project().slots[slot].isInternal) {
    Dialogs::tell(this, kDeleteBuiltIn);
    return;
  }
  if (Dialogs::ask(this, kDeleteQuestion) != Dialogs::Answer::Yes) return;
  main_.session().deleteSample(slot);
  rebuildList();
  if (LoopNames_->count() > 0) LoopNames_->setCurrentRow(0);
  refreshList();
}

void LoopManager::setKind(uint8_t kind) {
  SetSampleKind(main_.session(), selectedSlot(), kind);
  refreshList();
}

void LoopManager::duplicateSelected() {
  const int slot = selectedSlot();
  if (slot < 0) return;
  bool bounced = false;
  // Only pattern kinds ask whether to bounce; other sounds are copied with bounced false.
  if (IsPatternKind(main_.session().project().slots[slot].kind)) {
    const std::optional<bool> answer = DupeDlg::ask(this);
    if (!answer) return;  // Cancel creates nothing
    bounced = *answer;
  }
  Status message;
  const int copy = DuplicateSample(main_.session(), slot, bounced, message);
  if (message.hasMessage()) Dialogs::tell(this, QString::fromStdString(message.message));
  // A message from DuplicateSample is shown before the copy's line is selected.
  refreshList(copy);
}

// Stops the song before anything else. Patterns open their generator editor; other sounds go to
// the plugin editor, and when that returns true every pattern using this slot is rendered again.
void LoopManager::editSelected() {
  if (main_.playing()) main_.playStop();
  const int slot = selectedSlot();
  if (slot < 0) return;
  const TSampleSlot& t = main_.session().project().slots[slot];
  if (t.isInternal) {
    Dialogs::tell(this, kEditBuiltIn);
    return;
  }
  if (IsPatternKind(t.kind))
    editGeneratorSample(main_, slot);
  else if (editWithPlugin(main_, slot))
    RerenderPatternsUsing(main_.session(), slot);
  refreshList();
}

// Nothing is previewed while the song plays or without an output, and any earlier preview is
// stopped first. Patterns play only once rendered. The frames are prepared from the slot's
// playable length, one channel at its rate, under a wait cursor. A closed output is reopened, and
// if that fails nothing plays.
void LoopManager::preview() {
  AudioOutput* out = main_.output();
  if (main_.playing() || !out) return;
  out->stop();
  const int slot = selectedSlot();
  if (slot < 0) return;
  const TSampleSlot& t = main_.session().project().slots[slot];
  if (IsPatternKind(t.kind) && !t.rendered) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const std::vector<int16_t> frames = PreviewFrames(t.data.data(), size_t(t.playableLength()), 1, t.rate);
  QGuiApplication::restoreOverrideCursor();
  if (frames.empty()) return;  // rate 0 or no audio: nothing to play
  std::string error;
  if (!out->isOpen() && main_.player().reopenOutput(error) != AudioDevice::OpenResult::Opened) return;
  out->playOneShot(frames, error);
}

// refreshList selects the new slot's line when the list holds it.
void LoopManager::newDrox() { refreshList(newDroxPattern(main_)); }

void LoopManager::newSwoon() { refreshList(newSwoonPattern(main_)); }

void LoopManager::importExternal() { refreshList(importWithPlugin(main_)); }

// The manager is created once as a child of the main window and run from the object named
// "samples_btn"; the Unused window is run from the action "FindUnused1". Either connection is
// skipped when its object is not found, and main.afterEdit() follows each closed dialog.
void installSampleWindows(MainWindow& main) {
  auto* manager = new LoopManager(main);
  auto* unused = new Unused(main);
  if (auto* button = main.findChild<ImageButton*>("samples_btn"))
    QObject::connect(button, &ImageButton::clicked, manager, [&main, manager] {
      manager->manage();
      main.afterEdit();
    });
  if (auto* item = main.findChild<QAction*>("FindUnused1"))
    QObject::connect(item, &QAction::triggered, unused, [&main, unused] {
      unused->run();
      main.afterEdit();
    });
}

}  // namespace vortel::ui
