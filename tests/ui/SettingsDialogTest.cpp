// The System settings dialog on the offscreen platform: output type, device and buffer changes
// reopening the output, the stored device index falling back, the controls while playing and the
// folder choices. Every question is answered through the message facade; the sound goes to a test
// device.
#include <QSignalSpy>
#include <QTest>

#include "ui/settings/DeviceWin.h"
#include "ToolsHarness.h"

using namespace vortel;
using namespace vortel::ui;
using namespace vortel::ui::test;

namespace {
// Looks the dialog up by its object name under the main window and dereferences the result, so
// every test relies on the harness start having created it.
DeviceWin& deviceWin(Harness& h) { return *h.window->findChild<DeviceWin*>("DeviceWin"); }
}  // namespace

// Each slot builds its own Harness, so the ini file, the scripted device answers and the recorded
// questions start fresh in every test.
class SettingsDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void menuItemShowsTheDialogWithTheSettings() {
    Harness h;
    h.writeIni({{"Config/DeviceType", 0}, {"Config/Outputdevice", 2}, {"Config/BufferSize", 512}});
    MainWindow& w = h.start();
    // 512 frames give 2048 bytes, four bytes per frame; the buffer table further down follows the
    // same ratio, for example 256 frames giving 1024 bytes.
    QCOMPARE(w.output()->blockBytes(), 2048);  // a live block of 512 frames
    QAction* item = w.findChild<QAction*>("System1");
    QVERIFY(item->isEnabled());
    item->trigger();
    QCOMPARE(h.count(Kind::Modal), 1);
    DeviceWin& d = deviceWin(h);
    QCOMPARE(child<QComboBox>(d, "driverType")->currentText(), QString("PulseAudio"));
    QCOMPARE(child<QListWidget>(d, "devlist")->count(), 3);
    QCOMPARE(child<QListWidget>(d, "devlist")->currentRow(), 2);
    QCOMPARE(child<QListWidget>(d, "devlist")->item(0)->text(), QString(kPrimaryDeviceName));
    // A stored size of 512 selects combo item 1, while items 3 and 6 carry named choices instead
    // of frame counts.
    QCOMPARE(child<QComboBox>(d, "BufferCombo")->currentIndex(), 1);
    QCOMPARE(child<QComboBox>(d, "BufferCombo")->itemText(3), QString("Rapid & responsive"));
    QCOMPARE(child<QComboBox>(d, "BufferCombo")->itemText(6), QString("Ultra safe"));
  }

  void typeChangeResetsTheDeviceAndReopens() {
    Harness h;
    MainWindow& w = h.start();
    DeviceWin& d = deviceWin(h);
    // The handlers are called directly here, so refresh first loads the lists from the current
    // settings, as opening the dialog would.
    d.refresh();
    d.driverTypeChange(0);
    QCOMPARE(w.settings().deviceType, 0);
    QCOMPARE(w.settings().outputDevice, 0);
    QCOMPARE(w.output()->type(), OutputType::Pulse);
    QVERIFY(w.output()->isOpen());
    d.devlistClick(2);
    QCOMPARE(w.settings().outputDevice, 2);
    d.driverTypeChange(1);
    QCOMPARE(w.settings().deviceType, 1);
    // Switching to ALSA resets the stored device to -1, which the list shows at row 0.
    QCOMPARE(w.settings().outputDevice, -1);
    QCOMPARE(child<QListWidget>(d, "devlist")->currentRow(), 0);
    d.devlistClick(1);
    QCOMPARE(w.settings().outputDevice, 0);  // ALSA: position - 1
    d.driverTypeChange(2);
    QCOMPARE(w.output()->type(), OutputType::Jack);
    // Trace of the openings: ALSA at start, PulseAudio for the type change, PulseAudio again for
    // the click on row 2, ALSA for the type change, ALSA for the click on row 1, then JACK.
    QCOMPARE(h.outputsMade, (std::vector<OutputType>{OutputType::Alsa, OutputType::Pulse, OutputType::Pulse,
                                                     OutputType::Alsa, OutputType::Alsa, OutputType::Jack}));
    QVERIFY(w.closeConfirmation());
    // The settings reach the ini file only through the close confirmation, and the last type
    // chosen, 2, is what is kept.
    QCOMPARE(QSettings(h.ini(), QSettings::IniFormat).value("Config/DeviceType").toInt(), 2);
  }

  void storedDeviceOutsideTheListFallsBack_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("written");
    // An out-of-range ALSA index falls back to -1, an out-of-range PulseAudio index falls back to
    // 0, and an index that fits is kept unchanged.
    QTest::newRow("ALSA 5 with two devices") << 1 << 5 << -1;
    QTest::newRow("ALSA -7") << 1 << -7 << -1;
    QTest::newRow("PulseAudio 3 with two devices") << 0 << 3 << 0;
    QTest::newRow("PulseAudio -7") << 0 << -7 << 0;
    QTest::newRow("ALSA 1 fits") << 1 << 1 << 1;
  }
  void storedDeviceOutsideTheListFallsBack() {
    QFETCH(int, type);
    QFETCH(int, stored);
    QFETCH(int, written);
    Harness h;
    h.writeIni({{"Config/DeviceType", type}, {"Config/Outputdevice", stored}});
    MainWindow& w = h.start();
    deviceWin(h).refresh();
    // DeviceListPosition turns the written index into a list row, so for ALSA the -1 fallback
    // lands on row 0.
    QCOMPARE(child<QListWidget>(deviceWin(h), "devlist")->currentRow(), DeviceListPosition(OutputTypeOf(type), written));
    QVERIFY(w.closeConfirmation());
    QCOMPARE(QSettings(h.ini(), QSettings::IniFormat).value("Config/Outputdevice").toInt(), written);
  }

  void bufferChoicesReopenWithTheirBlocks() {
    Harness h;
    MainWindow& w = h.start();
    DeviceWin& d = deviceWin(h);
    struct Case {
      int item, stored, bytes;
    } cases[] = {{6, 4, 36864}, {3, 1, 24576}, {0, 256, 1024}, {2, 1024, 4096}};
    for (const Case& c : cases) {
      d.bufferComboChange(c.item);
      QCOMPARE(w.settings().bufferSize, c.stored);
      QCOMPARE(w.output()->blockBytes(), c.bytes);
      QVERIFY(w.output()->isOpen());
    }
    QVERIFY(w.closeConfirmation());
    // The ini file keeps the value from the last case, 1024.
    QCOMPARE(QSettings(h.ini(), QSettings::IniFormat).value("Config/BufferSize").toInt(), 1024);
  }

  void aRefusedLiveBlockFallsBackAndSaysSo() {
    Harness h;
    MainWindow& w = h.start();
    h.minFrames = 1000;  // refuses 256 and 512 frames
    deviceWin(h).bufferComboChange(1);  // refused; Ignore at the question
    QCOMPARE(h.count(Kind::RetryIgnore), 1);
    // Refused at 512 frames, the output falls back to the stored choice 1, the "Rapid &
    // responsive" item, with blocks of 24576 bytes.
    QCOMPARE(w.settings().bufferSize, 1);
    QCOMPARE(w.output()->blockBytes(), 24576);
    QVERIFY(w.output()->isOpen());
    QCOMPARE(h.asked.back().second,
             QString("The sound device refused blocks of 512 frames: \"Rapid & responsive\" is used instead."));
    // The combo is moved to item 3 to match the fallback, so the dialog shows the size that is
    // actually in use.
    QCOMPARE(child<QComboBox>(deviceWin(h), "BufferCombo")->currentIndex(), 3);

    // A device that opens with nothing keeps the live choice.
    h.openResult = AudioDevice::OpenResult::NoDevice;
    // With OpenResult::NoDevice nothing refuses the block, so item 0 stores its 256 frames.
    deviceWin(h).bufferComboChange(0);
    QCOMPARE(w.settings().bufferSize, 256);
  }

  void outputControlsAreOffWhilePlaying() {
    Harness h;
    MainWindow& w = h.start();
    w.playStop();
    QVERIFY(w.playing());
    DeviceWin& d = deviceWin(h);
    d.refresh();
    for (const char* name : {"devlist", "driverType", "BufferCombo"})
      QVERIFY2(!child<QWidget>(d, name)->isEnabled(), name);
    for (const char* name : {"selecttemp", "selectplugin", "DoneBtn"})
      QVERIFY2(child<QWidget>(d, name)->isEnabled(), name);
    // The number of outputs made so far is recorded, so the test can prove that none of the three
    // calls below reopened the output.
    const size_t made = h.outputsMade.size();
    d.driverTypeChange(0);
    d.bufferComboChange(0);
    d.devlistClick(1);
    QCOMPARE(h.outputsMade.size(), made);
    // These are the values from before playing started; the calls made while playing left all
    // three unchanged.
    QCOMPARE(w.settings().deviceType, 1);
    QCOMPARE(w.settings().bufferSize, 3);
    QCOMPARE(w.settings().outputDevice, -1);
    w.playStop();
    d.refresh();
    QVERIFY(child<QWidget>(d, "driverType")->isEnabled());
  }

  void typeChangeOntoABusyDeviceAsks() {
    Harness h;
    MainWindow& w = h.start();
    h.openResult = AudioDevice::OpenResult::Busy;
    // The busy device raises one Retry/Ignore question, and the harness answers it with Ignore.
    deviceWin(h).driverTypeChange(0);
    QCOMPARE(h.count(Kind::RetryIgnore), 1);
    QCOMPARE(h.asked.back().second, QString(kDeviceBusyQuestion));
    QVERIFY(!w.output()->isOpen());  // Ignore leaves it closed
    // The new type is stored even though the output stayed closed.
    QCOMPARE(w.settings().deviceType, 0);
  }

  void foldersRescanThePlugins() {
    Harness h;
    MainWindow& w = h.start();
    DeviceWin& d = deviceWin(h);
    // The spy records the plug-in folder as argument 0 and the temp folder as argument 1 for each
    // rescan.
    QSignalSpy spy(&d, &DeviceWin::rescanPlugins);
    const QString temp = h.dir.path() + "/temp", plugins = h.dir.path() + "/plugins";
    QDir().mkpath(temp);
    QDir().mkpath(plugins);
    // No plug-in folder yet: the scan is told there is none, never the root folder.
    h.folders = {temp};
    d.selectTempClick();
    QCOMPARE(w.settings().tempPath, temp.toStdString());
    QCOMPARE(child<QLabel>(d, "temppathlabel")->text(), temp);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toString(), QString());
    QCOMPARE(spy[0][1].toString(), temp);

    h.folders = {plugins};
    d.selectPluginClick();
    QCOMPARE(spy[1][0].toString(), plugins);
    QCOMPARE(d.pluginFolder(), plugins.toStdString());
    QCOMPARE(child<QLabel>(d, "pluginpathlabel")->text(), plugins);

    // A plug-in folder that went away counts as none.
    QDir(plugins).removeRecursively();
    h.folders = {temp};
    d.selectTempClick();
    // The removed folder is reported as an empty string, just as before any plug-in folder had
    // been chosen.
    QCOMPARE(spy[2][0].toString(), QString());
  }
};

#include "SettingsDialogTest.moc"

// Runs every slot of the class with the given command line and returns the QTest exit code, which
// is nonzero when a test failed.
int runSettingsDialogTest(int argc, char** argv) {
  SettingsDialogTest t;
  return QTest::qExec(&t, argc, argv);
}
