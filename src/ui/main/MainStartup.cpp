// The main window's first activation, its settings and the close confirmation.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <filesystem>

#include "ui/common/Animate.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Pictures.h"
#include "ui/main/Autosave.h"
#include "ui/main/IntroForm.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SongGrid.h"
#include "ui/main/SongInfo.h"
#include "ui/model/ProgramFolder.h"
#include "ui/settings/ChooseDir.h"
#include "ui/settings/SettingsFile.h"

namespace vortel::ui {

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }
bool isFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}
}  // namespace

void MainWindow::firstActivation(std::unique_ptr<IntroForm> intro) {
  if (!activationPending_) return;
  activationPending_ = false;
  sequencerMode_ = false;
  {
    std::lock_guard lock(session_.engineLock());
    session_.sequencer().setSequencerMode(false);
  }
  readSettings();
  milestone("settings");
  openOutput();
  milestone("output");
  connect(qApp, &QGuiApplication::applicationStateChanged, this, &MainWindow::applicationStateChanged);
  // The block buffer is the player's own.
  setGlobalDelay(settings_.globalDelay);
  {
    TSong& song = session_.project().song;
    song.delayStepsLeft = 3;
    song.delayStepsRight = 4;
    song.delayFeedback = 0.4;
  }
  session_.newSong(owner());
  loadPresets();
  milestone("song and presets");
  askForTempFolder();
  // The delay lines and the SemitoneTable are the sequencer's own; the sound bank fills the slots.
  loadBank();
  milestone("sound bank");
  {
    std::lock_guard lock(session_.engineLock());
    session_.sequencer().resetFilters();
  }
  afterSongReset();
  checkAnimationSpeed();

  showSplash(std::move(intro));

  tooltips_->setChecked(settings_.tooltips);
  updatePlayback_->setChecked(settings_.updatePlayback);
  setHintsEnabled(settings_.tooltips);
  showBanner();
  milestone("shown");
  if (!autosave_->offerRecovery() && !env_.arguments.isEmpty()) openSongFile(env_.arguments.first());
}

Project::Owner MainWindow::owner() const {
  // The profile is kept as UTF-8; song texts are one byte per character.
  return {toSongText(qs(settings_.userName), SongInfo::kAuthorChars),
          toSongText(qs(settings_.tribeName), SongInfo::kTribeChars),
          toSongText(qs(settings_.tribeURL), SongInfo::kUrlChars)};
}

void MainWindow::readSettings() {
  SeedProgramFolder(env_.programFolder, env_.dataFolder);
  settingsFile_ = std::make_unique<SettingsFile>(env_.settingsFile);
  settings_ = settingsFile_->read();
  tempFolderMissing_ = ApplyPathRules(settings_, env_.programFolder, isFolder);
  NormaliseOutputDevice(settings_);
}

void MainWindow::writeSettings() {
  if (!settingsFile_) return;
  settings_.deviceType = DeviceTypeOf(OutputTypeOf(settings_.deviceType));
  settingsFile_->write(settings_);
  settingsFile_.reset();
}

bool MainWindow::closeConfirmation() {
  // Cancel, or a save that was cancelled or failed, keeps the program running.
  if (!confirmDiscard()) return false;
  writeSettings();
  autosave_->removeCopy();
  return true;
}

void MainWindow::openOutput() {
  const OutputType type = OutputTypeOf(settings_.deviceType);
  player_->setOutput(nullptr);
  output_ = env_.makeOutput ? env_.makeOutput(type) : nullptr;
  player_->setOutput(output_.get());
  if (!output_) return;
  std::string message;
  retryOutput(player_->openOutput(DeviceListPosition(type, settings_.outputDevice),
                                  OutputBlockBytes(settings_.bufferSize), message),
              message);
}

void MainWindow::retryOutput(AudioDevice::OpenResult result, std::string& message) {
  // A device that is busy, missing or failing gets the same question; Ignore leaves the output
  // closed (Play then says so) until the next activation or settings change tries again.
  while (result != AudioDevice::OpenResult::Opened &&
         Dialogs::retryIgnore(this, qs(message)) == Dialogs::Answer::Retry)
    result = player_->reopenOutput(message);
}

void MainWindow::applicationStateChanged(Qt::ApplicationState state) {
  if (state == Qt::ApplicationActive) {
    // Only a return to the program tries again: the first activation follows the start-up's
    // own open, whose question was just answered.
    if (!wasInactive_) return;
    wasInactive_ = false;
    if (reopenOutput_) {  // the device failed while playing: start again with a new output
      reopenOutput_ = false;
      openOutput();
      return;
    }
    std::string message;
    retryOutput(player_->applicationActivated(message), message);
  } else if (state == Qt::ApplicationInactive) {
    wasInactive_ = true;
    player_->applicationDeactivated();
  }
}

void MainWindow::loadPresets() {
  const std::string& folder = env_.programFolder;
  PresetStore& p = *presets_;
  for (const Status& st : {LoadPresets(folder, p.variator), LoadPresets(folder, p.gateMask),
                           LoadPresets(folder, p.distortion), LoadPresets(folder, p.scratch)})
    if (st.hasMessage()) Dialogs::tell(this, qs(st.message));
}

void MainWindow::askForTempFolder() {
  if (!tempFolderMissing_) return;
  if (Dialogs::ask(this, kTempFolderQuestion) == Dialogs::Answer::Yes) {
    tempFolderMissing_ = false;
    settings_.tempPath = ChooseDir::choose(qs(env_.programFolder), this).toStdString();
  } else {
    Dialogs::tell(this, kTempFolderLater);
  }
}

void MainWindow::loadBank() {
  // The program folder's bank; on a first start without one, the shipped bank; a bank that is
  // missing altogether is reported and created empty in the program folder.
  std::string path = env_.programFolder + "internal.dat";
  if (!std::filesystem::exists(path) && !env_.dataFolder.empty() &&
      std::filesystem::exists(env_.dataFolder + "/internal.dat"))
    path = env_.dataFolder + "/internal.dat";
  const Status st = session_.loadBank(path);
  if (st.hasMessage()) Dialogs::tell(this, qs(st.message));
}

void MainWindow::showSplash(std::unique_ptr<IntroForm> intro) {
  milestone("splash");
  if (intro) {
    intro->placeAboveScreen();
    Dialogs::exec(intro.get());
    animate_.cancelMoves(intro.get());
    intro.reset();
  }
  milestone("splash closed");
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize size = sizeHint();
    move(screen->geometry().center() - QPoint(size.width() / 2, size.height() / 2));
  }
  show();
  activateWindow();
  grid_->setFocus();
}

void MainWindow::showBanner() {
  if (settings_.bannerImg.empty()) {
    banner_->setPixmap(pictures::banner());
    return;
  }
  const QString file = qs(settings_.bannerImg);
  if (!QFileInfo::exists(file)) return;
  QPixmap picture;
  if (picture.load(file)) banner_->setPixmap(picture);
}

}  // namespace vortel::ui
