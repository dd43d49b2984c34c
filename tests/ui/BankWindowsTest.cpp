// The sample windows on the offscreen platform: the sample manager in both modes, the WAV and
// stereo dialogs, "Dupe what?" and "Find unused samples". Every question and dialog is answered
// through the message facade; previews go to a test device.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "audio/FakeDevice.h"
#include "core/bank/SoundBank.h"
#include "core/song/SampleTable.h"
#include "core/wav/Stereo.h"
#include "support/SampleFixtures.h"
#include "ui/bank/ChooseSample.h"
#include "ui/bank/DupeDlg.h"
#include "ui/bank/LoopManager.h"
#include "ui/bank/Stereo.h"
#include "ui/bank/Unused.h"
#include "ui/bank/WaveDlg.h"
#include "ui/common/ImageButton.h"
#include "ui/support/WindowHarness.h"

using namespace vortel;
using namespace vortel::ui;
using uitest::Answer;
using uitest::Kind;
using uitest::Reply;

namespace {

/// A main window over a private program folder with an empty sample table, a test sound device,
/// and scripted answers (per kind, in order; unscripted: OK / Cancel / accepted dialogs).
class Harness : public uitest::WindowHarness<> {
 public:
  // Previews go to a FakeDevice that is created on demand. The factory is assigned before start().
  Harness() {
    makeDevice = [] {
      auto dev = std::make_unique<test::FakeDevice>(0);
      dev->setPace(std::chrono::milliseconds(2));
      return dev;
    };
    start();
    Project& p = project();
    // After start-up every slot is cleared and every DRoX block is reset, so each test starts from
    // an empty table. Questions recorded during start-up are dropped so that counts only see the
    // test's own.
    for (int i = 0; i < kSlots; ++i) ClearSlot(p.slots, i);
    for (TDroxPattern& b : *p.drox) DroxDefaultPattern(b);
    asked.clear();
  }

  LoopManager& manager() { return *window->findChild<LoopManager*>("LoopManager"); }

  /// The WAV dialog picks `name` (relative to its folder, which becomes `folder`) and presses Ok.
  void pickWav(const QString& folder, const QString& name) {
    // The reply's result is Accepted only if the Ok button is enabled once the file is set. A file
    // the dialog refuses therefore comes back as 0, like a rejection.
    script(Kind::Modal, [folder, name](const Dialogs::Request& r) {
      auto* d = qobject_cast<WaveDlg*>(r.dialog);
      // Any other dialog appearing first stops the whole run, so a script in the wrong order fails
      // loudly.
      if (!d) qFatal("expected the WAV dialog, got %s", qPrintable(r.dialog->objectName()));
      d->setFolder(folder);
      d->setFileName(name);
      return Reply{Answer::Ok, {}, d->findChild<QPushButton*>("okBtn")->isEnabled() ? QDialog::Accepted : 0};
    });
  }
  void stereoChoice(int choice) {
    script(Kind::Modal, [choice](const Dialogs::Request& r) {
      // The next modal dialog is taken to be the stereo choice; the cast is not checked.
      qobject_cast<Stereo*>(r.dialog)->setChoice(choice);
      return Reply{Answer::Ok, {}, QDialog::Accepted};
    });
  }
};

/// A canonical PCM WAV file.
void writeWav(const QString& path, int channels, int rate, const std::vector<int16_t>& samples, int bits = 16) {
  test::Bytes b;
  // 16-bit samples take two bytes each and 8-bit ones take one. For example, 768 mono samples make
  // 1536 data bytes and a RIFF size of 36 + 1536.
  const int32_t bytes = bits == 16 ? int32_t(samples.size() * 2) : int32_t(samples.size());
  // Format tag 1 is PCM. The byte rate is rate × channels × bits / 8, so 22050 Hz mono 16-bit
  // gives 44100.
  b.str("RIFF").i32(36 + bytes).str("WAVE").str("fmt ").i32(16).u16(1).u16(uint16_t(channels)).i32(rate);
  b.i32(rate * channels * bits / 8).u16(uint16_t(channels * bits / 8)).u16(uint16_t(bits)).str("data").i32(bytes);
  if (bits == 16)
    b.raw(samples.data(), samples.size() * 2);
  else
    for (int16_t s : samples) b.u8(uint8_t(s));
  test::writeFile(path.toStdString(), b.v);
}

void put(Project& p, int slot, const std::string& name, uint8_t kind = skLoop, bool internal = false) {
  // Each filler sample is 2048 frames of the value slot + 1.
  test::putSample(p, slot, kind, std::vector<int16_t>(2048, int16_t(slot + 1)), name, internal);
}

QStringList lines(LoopManager& m) {
  QStringList out;
  auto* list = m.findChild<QListWidget*>("LoopNames");
  // Returns the list's texts in display order.
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

}  // namespace

class BankWindowsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void listFiltersNumberLinesAndClampTheSelection() {
    Harness h;
    Project& p = h.project();
    for (int i = 0; i < 10; ++i) put(p, i, std::to_string(i), skLoop, true);
    put(p, 10, "beat", skDroxPattern);
    put(p, 11, "kick", skPatch);
    put(p, 12, "vox", skStream);
    h.window->settings().hideBuiltIn = true;
    int shownSlot = -2, shownChosen = -2;
    h.script(Kind::Modal, [&](const Dialogs::Request&) {
      shownSlot = h.manager().selectedSlot();
      shownChosen = h.manager().chosenSlot();
      return Reply{Answer::Ok, {}, QDialog::Accepted};
    });
    // manage() shows the manager as a modal dialog. The scripted reply runs while it is open and
    // records what it shows.
    h.manager().manage();
    // On show the line of the last used slot (12) is past the filtered list's end: its last line.
    QCOMPARE(shownSlot, 12);
    // Nothing has been clicked yet, so no slot is chosen.
    QCOMPARE(shownChosen, -1);
    // Line labels count list positions, not slots: slot 10 shows as 000. Patterns and patches
    // carry a kind tag; the stream has none.
    QCOMPARE(lines(h.manager()), (QStringList{"000> beat   [DRoX]", "001> kick   [patch]", "002> vox"}));
    h.manager().findChild<QCheckBox*>("builtin")->setChecked(false);
    // Ten built-ins plus three own sounds make 13 lines.
    QCOMPARE(lines(h.manager()).size(), 13);
    QCOMPARE(h.window->settings().hideBuiltIn, false);
    QCOMPARE(h.manager().selectedLine(), 12);  // the list grew: its last line
  }

  void importAfterDeleteFillsTheGapAndSelectsIt() {
    Harness h;
    Project& p = h.project();
    for (int i = 0; i < 7; ++i) put(p, i, std::to_string(i));
    // Slot 5 is referenced by pattern 0, channel 1, so deleting it must clear that reference.
    p.song.patterns[0]->channels[1].sampleIndex = 5;
    LoopManager& m = h.manager();
    m.refreshList();
    m.clickLine(5);
    h.answer(Kind::Ask, Answer::Yes);
    m.deleteSelected();
    QCOMPARE(h.count(Kind::Ask, LoopManager::kDeleteQuestion), 1);
    QVERIFY(!IsUsedSlot(p.slots, 5));
    QCOMPARE(p.song.patterns[0]->channels[1].sampleIndex, -1);
    QCOMPARE(m.selectedLine(), 0);

    // The file is "loop.wav" in lower case: it is opened under that name.
    writeWav(h.file("loop.wav"), 1, 22050, std::vector<int16_t>(768, 5));
    h.pickWav(h.dir.path(), "loop.wav");
    // The import lands in the lowest free slot, the gap at 5, and returns it.
    QCOMPARE(m.importSample(skLoop), 5);
    QCOMPARE(p.slots[5].name, std::string("loop"));
    QCOMPARE(p.slots[5].rate, 22050);
    QCOMPARE(p.slots[5].length, 768);
    QCOMPARE(p.slots[5].kind, skLoop);
    QCOMPARE(m.selectedSlot(), 5);
    QCOMPARE(m.findChild<QLineEdit*>("LoopNameBox")->text(), QString("loop"));
    // 768 frames are 1536 bytes, and that shows as "1 Kb.", so the kilobytes are rounded down.
    QCOMPARE(m.findChild<QLabel*>("sizeLabel")->text(), QString("1 Kb."));
    QCOMPARE(m.findChild<QLabel*>("freqLabel")->text(), QString("22050 Hz."));
    // The folder of the import is remembered with a trailing slash.
    QCOMPARE(h.window->settings().samplePath, h.dir.path().toStdString() + "/");

    // Renaming types into the name box; selecting a line only fills it.
    QTest::keyClicks(m.findChild<QLineEdit*>("LoopNameBox"), "!");
    // Typing into the name box renames the slot at once and updates its line.
    QCOMPARE(p.slots[5].name, std::string("loop!"));
    QCOMPARE(lines(m)[5], QString("005> loop!"));
    m.clickLine(0);
    QCOMPARE(p.slots[0].name, std::string("0"));
  }

  void stereoImportsFollowTheChoice() {
    Harness h;
    Project& p = h.project();
    LoopManager& m = h.manager();
    // The file holds interleaved frames (1,2), (2,3) and (-1,-2).
    writeWav(h.file("pair.wav"), 2, 44100, {1, 2, 2, 3, -1, -2});
    h.pickWav(h.dir.path(), "pair.wav");
    h.stereoChoice(scMerge);
    QCOMPARE(m.importSample(skLoop), 0);
    // Merging keeps one value per frame: {2, 2, -2}.
    QCOMPARE(p.slots[0].data, (std::vector<int16_t>{2, 2, -2}));
    QCOMPARE(p.slots[0].name, std::string("pair"));

    h.pickWav(h.dir.path(), "pair.wav");
    h.stereoChoice(scBoth);
    // Both channels take two slots, and the first of them is returned: left in 1 as "(L)", right
    // in 2 as "(R)".
    QCOMPARE(m.importSample(skLoop), 1);
    QCOMPARE(p.slots[1].name, std::string("pair (L)"));
    QCOMPARE(p.slots[2].name, std::string("pair (R)"));
    QCOMPARE(p.slots[2].data, (std::vector<int16_t>{2, 3, -2}));

    // Both channels with one free slot: the left one under the plain name, and the user is told.
    for (int i = 3; i < kSlots - 1; ++i) put(p, i, "x");
    // Counts below start from here, which is why the stereo dialog is counted once.
    h.asked.clear();
    h.pickWav(h.dir.path(), "pair.wav");
    h.stereoChoice(scBoth);
    QCOMPARE(m.importSample(skLoop), kSlots - 1);
    QCOMPARE(p.slots[kSlots - 1].name, std::string("pair"));
    QCOMPARE(p.slots[kSlots - 1].data, (std::vector<int16_t>{1, 2, -1}));
    QCOMPARE(h.count(Kind::Tell, "You have reached the limit of 200 samples..."), 1);

    // Full table: the limit message, nothing changes.
    h.pickWav(h.dir.path(), "pair.wav");
    // With a full table the import stops before the stereo question and tells the limit again.
    QCOMPARE(m.importSample(skLoop), -1);
    QCOMPARE(h.count(Kind::Tell, "You have reached the limit of 200 samples..."), 2);
    QCOMPARE(h.count(Kind::Modal, "stereo"), 1);  // not for the full table
  }

  void refusedFilesStoreNothing() {
    Harness h;
    LoopManager& m = h.manager();
    writeWav(h.file("eight.wav"), 1, 44100, {1, 2, 3, 4}, 8);
    h.pickWav(h.dir.path(), "eight.wav");
    QCOMPARE(m.importSample(skLoop), -1);
    // 8-bit data is refused with a message and no slot is used.
    QCOMPARE(h.count(Kind::Tell, "This appears to be a 8 bit WAV-file... \r\nPlease convert it to 16 bit first."), 1);
    QCOMPARE(CountUsedSlots(h.project().slots), 0);

    // Stereo data of less than one frame reads as nothing: no question, no sample.
    writeWav(h.file("half.wav"), 2, 44100, {7});
    h.pickWav(h.dir.path(), "half.wav");
    QCOMPARE(m.importSample(skLoop), -1);
    QCOMPARE(h.count(Kind::Modal, "stereo"), 0);
    QCOMPARE(CountUsedSlots(h.project().slots), 0);

    // Cancelling the WAV dialog also returns -1.
    h.script(Kind::Modal, [](const Dialogs::Request&) { return Reply{Answer::Cancel, {}, QDialog::Rejected}; });
    QCOMPARE(m.importSample(skLoop), -1);
  }

  void replaceKeepsTheKindAndMergesStereo() {
    Harness h;
    Project& p = h.project();
    put(p, 0, "kick", skPatch);
    // This source data must survive the replace.
    p.slots[0].sourceData = {4, 2};
    put(p, 1, "built-in", skLoop, true);
    put(p, 2, "beat", skDroxPattern);
    LoopManager& m = h.manager();
    writeWav(h.file("snare.wav"), 2, 32000, {1, 2, 2, 3, -1, -2, 100, 100});

    m.refreshList();
    // Answering No to the replace question leaves the slot as it was.
    h.answer(Kind::Ask, Answer::No);
    replaceSample(*h.window, 0);  // as the generator editors call it
    QCOMPARE(p.slots[0].name, std::string("kick"));

    h.answer(Kind::Ask, Answer::Yes);
    h.pickWav(h.dir.path(), "snare.wav");
    // A stereo file replacing a sample is merged without the stereo dialog, and the user is told.
    // The kind and source data stay, while the name, rate and audio come from the file.
    m.replaceSample(0);
    QCOMPARE(h.count(Kind::Tell, LoopManager::kReplaceStereo), 1);
    QCOMPARE(p.slots[0].kind, skPatch);
    QCOMPARE(p.slots[0].name, std::string("snare"));
    QCOMPARE(p.slots[0].rate, 32000);
    // The frames (1,2), (2,3), (-1,-2) and (100,100) merge to {2, 2, -2, 100}.
    QCOMPARE(p.slots[0].data, (std::vector<int16_t>{2, 2, -2, 100}));
    QCOMPARE(p.slots[0].sourceData, (std::vector<uint8_t>{4, 2}));

    h.pickWav(h.dir.path(), "snare.wav");
    h.stereoChoice(scLeft);
    // importPatch with the left choice keeps {1, 2, -1, 100} and stores it as a patch.
    const int patch = importPatch(*h.window);
    QCOMPARE(p.slots[patch].kind, skPatch);
    QCOMPARE(p.slots[patch].data, (std::vector<int16_t>{1, 2, -1, 100}));

    m.replaceSample(1);
    // A built-in sample cannot be replaced; the user is told instead.
    QCOMPARE(h.count(Kind::Tell, LoopManager::kReplaceBuiltIn), 1);
    const int questions = h.count(Kind::Ask);
    m.replaceSample(2);  // a pattern's sound comes from its block: nothing to replace
    QCOMPARE(h.count(Kind::Ask), questions);
    QCOMPARE(p.slots[2].kind, skDroxPattern);
  }

  void duplicateAsksForPatternsAndCancelAddsNothing() {
    Harness h;
    Project& p = h.project();
    put(p, 0, "beat", skDroxPattern);
    // Slot 0 is a rendered DRoX pattern bound to block 0, and that block is marked in use.
    p.slots[0].generatorSlot = 0;
    p.slots[0].rendered = 1;
    (*p.drox)[0].InUse = 1;
    LoopManager& m = h.manager();
    m.refreshList();
    m.clickLine(0);
    // Cancelling the dupe dialog adds no slot.
    h.script(Kind::Modal, [](const Dialogs::Request&) { return Reply{Answer::Cancel, {}, QDialog::Rejected}; });
    m.duplicateSelected();
    QCOMPARE(CountUsedSlots(p.slots), 1);

    h.script(Kind::Modal, [](const Dialogs::Request& r) {
      // The bounced copy is plain audio: a loop named "… duped" in the next slot. It takes no DRoX
      // block, so block 1 is still the first free one.
      qobject_cast<DupeDlg*>(r.dialog)->setBounced(true);
      return Reply{Answer::Ok, {}, QDialog::Accepted};
    });
    m.duplicateSelected();
    QCOMPARE(p.slots[1].kind, skLoop);
    QCOMPARE(p.slots[1].name, std::string("beat duped"));
    QCOMPARE(m.selectedSlot(), 1);
    QCOMPARE(p.firstFreeDroxBlock(), 1);

    // With every block in use, duplicating the pattern itself (the unscripted, accepted dialog) is
    // refused with the limit message.
    for (TDroxPattern& b : *p.drox) b.InUse = 1;
    m.clickLine(0);
    m.duplicateSelected();  // the original pattern wanted: no block is free
    QCOMPARE(h.count(Kind::Tell, "You have reached the limit of 200 samples/loops..."), 1);
    QCOMPARE(CountUsedSlots(p.slots), 2);
    // The dupe dialog was shown for all three attempts.
    QCOMPARE(h.count(Kind::Modal, "dupe_dlg"), 3);
  }

  void chooseModeReturnsTheClickedSlotOnly() {
    Harness h;
    Project& p = h.project();
    put(p, 0, "loop");
    put(p, 1, "patch", skPatch);
    put(p, 2, "stream", skStream);
    // Accepting without a click returns -1.
    QCOMPARE(chooseSample(*h.window, false), -1);  // Ok without a click

    bool okShown = false, doneShown = true;
    QStringList shown;
    h.script(Kind::Modal, [&](const Dialogs::Request&) {
      LoopManager& m = h.manager();
      okShown = m.findChild<QWidget*>("okBtn")->isVisibleTo(&m);
      doneShown = m.findChild<QWidget*>("Done")->isVisibleTo(&m);
      shown = lines(m);
      m.clickLine(1);
      return Reply{Answer::Ok, {}, QDialog::Accepted};
    });
    QCOMPARE(chooseSample(*h.window, true), 2);
    QVERIFY(okShown && !doneShown);
    QCOMPARE(shown, (QStringList{"000> loop", "001> stream"}));  // patches forced off
    // Hiding patches for the choice does not change the stored setting.
    QCOMPARE(h.window->settings().hidePatches, false);

    h.script(Kind::Modal, [&](const Dialogs::Request&) {
      h.manager().clickLine(0);
      return Reply{Answer::Cancel, {}, QDialog::Rejected};
    });
    // Cancelling returns -1 even after a click.
    QCOMPARE(chooseSample(*h.window, false), -1);
  }

  void kindButtonsAndBuiltInRefusals() {
    Harness h;
    Project& p = h.project();
    put(p, 0, "builtin", skLoop, true);
    put(p, 1, "mine", skLoop);
    LoopManager& m = h.manager();
    m.refreshList();
    m.clickLine(1);
    // A release without a press changes nothing. A press followed by a release sets the kind.
    m.findChild<ImageButton*>("sbStream")->release();  // no press: nothing happens
    QCOMPARE(p.slots[1].kind, skLoop);
    m.findChild<ImageButton*>("sbStream")->press();
    m.findChild<ImageButton*>("sbStream")->release();
    QCOMPARE(p.slots[1].kind, skStream);
    m.clickLine(0);
    // A built-in slot's name box is disabled. Kind changes are ignored, and delete and edit are
    // refused with a message, never a question.
    QVERIFY(!m.findChild<QLineEdit*>("LoopNameBox")->isEnabled());
    m.setKind(skPatch);
    QCOMPARE(p.slots[0].kind, skLoop);
    m.deleteSelected();
    m.editSelected();
    QCOMPARE(h.count(Kind::Tell, LoopManager::kDeleteBuiltIn), 1);
    QCOMPARE(h.count(Kind::Tell, LoopManager::kEditBuiltIn), 1);
    QCOMPARE(h.count(Kind::Ask), 0);
    QVERIFY(IsUsedSlot(p.slots, 0));
  }

  void previewPlaysAtTheOutputRate() {
    Harness h;
    Project& p = h.project();
    std::vector<int16_t> ramp(3000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i + 1);
    test::putSample(p, 0, skLoop, ramp, "ramp");
    test::putSample(p, 1, skLoop, ramp, "no rate");
    // A rate of 0 is refused at preview time.
    p.slots[1].rate = 0;
    p.slots[0].rate = 22050;
    LoopManager& m = h.manager();
    m.refreshList();
    m.clickLine(1);
    m.preview();  // rate 0: refused, nothing plays
    QVERIFY(!h.window->output()->isRunning());
    m.clickLine(0);
    m.preview();
    QVERIFY(h.window->output()->isRunning());
    h.device->waitPulls(6);
    h.window->output()->stop();
    const std::vector<int16_t> got = h.device->captured();
    QVERIFY(got.size() >= 16);
    const std::vector<int16_t> first(got.begin(), got.begin() + 16);
    // The device buffer is interleaved left and right. The 22050 Hz ramp reaches the device as
    // frames 1, 1, 2, 3, 3, 3, 4, 5.
    QCOMPARE(first, (std::vector<int16_t>{1, 1, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 5, 5}));
  }

  void waveDialogLabelsAutoPlayAndDoubleClick() {
    Harness h;
    // 746 × 2 data bytes plus the 44-byte header make 1536 bytes.
    writeWav(h.file("loop.wav"), 1, 44100, std::vector<int16_t>(746, 9));  // 1536 bytes
    test::writeFile(h.file("noise.raw").toStdString(), std::vector<uint8_t>(100, 1));
    test::writeFile(h.file(".hidden.wav").toStdString(), std::vector<uint8_t>(10, 1));
    h.window->settings().autoPlay = false;
    WaveDlg d(*h.window, h.dir.path(), nullptr);
    auto* list = d.findChild<QListWidget*>("fileList");
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    // Every file is listed in name order, hidden and non-WAV ones included.
    QCOMPARE(names, (QStringList{".hidden.wav", "loop.wav", "noise.raw"}));
    auto* size = d.findChild<QLabel*>("sizeLabel");
    auto* ok = d.findChild<QPushButton*>("okBtn");
    QVERIFY(!ok->isEnabled());
    d.setFileName("loop.wav");
    QCOMPARE(size->text(), QString("Size of file: 1 Kb."));
    QVERIFY(ok->isEnabled());
    QVERIFY(d.findChild<QPushButton*>("playBtn")->isEnabled());
    QCOMPARE(d.filePath(), h.file("loop.wav"));
    d.setFileName("LOOP.WAV");  // no such file on a case-sensitive file system
    QCOMPARE(size->text(), QString(" "));
    QVERIFY(!ok->isEnabled());
    // A file that is not a wave file can still be accepted, but it cannot be played.
    d.setFileName("noise.raw");
    QCOMPARE(size->text(), QString("File is not a wave-file."));
    QVERIFY(ok->isEnabled());
    QVERIFY(!d.findChild<QPushButton*>("playBtn")->isEnabled());

    // Turning auto play on also stores it in the settings.
    d.setAutoPlay(true);
    QVERIFY(h.window->settings().autoPlay);
    d.setFileName("loop.wav");
    QVERIFY(h.window->output()->isRunning());  // auto play started the preview
    h.device->waitPulls(3);
    d.stopPreview();
    const std::vector<int16_t> got = h.device->captured();
    // The mono value 9 appears in both channels of the first frame.
    QVERIFY(got.size() >= 2 && got[0] == 9 && got[1] == 9);

    // Double-clicking a missing file leaves the dialog open; an existing file accepts it.
    d.fileDoubleClicked("missing.wav");
    QCOMPARE(d.result(), 0);
    d.fileDoubleClicked("loop.wav");
    QCOMPARE(d.result(), int(QDialog::Accepted));
  }

  void findUnusedAsksOnceAndDeletesTheTicked() {
    Harness h;
    Project& p = h.project();
    put(p, 0, "builtin", skLoop, true);
    put(p, 1, "used");
    put(p, 2, "patch", skPatch);  // used by a DRoX track only
    put(p, 3, "far");             // used in pattern 1000 only
    put(p, 4, "spare one");
    put(p, 5, "spare two");
    // Pattern 1000 must exist so that the search covers high pattern numbers.
    p.allocatePatterns(1000);
    p.song.patterns[2]->channels[0].sampleIndex = 1;
    p.song.patterns[1000]->channels[3].sampleIndex = 3;
    (*p.drox)[0].InUse = 1;
    (*p.drox)[0].Tracks[1].Sample = 2;
    // The Unused window is looked up by name and must exist.
    auto* unused = h.window->findChild<Unused*>("unused");
    QVERIFY(unused);
    std::vector<int> listed;
    bool keptOnNo = false;
    h.script(Kind::Modal, [&](const Dialogs::Request&) {
      listed = unused->lineSlots();
      unused->deleteTicked();  // nothing ticked: no question, nothing deleted
      unused->tick(1, true);
      h.answer(Kind::Ask, Answer::No);
      unused->deleteTicked();
      keptOnNo = IsUsedSlot(p.slots, 5);
      // Ticking all lines and answering Yes deletes slots 4 and 5. That makes two questions in
      // all, because the first, empty delete asked nothing.
      unused->selectAll();
      h.answer(Kind::Ask, Answer::Yes);
      unused->deleteTicked();
      return Reply{Answer::Ok, {}, QDialog::Accepted};
    });
    // Cleared here so that the check below shows the deletion marked the song as changed.
    p.song.changed = false;
    // The menu action opens the Unused window modally, and the script above runs inside it.
    h.window->findChild<QAction*>("FindUnused1")->trigger();
    // Slots 1, 2 and 3 are used in a pattern, in a DRoX track or in pattern 1000; slot 0 is built
    // in. Only 4 and 5 are listed.
    QCOMPARE(listed, (std::vector<int>{4, 5}));
    QVERIFY(keptOnNo);
    QCOMPARE(h.count(Kind::Ask, LoopManager::kDeleteQuestion), 2);
    QVERIFY(!IsUsedSlot(p.slots, 4));
    QVERIFY(!IsUsedSlot(p.slots, 5));
    QVERIFY(IsUsedSlot(p.slots, 3));
    QVERIFY(p.song.changed);
    QVERIFY(unused->lineSlots().empty());
  }

  void samplesButtonOpensTheManager() {
    Harness h;
    put(h.project(), 0, "loop");
    auto* button = h.window->findChild<ImageButton*>("samples_btn");
    QVERIFY(button->isEnabled());
    button->press();
    button->release();
    // A press followed by a release opens the manager once.
    QCOMPARE(h.count(Kind::Modal, "LoopManager"), 1);
  }
};

// QTEST_MAIN creates the application and runs each private slot as a test. Each test builds its
// own Harness.
QTEST_MAIN(BankWindowsTest)
#include "BankWindowsTest.moc"
