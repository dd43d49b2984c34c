// The main window: construction of its areas and menu, hints, keys and closing.
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <utility>

#include "ui/bank/LoopManager.h"
#include "ui/bank/PackageCommands.h"
#include "ui/common/ImageButton.h"
#include "ui/common/Pictures.h"
#include "ui/generators/GeneratorCommands.h"
#include "ui/settings/AboutWin.h"
#include "ui/main/Autosave.h"
#include "ui/main/SongGrid.h"
#include "ui/settings/TribeForm.h"
#include "ui/main/UndoController.h"
#include "ui/model/ProgramFolder.h"
#include "ui/plugins/PluginHost.h"
#include "ui/plugins/RenderCommands.h"
#include "ui/settings/DeviceWin.h"
#include "ui/settings/SettingsFile.h"
#include "ui/strip/ChannelStrip.h"
#include "ui/strip/MaxSongLength.h"

namespace vortel::ui {

using pictures::Button;

// patterns_ and player_ take session_ in their initialisers, which works because session_ is
// declared before both in the class.
MainWindow::MainWindow(MainEnvironment env, Animate& animate)
    : env_(std::move(env)),
      animate_(animate),
      patterns_(session_.project(), session_.engineLock()),
      presets_(std::make_unique<PresetStore>()),
      player_(std::make_unique<Player>(session_)),
      serviceTimer_(new QTimer(this)) {
  if (env_.programFolder.empty()) env_.programFolder = ProgramFolderPath();
  // Ensures the trailing '/' that later code relies on when it appends file names such as
  // "internal.dat" directly.
  if (env_.programFolder.back() != '/') env_.programFolder += '/';
  if (env_.settingsFile.isEmpty()) env_.settingsFile = SettingsLocation();

  setObjectName("main");
  setWindowTitle(ProductInfo::kCaption);
  // Only the minimise and close buttons are asked for; together with the fixed size set below, the
  // window cannot be resized.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  auto* client = new QWidget(this);
  client->setObjectName("client");
  // The client is fixed at 784 by 350: the strip area fills the top 100 pixels and the cover the
  // remaining 250.
  client->setFixedSize(784, 350);
  client->setAutoFillBackground(true);
  QPalette pal = client->palette();
  pal.setColor(QPalette::Window, colours::kBack);
  client->setPalette(pal);
  setCentralWidget(client);

  // The upper area: the channel strip stands here.
  auto* strip = new QLabel(client);
  strip->setObjectName("stripArea");
  strip->setGeometry(0, 0, 784, 100);
  strip->setPixmap(pictures::mainBackTop());

  auto* cover = new QLabel(client);
  cover->setObjectName("coverPanel");
  cover->setGeometry(0, 100, 784, 250);
  cover->setPixmap(pictures::mainBackBottom());
  // The lower area's controls are built on the cover before the channel strip is made, and the
  // strip is given both areas.
  buildLowerArea(cover);
  strip_ = new ChannelStrip(*this, strip, cover);
  buildMenu();
  installSampleWindows(*this);
  installGeneratorCommands(*this);
  DeviceWin* devices = installDeviceWin(*this);
  installPackageCommands(*this);
  installRenderCommands(*this);
  installPlugins(*this);
  // A plug-in or temp folder chosen in the settings: the plug-in table is read again.
  connect(devices, &DeviceWin::rescanPlugins, this, [this](const QString& pluginFolder, const QString&) {
    PluginHost::of(*this).scan(QFile::encodeName(pluginFolder).toStdString());
  });
  undo_ = new UndoController(*this);
  autosave_ = new Autosave(*this, env_.programFolder);
  installValueEditor(*this);
  // With SetFixedSize the window takes the client's fixed size and cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  installKeys();

  // The 25 ms service timer is only connected here, not started.
  serviceTimer_->setInterval(25);
  connect(serviceTimer_, &QTimer::timeout, this, &MainWindow::serviceAudio);

  sequencerMode_ = false;
  // Puts the grid, grip, selection and strip into their start state before firstActivation loads a
  // song; the strip refresh also writes the tempo box.
  afterSongReset();
}

MainWindow::~MainWindow() {
  // The timer stops first, so no serviceAudio tick runs while the player is stopping.
  serviceTimer_->stop();
  player_->stop();
}

void MainWindow::setHint(QWidget* w, const char* hint) {
  // hints_ keeps the text so setHintsEnabled can restore it after tooltips were switched off; a
  // second call for the same widget replaces it.
  hints_[w] = hint;
  w->setToolTip(hint);
}

void MainWindow::setHintsEnabled(bool on) {
  // Turning hints off clears only the tooltips, never hints_.
  for (auto& [w, hint] : hints_) w->setToolTip(on ? hint : QString());
}

void MainWindow::buildLowerArea(QWidget* cover) {
  // Coordinates here are relative to the cover; seqScroll_ is the 519-pixel viewport, and the
  // grid, its child, scrolls by moving to a negative x.
  seqScroll_ = new QWidget(cover);
  seqScroll_->setObjectName("seqScroll");
  seqScroll_->setGeometry(7, 195, 519, 25);
  grid_ = new SongGrid(seqScroll_);
  setHint(grid_, "Sequence patterns to a song in here...");
  // The callbacks read the live project and playingHighlight each time the grid calls them.
  grid_->setCellSource([this](int i) { return session_.project().patternUsed(i); },
                       [this] { return playingHighlight(); });
  connect(grid_, &SongGrid::selectionRead, this, &MainWindow::readSelection);
  connect(grid_, &SongGrid::mouseDown, this, &MainWindow::refreshPositionNumbers);
  // Moving the focus scrolls just far enough to keep the focused column in view.
  connect(grid_, &SongGrid::focusMoved, this, [this] { keepColumnVisible(grid_->focusColumn()); });
  connect(grid_, &SongGrid::wheelScrolled, this, &MainWindow::scrollGridBy);

  seqGrip_ = new QLabel(cover);
  seqGrip_->setObjectName("seqGrip");
  seqGrip_->setPixmap(pictures::grip());
  // This is the same place as kGripLeft and kGripTop in MainGrid.cpp; the event filter sends the
  // grip's mouse events to eventFilter below for dragging.
  seqGrip_->setGeometry(7, 175, 156, 9);
  seqGrip_->setCursor(Qt::SizeHorCursor);
  seqGrip_->installEventFilter(this);
  setHint(seqGrip_, "Drag to scroll through the sequence");

  auto numberLabel = [cover](const char* name, int x) {
    auto* l = new QLabel(cover);
    l->setObjectName(name);
    l->setGeometry(x, 228, 56, 16);
    l->setStyleSheet("color: rgb(201,248,199); font: bold 11px 'DejaVu Sans';");
    return l;
  };
  patternLabel_ = numberLabel("patternLabel", 66);
  songLengthLabel_ = numberLabel("songLengthLabel", 192);

  auto button = [cover](const char* name, Button face, int x, int y) {
    auto* b = new ImageButton(pictures::button(face, false), pictures::button(face, true), cover);
    b->setObjectName(name);
    b->move(x, y);
    return b;
  };
  // Play and stop share one place and stop starts hidden; spaceKey presses whichever of the two is
  // shown.
  playBtn_ = button("play_btn", Button::Play, 87, 59);
  stopBtn_ = button("stop_btn", Button::Stop, 87, 59);
  stopBtn_->hide();
  rewindBtn_ = button("rewind_btn", Button::Rewind, 86, 90);
  samplesBtn_ = button("samples_btn", Button::Samples, 86, 121);
  tempoMinBtn_ = button("tempominbtn", Button::TempoMinus, 79, 26);
  tempoPlusBtn_ = button("tempoplusbtn", Button::TempoPlus, 152, 26);
  setHint(tempoMinBtn_, "Tempo -10 BPM");
  setHint(tempoPlusBtn_, "Tempo +10 BPM");
  connect(playBtn_, &ImageButton::clicked, this, &MainWindow::playStop);
  connect(stopBtn_, &ImageButton::clicked, this, &MainWindow::playStop);
  connect(rewindBtn_, &ImageButton::clicked, this, &MainWindow::rewind);
  connect(tempoMinBtn_, &ImageButton::clicked, this, [this] { tempoStep(-10); });
  connect(tempoPlusBtn_, &ImageButton::clicked, this, [this] { tempoStep(10); });

  tempoBox_ = new QLineEdit("120", cover);
  tempoBox_->setObjectName("tempoBox");
  tempoBox_->setGeometry(108, 28, 40, 17);
  tempoBox_->setMaxLength(4);
  // The box accepts digits only, at most four of them, so its text is either empty or a number
  // from 0 to 9999.
  tempoBox_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), tempoBox_));
  tempoBox_->setAlignment(Qt::AlignCenter);
  tempoBox_->setStyleSheet(
      "QLineEdit { background: rgb(75,97,74); color: rgb(201,248,199); border: none;"
      " font: bold 12px 'DejaVu Sans'; selection-background-color: rgb(157,232,153);"
      " selection-color: rgb(22,36,22); }");
  // textChanged also fires when code calls setText, which is how refreshStrip's write reaches
  // tempoBoxChanged.
  connect(tempoBox_, &QLineEdit::textChanged, this, &MainWindow::tempoBoxChanged);

  loopBtn_ = button("loopBtn", Button::Loop, 545, 181);
  loopToggle_ = new ImageButton(pictures::loopToggle(), pictures::loopToggle(), cover);
  loopToggle_->setObjectName("loopToggle");
  loopToggle_->move(547, 210);
  loopLed_ = new QLabel(cover);
  loopLed_->setObjectName("loop_led");
  loopLed_->setPixmap(pictures::loopLed());
  loopLed_->setGeometry(554, 213, 18, 12);
  // The LED is transparent to the mouse so that clicks on it reach the controls beneath;
  // refreshStrip moves it between y 213 and 230.
  loopLed_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The casts give the initializer list a single element type.
  for (QWidget* w : {static_cast<QWidget*>(loopBtn_), static_cast<QWidget*>(loopToggle_)})
    setHint(w, "Toggle loop/sequencer playback");
  connect(loopBtn_, &ImageButton::clicked, this, &MainWindow::toggleSequencerMode);
  connect(loopToggle_, &ImageButton::clicked, this, &MainWindow::toggleSequencerMode);

  banner_ = new QLabel(cover);
  banner_->setObjectName("Banner");
  banner_->setGeometry(604, 20, 120, 120);
  banner_->setScaledContents(true);
  banner_->setAlignment(Qt::AlignCenter);
  auto* bannerBtn = new QPushButton(cover);  // a clear button over the banner opens the profile
  bannerBtn->setObjectName("bannerBtn");
  // Copying the banner's geometry keeps the button exactly over it; the label itself has no click
  // signal.
  bannerBtn->setGeometry(banner_->geometry());
  bannerBtn->setStyleSheet("background: transparent; border: none;");
  setHint(bannerBtn, "Personalize your Vortel");
  connect(bannerBtn, &QPushButton::clicked, this, [this] { TribeForm::edit(*this); });
}

QAction* MainWindow::addItem(QMenu* menu, const char* name, const char* text, const QKeySequence& key) {
  QAction* a = menu->addAction(text);
  a->setObjectName(name);
  // An empty key sequence, which is the default, leaves the action without a shortcut.
  if (!key.isEmpty()) a->setShortcut(key);
  return a;
}

void MainWindow::buildMenu() {
  QMenuBar* bar = menuBar();
  // Items whose windows arrive with later work stand in the menu, disabled; hidden items are
  // never shown.
  auto later = [](QAction* a) { a->setEnabled(false); };
  // Passing false for disable keeps an invisible action enabled, as is done for
  // RefreshGenerators1.
  auto hidden = [](QAction* a, bool disable = true) {
    a->setVisible(false);
    if (disable) a->setEnabled(false);
  };

  QMenu* file = bar->addMenu("&File");
  file->setObjectName("File1");
  connect(addItem(file, "NewSong1", "New song", QKeySequence("Ctrl+N")), &QAction::triggered, this, &MainWindow::newSong);
  connect(addItem(file, "OpenSong1", "Open song", QKeySequence("Ctrl+O")), &QAction::triggered, this,
          &MainWindow::openSong);
  connect(addItem(file, "SaveSong1", "Save song", QKeySequence("Ctrl+S")), &QAction::triggered, this,
          &MainWindow::saveSong);
  connect(addItem(file, "SaveAs1", "Save as ..."), &QAction::triggered, this, &MainWindow::saveSongAs);
  file->addSeparator();
  connect(addItem(file, "SongInfo1", "Song info..."), &QAction::triggered, this, &MainWindow::editSongInfo);
  file->addSeparator();
  addItem(file, "RenderPattern1", "Render pattern", QKeySequence("Ctrl+R"));
  addItem(file, "RenderSong1", "Render/export song", QKeySequence("Ctrl+E"));
  file->addSeparator();
  connect(addItem(file, "Quit1", "&Quit"), &QAction::triggered, this, &MainWindow::quit);

  QMenu* edit = bar->addMenu("&Edit");
  edit->setObjectName("Edit1");
  connect(addItem(edit, "CopyPatterns1", "Copy pattern(s)", QKeySequence("Ctrl+C")), &QAction::triggered, this,
          &MainWindow::copyPatterns);
  connect(addItem(edit, "Cut1", "Cut", QKeySequence("Ctrl+X")), &QAction::triggered, this, &MainWindow::cutPatterns);
  connect(addItem(edit, "Paste1", "Paste", QKeySequence("Ctrl+V")), &QAction::triggered, this,
          &MainWindow::pastePatterns);
  hidden(addItem(edit, "MaxSongLength1", "Max Song Length"));
  edit->addSeparator();
  connect(addItem(edit, "InsertPatterns1", "Insert pattern(s)", QKeySequence(Qt::Key_Insert)), &QAction::triggered,
          this, &MainWindow::insertPatterns);
  connect(addItem(edit, "DeletePatterns1", "Delete pattern(s)", QKeySequence(Qt::Key_Delete)), &QAction::triggered,
          this, &MainWindow::deletePatterns);
  connect(addItem(edit, "ClearPattern1", "Clear pattern"), &QAction::triggered, this, &MainWindow::clearPattern);

  QMenu* tools = bar->addMenu("&Tools");
  tools->setObjectName("Tools1");
  later(addItem(tools, "ImportPackage1", "Import sample package"));
  hidden(addItem(tools, "CreatePackage1", "Create sample package"));
  addItem(tools, "FindUnused1", "Find unused samples", QKeySequence("Ctrl+U"));
  QMenu* delay = tools->addMenu("Global Delay Mode");
  delay->setObjectName("GlobalDelayMode1");
  delayMeasure_ = addItem(delay, "AffectMeasure1", "Changes affect measure");
  delaySong_ = addItem(delay, "AffectSong1", "Changes affect entire song");
  for (QAction* a : {delayMeasure_, delaySong_}) {
    a->setCheckable(true);
    // Each action passes whether it is delaySong_; setGlobalDelay then sets both marks, so the
    // pair acts like radio items, and clicking the checked one checks it again.
    connect(a, &QAction::triggered, this, [this, a] { setGlobalDelay(a == delaySong_); });
  }
  tools->addSeparator();
  later(addItem(tools, "NewDrox1", "New DRoX pattern"));
  later(addItem(tools, "NewSwoon1", "New SWooN pattern"));
  hidden(addItem(tools, "BouncePattern1", "Bounce pattern", QKeySequence("Ctrl+B")));
  hidden(addItem(tools, "RefreshGenerators1", "Refresh DRoX / SWooN"), false);
  tools->addSeparator();
  later(addItem(tools, "System1", "System settings"));
  hidden(addItem(tools, "CreateInternalBank1", "Create Internal bank"));

  QMenu* smooth = bar->addMenu("&Smooth");
  smooth->setObjectName("Smooth1");
  animated_ = addItem(smooth, "AnimatedInterface1", "Animated Interface");
  animated_->setCheckable(true);
  connect(animated_, &QAction::triggered, this, [this] {
    // The setting is flipped here; refreshStrip then sets the check mark from it and enables the
    // speed menu only while animation is on.
    settings_.animatedUI = !settings_.animatedUI;
    refreshStrip();
  });
  speedMenu_ = smooth->addMenu("Animation Speed");
  speedMenu_->setObjectName("AnimationSpeed1");
  const char* speeds[] = {"Fast", "Rapid", "Quick", "Normal", "Sluggish"};
  for (int i = 0; i < 5; ++i) {
    speed_[i] = addItem(speedMenu_, speeds[i], speeds[i]);
    speed_[i]->setObjectName(QString(speeds[i]) + "1");
    speed_[i]->setCheckable(true);
    connect(speed_[i], &QAction::triggered, this, [this, i] {
      // Menu position i is stored as 1 to 5: "Normal" is i = 3 and is stored as 4, which
      // checkAnimationSpeed maps back to speed_[3].
      settings_.animSpeed = i + 1;
      checkAnimationSpeed();
    });
  }
  smooth->addSeparator();
  updatePlayback_ = addItem(smooth, "UpdateDuringPlayback1", "Update during playback");
  updatePlayback_->setCheckable(true);
  connect(updatePlayback_, &QAction::triggered, this, [this] {
    settings_.updatePlayback = !settings_.updatePlayback;
    // Qt has already toggled the mark; setting it from the setting keeps the mark and the setting
    // in step.
    updatePlayback_->setChecked(settings_.updatePlayback);
  });
  tooltips_ = addItem(smooth, "Tooltips1", "Tooltips");
  tooltips_->setCheckable(true);
  connect(tooltips_, &QAction::triggered, this, [this] {
    settings_.tooltips = !settings_.tooltips;
    tooltips_->setChecked(settings_.tooltips);
    setHintsEnabled(settings_.tooltips);
  });

  QMenu* about = bar->addMenu("&About");
  about->setObjectName("About1");
  connect(addItem(about, "AboutVortel1", "About Vortel"), &QAction::triggered, this, [this] { AboutWin::show(this); });
}

void MainWindow::checkAnimationSpeed() {
  for (QAction* a : speed_) a->setChecked(false);
  // A stored speed outside 1 to 5 leaves no item checked.
  if (settings_.animSpeed >= 1 && settings_.animSpeed <= 5) speed_[settings_.animSpeed - 1]->setChecked(true);
}

void MainWindow::setGlobalDelay(bool on) {
  settings_.globalDelay = on;
  // The two marks are set opposite, so exactly one mode shows as checked.
  delayMeasure_->setChecked(!on);
  delaySong_->setChecked(on);
}

// ---- Keys: Space presses the visible play or stop button and releases it on key-up, wherever
// ---- the focus is in this window (the tempo box included). While Space is held, further
// ---- presses are ignored, so holding it toggles once.

namespace {
/// Hands every key event of one window to `handle` before the focused widget sees it; `handle`
/// returns true for the events it takes.
class WindowKeys : public QObject {
 public:
  // The filter is parented to the window, so it is destroyed together with the window.
  WindowKeys(QWidget* window, std::function<bool(QKeyEvent*)> handle)
      : QObject(window), window_(window), handle_(std::move(handle)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only key presses and releases are handled; every other event passes on untouched.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Keys for other windows, such as dialogs, pass through; returning true keeps a taken key from
    // the focused widget, the tempo box included.
    return w && w->window() == window_ && handle_(static_cast<QKeyEvent*>(event));
  }

 private:
  QWidget* window_;
  std::function<bool(QKeyEvent*)> handle_;
};
}  // namespace

void MainWindow::installKeys() {
  qApp->installEventFilter(new WindowKeys(this, [this](QKeyEvent* e) { return spaceKey(e); }));
  // A key-up that went to another window (a dialog, a menu) never arrives here: a focus change
  // forgets the held key and the press it made.
  connect(qApp, &QApplication::focusChanged, this, &MainWindow::forgetHeldKey);
}

bool MainWindow::spaceKey(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space) return false;
  // Auto-repeat events are consumed without acting, so they never reach the focused widget either.
  if (event->isAutoRepeat()) return true;
  if (event->type() == QEvent::KeyPress) {
    if (keyHeld_) return true;
    keyHeld_ = true;
    // The button is chosen at press time and kept, so the release goes to the same button even if
    // the other one is visible by then.
    spaceButton_ = stopBtn_->isVisible() ? stopBtn_ : playBtn_;
    spaceButton_->press();
  } else {
    keyHeld_ = false;
    // exchange clears spaceButton_, so a release without a recorded press does nothing.
    if (ImageButton* b = std::exchange(spaceButton_, nullptr)) b->release();
  }
  return true;
}

void MainWindow::forgetHeldKey() {
  keyHeld_ = false;
  // cancelPress is used instead of release for a press whose key-up was lost.
  if (ImageButton* b = std::exchange(spaceButton_, nullptr)) b->cancelPress();
}

void MainWindow::changeEvent(QEvent* event) {
  // Losing activation is one more way the key-up can be missed.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) forgetHeldKey();
  QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // closing_ is set by quit after its own confirmation, so the close() that quit makes is not
  // asked about twice.
  if (!closing_ && !closeConfirmation()) {
    event->ignore();
    return;
  }
  closing_ = true;
  // Every accepted close stops playback before the event is accepted.
  stopPlayback();
  event->accept();
}

void MainWindow::quit() {
  if (!closeConfirmation()) return;
  closing_ = true;
  close();
}

// ---- The grip: dragging it scrolls the grid.

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only the grip is handled here; events for every other object go to the base class.
  if (watched != seqGrip_) return QMainWindow::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) break;
      // Global positions are used because the grip moves under the mouse, which would shift
      // widget-local coordinates during the drag.
      gripPressX_ = int(e->globalPosition().x());
      gripStartX_ = seqGrip_->x();
      return true;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      // gripPressX_ is -1 outside a drag and is set only by a left-button press on the grip.
      if (gripPressX_ < 0 || !(e->buttons() & Qt::LeftButton)) break;
      // The new x is the start plus the mouse travel: pressed at 300 with the grip at 7, a move to
      // 350 asks for 57, which scrollFromGrip clamps to the range 7 to 371.
      scrollFromGrip(gripStartX_ + int(e->globalPosition().x()) - gripPressX_);
      return true;
    }
    case QEvent::MouseButtonRelease:
      // A release of any button ends the drag.
      gripPressX_ = -1;
      return true;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace vortel::ui
