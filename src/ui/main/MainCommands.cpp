// The main window's commands: the song files, the pattern edits, the transport and the tempo.
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "core/song/SongFile.h"
#include "ui/common/Dialogs.h"
#include "ui/common/ImageButton.h"
#include "ui/generators/GeneratorCommands.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SongGrid.h"
#include "ui/main/SongInfo.h"
#include "ui/model/TempoRule.h"

namespace vortel::ui {

namespace {
const char* const kOpenTitle = "Load a Vortel Song";
const char* const kOpenFilter = "Vortel Track (*.vt);;All files (*)";
const char* const kSaveTitle = "Save your song...";
const char* const kSaveFilter = "Vortel Tracks (*.vt);;All files (*)";

QString qs(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// ---- Song files.


bool MainWindow::confirmDiscard() {
  if (!session_.project().song.changed) return true;
  switch (Dialogs::warn(this, kSaveQuestion)) {
    case Dialogs::Answer::Yes: return saveSong();  // a cancelled or failed save keeps the song
    case Dialogs::Answer::No: return true;
    default: return false;
  }
}

void MainWindow::newSong() {
  if (!confirmDiscard()) return;
  if (playing()) stopPlayback();
  session_.newSong(owner());
  afterSongReset();
  session_.project().song.changed = false;
}

void MainWindow::openSong() {
  if (!confirmDiscard()) return;
  const QString path = Dialogs::openFile(this, kOpenTitle, kOpenFilter, qs(settings_.songPath));
  if (path.isEmpty()) return;
  settings_.songPath = FolderOf(path.toStdString());
  openSongFile(path);
}

void MainWindow::openSongFile(const QString& path) {
  // A file that is not a song is refused before anything is touched: loading it would give a
  // song named after it, and the next Save would write over it.
  if (IsNotASong(QFile::encodeName(path).toStdString())) {
    Dialogs::tell(this, kNotASongMessage.arg(path));
    return;
  }
  if (playing()) stopPlayback();
  const Status st = session_.loadSong(QFile::encodeName(path).toStdString(), owner());
  afterSongReset();
  prerenderPatterns(*this);
  TSong& song = session_.project().song;
  song.changed = false;
  if (!st.ok()) {
    // The song stays new and empty, without the name of the file that failed.
    song.fileName.clear();
    Dialogs::tell(this, qs(st.message) + "\r\n" + path);
    return;
  }
  if (st.hasMessage()) {
    // A damaged file: what could be read must not be saved over the original by a plain Save.
    song.fileName.clear();
    song.changed = true;
    partialLoadFolder_ = QFileInfo(path).absolutePath();
    Dialogs::tell(this, qs(st.message));
  }
  SongInfo::show(song, this);
}

bool MainWindow::saveSong() {
  const std::string& name = session_.project().song.fileName;
  if (name.empty()) return saveSongAs();
  return writeSong(QFile::decodeName(name.c_str()), false);
}

bool MainWindow::saveSongAs() {
  const QString start = partialLoadFolder_.isEmpty() ? qs(settings_.songPath) : partialLoadFolder_;
  QString path = Dialogs::saveFile(this, kSaveTitle, kSaveFilter, start);
  if (path.isEmpty()) return false;
  if (QFileInfo(path).suffix().isEmpty()) path += ".vt";
  settings_.songPath = FolderOf(path.toStdString());
  return writeSong(path, true);
}

bool MainWindow::writeSong(const QString& path, bool askIfExists) {
  const QFileInfo target(path);
  if (target.exists()) {
    // The owner's write bit, not access(): the program may run as a user who may write anyway.
    if (!(target.permissions() & QFile::WriteOwner)) {
      if (Dialogs::ask(this, kReadOnlyQuestion.arg(path)) != Dialogs::Answer::Yes) return false;
    } else if (askIfExists && Dialogs::ask(this, kReplaceQuestion.arg(path)) != Dialogs::Answer::Yes) {
      return false;
    }
  }
  const Status st = session_.saveSong(QFile::encodeName(path).toStdString(), player_->playing());
  if (st.hasMessage()) Dialogs::tell(this, qs(st.message));
  if (st.ok()) partialLoadFolder_.clear();
  return st.ok();
}

void MainWindow::editSongInfo() { SongInfo::edit(session_.project().song, this); }

// ---- Pattern edits.

void MainWindow::tellDropped(const PatternEditResult& r) {
  if (r.dropped > 0) Dialogs::tell(this, qs(PatternsDroppedMessage(r.dropped)));
}

void MainWindow::copyPatterns() {
  readSelection();
  patterns_.copy(selStart_, selCount_);
}

void MainWindow::deletePatterns() {
  if (Dialogs::ask(this, kDeleteQuestion) != Dialogs::Answer::Yes) return;
  readSelection();
  patterns_.deletePatterns(selStart_, selCount_);
  afterEdit();
}

void MainWindow::cutPatterns() {
  readSelection();
  patterns_.cut(selStart_, selCount_);
  afterEdit();
}

void MainWindow::pastePatterns() {
  if (patterns_.clipboardCount() == 0) return;
  const PatternEditResult r = patterns_.paste(selStart_);
  afterEdit();
  tellDropped(r);
}

void MainWindow::insertPatterns() {
  const PatternEditResult r = patterns_.insert(selStart_, selCount_);
  afterEdit();
  tellDropped(r);
}

void MainWindow::clearPattern() {
  readSelection();
  patterns_.clear(grid_->focusColumn());
  afterEdit();
}

// ---- Transport.

void MainWindow::playStop() {
  if (playing()) stopPlayback();
  else startPlayback();
}

void MainWindow::startPlayback() {
  if (reopenOutput_) {
    reopenOutput_ = false;
    openOutput();
  }
  // The sequencer's frame 0 reaches the device after the silence the output is primed with.
  playStartFrames_ = output_ ? output_->framesPlayed() : 0;
  const Status st = player_->play();
  if (!st.ok()) {
    Dialogs::tell(this, qs(st.message));
    return;
  }
  heardEvents_.clear();
  playedOut_.invalidate();
  heardPattern_ = session_.editPattern();
  playBtn_->hide();
  stopBtn_->show();
  serviceTimer_->start();
  grid_->update();
}

void MainWindow::stopPlayback() {
  player_->stop();
  serviceTimer_->stop();
  SequencerEvent event;
  while (player_->service(event)) {
  }
  heardEvents_.clear();
  stopBtn_->hide();
  playBtn_->show();
  grid_->update();
}

long long MainWindow::heardFrame() const {
  if (!output_ || !output_->isOpen()) return std::numeric_limits<long long>::max();
  // Song frames heard so far: what was handed to the device, less the silence it was primed
  // with and what the device still holds (its measured delay or the buffers it was granted,
  // and the piece it is taking now).
  const long long block = output_->blockBytes() / 4;
  const long long primed = block * player_->primedBlocks();
  const long long held = std::max(0L, output_->latencyFrames() - long(block)) + output_->deviceFrames();
  return (long long)(output_->framesPlayed() - playStartFrames_) - primed - held;
}

void MainWindow::serviceAudio() {
  if (std::string failure; output_ && output_->streamFailed(failure)) {
    stopPlayback();
    output_->close();
    reopenOutput_ = true;
    Dialogs::tell(this, qs("The sound device stopped playing:\r\n" + failure));
    return;
  }
  SequencerEvent event;
  while (player_->service(event)) heardEvents_.push_back(event);
  // Pattern changes show when the device plays them, not when they are rendered ahead.
  const long long heard = heardFrame();
  bool moved = false;
  while (!heardEvents_.empty() && (long long)heardEvents_.front().frame <= heard) {
    heardPattern_ = heardEvents_.front().pattern;
    heardEvents_.pop_front();
    moved = true;
    Q_EMIT heardPatternChanged(heardPattern_);
  }
  if (moved) {
    grid_->update();
    // The strip follows the playing measure, unless the user holds the grip.
    if (sequencerMode_ && gripPressX_ < 0) keepColumnVisible(heardPattern_);
    if (settings_.updatePlayback) refreshStrip();
  }
  // The song has played out: once the device has it all and has had the time to play its own
  // buffers, stop as the play/stop button does (a stop drops what the device still holds).
  if (player_->songEnded() && (!output_ || output_->drained())) {
    if (!playedOut_.isValid()) playedOut_.start();
    if (!output_ || playedOut_.elapsed() >= output_->latencyFrames() * 1000 / 44100) stopPlayback();
  }
}

void MainWindow::rewind() {
  session_.selectPattern(0, playing());
  grid_->setFocusColumn(0);
  selStart_ = 0;
  selCount_ = 1;
  keepColumnVisible(0);
  refreshStrip();
}

void MainWindow::toggleSequencerMode() {
  sequencerMode_ = !sequencerMode_;
  {
    std::lock_guard lock(session_.engineLock());
    session_.sequencer().setSequencerMode(sequencerMode_);
  }
  loopLed_->move(554, sequencerMode_ ? 230 : 213);
  grid_->update();
}

void MainWindow::setTempo(int tempo, bool songTempoToo) {
  std::lock_guard lock(session_.engineLock());
  Sequencer& seq = session_.sequencer();
  if (songTempoToo) session_.project().song.tempo = tempo;
  seq.setCurrentTempo(tempo);
  seq.updateTiming();
}

void MainWindow::tempoStep(int delta) {
  int tempo;
  {
    std::lock_guard lock(session_.engineLock());
    tempo = std::clamp(session_.sequencer().currentTempo() + delta, 30, 303);
  }
  setTempo(tempo, false);
  refreshStrip();
  session_.project().song.changed = true;
}

void MainWindow::tempoBoxChanged(const QString& text) {
  const TempoBoxAction a = TempoBoxChange(text.toStdString(), session_.project().song.tempo);
  switch (a.kind) {
    case TempoBoxAction::Ignore:
      return;
    case TempoBoxAction::SetText:
      tempoBox_->setText(qs(a.text));
      return;
    case TempoBoxAction::SetTempo:
      setTempo(a.tempo, true);
      refreshStrip();
      session_.project().song.changed = true;
      return;
  }
}

}  // namespace vortel::ui
