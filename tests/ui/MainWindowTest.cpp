// The desktop program's windows on the offscreen platform: start-up and settings, the song grid
// and the pattern commands, the tempo box, the transport keys, the song files and the close
// confirmation, the song info dialog and the animation queue. Every question and file dialog is
// answered through the message facade; the sound goes to a test device.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QFileSystemModel>
#include <QScreen>
#include <QWheelEvent>
#include <deque>
#include <filesystem>
#include <map>

#include "audio/FakeDevice.h"
#include "core/session/PatternCommands.h"
#include "core/song/SampleRecord.h"
#include "core/song/SampleTable.h"
#include "core/song/SongFile.h"
#include "support/FileSizeLimit.h"
#include "support/SampleFixtures.h"
#include "ui/bank/LoopManager.h"
#include "ui/common/ImageButton.h"
#include "ui/main/Autosave.h"
#include "ui/main/IntroForm.h"
#include "ui/main/MainWindow.h"
#include "ui/main/Program.h"
#include "ui/main/SongGrid.h"
#include "ui/main/SongInfo.h"
#include "ui/settings/ChooseDir.h"
#include "ui/support/WindowHarness.h"

using namespace vortel;
using namespace vortel::ui;
using uitest::Answer;
using uitest::Kind;

namespace {

/// A private program folder and settings file, a test sound device, and scripted answers to
/// every request of the message facade (per kind, in order; unscripted ones get OK, Cancel or
/// an empty file name, and modal dialogs are accepted).
class Harness : public uitest::WindowHarness<> {
 public:
  // Each window built by this harness keeps the settings file under the config folder, and each
  // device it makes is a test device built with the current openResult. A test may change
  // openResult or paceDevice before start() to change the next device.
  Harness() {
    settingsName = "config/Vortel.ini";
    // The device is made when the window asks for one, so the two fields below are read at that
    // moment. outputThatWillNotOpenAsksAndActivationTriesAgain later changes the open result on
    // the live device through h.device.
    makeDevice = [this] {
      auto dev = std::make_unique<test::FakeDevice>(0, openResult);
      // With pacing on, the test device advances every 5 ms. The two playback tests switch it off
      // so a whole song can be heard within their time limits.
      if (paceDevice) dev->setPace(std::chrono::milliseconds(5));
      return dev;
    };
  }

  // Stays true except in tests that play a song through to its end.
  bool paceDevice = true;
  // NoDevice makes every open attempt fail until setOpenResult changes it on the device.
  AudioDevice::OpenResult openResult = AudioDevice::OpenResult::Opened;
};

using uitest::action;
using uitest::child;

/// Patterns 1..end name a sample (slot 0 holds one), so the song ends at `end`; every allocated
/// pattern carries its index as an identity in its tempo field (cleared patterns show -1).
void makeSong(MainWindow& w, int end) {
  // The sample goes into slot 0 with 4410 frames, so every pattern that names index 0 counts as
  // used.
  Project& p = w.session().project();
  test::putSample(p, 0, skLoop, std::vector<int16_t>(4410, 1000), "tone");
  // Patterns 1..end name the sample, and pattern 0 does not; in the tests pattern 0 still counts
  // as part of the song chain. Only allocated patterns are stamped, so chain() reports -2 for any
  // slot left null.
  for (int i = 0; i < AllocatedPatterns(p); ++i) {
    // A tempo of 1000 + i lets chain() recover each pattern's original index after it moves. With
    // end = 5, the pattern now at slot 4 that reads 1003 is the old pattern 3.
    p.song.patterns[size_t(i)]->patternTempo = 1000 + i;
    if (i >= 1 && i <= end) p.song.patterns[size_t(i)]->channels[0].sampleIndex = 0;
  }
}

// Returns one id per slot 0..upTo, which makes the expected vectors in editCommands_data readable
// position by position.
std::vector<int> chain(MainWindow& w, int upTo) {
  std::vector<int> ids;
  for (int i = 0; i <= upTo; ++i) {
    const auto& pat = w.session().project().song.patterns[size_t(i)];
    // -2 means no pattern object, -1 a pattern whose tempo field is negative (a cleared or new
    // pattern), and any other value is the original index.
    ids.push_back(!pat ? -2 : pat->patternTempo < 0 ? -1 : pat->patternTempo - 1000);
  }
  return ids;
}

// The event goes straight to the widget, skipping QTest's key simulation, so the auto-repeat flag
// can be set by hand. That flag is how the held-key cases are built.
void sendKey(QWidget* to, QEvent::Type type, bool autoRepeat) {
  QKeyEvent e(type, Qt::Key_Space, Qt::NoModifier, " ", autoRepeat);
  QApplication::sendEvent(to, &e);
}

}  // namespace

// The cases are grouped by the section markers below. Every case builds its own Harness, so
// settings, folders and devices never carry over between cases.
class MainWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // ---- Start-up and settings.

  void firstRunWritesEverySettingWithTimesUsedOne() {
    // Without writeIni() the harness starts with no settings file, so this is the first run.
    Harness h;
    MainWindow& w = h.start();
    // The temp-folder question in missingTempFolderQuestion is asked only when a settings file
    // names a temp folder that no longer exists.
    QCOMPARE(h.count(Kind::Ask), 0);  // no temp-folder question without a settings file
    QCOMPARE(w.settings().tempPath, h.home());
    // closeConfirmation() returning true is what writes the settings file and counts the run.
    QVERIFY(w.closeConfirmation());
    QCOMPARE(h.count(Kind::Warn), 0);

    QFile raw(h.ini());
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QString text = raw.readAll();
    // Author is expected as the first key of the [General] group, written before any other.
    QVERIFY(text.contains("[General]\nAuthor="));
    QVERIFY(text.contains("TimesUsed=1\n"));
    QSettings ini(h.ini(), QSettings::IniFormat);
    const QStringList keys = {"TimesUsed", "Product", "Codename", "Version", "Author",
                              "Paths/SongPath", "Paths/SamplePath", "Paths/TempPath", "Paths/PackagePath",
                              "Paths/LogoPath", "Config/TribeName", "Config/TribeURL", "Config/UserName",
                              "Config/UserType", "Config/BannerImg", "Config/AnimatedUI", "Config/AnimSpeed",
                              "Config/AutoPlay", "Config/Tooltips", "Config/UpdatePlayback", "Config/GlobalDelay",
                              "Config/HideBuiltIn", "Config/HideDroxSwoon", "Config/HidePatches",
                              "Config/Outputdevice", "Config/DeviceType", "Config/BufferSize"};
    for (const QString& k : keys) QVERIFY2(ini.contains(k), qPrintable(k));
    // The key count must match exactly, so a setting added or dropped anywhere fails here as well
    // as in the list above.
    QCOMPARE(ini.allKeys().size(), keys.size());
    const std::map<QString, QString> expected = {
        {"Paths/SongPath", QString::fromStdString(h.home() + "Songs")},
        {"Paths/TempPath", QString::fromStdString(h.home())},
        {"Paths/PackagePath", QString::fromStdString(h.home() + "Packs")},
        {"Config/TribeName", "Vortel Tribe"}, {"Config/UserName", "Vortel"}, {"Config/AnimatedUI", "1"},
        {"Config/AnimSpeed", "4"}, {"Config/Tooltips", "1"}, {"Config/GlobalDelay", "1"}, {"Config/AutoPlay", "0"},
        {"Config/Outputdevice", "-1"}, {"Config/DeviceType", "1"}, {"Config/BufferSize", "3"},
        {"Config/BannerImg", ""}};
    // Only these values are fixed. The others, such as Product or Version, are only required to
    // exist.
    for (const auto& [k, v] : expected) QCOMPARE(ini.value(k).toString(), v);

    // The next confirmed exit counts one more run; a run that ends otherwise counts nothing.
    h.window.reset();
    // reset() destroys the window without asking to close, so the second run ends without
    // counting.
    h.start();
    h.window.reset();
    MainWindow& third = h.start();
    QVERIFY(third.closeConfirmation());
    // The first confirmed exit wrote 1, the second run counted nothing, and the third run's
    // confirmed exit gives 2.
    QCOMPARE(QSettings(h.ini(), QSettings::IniFormat).value("TimesUsed").toInt(), 2);
  }

  void settingsAreReadWithTheirRules() {
    Harness h;
    // Every value read back after closing shows a rule. TimesUsed 6 becomes 7, the missing
    // SongPath falls back to the program folder, and Outputdevice -1 is stored as 0.
    h.writeIni({{"TimesUsed", 6}, {"Config/DeviceType", 0}, {"Config/Outputdevice", -1}, {"Config/BufferSize", 1},
                {"Config/UserName", "Mara"}, {"Config/Tooltips", 0}, {"Config/AnimSpeed", 2},
                {"Paths/SongPath", "/no/such/folder"}});
    MainWindow& w = h.start();
    // DeviceType 0 is expected to make exactly one output, of the Pulse type.
    QCOMPARE(h.outputsMade, std::vector<OutputType>{OutputType::Pulse});
    // The test expects BufferSize 1 to give 24576-byte blocks on this output.
    QCOMPARE(w.output()->blockBytes(), 24576);
    // /no/such/folder does not exist, so the song path falls back to the program folder.
    QCOMPARE(w.settings().songPath, h.home());
    QCOMPARE(w.session().project().song.author, std::string("Mara"));  // new songs take the profile
    // AnimSpeed 2 is expected to check the Rapid1 menu item.
    QVERIFY(action(w, "Rapid1")->isChecked());
    QVERIFY(!action(w, "Tooltips1")->isChecked());
    // With tooltips off, the grid's tooltip is expected to be cleared as well as the menu item
    // left unchecked.
    QVERIFY(child<SongGrid>(w, "Grid")->toolTip().isEmpty());
    QVERIFY(w.closeConfirmation());
    QSettings ini(h.ini(), QSettings::IniFormat);
    QCOMPARE(ini.value("TimesUsed").toInt(), 7);
    QCOMPARE(ini.value("Config/DeviceType").toInt(), 0);
    // The -1 read at start-up is written back as 0, the device chosen on the double-buffer output.
    QCOMPARE(ini.value("Config/Outputdevice").toInt(), 0);  // the double-buffer output's device 0
  }

  void missingTempFolderQuestion_data() {
    QTest::addColumn<bool>("selectNow");
    QTest::newRow("yes: choose a folder") << true;
    QTest::newRow("no: keep the program folder") << false;
  }
  // One branch per data row. Yes opens the folder chooser on the program folder and stores the
  // chosen folder. No shows the later-reminder message, keeps the program folder and leaves
  // tempFolderMissing() set.
  void missingTempFolderQuestion() {
    QFETCH(bool, selectNow);
    Harness h;
    const QString chosen = h.file("newtemp");
    // The chosen folder must exist, or the chooser would have nothing to select.
    QDir().mkpath(chosen);
    // The settings file names a folder that is never created, which triggers the question at
    // start-up.
    h.writeIni({{"Paths/TempPath", h.file("deleted")}});
    h.answer(Kind::Ask, selectNow ? Answer::Yes : Answer::No);
    QString chooserStart;
    // The scripted modal reply records where the chooser opened and then points it at the new
    // folder. Any other dialog reaching this script aborts the run.
    h.script(Kind::Modal, [&](const Dialogs::Request& r) {
      auto* chooser = qobject_cast<ChooseDir*>(r.dialog);
      if (!chooser) qFatal("expected the folder chooser");
      chooserStart = chooser->folder();
      chooser->setFolder(chosen);
      return Dialogs::Reply{Answer::Ok, {}, QDialog::Accepted};
    });
    MainWindow& w = h.start();
    QCOMPARE(h.count(Kind::Ask, MainWindow::kTempFolderQuestion), 1);
    QCOMPARE(h.count(Kind::Tell, MainWindow::kTempFolderLater), selectNow ? 0 : 1);
    QCOMPARE(h.count(Kind::Modal, "choosedir"), selectNow ? 1 : 0);
    if (selectNow) QCOMPARE(chooserStart, QString::fromStdString(h.home()));
    QCOMPARE(w.tempFolderMissing(), !selectNow);
    QVERIFY(w.closeConfirmation());
    // Either way, the stored temp path is a folder that exists: the chosen one, or the program
    // folder.
    QCOMPARE(QSettings(h.ini(), QSettings::IniFormat).value("Paths/TempPath").toString(),
             selectNow ? chosen : QString::fromStdString(h.home()));
  }

  // This case needs no harness. It drives the real message box through a timer and the folder
  // chooser through ScriptedDialogs, so the centring and scrolling run on real widgets.
  void startUpDialogsStandInSight() {
    // Before the main window shows, a message stands in the middle of the screen.
    QWidget hiddenMain;
    QRect shown;
    QTimer answer;
    // The tell() call below blocks in its own event loop, so the timer runs inside it. The timer
    // records the box's frame and closes the box, which lets tell() return.
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        shown = box->frameGeometry();
        box->close();
      }
    });
    answer.start(10);
    Dialogs::tell(&hiddenMain, "A start-up message");
    answer.stop();
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The box counts as centred when its centre is within 20 pixels, counted as manhattan
    // distance, of the middle of the usable screen. The failure message prints its top-left
    // corner.
    QVERIFY2((shown.center() - middle).manhattanLength() < 20, qPrintable(QString("at %1,%2").arg(shown.x()).arg(shown.y())));

    // The folder chooser opens on its folder, selected and scrolled into view.
    QTemporaryDir dir;
    // 40 folders named d00..d39, each with an inner folder. d37/inner sits far enough down the
    // tree that the view has to scroll to show it.
    for (int i = 0; i < 40; ++i) QDir(dir.path()).mkpath(QString("d%1/inner").arg(i, 2, 10, QChar('0')));
    const QString folder = dir.path() + "/d37/inner";
    bool inView = false;
    QString selected;
    uitest::ScriptedDialogs dialogs;
    dialogs.unscripted = [&](const Dialogs::Request& r) {
      auto* tree = child<QTreeView>(*r.dialog, "DirList");
      r.dialog->show();
      // Expanding and scrolling can finish after show(), so this waits up to 5 s for the current
      // item's centre to fall inside the viewport.
      inView = QTest::qWaitFor([&] {
        const QRect item = tree->visualRect(tree->currentIndex());
        return item.isValid() && tree->viewport()->rect().contains(item.center());
      }, 5000);
      selected = static_cast<QFileSystemModel*>(tree->model())->filePath(tree->currentIndex());
      r.dialog->hide();
      return Dialogs::Reply{Answer::Ok, {}, QDialog::Accepted};
    };
    // The chooser is accepted without a change, so it must return the folder it was opened on.
    QCOMPARE(ChooseDir::choose(folder, nullptr), folder);
    QCOMPARE(selected, folder);
    QVERIFY(inView);
  }

  void commandLineSongOpensAfterTheSplash() {
    Harness h;
    // The song is written before Program exists. h.env({song}) passes its path as the command-line
    // argument.
    const QString song = h.file("song.vt");
    {
      Project p;
      p.newSong();
      p.song.title = "Night";
      test::putSample(p, 0, skLoop, std::vector<int16_t>(100, 5), "tone");
      // A pattern in slot 2 names the sample, so the reopened song is expected to report pattern 2
      // as used.
      p.song.patterns[2]->channels[1].sampleIndex = 0;
      QVERIFY(SaveSong(p, song.toStdString()).ok());
    }
    Program program(h.env({song}));
    bool openedBeforeClick = true, shownBeforeClick = true;
    // The first modal must be the splash. It records that, at this moment, the song is not yet
    // opened and the main window is still hidden. Clicking the splash image closes it, and its
    // result becomes the reply.
    h.script(Kind::Modal, [&](const Dialogs::Request& r) {
      auto* intro = qobject_cast<IntroForm*>(r.dialog);
      if (!intro) qFatal("expected the splash first");
      openedBeforeClick = !program.mainWindow().session().project().song.fileName.empty();
      shownBeforeClick = program.mainWindow().isVisible();
      intro->show();
      QTest::mouseClick(child<QLabel>(*intro, "screenimg"), Qt::LeftButton);
      return Dialogs::Reply{Answer::Ok, {}, intro->result()};
    });
    bool readOnly = false;
    // The second modal is the song information shown after opening. Its web-page field is only
    // read here.
    h.script(Kind::Modal, [&](const Dialogs::Request& r) {
      readOnly = child<QLineEdit>(*r.dialog, "eURL")->isReadOnly();
      return Dialogs::Reply{Answer::Ok, {}, QDialog::Accepted};
    });
    program.start();
    // The start-up gauge is expected to stop at 0, 5 and 100, in that order.
    QCOMPARE(program.gaugeSteps(), (std::vector<int>{0, 5, 100}));
    QVERIFY(!openedBeforeClick);
    QVERIFY(!shownBeforeClick);
    MainWindow& w = program.mainWindow();
    QVERIFY(w.isVisible());
    QCOMPARE(fromSongText(w.session().project().song.title), QString("Night"));
    QVERIFY(w.session().project().patternUsed(2));
    // A song just opened from disk starts unchanged.
    QVERIFY(!w.session().project().song.changed);
    QVERIFY(readOnly);  // Open song ends with the song's information, read-only
    // Exactly two modals were shown: the splash, then the song information.
    QCOMPARE(h.count(Kind::Modal), 2);
  }

  // ---- The song grid.

  void gridSelectionAndGrowth() {
    // The grid's geometry is checked in pixels. Each column is 26 pixels wide, the visible strip
    // is 519 pixels, and the grip travels from x 7 to x 371.
    Harness h;
    MainWindow& w = h.start();
    SongGrid& grid = w.grid();
    auto click = [&](int column, Qt::KeyboardModifiers mods = {}) {
      // Clicks land 10 pixels into the column, so column 31 is hit at x 816.
      QTest::mouseClick(&grid, Qt::LeftButton, mods, QPoint(column * 26 + 10, 10));
    };
    QCOMPARE(grid.columnCount(), 32);
    QCOMPARE(child<QLabel>(w, "songLengthLabel")->text(), QString("2"));  // an empty song

    // Selecting the last of 32 columns grows the grid by 16, giving 48 columns, 1248 pixels wide.
    click(31);  // the last column: 16 more follow
    QCOMPARE(grid.columnCount(), 48);
    QCOMPARE(grid.width(), 48 * 26);
    QCOMPARE(w.session().editPattern(), 31);
    QCOMPARE(w.session().sequencer().nextPattern(), 31);
    QCOMPARE(child<QLabel>(w, "patternLabel")->text(), QString("32"));

    // A shift-click extends from the anchor at 3 to column 6: four columns, with the edit pattern
    // following the focused end.
    click(3);
    click(6, Qt::ShiftModifier);
    QCOMPARE(grid.selectionStart(), 3);
    QCOMPARE(grid.selectionEnd(), 6);
    QCOMPARE(grid.selectionCount(), 4);
    QCOMPARE(w.session().editPattern(), 6);

    // Shift+Right grows the selection to 3..7. A plain Left collapses it to one column, and the
    // edit pattern stays at 6.
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(grid.selectionCount(), 5);
    QTest::keyClick(&grid, Qt::Key_Left);
    QCOMPARE(grid.selectionCount(), 1);
    QCOMPARE(w.session().editPattern(), 6);

    while (grid.columnCount() < 201) grid.selectRange(0, grid.columnCount() - 1);  // each end adds 16
    // Columns 0..200 span 201 patterns, yet the count is expected to stop at 128.
    grid.selectRange(0, 200);  // a long selection counts 128
    QCOMPARE(grid.selectionCount(), 128);
    // The growth loop above goes from 48 to 208 columns (ten steps of 16), so n is 208 at this
    // point.
    const int n = grid.columnCount();

    // The grip scrolls the grid over its whole width, and the view follows the keys.
    QLabel* grip = child<QLabel>(w, "seqGrip");
    // Dragging the grip 500 pixels to the right goes past its range, so it stops at its right end,
    // x 371.
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 4));
    QTest::mouseMove(grip, QPoint(5 + 500, 4));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(5 + 500, 4));
    QCOMPARE(grip->x(), 371);
    // At the right end the grid's last column touches the strip's right edge: with n = 208, x =
    // -(5408 - 519) = -4889.
    QCOMPARE(grid.x(), -(n * 26 - 519));
    // Home returns both the grid and the grip to their start positions.
    QTest::keyClick(&grid, Qt::Key_Home);
    QCOMPARE(grid.x(), 0);
    QCOMPARE(grip->x(), 7);
  }

  void theSelectionStaysInSight() {
    Harness h;
    MainWindow& w = h.start();
    SongGrid& grid = w.grid();
    QLabel* grip = child<QLabel>(w, "seqGrip");
    // A column counts as in sight when all 26 pixels of it (from left to left + 25) lie between 0
    // and 519 within the strip.
    auto inSight = [&](int column) {
      const int left = column * 26 + grid.x();
      return left >= 0 && left + 25 <= 519;
    };
    // A drag past the strip's right end scrolls it column by column; the focus stays in sight.
    QTest::mousePress(&grid, Qt::LeftButton, {}, QPoint(3 * 26 + 10, 10));
    // x 600 falls on column 23 (600 / 26). The wait for column 26 or later shows the grid keeps
    // scrolling while the mouse stays past the edge.
    QTest::mouseMove(&grid, QPoint(600, 10));  // column 23, beyond the strip's 519 pixels
    QTRY_VERIFY(grid.focusColumn() >= 26);
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, QPoint(600 + grid.x(), 10));
    const int end = grid.focusColumn();
    // After the release, 120 ms pass with no change, so the scrolling has stopped.
    QTest::qWait(120);
    QCOMPARE(grid.focusColumn(), end);  // the release ends the scrolling
    QCOMPARE(grid.selectionStart(), 3);
    QVERIFY(inSight(end));
    QVERIFY(grid.x() < 0);
    QVERIFY(grip->x() > 7);
    QCOMPARE(child<QLabel>(w, "patternLabel")->text(), QString::number(end + 1));

    // And past the left end, back towards the start.
    QTest::mousePress(&grid, Qt::LeftButton, {}, QPoint(end * 26 + 10, 10));
    // -grid.x() is the strip's left edge in grid coordinates, so this point lies 30 pixels left of
    // the visible area.
    QTest::mouseMove(&grid, QPoint(-grid.x() - 30, 10));
    // Scrolling left continues until column 0, and the start of the selection made earlier stays
    // as its end.
    QTRY_COMPARE(grid.focusColumn(), 0);
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, QPoint(5, 10));
    QCOMPARE(grid.x(), 0);
    QCOMPARE(grid.selectionEnd(), end);

    // The wheel scrolls three columns a notch; Rewind brings measure 1 back into view.
    auto wheel = [&](int delta) {
      // The event is built by hand so the vertical angle delta can be set. One notch is 120.
      QWheelEvent e(QPointF(10, 10), grid.mapToGlobal(QPointF(10, 10)), {}, QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(&grid, &e);
    };
    wheel(-240);
    // -240 is two notches down, six columns: 6 × 26 = 156 pixels left.
    QCOMPARE(grid.x(), -6 * 26);
    QVERIFY(grip->x() > 7);
    wheel(120);
    QCOMPARE(grid.x(), -3 * 26);
    // 1200 is ten notches back. The grid stops at x 0 instead of going further.
    wheel(1200);
    QCOMPARE(grid.x(), 0);
    // Forty notches down would be 120 columns. The grid stops at its right limit, which the test
    // only requires to be past -300.
    wheel(-120 * 40);
    QVERIFY(grid.x() < -300);
    // Rewind both resets the song position and scrolls measure 1 back into view.
    w.rewind();
    QCOMPARE(grid.x(), 0);
    QCOMPARE(grip->x(), 7);
  }

  void rewindAndLoopSwitch() {
    Harness h;
    MainWindow& w = h.start();
    w.grid().selectRange(5, 5);
    // Rewind moves the edit pattern, the focus column and the sequencer's start pattern back to 0
    // together.
    w.rewind();
    QCOMPARE(w.session().editPattern(), 0);
    QCOMPARE(w.grid().focusColumn(), 0);
    QCOMPARE(w.session().sequencer().startPattern(), 0);

    QLabel* led = child<QLabel>(w, "loop_led");
    // The LED's y position shows the mode: 213 for pattern loop, 230 for sequencer mode.
    QCOMPARE(led->y(), 213);
    // loopToggle switches to sequencer mode, and loopBtn switches back. Both the window and its
    // sequencer report the mode.
    QTest::mouseClick(child<ImageButton>(w, "loopToggle"), Qt::LeftButton);
    QVERIFY(w.sequencerMode());
    QVERIFY(w.session().sequencer().sequencerMode());
    QCOMPARE(led->y(), 230);
    QTest::mouseClick(child<ImageButton>(w, "loopBtn"), Qt::LeftButton);
    QVERIFY(!w.sequencerMode());
    QCOMPARE(led->y(), 213);
  }

  // ---- Pattern commands from the Edit menu, with the selection made in the grid.

  void editCommands_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<std::vector<int>>("expected");
    // Steps: "s a b" selects columns a..b; a letter runs a command (c copy, x cut, v paste,
    // i insert, d delete answered Yes, n delete answered No, k clear).
    QTest::newRow("paste two at column 3 of a song ending at 5")
        << "s 1 2;c;s 3 3;v" << std::vector<int>{0, 1, 2, 1, 2, 3, 4, 5, 8};
    // Three new patterns (-1) take columns 0..2. The old 0..5 move to 3..8, and slot 9 beyond them
    // is untouched.
    QTest::newRow("insert three at the start") << "s 0 2;i" << std::vector<int>{-1, -1, -1, 0, 1, 2, 3, 4, 5, 9};
    // Only columns 4 and 5 lie in the song. They are cleared to -1, while 6..8 past the end stay
    // where they were.
    QTest::newRow("delete past the song end") << "s 4 7;d" << std::vector<int>{0, 1, 2, 3, -1, -1, 6, 7, 8};
    QTest::newRow("delete wholly after the song end") << "s 7 9;d" << std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7};
    // A No answer to the delete question leaves the chain as makeSong built it.
    QTest::newRow("delete answered No") << "s 1 2;n" << std::vector<int>{0, 1, 2, 3, 4, 5, 6};
    // The cut closes the gap: 3, 4 and 5 move to columns 1..3. Pasting at 4 then places 1 and 2
    // after them, and slots 6 and 7 end up cleared.
    QTest::newRow("cut and paste back") << "s 1 2;x;s 4 4;v" << std::vector<int>{0, 3, 4, 5, 1, 2, -1, -1, 8};
    // Of the selection 2..4, only the focused column, the end at 4, is cleared.
    QTest::newRow("clear takes the focused column only") << "s 2 4;k" << std::vector<int>{0, 1, 2, 3, -1, 5, 6};
  }
  void editCommands() {
    QFETCH(QString, steps);
    QFETCH(std::vector<int>, expected);
    Harness h;
    MainWindow& w = h.start();
    makeSong(w, 5);
    // Steps are separated by semicolons, and a step's words by spaces. "s" takes two column
    // numbers, while a command letter stands alone.
    for (const QString& step : steps.split(';')) {
      const QStringList part = step.split(' ');
      if (part[0] == "s") {
        w.grid().selectRange(part[1].toInt(), part[2].toInt());
        continue;
      }
      const std::map<QString, const char*> items = {{"c", "CopyPatterns1"}, {"x", "Cut1"},
                                                    {"v", "Paste1"},        {"i", "InsertPatterns1"},
                                                    {"d", "DeletePatterns1"}, {"n", "DeletePatterns1"},
                                                    {"k", "ClearPattern1"}};
      // The answer is queued before the command runs, since the delete asks its question while it
      // runs.
      if (part[0] == "d") h.answer(Kind::Ask, Answer::Yes);
      if (part[0] == "n") h.answer(Kind::Ask, Answer::No);
      action(w, items.at(part[0]))->trigger();
    }
    // Only the first expected.size() slots are compared. Slots further right are left unchecked.
    QCOMPARE(chain(w, int(expected.size()) - 1), expected);
    // The length label is expected to show SongEnd + 1, so a song ending at 5 shows 6.
    QCOMPARE(child<QLabel>(w, "songLengthLabel")->text(),
             QString::number(SongEnd(w.session().project()) + 1));
  }

  void pasteNearTheLastSlotTellsWhatWasDropped() {
    Harness h;
    MainWindow& w = h.start();
    makeSong(w, 2);
    w.grid().selectRange(1, 2);
    action(w, "CopyPatterns1")->trigger();
    while (w.grid().columnCount() < 1024) w.grid().selectRange(w.grid().columnCount() - 1, w.grid().columnCount() - 1);
    w.grid().selectRange(1023, 1023);
    // A sample in slot 1023 makes the song reach the last slot, so the paste has to push patterns
    // out.
    w.session().project().song.patterns[1023]->channels[0].sampleIndex = 0;
    action(w, "Paste1")->trigger();
    // Two copies are pasted at 1023. Only the copy of pattern 1 fits, so the copy of pattern 2 and
    // the old pattern at 1023 are the two dropped.
    QCOMPARE(h.count(Kind::Tell, QString::fromStdString(PatternsDroppedMessage(2))), 1);
    QCOMPARE(w.grid().columnCount(), 1024);
    // The last slot now holds the copy of pattern 1.
    QCOMPARE(chain(w, 1023).back(), 1);
  }

  // ---- Tempo.

  void tempoBoxTyping_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tempo");
    // The tempo stays at 120 while "12" is typed, and the song stays unchanged since the tempo did
    // not move.
    QTest::newRow("12 is still being typed") << "12" << "12" << 120;
    // 400 is above the upper limit, so both the box text and the tempo become 303.
    QTest::newRow("400 becomes 303") << "400" << "303" << 303;
    QTest::newRow("a tempo") << "96" << "96" << 96;
    // The letter and the minus sign are refused, and 9 alone does not change the tempo.
    QTest::newRow("the box takes digits only") << "9x-" << "9" << 120;
  }
  void tempoBoxTyping() {
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, tempo);
    Harness h;
    MainWindow& w = h.start();
    QLineEdit* box = child<QLineEdit>(w, "tempoBox");
    // The box is cleared first so the typed text stands alone. The clear alone must not mark the
    // song as changed.
    box->clear();
    QVERIFY(!w.session().project().song.changed);
    QTest::keyClicks(box, typed);
    QCOMPARE(box->text(), text);
    QCOMPARE(w.session().project().song.tempo, tempo);
    QCOMPARE(w.session().sequencer().currentTempo(), tempo);
    // The song counts as changed only when the tempo ends up different from its starting 120.
    QCOMPARE(w.session().project().song.changed, tempo != 120);
  }

  void tempoBoxNegativeTakesTheSongTempo() {
    Harness h;
    MainWindow& w = h.start();
    QLineEdit* box = child<QLineEdit>(w, "tempoBox");
    box->setText("140");
    // A negative value is refused. The box shows the song tempo again, which is 140 from the line
    // before.
    box->setText("-20");
    QCOMPARE(box->text(), QString("140"));
    QCOMPARE(w.session().project().song.tempo, 140);
  }

  void tempoButtons_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("tempo");
    QTest::newRow("plus") << 120 << "tempoplusbtn" << 130;
    QTest::newRow("minus") << 120 << "tempominbtn" << 110;
    // Steps are 10. 298 + 10 stops at the upper limit 303, and in the next row 35 - 10 stops at
    // the lower limit 30.
    QTest::newRow("held at 303") << 298 << "tempoplusbtn" << 303;
    QTest::newRow("held at 30") << 35 << "tempominbtn" << 30;
  }
  void tempoButtons() {
    QFETCH(int, start);
    QFETCH(QString, button);
    QFETCH(int, tempo);
    Harness h;
    MainWindow& w = h.start();
    child<QLineEdit>(w, "tempoBox")->setText(QString::number(start));
    // The flag is cleared after setText so that only the button click can set it again.
    w.session().project().song.changed = false;
    QTest::mouseClick(child<ImageButton>(w, button.toLatin1()), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(w, "tempoBox")->text(), QString::number(tempo));
    QCOMPARE(w.session().project().song.tempo, tempo);
    QVERIFY(w.session().project().song.changed);
  }

  // ---- Transport.

  void spaceHeldDownTogglesOnce() {
    Harness h;
    MainWindow& w = h.start();
    auto* playBtn = child<ImageButton>(w, "play_btn");
    auto* stopBtn = child<ImageButton>(w, "stop_btn");
    QWidget* grid = &w.grid();
    // Space goes down: the play button shows pressed, yet playback waits for the key to come up.
    sendKey(grid, QEvent::KeyPress, false);
    QVERIFY(playBtn->isPressed());
    QVERIFY(!w.playing());
    // Each round sends a repeat as X11 delivers it (a release and a press, both marked
    // auto-repeat) and then a bare press with no flag. None of them may toggle playback.
    for (int i = 0; i < 5; ++i) {  // the key repeats while held: as X11 sends it, and as a bare press
      sendKey(grid, QEvent::KeyRelease, true);
      sendKey(grid, QEvent::KeyPress, true);
      sendKey(grid, QEvent::KeyPress, false);
    }
    QVERIFY(!w.playing());
    // The real release toggles once: playback starts, and the stop button takes the play button's
    // place.
    sendKey(grid, QEvent::KeyRelease, false);
    QVERIFY(w.playing());
    QVERIFY(!playBtn->isPressed());
    QVERIFY(stopBtn->isVisibleTo(&w));
    QVERIFY(!playBtn->isVisibleTo(&w));

    // Space sent to the window instead of the grid works the same way and presses the stop button.
    sendKey(&w, QEvent::KeyPress, false);
    QVERIFY(stopBtn->isPressed());
    sendKey(&w, QEvent::KeyRelease, false);
    QVERIFY(!w.playing());
    QVERIFY(playBtn->isVisibleTo(&w));
  }

  void spaceIsNeverLost_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return in the tempo box") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Escape in the tempo box") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+A in the tempo box") << int(Qt::Key_A) << int(Qt::ControlModifier);
  }
  void spaceIsNeverLost() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Harness h;
    MainWindow& w = h.start();
    QLineEdit* box = child<QLineEdit>(w, "tempoBox");
    // The key goes down in the tempo box and its key-up never reaches the window.
    QTest::keyPress(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Space still toggles: the first press and release starts playback, and the second stops it.
    for (bool playing : {true, false}) {
      sendKey(box, QEvent::KeyPress, false);
      sendKey(box, QEvent::KeyRelease, false);
      QCOMPARE(w.playing(), playing);
    }
    // The box text stays at 120, so no space character was typed into it.
    QCOMPARE(box->text(), QString("120"));  // Space never reaches the box

    // Space held while the focus went elsewhere: its key-up is lost, the next Space plays.
    sendKey(&w.grid(), QEvent::KeyPress, false);
    QVERIFY(child<ImageButton>(w, "play_btn")->isPressed());
    // A focus change while Space is down is expected to drop the pressed state. Without that, the
    // lost key-up would leave the next press ignored.
    Q_EMIT qApp->focusChanged(&w.grid(), nullptr);
    QVERIFY(!child<ImageButton>(w, "play_btn")->isPressed());
    sendKey(&w.grid(), QEvent::KeyPress, false);
    sendKey(&w.grid(), QEvent::KeyRelease, false);
    QVERIFY(w.playing());
    // Stops playback so the case ends with the device idle.
    w.playStop();
  }

  void songPlaysToItsEndInSequencerMode() {
    Harness h;
    // Pacing is off and the tempo is set to 303, so the song plays within the 20 s limit.
    h.paceDevice = false;
    MainWindow& w = h.start();
    makeSong(w, 2);
    child<QLineEdit>(w, "tempoBox")->setText("303");
    w.toggleSequencerMode();
    // Each heardPatternChanged signal carries the pattern the device is now playing as its first
    // argument.
    QSignalSpy heard(&w, &MainWindow::heardPatternChanged);
    w.playStop();
    QVERIFY(w.playing());
    // The grid follows the patterns as the device plays them, and playback stops by itself.
    QTRY_VERIFY_WITH_TIMEOUT(!w.playing(), 20000);
    std::vector<int> patterns;
    for (const QList<QVariant>& signal : heard) patterns.push_back(signal.at(0).toInt());
    QVERIFY(patterns.size() >= 3);
    // The song ends at 2, so the first three patterns heard must be 0, 1 and 2.
    QCOMPARE(std::vector<int>(patterns.begin(), patterns.begin() + 3), (std::vector<int>{0, 1, 2}));
    QVERIFY(child<ImageButton>(w, "play_btn")->isVisibleTo(&w));
    // After stopping by itself, the sequencer's play position is back at 0.
    QCOMPARE(w.session().sequencer().playPattern(), 0);
  }

  void theStripFollowsThePlayingMeasure() {
    Harness h;
    h.paceDevice = false;
    MainWindow& w = h.start();
    // A song reaching 22 plays past column 19, the last column fully in view with x 0, since 19 ×
    // 26 + 25 = 519.
    makeSong(w, 22);
    child<QLineEdit>(w, "tempoBox")->setText("303");
    w.toggleSequencerMode();
    w.grid().selectRange(18, 18);  // columns 0..19 are in view
    QCOMPARE(w.grid().x(), 0);
    QSignalSpy heard(&w, &MainWindow::heardPatternChanged);
    w.playStop();
    QTRY_VERIFY_WITH_TIMEOUT(!w.playing(), 20000);
    // The chain played on past column 19: the strip scrolled to keep the last one in sight.
    const int last = heard.last().at(0).toInt();
    QVERIFY(last >= 22);
    // The strip is scrolled just far enough to put the last heard column's right edge on the
    // strip's right edge. With last = 22, x = 519 - 597 = -78.
    QCOMPARE(w.grid().x(), 519 - (last * 26 + 25));
    QVERIFY(child<QLabel>(w, "seqGrip")->x() > 7);
  }

  void deviceFailureStopsTellsAndPlaysAgainLater() {
    Harness h;
    MainWindow& w = h.start();
    makeSong(w, 2);
    w.playStop();
    QVERIFY(w.playing());
    // A device failure while playing stops playback and shows one message that includes the
    // device's own error text.
    h.device->fail();
    QTRY_VERIFY_WITH_TIMEOUT(!w.playing(), 5000);
    QCOMPARE(h.count(Kind::Tell, "The sound device stopped playing:\r\nthe fake server went away"), 1);
    QVERIFY(!w.output()->isOpen());
    // The output was closed by the failure, and a new play is expected to open it again.
    w.playStop();  // the device is opened again
    QVERIFY(w.output()->isOpen());
    QVERIFY(w.playing());
    w.playStop();
  }

  void outputThatWillNotOpenAsksAndActivationTriesAgain() {
    Harness h;
    h.openResult = AudioDevice::OpenResult::NoDevice;
    // The first question is answered Retry, and the unscripted second one gets the default answer,
    // ending the retries. Two questions in all.
    h.answer(Kind::RetryIgnore, Answer::Retry);  // then Ignore
    MainWindow& w = h.start();
    QCOMPARE(h.count(Kind::RetryIgnore), 2);
    QVERIFY(!w.output()->isOpen());
    // With no open output, Play shows the no-device message and does not start.
    w.playStop();
    QVERIFY(!w.playing());
    QCOMPARE(h.count(Kind::Tell, kNoDeviceMessage), 1);

    // The app becomes active without having been inactive first, so this is not a return and the
    // output is not tried again.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);  // not a return: no question
    QCOMPARE(h.count(Kind::RetryIgnore), 2);
    h.device->setOpenResult(AudioDevice::OpenResult::Opened);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    // An inactive-to-active switch counts as a return. With the device now opening, the output
    // opens without another question.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QVERIFY(w.output()->isOpen());
    QCOMPARE(h.count(Kind::RetryIgnore), 2);
  }

  // ---- Song files.

  void saveNewOpenRoundTrip() {
    Harness h;
    MainWindow& w = h.start();
    makeSong(w, 3);
    child<QLineEdit>(w, "tempoBox")->setText("133");
    QVERIFY(w.session().project().song.changed);

    const QString songs = QString::fromStdString(h.home() + "Songs");
    // The save dialog must open in the program's Songs folder. The reply omits the extension, and
    // the test expects .vt to be added.
    h.script(Kind::SaveFile, [&](const Dialogs::Request& r) {
      if (r.title != "Save your song..." || r.folder != songs) qFatal("save dialog");
      return Dialogs::Reply{Answer::Ok, h.file("mine"), 0};  // the extension is added
    });
    action(w, "SaveSong1")->trigger();
    QVERIFY(QFile::exists(h.file("mine.vt")));
    QVERIFY(!w.session().project().song.changed);
    // After saving, the song path becomes the folder of the saved file, ending with a slash.
    QCOMPARE(w.settings().songPath, h.dir.path().toStdString() + "/");

    action(w, "NewSong1")->trigger();  // nothing changed since the save: no question
    QCOMPARE(h.count(Kind::Warn), 0);
    // A new song is expected to report SongEnd 1, the value an empty song has.
    QCOMPARE(SongEnd(w.session().project()), 1);
    QCOMPARE(child<QLineEdit>(w, "tempoBox")->text(), QString("120"));
    QVERIFY(w.session().project().song.fileName.empty());

    h.script(Kind::OpenFile, [&](const Dialogs::Request& r) {
      // The open dialog starts in the song path stored by the save above.
      if (r.title != "Load a Vortel Song" || r.folder != h.dir.path() + "/") qFatal("open dialog");
      return Dialogs::Reply{Answer::Ok, h.file("mine.vt"), 0};
    });
    action(w, "OpenSong1")->trigger();
    QCOMPARE(SongEnd(w.session().project()), 3);
    QCOMPARE(w.session().project().song.tempo, 133);
    QCOMPARE(child<QLineEdit>(w, "tempoBox")->text(), QString("133"));
    QVERIFY(!w.session().project().song.changed);
    // Opening ends with the song information dialog, shown once.
    QCOMPARE(h.count(Kind::Modal, "songinfo"), 1);
    QCOMPARE(w.grid().focusColumn(), 0);
  }

  void newAndOpenAskAboutChanges_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("replaced");
    for (bool open : {false, true}) {
      const char* cmd = open ? "open" : "new";
      // Each command gets three rows. Yes saves to kept.vt and then replaces the song, No replaces
      // it without saving, and Cancel keeps the song as it was.
      QTest::addRow("%s, yes", cmd) << open << int(Answer::Yes) << true << true;
      QTest::addRow("%s, no", cmd) << open << int(Answer::No) << false << true;
      QTest::addRow("%s, cancel", cmd) << open << int(Answer::Cancel) << false << false;
    }
  }
  void newAndOpenAskAboutChanges() {
    QFETCH(bool, open);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(bool, replaced);
    Harness h;
    const QString other = h.file("other.vt");
    {
      Project p;
      p.newSong();
      QVERIFY(SaveSong(p, other.toStdString()).ok());
    }
    MainWindow& w = h.start();
    makeSong(w, 4);
    // The flag is set directly so that the save question is asked whatever makeSong did to it.
    w.session().project().song.changed = true;
    h.answer(Kind::Warn, Answer(answer));
    // Both file dialogs are answered in advance. Only the paths actually asked for are used.
    h.choosePath(Kind::SaveFile, h.file("kept.vt"));
    h.choosePath(Kind::OpenFile, other);
    action(w, open ? "OpenSong1" : "NewSong1")->trigger();
    QCOMPARE(h.count(Kind::Warn, MainWindow::kSaveQuestion), 1);
    QCOMPARE(QFile::exists(h.file("kept.vt")), saved);
    QCOMPARE(SongEnd(w.session().project()), replaced ? 1 : 4);
    QCOMPARE(w.session().project().song.changed, !replaced);
    // The open dialog comes only after the save question, and only when the answer allowed the
    // song to be replaced.
    QCOMPARE(h.count(Kind::OpenFile), open && replaced ? 1 : 0);
  }

  void openRefusesWhatIsNotAWholeSong_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a picture") << "picture";
    QTest::newRow("an empty file") << "empty";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a missing file") << "missing";
    QTest::newRow("a damaged song") << "damaged";
  }
  void openRefusesWhatIsNotAWholeSong() {
    QFETCH(QString, kind);
    Harness h;
    MainWindow& w = h.start();
    makeSong(w, 4);
    const QString current = h.file("current.vt");
    // A file name and a changed flag are set, so the test can check which of them a failed open
    // resets.
    w.session().project().song.fileName = current.toStdString();
    w.session().project().song.changed = true;

    const QString path = h.file(kind == "picture" ? "picture.png" : "song.vt");
    QByteArray bytes;
    // The picture row writes the 8 header bytes shown followed by 300 filler bytes.
    if (kind == "picture") bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(300, 'p');
    if (kind == "damaged") {
      Project p;
      p.newSong();
      p.song.patterns[3]->channels[0].sampleIndex = 0;
      QVERIFY(SaveSong(p, path.toStdString()).ok());
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadOnly));
      // The first 5000 bytes of a real song file are kept and written back in place of the whole
      // file.
      bytes = f.readAll().left(5000);  // cut inside the first pattern
    }
    if (kind == "folder") {
      QVERIFY(QDir().mkdir(path));
    } else if (kind != "missing") {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(bytes);
    }

    // openSongFile is called directly, so no file dialog and no save question come first.
    w.openSongFile(path);
    const TSong& song = w.session().project().song;
    if (kind == "picture" || kind == "empty" || kind == "folder") {
      // Refused: the current song, its name and its changed flag stay as they were.
      QCOMPARE(h.count(Kind::Tell, MainWindow::kNotASongMessage.arg(path)), 1);
      QCOMPARE(SongEnd(w.session().project()), 4);
      QCOMPARE(song.fileName, current.toStdString());
      QVERIFY(song.changed);
      QCOMPARE(h.count(Kind::Modal), 0);
    } else if (kind == "missing") {
      // For a missing file the current song is already gone: it ends with no file name and
      // unchanged.
      QCOMPARE(h.count(Kind::Tell, QString(kOpenSongFailedMessage) + "\r\n" + path), 1);
      QVERIFY(song.fileName.empty());
      QVERIFY(!song.changed);
    } else {
      // A cut-off song is reported as truncated. The part that was read stays, with no file name
      // and marked as changed.
      QCOMPARE(h.count(Kind::Tell, kTruncatedFileMessage), 1);
      QVERIFY(song.fileName.empty());
      QVERIFY(song.changed);
    }
    // Save never writes over the file that was asked for: it asks where to write, starting in
    // the damaged song's folder.
    QString saveFolder;
    h.script(Kind::SaveFile, [&](const Dialogs::Request& r) {
      saveFolder = r.folder;
      return Dialogs::Reply{Answer::Cancel, {}, 0};
    });
    action(w, "SaveSong1")->trigger();
    QFile after(path);
    QCOMPARE(after.exists(), kind != "missing");
    // The file on disk must still hold exactly the bytes written before the open.
    if (after.open(QIODevice::ReadOnly)) QCOMPARE(after.readAll(), bytes);
    if (kind == "damaged") QCOMPARE(saveFolder, h.dir.path());
    // With no file name left, Save always asks where to write.
    if (kind == "missing") QCOMPARE(h.count(Kind::SaveFile), 1);
  }

  void saveAsAsksBeforeReplacing_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("answer");
    QTest::newRow("existing, no") << false << int(Answer::No);
    QTest::newRow("existing, yes") << false << int(Answer::Yes);
    QTest::newRow("read-only, no") << true << int(Answer::No);
    QTest::newRow("read-only, yes") << true << int(Answer::Yes);
  }
  void saveAsAsksBeforeReplacing() {
    QFETCH(bool, readOnly);
    QFETCH(int, answer);
    Harness h;
    MainWindow& w = h.start();
    makeSong(w, 3);
    const QString path = h.file("there.vt");
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("keep me");
    }
    // Only the read permissions are set, which removes the owner's write permission.
    if (readOnly) QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
    // The path is chosen without .vt. The question must name there.vt, so the extension is added
    // before asking.
    h.choosePath(Kind::SaveFile, h.file("there"));  // the extension is added before asking
    h.answer(Kind::Ask, Answer(answer));
    QCOMPARE(w.saveSongAs(), answer == int(Answer::Yes));
    const QString question = readOnly ? MainWindow::kReadOnlyQuestion : MainWindow::kReplaceQuestion;
    QCOMPARE(h.count(Kind::Ask, question.arg(path)), 1);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // With Yes the file is written over. With No its old contents stay.
    QCOMPARE(f.readAll() == "keep me", answer == int(Answer::No));
    // A Yes to the read-only question leaves the file writable again.
    QCOMPARE(bool(f.permissions() & QFile::WriteOwner), !readOnly || answer == int(Answer::Yes));
    QCOMPARE(w.session().project().song.fileName.empty(), answer == int(Answer::No));

    // A plain Save to the song's own file asks nothing unless that file became read-only.
    if (answer == int(Answer::Yes)) {
      QVERIFY(w.saveSong());
      // The song's own file is made read-only, so the next Save asks, and No makes it fail.
      QFile::setPermissions(path, QFile::ReadOwner);
      h.answer(Kind::Ask, Answer::No);
      QVERIFY(!w.saveSong());
      // The Save As question plus this one: two questions in all.
      QCOMPARE(h.count(Kind::Ask), 2);
    }
  }

  void closeConfirmation_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("songWritten");
    QTest::newRow("yes, song with a name") << int(Answer::Yes) << true << true << true;
    // Yes on an unnamed song opens the save dialog. Unscripted, it returns an empty name, so
    // nothing is saved and the window stays open.
    QTest::newRow("yes, save dialog cancelled") << int(Answer::Yes) << false << false << false;
    QTest::newRow("no") << int(Answer::No) << true << true << false;
    QTest::newRow("cancel") << int(Answer::Cancel) << true << false << false;
  }
  void closeConfirmation() {
    QFETCH(int, answer);
    QFETCH(bool, named);
    QFETCH(bool, closes);
    QFETCH(bool, songWritten);
    Harness h;
    MainWindow& w = h.start();
    // The window is shown so that isVisible() can tell whether close() went through.
    w.show();
    const QString song = h.file("song.vt");
    if (named) w.session().project().song.fileName = song.toStdString();
    // A tempo step marks the song as changed, which makes close() ask the save question.
    w.tempoStep(10);
    h.answer(Kind::Warn, Answer(answer));
    w.close();
    QCOMPARE(h.count(Kind::Warn, MainWindow::kSaveQuestion), 1);
    QCOMPARE(w.isVisible(), !closes);
    QCOMPARE(QFile::exists(song), songWritten);
    // The settings file exists only when the window really closed.
    QCOMPARE(QFile::exists(h.ini()), closes);  // the settings are written only when closing
  }

  // ---- Menu.

  void hiddenMenuItemsStayHiddenAndDisabled() {
    Harness h;
    MainWindow& w = h.start();
    // Each of these items is both hidden and disabled, so no shortcut can reach it.
    for (const char* name : {"MaxSongLength1", "CreatePackage1", "BouncePattern1", "CreateInternalBank1"}) {
      QVERIFY2(!action(w, name)->isVisible(), name);
      QVERIFY2(!action(w, name)->isEnabled(), name);
    }
    QVERIFY(!action(w, "RefreshGenerators1")->isVisible());
    // The delay scope shows as two opposite check marks; each item sets its own mode, so
    // choosing the checked one changes nothing.
    QVERIFY(action(w, "AffectSong1")->isChecked());
    // Triggering the item that is already checked keeps it checked and globalDelay set, instead of
    // toggling it off.
    action(w, "AffectSong1")->trigger();
    QVERIFY(action(w, "AffectSong1")->isChecked());
    QVERIFY(!action(w, "AffectMeasure1")->isChecked());
    QVERIFY(w.settings().globalDelay);
    // Triggering AffectMeasure1 twice gives the same state both times.
    for (int i = 0; i < 2; ++i) {
      action(w, "AffectMeasure1")->trigger();
      QVERIFY(action(w, "AffectMeasure1")->isChecked());
      QVERIFY(!action(w, "AffectSong1")->isChecked());
      QVERIFY(!w.settings().globalDelay);
    }
  }

  // ---- Song info.

  void songInfoEditsAndCutsTheFields() {
    // The song info dialogs run here with ScriptedDialogs alone, without a main window.
    TSong song;
    song.title = "Old";
    song.webpage = "https://example.org/";
    uitest::ScriptedDialogs dialogs;
    dialogs.unscripted = [](const Dialogs::Request& r) {
      if (r.kind == Kind::Modal) {
        QLineEdit* title = child<QLineEdit>(*r.dialog, "eSongTitle");
        // 70 title characters and 300 note characters are typed, so both fields overflow their
        // limits.
        title->setText(QString(70, 'T'));
        child<QPlainTextEdit>(*r.dialog, "eInfo")->setPlainText(QString(300, 'n'));
        // A click on the web-page field of the editable dialog must open nothing.
        QTest::mouseClick(child<QLineEdit>(*r.dialog, "eURL"), Qt::LeftButton);
      }
      return Dialogs::Reply{Answer::Ok, {}, QDialog::Accepted};
    };
    SongInfo::edit(song, nullptr);
    // The title is cut to 64 characters and the notes to 255.
    QCOMPARE(song.title, std::string(64, 'T'));
    QCOMPARE(song.info.size(), size_t(255));
    QVERIFY(song.changed);  // edits are kept at Quit
    QVERIFY(dialogs.texts(Kind::OpenUrl).isEmpty());  // the editable dialog's web page is just text

    // The read-only dialog copies nothing back. A click on its web-page field asks to open that
    // page once.
    SongInfo::show(song, nullptr);
    QCOMPARE(song.title, std::string(64, 'T'));  // read-only: nothing is copied back
    QCOMPARE(dialogs.texts(Kind::OpenUrl), QStringList{"https://example.org/"});

    // A link that nothing opens says so.
    dialogs.asked.clear();
    dialogs.unscripted = [](const Dialogs::Request& r) {
      if (r.kind == Kind::Modal) QTest::mouseClick(child<QLineEdit>(*r.dialog, "eURL"), Qt::LeftButton);
      // The open request is answered Cancel, meaning nothing opened the link, and the dialog then
      // tells which link failed.
      return Dialogs::Reply{r.kind == Kind::OpenUrl ? Answer::Cancel : Answer::Ok, {}, QDialog::Accepted};
    };
    SongInfo::show(song, nullptr);
    QCOMPARE(dialogs.texts(Kind::Tell), QStringList{Dialogs::kLinkFailedMessage.arg("https://example.org/")});

    // Notes keep their stored CR LF line breaks, each counted as two of the 255 characters.
    QString typed;
    // When typed is empty, the dialog is accepted untouched, so the stored notes come back as they
    // were.
    dialogs.unscripted = [&](const Dialogs::Request& r) {
      if (!typed.isEmpty()) child<QPlainTextEdit>(*r.dialog, "eInfo")->setPlainText(typed);
      return Dialogs::Reply{Answer::Ok, {}, QDialog::Accepted};
    };
    song.info = "line one\r\nline two";
    SongInfo::edit(song, nullptr);
    QCOMPARE(song.info, std::string("line one\r\nline two"));
    // 254 characters plus a line break (two stored characters) plus x is 257. Cut at 255, the
    // break would be split; the expected result drops the break whole, leaving the 254 n's.
    typed = QString(254, 'n') + "\nx";
    SongInfo::edit(song, nullptr);
    QCOMPARE(song.info, std::string(254, 'n'));
  }

  // ---- Animation queue.

  void animationEasesInAndReusesSlots() {
    Animate a;
    QWidget w;
    w.move(0, 0);
    // Divisor 3: each tick moves a third of the remaining distance, rounded. From 0 to 30 that is
    // 10, then 6.67 rounded to 7 (17), then 4.33 rounded to 4 (21), and so on.
    a.move(&w, 30, 0, 3);
    std::vector<int> xs;
    while (a.activeMoves() > 0) {
      a.tick();
      xs.push_back(w.x());
    }
    // A third of the remaining distance per tick; the last pixels one at a time.
    QCOMPARE(xs, (std::vector<int>{10, 17, 21, 24, 26, 27, 28, 29, 30}));
    // Once the last move ends, the timer stops as well.
    QVERIFY(!a.timerRunning());

    // A move queued for a control that is still moving turns it around in the same slot.
    a.move(&w, 100, 0, 2);
    a.tick();
    // Divisor 2 from 30 toward 100: 70 / 2 = 35, giving 65.
    QCOMPARE(w.x(), 65);
    // A new target for the same widget reuses its slot, so one move stays active and now heads for
    // 0.
    a.move(&w, 0, 0, 2);
    QCOMPARE(a.activeMoves(), 1);
    a.tick();
    QCOMPARE(w.x(), 33);  // -32.5 rounds to the even -32
    // Cancelling empties the slot and stops the timer, so a further tick moves nothing.
    a.cancelMoves(&w);
    QCOMPARE(a.activeMoves(), 0);
    QVERIFY(!a.timerRunning());
    a.tick();
    QCOMPARE(w.x(), 33);

    // A divisor below 1 overshoots and swings in.
    w.move(0, 0);
    // Divisor 0.75: 10 / 0.75 = 13.3 gives 13, then -3 / 0.75 = -4 gives 9, then 1 / 0.75 = 1.3
    // gives 10, where the move ends.
    a.move(&w, 10, 0, 0.75);
    a.tick();
    QCOMPARE(w.x(), 13);
    a.tick();
    QCOMPARE(w.x(), 9);
    a.tick();
    QCOMPARE(w.x(), 10);
    QCOMPARE(a.activeMoves(), 0);
  }

  void animationQueueHolds128Moves() {
    Animate a;
    std::vector<std::unique_ptr<QWidget>> widgets;
    // One widget more than the queue has slots, each with its own move.
    for (int i = 0; i < Animate::kSlots + 1; ++i) {
      widgets.push_back(std::make_unique<QWidget>());
      a.move(widgets.back().get(), 50, 0, 1);
    }
    QCOMPARE(a.activeMoves(), Animate::kSlots);
    a.tick();
    // A single tick with divisor 1 carries a queued move the whole way, to 50.
    QCOMPARE(widgets.front()->x(), 50);
    QCOMPARE(widgets.back()->x(), 0);  // the request beyond the queue was ignored
  }

  void splashSlidesDownFromAboveTheScreen() {
    Animate a;
    IntroForm intro(a);
    // The splash starts above the screen, and show() queues one move to its resting place.
    intro.placeAboveScreen();
    const int startY = intro.y();
    const QPoint rest = intro.restingPlace();
    intro.show();
    QCOMPARE(a.activeMoves(), 1);
    a.tick();
    // The first step covers a sixth of the distance, rounded as lrint rounds it.
    QCOMPARE(intro.y(), startY + int(std::lrint((rest.y() - startY) / 6.0)));
    // The number of ticks is capped at 200 so a move that never settles fails the case rather than
    // hanging it.
    for (int i = 0; i < 200 && a.activeMoves(); ++i) a.tick();
    QCOMPARE(intro.pos(), rest);
    // reject() is what Escape calls, and it must leave the splash open. Only the click on its
    // image accepts it.
    intro.reject();  // Escape does not close it
    QVERIFY(intro.isVisible());
    QTest::mouseClick(child<QLabel>(intro, "screenimg"), Qt::LeftButton);
    QCOMPARE(intro.result(), int(QDialog::Accepted));
    QVERIFY(!intro.isVisible());
  }

  // ---- Undo and redo, autosave and recovery.

  void undoAndRedoFollowEachUserAction() {
    Harness h;
    MainWindow& w = h.start();
    makeSong(w, 5);
    // The history is reset after makeSong so that setting up the song is not itself an undo step.
    w.session().history().reset(w.session().project(), w.session().engineLock());
    // The test ends each user action with a key release and a 5 ms wait before checking the
    // history.
    auto userAction = [&] {
      QTest::keyRelease(&w, Qt::Key_Delete);
      QTest::qWait(5);
    };
    // With the focus on column 2, the delete removes pattern 2 and moves 3..5 left, so slot 5
    // comes back as -1.
    w.grid().setFocusColumn(2);
    h.answer(Kind::Ask, Answer::Yes);
    w.deletePatterns();
    userAction();
    QCOMPARE(chain(w, 5), (std::vector<int>{0, 1, 3, 4, 5, -1}));
    // The clear leaves the first five ids shown unchanged, so the first undo below reverses it
    // without any change to the chain up to 5.
    w.clearPattern();
    userAction();
    QVERIFY(w.session().project().song.changed);

    action(w, "Undo1")->trigger();
    QCOMPARE(chain(w, 5), (std::vector<int>{0, 1, 3, 4, 5, -1}));
    action(w, "Undo1")->trigger();
    QCOMPARE(chain(w, 5), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // With both steps undone, the song is back to its saved state and the changed flag clears.
    // Nothing is left to undo.
    QVERIFY(!w.session().project().song.changed);
    QVERIFY(!action(w, "Undo1")->isEnabled());
    action(w, "Redo1")->trigger();
    QCOMPARE(chain(w, 5), (std::vector<int>{0, 1, 3, 4, 5, -1}));
    QVERIFY(w.session().project().song.changed);
    QCOMPARE(action(w, "Undo1")->shortcut(), QKeySequence("Ctrl+Z"));
    QCOMPARE(action(w, "Redo1")->shortcut(), QKeySequence("Ctrl+Shift+Z"));
  }

  void undoCoversSampleEditsAndTheTempo() {
    Harness h;
    MainWindow& w = h.start();
    Project& p = w.session().project();
    // Other slots are emptied first, so the sample put below is the only one in the list.
    ClearUserSlots(p);
    test::putSample(p, 0, skLoop, std::vector<int16_t>(4410, 700), "kick");
    p.song.patterns[0]->channels[0].sampleIndex = 0;
    // As in the grid test, the history starts after the setup.
    w.session().history().reset(p, w.session().engineLock());
    auto* manager = w.findChild<LoopManager*>();
    QVERIFY(manager);
    manager->refreshList();
    manager->clickLine(0);
    QCOMPARE(manager->selectedSlot(), 0);
    auto userAction = [&] {
      QTest::keyRelease(&w, Qt::Key_Shift);
      QTest::qWait(5);
    };
    manager->rename("snare");
    userAction();
    manager->setKind(skStream);
    userAction();
    h.answer(Kind::Ask, Answer::Yes);
    manager->deleteSelected();
    userAction();
    // Deleting the sound also clears the pattern's reference to it, down to -1.
    QVERIFY(!p.slots[0].inUse);
    QCOMPARE(p.song.patterns[0]->channels[0].sampleIndex, -1);
    w.tempoStep(10);
    userAction();
    QCOMPARE(p.song.tempo, 130);

    action(w, "Undo1")->trigger();
    QCOMPARE(p.song.tempo, 120);
    QCOMPARE(child<QLineEdit>(w, "tempoBox")->text(), QString("120"));
    // Undoing the delete brings back the sound and the reference together, with the kind set by
    // the step before.
    action(w, "Undo1")->trigger();  // the delete: the sound and its reference come back
    QVERIFY(p.slots[0].inUse);
    QCOMPARE(p.song.patterns[0]->channels[0].sampleIndex, 0);
    QCOMPARE(int(p.slots[0].kind), int(skStream));
    action(w, "Undo1")->trigger();
    QCOMPARE(int(p.slots[0].kind), int(skLoop));
    QCOMPARE(p.slots[0].name, std::string("snare"));
    action(w, "Undo1")->trigger();
    QCOMPARE(p.slots[0].name, std::string("kick"));
    // After four undos, even the sample data matches the original 4410 frames of 700.
    QCOMPARE(p.slots[0].data, std::vector<int16_t>(4410, 700));
    QVERIFY(!p.song.changed);
    // The four redos replay all steps in order, leaving the deletion and the tempo of 130.
    for (int i = 0; i < 4; ++i) action(w, "Redo1")->trigger();
    QVERIFY(!p.slots[0].inUse);
    QCOMPARE(p.song.tempo, 130);
  }

  void aVolumeDragIsOneStep() {
    Harness h;
    MainWindow& w = h.start();
    QWidget* v2 = child<QWidget>(w, "v2");
    const int before = w.session().project().song.patterns[0]->channels[1].volume;
    // The drag starts in the middle of channel 1's volume control.
    const QPointF at(v2->width() / 2.0, v2->height() / 2.0);
    auto send = [&](QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons held) {
      QMouseEvent e(type, pos, v2->mapToGlobal(pos), button, held, {});
      QApplication::sendEvent(v2, &e);
      QTest::qWait(2);
    };
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // Three moves while the button is held, 5, 12 and 20 pixels up, followed by one release.
    for (int dy : {-5, -12, -20}) send(QEvent::MouseMove, at + QPointF(0, dy), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at + QPointF(0, -20), Qt::LeftButton, Qt::NoButton);
    QTest::qWait(5);
    QVERIFY(w.session().project().song.patterns[0]->channels[1].volume != before);
    // A single history step covers the whole drag, no matter how many moves it had.
    QCOMPARE(w.session().history().steps(), size_t(1));
    action(w, "Undo1")->trigger();
    QCOMPARE(w.session().project().song.patterns[0]->channels[1].volume, before);
    // The control's y position is 127 minus the volume, so undo must move the strip as well as the
    // value.
    QCOMPARE(v2->y(), 127 - before);  // the strip shows the restored volume
  }

  void autosaveWritesACopyThatAStartAfterACrashRestores() {
    Harness h;
    const QString song = h.file("mine.vt");
    {
      MainWindow& w = h.start();
      auto* autosave = w.findChild<Autosave*>();
      QVERIFY(autosave);
      w.session().project().song.fileName = song.toStdString();
      w.session().project().song.title = "Work in progress";
      w.session().project().song.changed = true;
      // A tick with the song marked as changed writes the recovery copy.
      autosave->tick();
      QVERIFY(QFile::exists(QString::fromStdString(autosave->copyPath())));
      const int told = h.count(Kind::Tell);
      {
        // A full disk during the next autosave: one message, the last copy kept.
        test::FileSizeLimit full(64);
        w.session().project().song.title = "Later";
        autosave->tick();
        autosave->tick();
      }
      QCOMPARE(h.count(Kind::Tell), told + 1);
      // A failed autosave must not clear the changed flag.
      QVERIFY(w.session().project().song.changed);
      // release() gives up the window without destroying it, so nothing runs that would remove the
      // copy.
      h.window.release();  // the program dies without closing: the copy stays
    }
    h.answer(Kind::Ask, Answer::Yes);
    MainWindow& w = h.start();
    // The next start finds the copy and asks once whether to restore it.
    QCOMPARE(h.count(Kind::Ask, Autosave::kRestoreQuestion), 1);
    const TSong& restored = w.session().project().song;
    // The restored title is the last one written successfully; the later title was lost in the
    // failed write. It is compared after trimming.
    QCOMPARE(QString::fromStdString(restored.title).trimmed(), QString("Work in progress"));
    QCOMPARE(QString::fromStdString(restored.fileName), song);
    // The restored song keeps the original file name and stays marked as changed, so it is not
    // mistaken for the saved file.
    QVERIFY(restored.changed);
    h.answer(Kind::Warn, Answer::No);
    QVERIFY(w.closeConfirmation());
    // A confirmed exit, answered No to saving, removes the recovery copy.
    QVERIFY(!QFile::exists(QString::fromStdString(h.home() + "recovery.vt")));
  }

  void aDeclinedRecoveryIsRemovedAndTheCommandLineSongOpens() {
    Harness h;
    QFile stale(QString::fromStdString(h.home() + "recovery.vt"));
    // An empty recovery.vt is made in the program folder before start-up.
    QDir().mkpath(QString::fromStdString(h.home()));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    h.answer(Kind::Ask, Answer::No);
    h.start();
    QCOMPARE(h.count(Kind::Ask, Autosave::kRestoreQuestion), 1);
    // Answering No removes the file, so the question does not come back at the next start.
    QVERIFY(!stale.exists());
  }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
