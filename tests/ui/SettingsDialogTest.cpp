// The System settings dialog on the offscreen platform: output type, device and buffer changes
// reopening the output, the stored device index falling back, the controls while playing and the
// folder choices. Every question is answered through the message facade; the sound goes to a test
// device.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <deque>

#include "audio/FakeDevice.h"
#include "ui/common/Animate.h"
#include "ui/common/Dialogs.h"
#include "ui/main/IntroForm.h"
#include "ui/main/MainWindow.h"
#include "ui/settings/ChooseDir.h"
#include "ui/settings/DeviceWin.h"

using namespace vortel;
using namespace vortel::ui;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

namespace {

/// A main window with a private program folder and settings file whose outputs go to test
/// devices listing `devices`; requests of the message facade are recorded and answered from
/// `folders` (the folder chooser) or with Ignore, OK and Cancel.
struct Harness {
  Harness() {
    Dialogs::setResponder([this](const Dialogs::Request& r) {
      asked.push_back({r.kind, r.text});
      if (auto* chooser = qobject_cast<ChooseDir*>(r.dialog); chooser && !folders.empty()) {
        chooser->setFolder(folders.front());
        folders.pop_front();
      }
      if (r.kind == Kind::Modal) return Dialogs::Reply{Answer::Ok, {}, QDialog::Accepted};
      return Dialogs::Reply{r.kind == Kind::RetryIgnore ? Answer::Ignore : Answer::Ok, {}, 0};
    });
  }
  ~Harness() {
    window.reset();
    Dialogs::setResponder(nullptr);
  }

  QString ini() const { return dir.path() + "/Vortel.ini"; }
  void writeIni(const std::map<QString, QVariant>& values) {
    QSettings s(ini(), QSettings::IniFormat);
    for (const auto& [k, v] : values) s.setValue(k, v);
  }
  MainWindow& start() {
    MainEnvironment e;
    e.programFolder = dir.path().toStdString() + "/home/";
    e.settingsFile = ini();
    e.makeOutput = [this](OutputType type) {
      outputsMade.push_back(type);
      auto dev = std::make_unique<test::FakeDevice>(0, openResult);
      dev->setDevices(devices);
      dev->setPace(std::chrono::milliseconds(5));
      return std::make_unique<AudioOutput>(type, std::move(dev));
    };
    window = std::make_unique<MainWindow>(e, animate);
    window->firstActivation(nullptr);
    return *window;
  }
  DeviceWin& dialog() { return *window->findChild<DeviceWin*>("DeviceWin"); }
  int count(Kind kind) const {
    return int(std::count_if(asked.begin(), asked.end(), [&](const auto& a) { return a.first == kind; }));
  }

  QTemporaryDir dir;
  Animate animate;
  std::unique_ptr<MainWindow> window;
  std::vector<std::string> devices{kPrimaryDeviceName, "Card A", "Card B"};
  AudioDevice::OpenResult openResult = AudioDevice::OpenResult::Opened;
  std::vector<OutputType> outputsMade;
  std::vector<std::pair<Kind, QString>> asked;
  std::deque<QString> folders;
};

template <class T>
T* child(QWidget& w, const char* name) {
  T* c = w.findChild<T*>(name);
  if (!c) qFatal("no child %s", name);
  return c;
}

}  // namespace

class SettingsDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void menuItemShowsTheDialogWithTheSettings() {
    Harness h;
    h.writeIni({{"Config/DeviceType", 0}, {"Config/Outputdevice", 2}, {"Config/BufferSize", 512}});
    MainWindow& w = h.start();
    QCOMPARE(w.output()->blockBytes(), 2048);  // a live block of 512 frames
    QAction* item = w.findChild<QAction*>("System1");
    QVERIFY(item->isEnabled());
    item->trigger();
    QCOMPARE(h.count(Kind::Modal), 1);
    DeviceWin& d = h.dialog();
    QCOMPARE(child<QComboBox>(d, "driverType")->currentText(), QString("PulseAudio"));
    QCOMPARE(child<QListWidget>(d, "devlist")->count(), 3);
    QCOMPARE(child<QListWidget>(d, "devlist")->currentRow(), 2);
    QCOMPARE(child<QListWidget>(d, "devlist")->item(0)->text(), QString(kPrimaryDeviceName));
    QCOMPARE(child<QComboBox>(d, "BufferCombo")->currentIndex(), 1);
    QCOMPARE(child<QComboBox>(d, "BufferCombo")->itemText(3), QString("Rapid & responsive"));
    QCOMPARE(child<QComboBox>(d, "BufferCombo")->itemText(6), QString("Ultra safe"));
  }

  void typeChangeResetsTheDeviceAndReopens() {
    Harness h;
    MainWindow& w = h.start();
    DeviceWin& d = h.dialog();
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
    QCOMPARE(w.settings().outputDevice, -1);
    QCOMPARE(child<QListWidget>(d, "devlist")->currentRow(), 0);
    d.devlistClick(1);
    QCOMPARE(w.settings().outputDevice, 0);  // ALSA: position - 1
    d.driverTypeChange(2);
    QCOMPARE(w.output()->type(), OutputType::Jack);
    QCOMPARE(h.outputsMade, (std::vector<OutputType>{OutputType::Alsa, OutputType::Pulse, OutputType::Pulse,
                                                     OutputType::Alsa, OutputType::Alsa, OutputType::Jack}));
    QVERIFY(w.closeConfirmation());
    QCOMPARE(QSettings(h.ini(), QSettings::IniFormat).value("Config/DeviceType").toInt(), 2);
  }

  void storedDeviceOutsideTheListFallsBack_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("written");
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
    h.dialog().refresh();
    QCOMPARE(child<QListWidget>(h.dialog(), "devlist")->currentRow(), DeviceListPosition(OutputTypeOf(type), written));
    QVERIFY(w.closeConfirmation());
    QCOMPARE(QSettings(h.ini(), QSettings::IniFormat).value("Config/Outputdevice").toInt(), written);
  }

  void bufferChoicesReopenWithTheirBlocks() {
    Harness h;
    MainWindow& w = h.start();
    DeviceWin& d = h.dialog();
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
    QCOMPARE(QSettings(h.ini(), QSettings::IniFormat).value("Config/BufferSize").toInt(), 1024);
  }

  void outputControlsAreOffWhilePlaying() {
    Harness h;
    MainWindow& w = h.start();
    w.playStop();
    QVERIFY(w.playing());
    DeviceWin& d = h.dialog();
    d.refresh();
    for (const char* name : {"devlist", "driverType", "BufferCombo"})
      QVERIFY2(!child<QWidget>(d, name)->isEnabled(), name);
    for (const char* name : {"selecttemp", "selectplugin", "DoneBtn"})
      QVERIFY2(child<QWidget>(d, name)->isEnabled(), name);
    const size_t made = h.outputsMade.size();
    d.driverTypeChange(0);
    d.bufferComboChange(0);
    d.devlistClick(1);
    QCOMPARE(h.outputsMade.size(), made);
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
    h.dialog().driverTypeChange(0);
    QCOMPARE(h.count(Kind::RetryIgnore), 1);
    QCOMPARE(h.asked.back().second, QString(kDeviceBusyQuestion));
    QVERIFY(!w.output()->isOpen());  // Ignore leaves it closed
    QCOMPARE(w.settings().deviceType, 0);
  }

  void foldersRescanThePlugins() {
    Harness h;
    MainWindow& w = h.start();
    DeviceWin& d = h.dialog();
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
    QCOMPARE(spy[2][0].toString(), QString());
  }
};

QTEST_MAIN(SettingsDialogTest)
#include "SettingsDialogTest.moc"
