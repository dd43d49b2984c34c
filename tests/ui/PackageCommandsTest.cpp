// Tools "Import sample package" and the create dialog on the offscreen platform: samples go into
// the lowest free slots in file order as user samples, a full table takes what fits and says so
// once, imported patterns are rendered at once, and the dialog's ticks, labels and saving.
#include <QFileInfo>
#include <QTest>

#include "core/bank/Package.h"
#include "core/song/SampleTable.h"
#include "support/SampleFixtures.h"
#include "ui/bank/PackageCommands.h"
#include "ui/bank/VtPak.h"
#include "ui/settings/DeviceWin.h"
#include "ToolsHarness.h"

using namespace vortel;
using namespace vortel::ui;
using namespace vortel::ui::test;

namespace {

// Builds the bytes of a package: the seven-byte magic, then one encoded record per spec in vector
// order. An empty vector gives the magic alone, which the tests use as a package with no samples.
vortel::test::Bytes package(const std::vector<vortel::test::RecordSpec>& records) {
  vortel::test::Bytes b;
  b.str("VTPAK10");
  for (const auto& r : records) b.append(vortel::test::sampleRecord(r));
  return b;
}

// Gives a kind 1 record of two frames, {5, 6}. Only its name and the slot it lands in are checked.
vortel::test::RecordSpec loop(const std::string& name) {
  return {.kind = 1, .length = 2, .audio = {5, 6}, .name = name};
}

// Marks slots 0 to n-1 as in use, each with one frame and named "full". Imports must then use the
// slots from n upward, or any hole cleared among them.
void fillSlots(Project& p, int n) {
  for (int i = 0; i < n; ++i) vortel::test::putSample(p, i, skLoop, {1}, "full", true);
}

}  // namespace

class PackageCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void importFillsTheLowestFreeSlotsInFileOrder() {
    Harness h;
    MainWindow& w = h.start();
    Project& p = w.session().project();
    // With user slots cleared, slots 0 and 1 are filled and 1 is cleared again. The free slots are
    // then 1, 2, 3 and so on, so a, b and c land in 1, 2 and 3.
    ClearUserSlots(p);
    fillSlots(p, 2);
    ClearSlot(p.slots, 1);  // a hole: the first sample goes there
    vortel::test::writeFile(h.file("three.pk").toStdString(), package({loop("a"), loop("b"), loop("c")}).v);
    // Reset here so the check further down proves that the import itself set the flag.
    p.song.changed = false;
    // Only three.pk exists on disk, so the command must add the ".pk" extension to the name it is
    // given.
    h.files = {h.file("three")};  // typed without its extension
    QAction* item = w.findChild<QAction*>("ImportPackage1");
    QVERIFY(item->isEnabled());
    // Emptied so that front() is the open-file request made by this trigger, and so that the Tell
    // count covers this import only.
    h.requests.clear();
    h.asked.clear();
    item->trigger();
    const Dialogs::Request& open = h.requests.front();
    QCOMPARE(open.kind, Kind::OpenFile);
    QCOMPARE(open.title, QString("Import a sample package"));
    QCOMPARE(open.folder.toStdString(), h.dir.path().toStdString() + "/home/Packs");
    QCOMPARE(h.count(Kind::Tell), 0);
    // The hole at slot 1 is taken before the never-used slots 2 and 3.
    const int expected[] = {1, 2, 3};
    const char* names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
      const TSampleSlot& t = p.slots[expected[i]];
      QVERIFY(t.inUse);
      QCOMPARE(t.name, std::string(names[i]));
      QVERIFY(!t.isInternal);
    }
    QVERIFY(p.song.changed);
    // The folder of the chosen file is remembered, with a trailing slash.
    QCOMPARE(w.settings().packagePath, h.dir.path().toStdString() + "/");

    // Imported twice, the samples come twice; "VTPAK10" alone adds nothing and says nothing.
    QCOMPARE(importPackageFile(w, h.file("three.pk")), 3);
    // Slots 1 to 3 are taken now, so the second copy goes to 4, 5 and 6, and c, the third sample,
    // ends up in 6.
    QCOMPARE(p.slots[6].name, std::string("c"));
    vortel::test::writeFile(h.file("empty.pk").toStdString(), package({}).v);
    QCOMPARE(importPackageFile(w, h.file("empty.pk")), 0);
    QCOMPARE(h.count(Kind::Tell), 0);
  }

  void aFullTableTakesWhatFitsAndSaysSoOnce() {
    Harness h;
    MainWindow& w = h.start();
    Project& p = w.session().project();
    ClearUserSlots(p);
    // kSlots - 5 filled slots leave exactly five free. The ten records s0 to s9 give s0 to s4 in
    // the last five slots, and s5 to s9 are dropped.
    fillSlots(p, kSlots - 5);
    std::vector<vortel::test::RecordSpec> ten;
    for (int i = 0; i < 10; ++i) {
      std::string name = "s";  // appended, not "s" + ...: GCC 12 warns falsely (-Wrestrict) on that
      name += std::to_string(i);
      ten.push_back(loop(name));
    }
    vortel::test::writeFile(h.file("ten.pk").toStdString(), package(ten).v);
    h.asked.clear();
    QCOMPARE(importPackageFile(w, h.file("ten.pk")), 5);
    QCOMPARE(p.slots[kSlots - 1].name, std::string("s4"));
    // One message for the whole import, not one per dropped sample.
    QCOMPARE(h.count(Kind::Tell), 1);
    QVERIFY(h.asked.back().text.contains("5 sample(s) were left out"));

    // Unopenable and corrupt packages say so; the changed flag is set all the same.
    p.song.changed = false;
    // none.pk was never written, so opening it fails.
    QCOMPARE(importPackageFile(w, h.file("none.pk")), 0);
    QCOMPARE(h.asked.back().text, QString("Unable to open the sample-package..."));
    // The magic differs in one byte, so the package is rejected before any record is read.
    vortel::test::writeFile(h.file("bad.pk").toStdString(), {'V', 'T', 'P', 'A', 'X', '1', '0'});
    QCOMPARE(importPackageFile(w, h.file("bad.pk")), 0);
    QCOMPARE(h.asked.back().text, QString("Your sample package seems to be corrupted..."));
    QVERIFY(p.song.changed);
  }

  void anImportedPatternPlaysAtOnce() {
    Harness h;
    MainWindow& w = h.start();
    Project& p = w.session().project();
    ClearUserSlots(p);
    // Two records of kinds 3 and 4 that carry no audio. After import each must hold rendered data.
    vortel::test::writeFile(h.file("drox.pk").toStdString(),
                            package({{.kind = 3, .name = "beat"}, {.kind = 4, .name = "bass"}}).v);
    QCOMPARE(importPackageFile(w, h.file("drox.pk")), 2);
    for (const char* name : {"beat", "bass"}) {
      // Looked up by name, because the test does not depend on which free slots the import chose.
      const auto it = std::find_if(p.slots.slot.begin(), p.slots.slot.end(),
                                   [&](const TSampleSlot& t) { return t.inUse && t.name == name; });
      QVERIFY(it != p.slots.slot.end());
      QVERIFY(it->rendered);
      QVERIFY(it->length > 0);
      QCOMPARE(it->data.size(), size_t(it->length));
      QVERIFY(it->generatorSlot >= 0);
    }
  }

  void createDialogTicksLabelsAndSaves() {
    Harness h;
    MainWindow& w = h.start();
    Project& p = w.session().project();
    ClearUserSlots(p);
    // Every slot is cleared, not only the user ones, so the list holds only the four slots set up
    // below.
    for (int i = 0; i < kSlots; ++i) ClearSlot(p.slots, i);
    // Sizes as the labels count them: 1536 frames are 3072 bytes, or 3 Kb; 1280 frames are 2560
    // bytes, shown as 2 Kb; 512 frames are 1024 bytes, or 1 Kb. Together that makes 6 Kb.
    vortel::test::putSample(p, 0, skLoop, std::vector<int16_t>(1536, 1), "loop", true);
    vortel::test::putSample(p, 1, skPatch, std::vector<int16_t>(1280, 2), "patch");
    p.slots[2] = {};
    p.slots[2].inUse = 1;
    p.slots[2].kind = skDroxPattern;  // not an audio sample: not offered
    p.slots[2].name = "beat";
    vortel::test::putSample(p, 3, skStream, std::vector<int16_t>(512, 3), "stream");

    VtPak d(w);
    QCOMPARE(d.windowTitle(), QString("Create Sample Package"));
    auto* list = child<QListWidget>(d, "LoopNames");
    // Three entries, for slots 0, 1 and 3. The pattern slot is left out.
    QCOMPARE(list->count(), 3);
    // Each entry is the slot number in three digits, then "> ", then the name.
    QCOMPARE(list->item(1)->text(), QString("001> patch"));
    QCOMPARE(list->currentRow(), 0);
    auto labels = [&] { return child<QLabel>(d, "selLabel")->text() + " " + child<QLabel>(d, "fsLabel")->text(); };
    QCOMPARE(labels(), QString("Selected: 0 / 3 0 Kb."));
    list->item(0)->setCheckState(Qt::Checked);
    QCOMPARE(labels(), QString("Selected: 1 / 3 3 Kb."));
    // allPatches replaces the selection rather than adding to it. The loop is unticked and only
    // the 2 Kb patch stays ticked.
    d.allPatches();
    QCOMPARE(labels(), QString("Selected: 1 / 3 2 Kb."));  // 1280 frames: 2.5 Kb to even
    d.invertSelection();
    // Inverting the patch-only selection ticks the loop (slot 0) and the stream (slot 3).
    QCOMPARE(d.tickedSlots(), (std::vector<int>{0, 3}));
    d.selectAll();
    QCOMPARE(labels(), QString("Selected: 3 / 3 6 Kb."));
    d.deselectAll();
    QCOMPARE(labels(), QString("Selected: 0 / 3 0 Kb."));

    // Nothing ticked: the package is only its magic. Then the ticked slots in list order.
    h.files = {h.file("none"), h.file("two.pk")};
    // deselectAll left nothing ticked.
    d.savePack();
    QCOMPARE(vortel::test::readFile(h.file("none.pk").toStdString()), package({}).v);
    QCOMPARE(w.settings().packagePath, h.dir.path().toStdString() + "/");
    // The stream is ticked before the loop, yet the file holds them in list order, loop first.
    list->item(2)->setCheckState(Qt::Checked);
    list->item(0)->setCheckState(Qt::Checked);
    d.savePack();
    FileReader r = FileReader::open(h.file("two.pk").toStdString());
    // The file is read back with the core reader, so the saved records must parse as a package.
    const PackageContents c = ReadPackage(r, {5, 5, 5}, false, "sample package", kPackageCorruptMessage);
    QCOMPARE(c.entries.size(), size_t(2));
    QCOMPARE(c.entries[0].sample.name, std::string("loop"));
    QCOMPARE(c.entries[1].sample.name, std::string("stream"));

    // The folder does not exist, so creating the file fails and the user is told.
    h.files = {h.file("no/such/folder/x.pk")};
    d.savePack();
    QVERIFY(h.asked.back().text.startsWith("Unable to create your sample pack..."));
  }

  // Pictures of the two Tools windows for the documentation: VORTEL_SCREENSHOTS=FOLDER.
  void screenshots() {
    const QString folder = qEnvironmentVariable("VORTEL_SCREENSHOTS");
    if (folder.isEmpty()) QSKIP("VORTEL_SCREENSHOTS not set");
    Harness h;
    MainWindow& w = h.start();
    DeviceWin* settings = w.findChild<DeviceWin*>("DeviceWin");
    settings->refresh();
    QVERIFY(settings->grab().save(folder + "/system-settings.png"));
    Project& p = w.session().project();
    const char* names[] = {"Kick 909", "Snare tight", "House loop 128", "Bass pluck", "Pad swell", "Hat open"};
    // Slot i gets 4410 * (i + 1) frames. Every third slot (2 and 5) is a loop and the rest are
    // patches.
    for (int i = 0; i < 6; ++i)
      vortel::test::putSample(p, i, i % 3 == 2 ? skLoop : skPatch, std::vector<int16_t>(size_t(4410 * (i + 1)), 1),
                              names[i], true);
    VtPak pak(w);
    pak.allPatches();
    QVERIFY(pak.grab().save(folder + "/create-sample-package.png"));
  }

  void createItemStaysHidden() {
    Harness h;
    MainWindow& w = h.start();
    QAction* item = w.findChild<QAction*>("CreatePackage1");
    // The menu item stays hidden and disabled, while the dialog itself can still be built directly
    // as above.
    QVERIFY(!item->isVisible());
    QVERIFY(!item->isEnabled());
  }
};

// Runs this test class with the given arguments and returns the result of QTest::qExec, which is
// zero when every test passed.
int runPackageCommandsTest(int argc, char** argv) {
  PackageCommandsTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "PackageCommandsTest.moc"
