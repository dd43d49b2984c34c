#pragma once
// The main window (`main`): owns the session (song, slots, generator tables, sequencer), the
// settings, the output and the transport, the preset lists and the editing state for the whole
// run. Its lower area arranges the song: the song grid with its grip and position numbers, the
// transport, the tempo box and the loop/sequencer switch; the main menu holds the file, edit and
// display commands. The upper area is where the channel strip stands.
//
// Thread: UI. Song and sequencer state is written under the session's engine lock, never held
// across a dialog, a file operation or an allocation.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "audio/AudioOutput.h"
#include "audio/Player.h"
#include "core/session/PatternCommands.h"
#include "core/session/Session.h"
#include "ui/model/Settings.h"
#include "ui/presets/PresetFiles.h"

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;

namespace vortel::ui {

class Animate;
class Autosave;
class UndoController;
class ChannelStrip;
class ImageButton;
class IntroForm;
class SettingsFile;
class SongGrid;

/// What the main window takes from the outside world; tests replace the parts they need.
struct MainEnvironment {
  /// Makes the output of a type (null: no output, playback reports that no device is open).
  std::function<std::unique_ptr<AudioOutput>(OutputType)> makeOutput;
  QString settingsFile;       ///< empty: SettingsLocation()
  std::string programFolder;  ///< ending in '/'; empty: ProgramFolderPath()
  std::string dataFolder;     ///< the shipped data that seeds a new program folder
  QStringList arguments;      ///< the command line after the program's name
  /// Start-up stages as they are reached, for timing: "windows" (created), "settings",
  /// "output", "song and presets", "sound bank", "splash" (about to show), "splash closed",
  /// "shown" (the idle main window; a command-line song opens after it).
  std::function<void(const char* stage)> milestone;
};

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow(MainEnvironment env, Animate& animate);
  ~MainWindow() override;

  /// The first activation: settings, output, song, presets, temp folder, sound bank, editing
  /// state, the splash (which ends with the window shown), hints, banner and the song named on
  /// the command line. Runs once; later calls do nothing.
  void firstActivation(std::unique_ptr<IntroForm> intro);

  // ---- File menu.
  void newSong();
  void openSong();
  /// Opens `path` as "Open song" does after its dialog (also the command line's song).
  void openSongFile(const QString& path);
  /// Writes the song to its file, or asks for one first. False when nothing was written.
  bool saveSong();
  bool saveSongAs();
  void editSongInfo();
  void quit();
  /// Asks about unsaved changes; writes the settings when closing is allowed.
  bool closeConfirmation();

  // ---- Edit menu.
  void copyPatterns();
  void cutPatterns();
  void pastePatterns();
  void insertPatterns();
  void deletePatterns();
  void clearPattern();

  // ---- Transport.
  void playStop();
  void rewind();
  void toggleSequencerMode();
  void tempoStep(int delta);

  /// Makes the output of the settings' type and opens it with the settings' device and buffer;
  /// a device that cannot be had gets the Retry/Ignore question. Only while nothing plays.
  void openOutput();

  /// Shows the banner picture: the built-in one, or the file named in the settings when it exists.
  void showBanner();

  // ---- State, for the program and its tests.
  Session& session() { return session_; }
  Player& player() { return *player_; }
  AudioOutput* output() { return output_.get(); }
  Settings& settings() { return settings_; }
  const PresetStore& presets() const { return *presets_; }
  PresetStore& presets() { return *presets_; }
  PatternCommands& patterns() { return patterns_; }
  SongGrid& grid() { return *grid_; }
  bool playing() const;
  bool sequencerMode() const { return sequencerMode_; }
  bool tempFolderMissing() const { return tempFolderMissing_; }
  const std::string& programFolder() const { return env_.programFolder; }
  Animate& animate() { return animate_; }
  ChannelStrip& strip() { return *strip_; }
  /// The pattern the grid highlights as heard (playing in sequencer mode), else -1.
  int playingHighlight() const;
  /// After an edit of the song: grid, position numbers and strip.
  void afterEdit();
  /// A control's hint, shown while "Tooltips" is on.
  void setHint(QWidget* w, const char* hint);

  static constexpr const char* kSaveQuestion = "Changes were made to your project,\r\nDo you want to save those first ?";
  static constexpr const char* kDeleteQuestion = "Delete these measure(s) ?";
  static constexpr const char* kTempFolderQuestion =
      "Your temp-folder seems to be renamed/deleted. Do you want to select a new folder now ?";
  static constexpr const char* kTempFolderLater =
      "You may specify a new temp-folder any time using \"system settings\" in the \"tools\" menu.";
  /// Texts of our own; %1 is the file.
  static inline const QString kNotASongMessage = "This file is not a Vortel song:\r\n%1\r\nNothing was loaded.";
  static inline const QString kReplaceQuestion = "%1 already exists.\r\nDo you want to replace it ?";
  static inline const QString kReadOnlyQuestion = "%1 is read-only.\r\nDo you want to replace it anyway ?";

 Q_SIGNALS:
  /// During playback in sequencer mode: the device has reached the start of `pattern`.
  void heardPatternChanged(int pattern);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Construction (MainWindow.cpp).
  void buildLowerArea(QWidget* cover);
  void buildMenu();
  QAction* addItem(QMenu* menu, const char* name, const char* text, const QKeySequence& key = {});
  void setHintsEnabled(bool on);
  // Keys (MainWindow.cpp).
  void installKeys();
  bool spaceKey(QKeyEvent* event);
  void forgetHeldKey();

  // Start-up and settings (MainStartup.cpp).
  void readSettings();
  void writeSettings();
  void retryOutput(AudioDevice::OpenResult result, std::string& message);
  void applicationStateChanged(Qt::ApplicationState state);
  void loadPresets();
  void askForTempFolder();
  void loadBank();
  void showSplash(std::unique_ptr<IntroForm> intro);
  void milestone(const char* stage) {
    if (env_.milestone) env_.milestone(stage);
  }
  Project::Owner owner() const;

  // Song grid and views (MainGrid.cpp).
  void readSelection();
  void afterSongReset();
  void refreshStrip();
  void refreshPositionNumbers();
  void placeGripFromGrid();
  void scrollFromGrip(int gripX);
  void keepColumnVisible(int column);
  void scrollGridBy(int columns);
  /// Puts the grid's left edge at `left` (held so that the strip stays covered) and the grip
  /// to match.
  void moveGrid(int left);

  // Transport (MainCommands.cpp).
  void startPlayback();
  void stopPlayback();
  void serviceAudio();
  long long heardFrame() const;
  void tempoBoxChanged(const QString& text);
  void setTempo(int tempo, bool songTempoToo);
  /// Asks about unsaved changes: false when the user cancels, or a save asked for was cancelled
  /// or failed.
  bool confirmDiscard();
  /// Writes the song to `path`, asking first before a read-only file (or, `askIfExists`, any
  /// existing file) is replaced. False when nothing was written.
  bool writeSong(const QString& path, bool askIfExists);
  void tellDropped(const PatternEditResult& r);

  void checkAnimationSpeed();
  void setGlobalDelay(bool on);

  MainEnvironment env_;
  Animate& animate_;
  Session session_;
  PatternCommands patterns_;
  Settings settings_;
  std::unique_ptr<SettingsFile> settingsFile_;
  std::unique_ptr<PresetStore> presets_;
  std::unique_ptr<AudioOutput> output_;
  std::unique_ptr<Player> player_;
  UndoController* undo_ = nullptr;
  Autosave* autosave_ = nullptr;

  bool activationPending_ = true;
  bool tempFolderMissing_ = false;
  bool sequencerMode_ = false;
  bool keyHeld_ = false;  ///< Space is down: its further presses are ignored
  bool closing_ = false;
  int selStart_ = 0, selCount_ = 1;
  /// After a damaged song was partly loaded: where Save as starts (the song has no name then).
  QString partialLoadFolder_;
  ImageButton* spaceButton_ = nullptr;  ///< the button Space pressed, released on key-up

  // Playback read-outs: events wait until the device has played up to their frame.
  QTimer* serviceTimer_;
  std::deque<SequencerEvent> heardEvents_;
  uint64_t playStartFrames_ = 0;
  int heardPattern_ = 0;
  QElapsedTimer playedOut_;  ///< since the device took the song's last frame
  /// The device failed while playing (e.g. the sound server went away): the next Play opens it
  /// again.
  bool reopenOutput_ = false;
  bool wasInactive_ = false;  // the program lost the focus since the output was last tried

  // Controls.
  SongGrid* grid_ = nullptr;
  ChannelStrip* strip_ = nullptr;
  QWidget* seqScroll_ = nullptr;
  QLabel* seqGrip_ = nullptr;
  int gripPressX_ = -1, gripStartX_ = 7;
  QLabel* patternLabel_ = nullptr;
  QLabel* songLengthLabel_ = nullptr;
  ImageButton* playBtn_ = nullptr;
  ImageButton* stopBtn_ = nullptr;
  ImageButton* rewindBtn_ = nullptr;
  ImageButton* samplesBtn_ = nullptr;
  ImageButton* tempoMinBtn_ = nullptr;
  ImageButton* tempoPlusBtn_ = nullptr;
  QLineEdit* tempoBox_ = nullptr;
  ImageButton* loopBtn_ = nullptr;
  ImageButton* loopToggle_ = nullptr;
  QLabel* loopLed_ = nullptr;
  QLabel* banner_ = nullptr;
  std::map<QWidget*, QString> hints_;

  // Menu items whose check marks follow the settings.
  QAction* delayMeasure_ = nullptr;
  QAction* delaySong_ = nullptr;
  QAction* animated_ = nullptr;
  QMenu* speedMenu_ = nullptr;
  QAction* speed_[5] = {};
  QAction* updatePlayback_ = nullptr;
  QAction* tooltips_ = nullptr;
};

}  // namespace vortel::ui
