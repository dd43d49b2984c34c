// The render commands and the plug-in commands in the real main window on the offscreen
// platform, with real plug-in processes (the tests' steerable plug-in): import, edit with a
// chosen plug-in and with the sample's own, song export with and without export plug-ins, the
// failures the user is told about, the progress window and its Cancel, and the bounce dialog.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>

#include "core/bank/SoundBank.h"
#include "core/song/SampleTable.h"
#include "core/wav/Stereo.h"
#include "core/wav/WavWriter.h"
#include "support/SampleFixtures.h"
#include "ui/bank/Stereo.h"
#include "ui/common/Animate.h"
#include "ui/common/Dialogs.h"
#include "ui/main/IntroForm.h"
#include "ui/main/MainWindow.h"
#include "ui/plugins/BounceDlg.h"
#include "ui/plugins/EditImportPlug.h"
#include "ui/plugins/ExportWin.h"
#include "ui/plugins/PluginCommands.h"
#include "ui/plugins/PluginHost.h"
#include "ui/plugins/PluginImport.h"
#include "ui/plugins/RenderCommands.h"
#include "ui/plugins/SongRender.h"

using namespace vortel;
using namespace vortel::ui;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;
namespace fs = std::filesystem;

namespace {

/// A main window with a private program folder, temp folder and plug-in folder; modal dialogs
/// and file dialogs are answered by scripted handlers (unscripted: accepted / cancelled) and
/// every message is kept.
class Rig {
 public:
  using Handler = std::function<int(QDialog*)>;

  // The responder is installed before the window is built, so the messages start-up raises are
  // caught (and then dropped below). The program folder string keeps its trailing slash.
  Rig() {
    Dialogs::setResponder([this](const Dialogs::Request& r) { return respond(r); });
    MainEnvironment env;
    env.programFolder = dir.path().toStdString() + "/home/";
    env.settingsFile = dir.path() + "/Vortel.ini";
    window = std::make_unique<MainWindow>(env, animate);
    window->firstActivation(nullptr);
    // The folders are created before the settings point at them. The settings are changed after
    // construction, so they override what the window loaded.
    fs::create_directories(path("temp"));
    fs::create_directories(path("plugins"));
    window->settings().tempPath = path("temp");
    window->settings().samplePath = path("");
    tells.clear();  // start-up's own messages (no sound bank in the private program folder)
  }
  // The window is destroyed while the responder is still set, so any dialog raised during teardown
  // is answered by respond(). The environment variables are process-wide and are removed so they
  // do not carry over into the next test.
  ~Rig() {
    window.reset();
    Dialogs::setResponder(nullptr);
    for (const char* v : {"VORTEL_TEST_PLUGIN_LOG", "VORTEL_TEST_PLUGIN_RESULT", "VORTEL_TEST_PLUGIN_DOCUMENT",
                          "VORTEL_TEST_PLUGIN_SEEN"})
      ::unsetenv(v);
  }

  // path("") gives the private folder with a trailing slash, which is the form samplePath is
  // compared with.
  std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
  MainWindow& main() { return *window; }
  Project& project() { return window->session().project(); }
  PluginHost& host() { return PluginHost::of(*window); }

  /// Description files for the test plug-in: name, kind, and optionally another program.
  void plugins(std::initializer_list<std::tuple<const char*, int, std::string>> entries) {
    // Files are named 0.ini, 1.ini and so on in entry order. A second call therefore overwrites
    // the earlier files from index 0, which the edit-failure test relies on to replace "Editor"
    // with one whose program is missing.
    int n = 0;
    for (const auto& [name, kind, exe] : entries) {
      test::writeFile(path("plugins/" + std::to_string(n++) + ".ini"),
                      bytes("[plugin]\nname=" + std::string(name) + "\nkind=" + std::to_string(kind) +
                            "\nexecutable=" + (exe.empty() ? std::string(VORTEL_TEST_PLUGIN) : exe) +
                            "\nextension=.tst\nauthor=Tester\n"));
    }
    // Rescanning after writing makes the host's table match these files.
    host().scan(path("plugins"));
  }
  static std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

  // Handlers are used first in, first out, one per modal dialog. Once the queue is empty, each
  // further modal is accepted unchanged.
  void onModal(Handler h) { modal.push_back(std::move(h)); }
  // Queued names answer save-file requests in order. An empty queue answers Cancel.
  void onSave(const std::string& file) { saves.push_back(QString::fromStdString(file)); }
  // Counts only messages equal to the whole text. toldContaining below matches any part of it.
  int told(const QString& text) const { return int(std::count(tells.begin(), tells.end(), text)); }
  int toldContaining(const QString& part) const {
    return int(std::count_if(tells.begin(), tells.end(), [&](const QString& t) { return t.contains(part); }));
  }

  QTemporaryDir dir;
  Animate animate;
  std::unique_ptr<MainWindow> window;
  std::deque<Handler> modal;
  std::deque<QString> saves;
  QStringList tells, modalsShown;

 private:
  // Messages are recorded and answered Ok. Save requests take the next queued name. Modal dialogs
  // are recorded by object name and then run through the next handler. Every other kind of request
  // is cancelled.
  Dialogs::Reply respond(const Dialogs::Request& r) {
    switch (r.kind) {
      case Kind::Tell:
        tells << r.text;
        return {Answer::Ok, {}, 0};
      case Kind::SaveFile: {
        if (saves.empty()) return {Answer::Cancel, {}, 0};
        const QString p = saves.front();
        saves.pop_front();
        return {Answer::Ok, p, 0};
      }
      case Kind::Modal: {
        modalsShown << r.dialog->objectName();
        if (modal.empty()) return {Answer::Ok, {}, QDialog::Accepted};
        Handler h = std::move(modal.front());
        modal.pop_front();
        // The handler's return value is passed back as the dialog's result code, for example
        // QDialog::Accepted or Rejected.
        return {Answer::Ok, {}, h(r.dialog)};
      }
      default:
        return {Answer::Cancel, {}, 0};
    }
  }
};

/// A 16-bit WAV-file holding `samples`.
std::vector<uint8_t> wavBytes(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples) {
  // The header is told the data size in bytes, which is two per sample: five samples give 10
  // bytes. The samples are then copied after it in the host's byte order.
  const auto header = MakeWavHeader(channels, rate, uint32_t(samples.size() * 2));
  std::vector<uint8_t> b(header.size() + samples.size() * 2);
  std::memcpy(b.data(), header.data(), header.size());
  std::memcpy(b.data() + header.size(), samples.data(), samples.size() * 2);
  return b;
}

/// The argument vectors of the test plug-in's runs.
std::vector<std::vector<std::string>> runs(const std::string& log) {
  // In the log each argument ends with a zero byte, and a newline right after a terminator ends
  // one run. A newline inside an argument is kept as text, and a final run without a closing
  // newline is not returned.
  std::vector<std::vector<std::string>> out;
  std::vector<std::string> run;
  std::string arg;
  for (uint8_t b : test::readFile(log)) {
    if (b == 0) {
      run.push_back(std::move(arg));
      arg.clear();
    } else if (b == '\n' && arg.empty()) {
      out.push_back(std::move(run));
      run.clear();
    } else {
      arg += char(b);
    }
  }
  return out;
}

// A modal handler that accepts the dialog as it comes.
int accept(QDialog*) { return QDialog::Accepted; }

}  // namespace

class PluginWindowsTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void importAddsAMonoLoopFromAPrivateFolder() {
    Rig rig;
    // Two import plug-ins (kind 0). The handler below checks the chooser and picks the second one,
    // "Noise".
    rig.plugins({{"Other", 0, ""}, {"Noise", 0, ""}});
    const std::vector<int16_t> noise{5, -7, 300, 12, -32768};
    test::writeFile(rig.path("noise.wav"), wavBytes(1, 22050, noise));
    ::setenv("VORTEL_TEST_PLUGIN_RESULT", rig.path("noise.wav").c_str(), 1);
    ::setenv("VORTEL_TEST_PLUGIN_DOCUMENT", "noise settings", 1);
    ::setenv("VORTEL_TEST_PLUGIN_LOG", rig.path("log").c_str(), 1);
    rig.onModal([](QDialog* d) {
      auto* list = d->findChild<QListWidget*>("plugList");
      // qFatal is used rather than QVERIFY, because QVERIFY returns void on failure and cannot be
      // used inside a lambda that returns int.
      if (list->count() != 2 || list->currentRow() != 0) qFatal("the chooser lists the import plug-ins");
      list->setCurrentRow(1);
      if (d->findChild<QLabel*>("authorLabel")->text() != "Tester") qFatal("details follow the list");
      return int(QDialog::Accepted);
    });
    const int slot = importWithPlugin(rig.main());
    QCOMPARE(rig.modalsShown, QStringList{"pluginImport"});
    QVERIFY(slot >= 0);
    const TSampleSlot& s = rig.project().slots[slot];
    QCOMPARE(s.name, std::string("From Noise"));
    QCOMPARE(int(s.kind), int(skLoop));
    QCOMPARE(int(s.rate), 22050);
    // The mono data is taken sample for sample, including the extreme value -32768.
    QCOMPARE(s.data, noise);
    QCOMPARE(s.sourceEditor, std::string("Noise"));
    QCOMPARE(std::string(s.sourceData.begin(), s.sourceData.end()), std::string("noise settings"));
    // The plug-in got the two temporary names in a folder of its own inside the temp folder,
    // which is gone afterwards.
    const auto r = runs(rig.path("log"));
    QCOMPARE(r.size(), size_t(1));
    // The plug-in got four arguments: "1", "5", and then the two temporary paths checked below.
    QCOMPARE(r[0].size(), size_t(4));
    QCOMPARE(r[0][0], std::string("1"));
    QCOMPARE(r[0][1], std::string("5"));
    const fs::path f1(r[0][2]), f2(r[0][3]);
    QCOMPARE(f1.filename().string(), std::string("vlx_tmp.tmp"));
    QCOMPARE(f2.filename().string(), std::string("vlx_src.tmp"));
    QCOMPARE(f1.parent_path(), f2.parent_path());
    QCOMPARE(f1.parent_path().parent_path().string(), rig.path("temp"));
    // The plug-in's private folder is removed after the run.
    QVERIFY(!fs::exists(f1.parent_path()));
  }

  void importStereoAsTwoLoops() {
    Rig rig;
    rig.plugins({{"Noise", 0, ""}});
    test::writeFile(rig.path("st.wav"), wavBytes(2, 44100, {1, 2, 3, 4, 5, 6}));
    ::setenv("VORTEL_TEST_PLUGIN_RESULT", rig.path("st.wav").c_str(), 1);
    // The first modal is the chooser, accepted with its only plug-in. The second is the stereo
    // question, answered with both channels.
    rig.onModal(accept);
    rig.onModal([](QDialog* d) {
      qobject_cast<Stereo*>(d)->setChoice(scBoth);
      return int(QDialog::Accepted);
    });
    const int left = importWithPlugin(rig.main());
    QCOMPARE(rig.modalsShown, (QStringList{"pluginImport", "stereo"}));
    QVERIFY(left >= 0);
    const SampleSlots& slots = rig.project().slots;
    const int right = [&] {
      for (int i = 0; i < kSlots; ++i)
        if (slots[i].inUse && slots[i].name == "From Noise (R)") return i;
      return -1;
    }();
    QCOMPARE(slots[left].name, std::string("From Noise (L)"));
    QVERIFY(right >= 0);
    // The interleaved frames {1,2}, {3,4}, {5,6} are split into a left loop {1,3,5} and a right
    // loop {2,4,6}.
    QCOMPARE(slots[left].data, (std::vector<int16_t>{1, 3, 5}));
    QCOMPARE(slots[right].data, (std::vector<int16_t>{2, 4, 6}));
  }

  void importThatLeavesNothingOrCannotStart() {
    Rig rig;
    // No result file is set in this rig, so "Quiet" runs and leaves nothing. "Gone" points at a
    // program that does not exist.
    rig.plugins({{"Quiet", 0, ""}, {"Gone", 0, rig.path("missing")}});
    const int before = CountUsedSlots(rig.project().slots);
    // The unscripted chooser is accepted with row 0, "Quiet". A run that leaves no file gives -1
    // and tells the user nothing.
    QCOMPARE(importWithPlugin(rig.main()), -1);  // ran, left no file
    QCOMPARE(rig.tells, QStringList());
    rig.onModal([](QDialog* d) {
      d->findChild<QListWidget*>("plugList")->setCurrentRow(1);
      return int(QDialog::Accepted);
    });
    QCOMPARE(importWithPlugin(rig.main()), -1);
    QCOMPARE(rig.toldContaining("could not be started"), 1);
    QCOMPARE(CountUsedSlots(rig.project().slots), before);
    // Neither run leaves anything behind in the temp folder.
    QVERIFY(fs::is_empty(rig.path("temp")));
  }

  void editWithAChosenPluginThenWithItsOwn() {
    Rig rig;
    rig.plugins({{"Editor", 5, ""}});
    test::putSample(rig.project(), 150, skLoop, {10, 20, 30}, "mine");
    rig.project().slots[150].rate = 22050;
    // Headerless data back: read as mono at 44100 Hz. A document back: kept with the plug-in's
    // name.
    const std::vector<int16_t> raw{-1, 2, -3, 4};
    // Eight bytes, which are the four 16-bit samples of raw.
    test::writeFile(rig.path("raw.bin"), std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(raw.data()),
                                                                reinterpret_cast<const uint8_t*>(raw.data()) + 8));
    ::setenv("VORTEL_TEST_PLUGIN_RESULT", rig.path("raw.bin").c_str(), 1);
    ::setenv("VORTEL_TEST_PLUGIN_DOCUMENT", "state 1", 1);
    ::setenv("VORTEL_TEST_PLUGIN_LOG", rig.path("log").c_str(), 1);
    ::setenv("VORTEL_TEST_PLUGIN_SEEN", rig.path("seen").c_str(), 1);
    rig.project().song.changed = false;
    // The sample has no source editor yet, so the chooser is shown.
    QVERIFY(editWithPlugin(rig.main(), 150));
    QCOMPARE(rig.modalsShown, QStringList{"pluginImport"});
    const TSampleSlot& s = rig.project().slots[150];
    QCOMPARE(s.data, raw);
    QCOMPARE(s.length, 4);
    // Data without a header is read as 44100 Hz mono, and the slot's earlier rate of 22050 is not
    // kept.
    QCOMPARE(int(s.rate), 44100);
    QCOMPARE(s.name, std::string("mine"));
    QCOMPARE(s.sourceEditor, std::string("Editor"));
    QVERIFY(rig.project().song.changed);
    auto r = runs(rig.path("log"));
    QCOMPARE(fs::path(r[0][2]).filename().string(), std::string("vt_edit.tmp"));
    QCOMPARE(fs::path(r[0][3]).filename().string(), std::string("vt_esrc.tmp"));

    // Now it carries a document: "Edit with external unit..." offers its own plug-in, which
    // gets the document back; a stereo WAV back is merged without a question.
    test::writeFile(rig.path("st.wav"), wavBytes(2, 32000, {100, 300, -5, -6}));
    ::setenv("VORTEL_TEST_PLUGIN_RESULT", rig.path("st.wav").c_str(), 1);
    ::setenv("VORTEL_TEST_PLUGIN_DOCUMENT", "state 2", 1);
    QString offered;
    rig.onModal([&](QDialog* d) {
      offered = d->findChild<QLabel*>("plugNameLabel")->text();
      return int(QDialog::Accepted);
    });
    // The slot now names "Editor" as its source, so the edit-import dialog offers it instead of
    // the chooser. modalsShown keeps both runs.
    QVERIFY(editWithPlugin(rig.main(), 150));
    QCOMPARE(rig.modalsShown, (QStringList{"pluginImport", "editImportPlug"}));
    QCOMPARE(offered, QString("Editor"));
    // The plug-in received the document stored by the first edit.
    QCOMPARE(test::readFile(rig.path("seen")), Rig::bytes("state 1"));
    // Stereo frames are averaged to mono: (100 + 300) / 2 = 200, and (-5 + -6) / 2 = -5.5 becomes
    // -6.
    QCOMPARE(s.data, (std::vector<int16_t>{200, -6}));
    QCOMPARE(int(s.rate), 32000);
    QCOMPARE(std::string(s.sourceData.begin(), s.sourceData.end()), std::string("state 2"));
    QVERIFY(fs::is_empty(rig.path("temp")));
    QCOMPARE(rig.tells, QStringList());
  }

  void editFailuresLeaveTheSampleAlone() {
    Rig rig;
    test::putSample(rig.project(), 150, skLoop, {10, 20, 30}, "mine");
    rig.project().slots[150].rate = 22050;
    const TSampleSlot& s = rig.project().slots[150];
    // At this point the host's table has no edit plug-in (kind 5), as the message shows.
    QVERIFY(!editWithPlugin(rig.main(), 150));  // no edit plug-in at all
    QCOMPARE(rig.told(kNoEditPluginsMessage), 1);

    rig.plugins({{"Editor", 5, ""}});
    ::setenv("VORTEL_TEST_PLUGIN_LOG", rig.path("log").c_str(), 1);
    rig.main().settings().tempPath = rig.path("no such folder");
    // The temp folder is checked before the plug-in is started, which the missing log file proves.
    QVERIFY(!editWithPlugin(rig.main(), 150));
    QCOMPARE(rig.told("Error: temporary directory could not be found or is full"), 1);
    QVERIFY(!fs::exists(rig.path("log")));

    rig.main().settings().tempPath = rig.path("temp");
    rig.plugins({{"Editor", 5, rig.path("missing")}});
    QVERIFY(!editWithPlugin(rig.main(), 150));
    QCOMPARE(rig.toldContaining("could not be started"), 1);
    QCOMPARE(s.data, (std::vector<int16_t>{10, 20, 30}));
    QCOMPARE(int(s.rate), 22050);
    // 7777 is not a slot number, so the call returns false.
    QVERIFY(!editWithPlugin(rig.main(), 7777));  // no such slot: nothing happens
  }

  void renderSongWithoutExportPlugins() {
    Rig rig;
    // Scanning the empty folder leaves no export plug-ins, so no export chooser is shown and the
    // song goes straight to WAV.
    rig.host().scan(rig.path("plugins"));  // empty
    test::putSample(rig.project(), 150, skLoop, std::vector<int16_t>(5000, 900), "tone");
    // Pattern 0 plays slot 150 on channel 0, so the render has audio in it.
    rig.project().song.patterns[0]->channels[0].sampleIndex = 150;
    // The name has no extension, so ".wav" is added. The out folder must exist before the render
    // writes there.
    rig.onSave(rig.path("out/song"));
    fs::create_directories(rig.path("out"));
    int highest = 0;
    SongRender* window = rig.main().findChild<SongRender*>("songrender");
    QVERIFY(window);
    // Keeps the highest value the gauge reached, to show that progress got to 100.
    QObject::connect(window->findChild<QProgressBar*>("progressGauge"), &QProgressBar::valueChanged,
                     [&](int v) { highest = std::max(highest, v); });
    renderSong(rig.main());
    QCOMPARE(rig.modalsShown, QStringList{});
    const auto wav = test::readFile(rig.path("out/song.wav"));
    QVERIFY(wav.size() > kWavHeaderSize);
    QCOMPARE(std::string(wav.begin(), wav.begin() + 4), std::string("RIFF"));
    QCOMPARE(highest, 100);
    QVERIFY(!window->isVisible());
    QCOMPARE(rig.main().settings().samplePath, rig.path("out/"));
    QCOMPARE(rig.tells, QStringList());
  }

  void renderSongThroughAnExportPlugin() {
    Rig rig;
    rig.plugins({{"Exporter", 1, ""}, {"Broken", 1, rig.path("missing")}});
    ::setenv("VORTEL_TEST_PLUGIN_LOG", rig.path("log").c_str(), 1);
    // The plain WAV line first, then the plug-ins; the chosen one's extension is the default.
    QString firstLine;
    // Row 0 of the list is the plain WAV line. Row 1 is "Exporter", the first plug-in.
    rig.onModal([&](QDialog* d) {
      auto* list = d->findChild<QListWidget*>("plugList");
      firstLine = list->item(0)->text();
      list->setCurrentRow(1);
      return int(QDialog::Accepted);
    });
    rig.onSave(rig.path("song"));
    renderSong(rig.main());
    QCOMPARE(rig.modalsShown, QStringList{"exportWin"});
    QCOMPARE(firstLine, QString(ExportWin::kWavLine));
    // Exactly one run, with "1", "5" and the output path carrying the plug-in's ".tst" extension.
    QCOMPARE(runs(rig.path("log")), (std::vector<std::vector<std::string>>{{"1", "5", rig.path("song.tst")}}));
    // This output is compared below with the body of a plain WAV render of the same song.
    const auto raw = test::readFile(rig.path("song.tst"));

    rig.onModal(accept);  // the WAV line
    rig.onSave(rig.path("plain"));
    renderSong(rig.main());
    const auto wav = test::readFile(rig.path("plain.wav"));
    QCOMPARE(std::vector<uint8_t>(wav.begin() + kWavHeaderSize, wav.end()), raw);

    // A plug-in that cannot start: the user is told, and the file is a WAV-file after all.
    rig.onModal([](QDialog* d) {
      // Row 2 is "Broken", whose program does not exist.
      d->findChild<QListWidget*>("plugList")->setCurrentRow(2);
      return int(QDialog::Accepted);
    });
    rig.onSave(rig.path("broken"));
    renderSong(rig.main());
    QCOMPARE(rig.toldContaining("could not be started"), 1);
    // The file keeps the chosen plug-in's extension but holds the same WAV bytes as the plain
    // render.
    QCOMPARE(test::readFile(rig.path("broken.tst")), wav);

    rig.onModal([](QDialog*) { return int(QDialog::Rejected); });  // Cancel ends the command
    renderSong(rig.main());
    // All three queued save names were used by the three renders above.
    QCOMPARE(rig.saves.size(), size_t(0));
    // The log still holds one run: neither the failed start nor the cancelled command added a run.
    QCOMPARE(runs(rig.path("log")).size(), size_t(1));
  }

  void ourFlacExportFromTheInstalledFolder() {
    Rig rig;  // the window read the plug-in folder built with the program
    const PluginTable& t = rig.host().table();
    QVERIFY(t.findByName("Sound file import") >= 0);
    const int flac = t.findByName("FLAC export");
    QVERIFY(flac >= 0);
    rig.onModal([&](QDialog* d) {
      auto* list = d->findChild<QListWidget*>("plugList");
      // Chosen by text, so the test does not depend on where the installed plug-in appears in the
      // list.
      list->setCurrentItem(list->findItems("FLAC export", Qt::MatchExactly).value(0));
      return int(QDialog::Accepted);
    });
    rig.onSave(rig.path("song"));
    renderSong(rig.main());
    const auto f = test::readFile(rig.path("song.flac"));
    QVERIFY(f.size() > 4);
    // A FLAC stream starts with the marker "fLaC".
    QCOMPARE(std::string(f.begin(), f.begin() + 4), std::string("fLaC"));
    QCOMPARE(rig.tells, QStringList());
  }

  void cancelStopsTheRenderAndLeavesNoFile() {
    Rig rig;
    rig.host().scan(rig.path("plugins"));
    // Thirty patterns all play slot 0, so the render is still going when the first progress step
    // arrives.
    for (int p = 0; p < 30; ++p) rig.project().song.patterns[p]->channels[0].sampleIndex = 0;
    test::putSample(rig.project(), 0, skLoop, std::vector<int16_t>(5000, 900), "tone");
    SongRender* window = rig.main().findChild<SongRender*>("songrender");
    QObject::connect(window->findChild<QProgressBar*>("progressGauge"), &QProgressBar::valueChanged,
                     [&](int v) {
                       // The first positive progress value clicks Cancel, so the render stops part
                       // way.
                       if (v > 0) window->findChild<QPushButton*>("cancelBtn")->click();
                     });
    rig.onSave(rig.path("long.wav"));
    renderSong(rig.main());
    QVERIFY(window->percent() < 100);
    for (const auto& e : fs::directory_iterator(rig.path("")))  // nor a partial file beside it
      QVERIFY2(e.path().filename().string().rfind("long", 0) != 0, e.path().c_str());
    QCOMPARE(rig.tells, QStringList());
  }

  void renderPatternRemembersTheFolder() {
    Rig rig;
    fs::create_directories(rig.path("loops"));
    rig.onSave(rig.path("loops/one"));
    renderPattern(rig.main());
    // One measure at the new song's tempo, mono-folded, with its 44-byte header.
    QVERIFY(fs::file_size(rig.path("loops/one.wav")) > kWavHeaderSize);
    QCOMPARE(rig.main().settings().samplePath, rig.path("loops/"));
    // The folder does not exist, so the file cannot be created.
    rig.onSave("/no/such/folder/x.wav");
    renderPattern(rig.main());
    QCOMPARE(rig.told("Error: output file could not be created..."), 1);
    // After that failure, both render commands are still enabled.
    QVERIFY(rig.main().findChild<QAction*>("RenderPattern1")->isEnabled());
    QVERIFY(rig.main().findChild<QAction*>("RenderSong1")->isEnabled());
  }

  void bounceMakesTwoLoopsFromTheDialog() {
    Rig rig;
    test::putSample(rig.project(), 150, skLoop, std::vector<int16_t>(5000, 900), "tone");
    rig.project().song.patterns[0]->channels[0].sampleIndex = 150;
    QString preset;
    rig.onModal([&](QDialog* d) {
      auto* b = qobject_cast<BounceDlg*>(d);
      preset = b->loopName();
      b->setLoopName("Groove");
      // Stereo bounces into two loops, named with " (L)" and " (R)" after the chosen name.
      b->setStereo(true);
      return int(QDialog::Accepted);
    });
    const int before = CountUsedSlots(rig.project().slots);
    bouncePattern(rig.main());
    QCOMPARE(preset, QString("Bounced pattern 1"));
    QCOMPARE(CountUsedSlots(rig.project().slots), before + 2);
    int found = 0;
    for (int i = 0; i < kSlots; ++i) {
      const TSampleSlot& s = rig.project().slots[i];
      found += s.inUse && (s.name == "Groove (L)" || s.name == "Groove (R)");
    }
    QCOMPARE(found, 2);
    // The menu item stays hidden, while the command itself can still be run, as above.
    QVERIFY(!rig.main().findChild<QAction*>("BouncePattern1")->isVisible());
  }

  // ---- Pictures for the documentation (VORTEL_SCREENSHOTS names the folder).

  void screenshots() {
    const QString folder = qEnvironmentVariable("VORTEL_SCREENSHOTS");
    if (folder.isEmpty()) QSKIP("VORTEL_SCREENSHOTS not set");
    Rig rig;  // our own plug-ins, from the folder built with the program
    // Each window is shown and events are processed before the grab, so the window is laid out
    // when pictured. It is hidden again afterwards.
    auto save = [&](QWidget* w, const char* name) {
      w->show();
      QApplication::processEvents();
      QVERIFY(w->grab().save(folder + "/" + name + ".png"));
      w->hide();
    };
    PluginImport& chooser = rig.host().chooser();
    chooser.prepare(kImportPlugin, {}, {});
    save(&chooser, "plugin-import");
    ExportWin exportWin(rig.host().table(), &rig.main());
    exportWin.plugListClick(1);
    save(&exportWin, "export-win");
    SongRender* render = rig.main().findChild<SongRender*>("songrender");
    render->show();
    // The progress window is pictured part way, at 42.
    render->progress(42);
    save(render, "song-render");
    BounceDlg bounce(0, &rig.main());
    save(&bounce, "bounce-dlg");
    EditImportPlug edit("Sound file import", &rig.main());
    save(&edit, "edit-import-plug");
  }
};

int main(int argc, char** argv) {
  // Widgets need a QApplication, and it must exist before the test object runs.
  QApplication app(argc, argv);
  PluginWindowsTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "PluginWindowsTest.moc"
