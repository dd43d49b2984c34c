/*
 * Builds the shared editor frame. The constructor creates the menu, patch box, sample pop-up,
 * play/stop pair and tooltip, and registers the editor as a slot user; the destructor stops any
 * preview and unregisters it. Writes to the working pattern go through edit(), so the audio
 * thread's preview reads it only between complete changes. Accept and reject both end in done(),
 * which stops the preview and hides the tooltip, and reject() first puts the backup back.
 * Subclasses place the shared widgets once with placeShared() and supply the pattern, engine and
 * hooks.
 */
#include "ui/generators/GeneratorEditorBase.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "core/base/FileIO.h"
#include "core/base/Numbers.h"
#include "core/song/SampleTable.h"
#include "core/wav/WavWriter.h"
#include "ui/common/Dialogs.h"
#include "ui/common/ImageButton.h"
#include "ui/common/Pictures.h"
#include "ui/bank/ChooseSample.h"
#include "ui/bank/LoopManager.h"
#include "ui/generators/GeneratorPictures.h"
#include "ui/generators/Knob.h"
#include "ui/generators/PatchBox.h"
#include "ui/generators/PatchPopup.h"
#include "ui/main/MainWindow.h"

namespace vortel::ui {

namespace {

const char* const kWavFilter = "Wave file (*.wav);;All files (*)";

/// The folder "Render to WAV" starts in: the sample folder at first, then wherever the last
/// render went, for the rest of the run (both editors share it).
QString& lastExportFolder() {
  // A function-local static shared by every editor for the whole run; it stays empty until the
  // first editor's constructor fills it.
  static QString folder;
  return folder;
}

/// A mono 16-bit 44100 Hz WAV file of `audio`, replacing `path` only when complete.
Status writeMonoWav(const std::string& path, const std::vector<int16_t>& audio) {
  SafeFileWriter w;
  // A failed open gives the fixed message, while failed writes give the I/O error text with its
  // prefix.
  if (!w.open(path)) return Status::error(GeneratorEditorBase::kFileFailedMessage);
  // Two bytes per 16-bit sample: one second of 44100 samples is 88200 data bytes.
  const uint32_t bytes = uint32_t(audio.size() * 2);
  const auto header = MakeWavHeader(1, 44100, bytes);
  // Evaluation stops at the first failing step, so commit() is reached only after the header and
  // the data are both written.
  if (!w.write(header.data(), header.size()) || !w.write(audio.data(), bytes) || !w.commit())
    return Status::error(ioErrorText(kWaveWriteErrorPrefix));
  return Status::success();
}

}  // namespace

GeneratorEditorBase::GeneratorEditorBase(MainWindow& main, const char* objectName, const QString& caption)
    : QDialog(&main), main_(main) {
  setObjectName(objectName);
  setWindowTitle(caption);
  setModal(true);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colours::kBack);
  pal.setColor(QPalette::WindowText, colours::kLabel);
  setPalette(pal);

  menu_ = new QMenuBar(this);
  menu_->setObjectName("MainMenu1");
  // Keeps the menu inside the dialog instead of moving it to a platform-wide menu bar.
  menu_->setNativeMenuBar(false);
  // Adds a text action, gives it an object name and connects it to a member slot of this editor.
  auto item = [this](const char* name, const char* text, void (GeneratorEditorBase::*slot)()) {
    QAction* a = menu_->addAction(text);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, slot);
  };
  // The doubled '&' shows a single ampersand instead of marking a mnemonic.
  item("RenderGo1", "Render && Go", &GeneratorEditorBase::renderAndGo);
  item("Cancel1", "Cancel", &GeneratorEditorBase::reject);
  item("RenderToWav1", "Render to WAV", &GeneratorEditorBase::renderToWav);

  patchBox_ = new PatchBox(this);
  connect(patchBox_->importButton(), &QPushButton::clicked, this, &GeneratorEditorBase::importPatch);
  connect(patchBox_->replaceButton(), &QPushButton::clicked, this, &GeneratorEditorBase::replacePatch);
  connect(patchBox_->deleteButton(), &QPushButton::clicked, this, &GeneratorEditorBase::deletePatch);
  samplePop_ = new PatchPopup(this);
  // The sample is assigned under the engine lock, and the redraw runs after the lock is released.
  connect(samplePop_, &PatchPopup::chosen, this, [this](int slot) {
    edit([&] { assignSample(slot); });
    refresh();
  });

  using pictures::Button;
  playButton_ = new ImageButton(pictures::button(Button::Play, false), pictures::button(Button::Play, true), this);
  playButton_->setObjectName("playButton");
  stopButton_ = new ImageButton(pictures::button(Button::Stop, false), pictures::button(Button::Stop, true), this);
  stopButton_->setObjectName("stopButton");
  // The play and stop buttons share one position (placeShared), and only one of them is shown at a
  // time.
  stopButton_->hide();
  connect(playButton_, &ImageButton::clicked, this, &GeneratorEditorBase::startPreview);
  connect(stopButton_, &ImageButton::clicked, this, &GeneratorEditorBase::stopPreview);

  toolTip_ = new QLabel(this);
  toolTip_->setObjectName("toolTipLabel");
  toolTip_->setStyleSheet("background: rgb(255,255,225); color: black; border: 1px solid black;"
                          " font: 10px 'DejaVu Sans'; padding: 0 2px;");
  toolTip_->hide();

  // Only the first editor of the run seeds the folder; later editors keep the last render's
  // folder.
  if (lastExportFolder().isEmpty()) lastExportFolder() = QString::fromStdString(main_.settings().samplePath);
  session().addSlotUser(this);
}

GeneratorEditorBase::~GeneratorEditorBase() {
  // stopPreview does nothing unless a preview is running.
  stopPreview();
  session().removeSlotUser(this);
}

Session& GeneratorEditorBase::session() const { return main_.session(); }
std::mutex& GeneratorEditorBase::engineLock() const { return main_.session().engineLock(); }

void GeneratorEditorBase::placeShared(const QPoint& patchBox, const QPoint& playButton) {
  patchBox_->move(patchBox);
  playButton_->move(playButton);
  stopButton_->move(playButton);
  // Uses the dialog's current width, so the dialog needs its final size before this call.
  menu_->setGeometry(0, 0, width(), menu_->sizeHint().height());
}

GeneratorEditorBase::BoxChange GeneratorEditorBase::numberBoxChange(const QString& text, int lo, int hi,
                                                                    int current) {
  // An empty box is ignored, so the user can clear it and type a new number.
  if (text.isEmpty()) return {};
  bool number = false;
  const int n = text.trimmed().toInt(&number);
  // Worked cases with lo 40, hi 250 and current 120: "abc" empties the box, "-5" puts "120" back,
  // "90" is taken, and both "9" (possibly the start of 90) and "300" are ignored.
  if (!number) return {BoxChange::SetText, QString(), 0};
  if (n < 0) return {BoxChange::SetText, QString::number(current), 0};
  if (n >= lo && n <= hi) return {BoxChange::Take, QString(), n};
  return {};
}

QLabel* GeneratorEditorBase::caption(QWidget* parent, const QString& text, int x, int y, int w) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, 14);
  l->setStyleSheet("font: 10px 'DejaVu Sans';");
  return l;
}

int GeneratorEditorBase::roundInt(double x) { return int(roundHalfEven(x)); }

void GeneratorEditorBase::showNumber(QLineEdit* box, int value) {
  // Blocks textChanged so the box handler in bindKnobAndBox does not apply the value a second
  // time.
  const QSignalBlocker quiet(box);
  box->setText(QString::number(value));
}

void GeneratorEditorBase::bindKnobAndBox(Knob* knob, QLineEdit* box, int lo, int hi, std::function<int()> current,
                                         std::function<void(int)> apply) {
  connect(knob, &Knob::moved, this, [box, apply](int value) {
    apply(value);
    showNumber(box, value);
  });
  // Captures by value. A SetText result is written without blocking, so it re-enters this handler:
  // "-5" becomes "120", which then comes back as Take and is applied to the pattern and the knob.
  connect(box, &QLineEdit::textChanged, this, [=](const QString& text) {
    const BoxChange c = numberBoxChange(text, lo, hi, current());
    if (c.kind == BoxChange::SetText) box->setText(c.text);
    if (c.kind != BoxChange::Take) return;
    apply(c.value);
    // setValue emits no moved signal, so the knob does not feed the value back into the box.
    knob->setValue(c.value);
  });
}

// ---- Preview.

void GeneratorEditorBase::startPreview() {
  if (previewing_) return;
  // The song is stopped first because the song and the preview cannot both hold the player's
  // output.
  if (main_.playing()) main_.playStop();  // the preview takes the output from the song
  // The engine is reset under the lock before the player begins reading the preview source.
  edit([this] { resetPreview(); });
  const Status st = main_.player().startPreview(&previewSource());
  // On failure previewing_ stays false and the buttons are left unchanged.
  if (!st.ok()) {
    Dialogs::tell(this, QString::fromStdString(st.message));
    return;
  }
  previewing_ = true;
  playButton_->hide();
  stopButton_->show();
}

void GeneratorEditorBase::stopPreview() {
  if (!previewing_) return;
  previewing_ = false;
  main_.player().stopPreview();
  stopButton_->hide();
  playButton_->show();
}

void GeneratorEditorBase::keyPressEvent(QKeyEvent* event) {
  // Holding Space toggles the preview once: auto-repeats and a held key are ignored.
  if (event->key() != Qt::Key_Space) return QDialog::keyPressEvent(event);
  // keyHeld_ ignores further presses until key-up, including repeats the system does not mark as
  // auto-repeat.
  if (event->isAutoRepeat() || keyHeld_) return;
  keyHeld_ = true;
  // Remembers the pressed button, so key-up releases that same button even if the preview state
  // changed in between.
  spaceButton_ = previewing_ ? stopButton_ : playButton_;
  spaceButton_->press();
}

void GeneratorEditorBase::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space) return QDialog::keyReleaseEvent(event);
  if (event->isAutoRepeat()) return;
  keyHeld_ = false;
  // exchange clears the remembered button, so a second release does nothing.
  if (ImageButton* b = std::exchange(spaceButton_, nullptr)) b->release();
}

// ---- Closing.

void GeneratorEditorBase::renderAndGo() { accept(); }

void GeneratorEditorBase::reject() {
  // The backup goes back under the lock before the dialog closes.
  edit([this] { restoreBackup(); });
  QDialog::reject();
}

void GeneratorEditorBase::done(int result) {
  stopPreview();
  hideTip();
  QDialog::done(result);
}

// ---- Render to WAV.

void GeneratorEditorBase::renderToWav() {
  // renderPattern renders off the lock, which requires the preview to be stopped.
  stopPreview();
  const QString path = Dialogs::saveFile(this, "Render to WAV", kWavFilter, lastExportFolder());
  if (path.isEmpty()) return;
  // The chosen folder becomes the start folder for the next render in either editor.
  lastExportFolder() = QFileInfo(path).absolutePath();
  // encodeName converts the path to the local file-system encoding before it is handed to the
  // writer.
  const Status st = writeMonoWav(QFile::encodeName(path).toStdString(), renderPattern());
  if (!st.ok()) Dialogs::tell(this, QString::fromStdString(st.message));
}

// ---- Patch samples.

void GeneratorEditorBase::popupSamples(const QPoint& globalPos) {
  // rebuild returns the number of patch samples offered; when it is zero, the message and the
  // import replace the pop-up.
  if (samplePop_->rebuild(session().project().slots) == 0) {
    Dialogs::tell(this, kNoPatchMessage);
    importPatch();
    return;
  }
  samplePop_->popup(globalPos);
}

void GeneratorEditorBase::importPatch() {
  // The qualified call reaches the sample manager's free function, not this member function.
  const int slot = vortel::ui::importPatch(main_);
  refresh();
  patchBox_->selectSlot(slot);
}

void GeneratorEditorBase::replacePatch() {
  const int slot = patchBox_->selectedSlot();
  if (slot < 0) return;
  // The session stops the voices playing the slot (sampleReplaced) as the audio changes.
  replaceSample(main_, slot);
  refresh();
}

void GeneratorEditorBase::deletePatch() {
  const int slot = patchBox_->selectedSlot();
  if (slot < 0) return;
  // Built-in samples are refused before the confirmation question is asked.
  if (IsInternalSlot(session().project().slots, slot)) {
    Dialogs::tell(this, LoopManager::kDeleteBuiltIn);
    return;
  }
  if (Dialogs::ask(this, LoopManager::kDeleteQuestion) != Dialogs::Answer::Yes) return;
  // Every reference goes: the song's, and through sampleDeleted the working pattern's and the
  // backup's.
  session().deleteSample(slot);
  refresh();
}

// ---- The drag tooltip.

void GeneratorEditorBase::addRenderButton(const char* objectName, int x, int y) {
  // plate draws its caption as given, so a single '&' is shown.
  auto* b = new ImageButton(pictures::plate(90, 24, pictures::kPlate, "Render & Go"),
                            pictures::plate(90, 24, pictures::kPlate, "Render & Go", true), this);
  b->setObjectName(objectName);
  b->move(x, y);
  connect(b, &ImageButton::clicked, this, &GeneratorEditorBase::renderAndGo);
}

void GeneratorEditorBase::showTip(QWidget* near, const QString& text) {
  toolTip_->setText(text);
  toolTip_->adjustSize();
  // The target point is 4 px right of near's right edge and 2 px above its top, in dialog
  // coordinates.
  const QPoint at = near->mapTo(this, QPoint(near->width() + 4, -2));
  // Keeps the tip inside the dialog: with a width of 400, a tip 80 px wide and at.x at 350, x
  // becomes 320; y never goes below 0.
  toolTip_->move(std::min(at.x(), width() - toolTip_->width()), std::max(0, at.y()));
  toolTip_->show();
  toolTip_->raise();
}

void GeneratorEditorBase::hideTip() { toolTip_->hide(); }

}  // namespace vortel::ui
