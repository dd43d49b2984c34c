// The generator editors on the offscreen platform: the DRoX editor's grid, velocity panel,
// note list, knobs, boxes and delay sliders, its patch samples, Render to WAV and the live
// preview; the entry procedures (new pattern, edit, cancel); the prerender window. Every
// question, file dialog and modal editor is answered through the message facade; the sound goes
// to a test device.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <deque>
#include <map>

#include "audio/FakeDevice.h"
#include "core/song/SampleTable.h"
#include "core/wav/WavWriter.h"
#include "support/SampleFixtures.h"
#include "ui/bank/LoopManager.h"
#include "ui/bank/WaveDlg.h"
#include "ui/generators/DragHandle.h"
#include "ui/generators/DroxBox.h"
#include "ui/generators/DroxGrid.h"
#include "ui/generators/DroxVelocityPanel.h"
#include "ui/generators/GeneratorCommands.h"
#include "ui/generators/Knob.h"
#include "ui/generators/PatchBox.h"
#include "ui/generators/PatchPopup.h"
#include "ui/generators/Prerender.h"
#include "ui/support/WindowHarness.h"

using namespace vortel;
using namespace vortel::ui;
using uitest::Answer;
using uitest::Kind;

namespace {

/// A main window with a private program folder and a test sound device; every request of the
/// message facade is answered by the scripted handler for its kind (in order), else with OK,
/// Cancel or an empty file name, and modal dialogs are accepted untouched.
class Harness : public uitest::WindowHarness<> {
 public:
  Harness() {
    settingsName = "config/Vortel.ini";
    makeDevice = [] {
      auto dev = std::make_unique<test::FakeDevice>();
      dev->setPace(std::chrono::milliseconds(2));
      return dev;
    };
    start();
  }

  /// The next modal editor is worked by `work`, which ends it (renderAndGo() or reject()).
  void inEditor(std::function<void(DroxBox&)> work) {
    script(Kind::Modal, [work](const Dialogs::Request& r) {
      auto* box = qobject_cast<DroxBox*>(r.dialog);
      if (!box) qFatal("not the DRoX editor");
      work(*box);
      return Dialogs::Reply{Answer::Ok, {}, box->result()};
    });
  }
  /// The next WAV dialog of the sample manager picks `path`.
  void pickWav(const QString& path) {
    script(Kind::Modal, [path](const Dialogs::Request& r) {
      auto* d = qobject_cast<WaveDlg*>(r.dialog);
      if (!d) qFatal("expected the WAV dialog");
      d->setFolder(QFileInfo(path).absolutePath());
      d->setFileName(QFileInfo(path).fileName());
      return Dialogs::Reply{Answer::Ok, {}, QDialog::Accepted};
    });
  }
};

using uitest::child;

std::vector<int16_t> click(int frames) {
  std::vector<int16_t> v(size_t(frames), 0);
  for (int i = 0; i < frames; ++i) v[size_t(i)] = int16_t(i % 2 ? 12000 : -12000);
  return v;
}

/// A DRoX slot naming block b with hits on steps 0 and 16 of track 0, played by slot `patch`.
void putDroxSlot(Project& p, int slot, int b, int patch) {
  test::putSample(p, slot, skDroxPattern, {}, "DRoX " + std::to_string(slot + 1));
  p.slots[slot].generatorSlot = b;
  TDroxPattern& d = (*p.drox)[size_t(b)];
  DroxDefaultPattern(d);
  d.InUse = 1;
  d.Tracks[0].Sample = patch;
  d.Tracks[0].Steps[0] = 100;
  d.Tracks[0].Steps[16] = 80;
}

TDroxPattern defaultBlock() {
  TDroxPattern d;
  DroxDefaultPattern(d);
  return d;
}

/// An editor open on a default block.
struct OpenEditor {
  Harness h;
  DroxBox box{h.main(), defaultBlock()};
};

/// A mono 16-bit WAV file.
void writeWav(const QString& path, const std::vector<int16_t>& samples) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  const auto header = MakeWavHeader(1, 44100, uint32_t(samples.size() * 2));
  f.write(reinterpret_cast<const char*>(header.data()), qint64(header.size()));
  f.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * 2));
}

bool sameBytes(const TDroxPattern& a, const TDroxPattern& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

class GeneratorEditorsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // ---- The grid and the velocity panel.

  void gridClicksAndTheVelocityPanel() {
    OpenEditor e;
    DroxBox& box = e.box;
    auto* panel = child<QWidget>(box, "velocity_panel");
    DroxGrid* grid = box.findChild<DroxGrid*>("Grid");
    QVERIFY(grid);

    // A right click on an empty cell opens the panel; a velocity there makes it a hit.
    grid->click(QPoint(1 + 12 * 5 + 3, 1 + 16 * 2 + 3), Qt::RightButton);
    QVERIFY(!panel->isHidden());
    QCOMPARE(box.selectedStep(), 5);
    QCOMPARE(box.selectedTrack(), 2);
    QCOMPARE(box.working().Tracks[2].Steps[5], -1);
    child<DragHandle>(box, "velocity_slider")->drag(5 + 40);
    QCOMPARE(box.working().Tracks[2].Steps[5], 70);  // round(40 / 57 x 100)
    QCOMPARE(box.lastVelocity(), 70);
    QVERIFY(panel->isHidden());  // released on the slider

    // Left clicks: an empty cell takes the last velocity and pitch 1.0, a hit becomes empty.
    grid->click(QPoint(1 + 12 * 31 + 11, 1 + 16 * 7 + 15), Qt::LeftButton);
    QCOMPARE(box.working().Tracks[7].Steps[31], 70);
    QCOMPARE(box.working().Tracks[7].Pitch[31], 1.0);
    grid->click(QPoint(1 + 12 * 31, 1 + 16 * 7), Qt::LeftButton);
    QCOMPARE(box.working().Tracks[7].Steps[31], -1);

    // Clicks on the border (step 32, track 8, or left of / above the first cell) change nothing.
    const TDroxPattern before = box.working();
    for (QPoint p : {QPoint(0, 5), QPoint(5, 0), QPoint(385, 20), QPoint(20, 129), QPoint(390, 140)}) {
      grid->click(p, Qt::LeftButton);
      grid->click(p, Qt::RightButton);
    }
    QVERIFY(sameBytes(before, box.working()));

    // The pitch slider: (left - 5) / 22.
    grid->click(QPoint(1 + 3, 1 + 3), Qt::RightButton);
    child<DragHandle>(box, "pitch_slider")->drag(49);
    QCOMPARE(box.working().Tracks[0].Pitch[0], 2.0);
    QCOMPARE(DroxGrid::cellColour(-1), QColor(153, 232, 157));
    QCOMPARE(DroxGrid::cellColour(100), QColor(27, 0, 23));
  }

  void noteListSetsSemitonePitches_data() {
    QTest::addColumn<QString>("note");
    QTest::addColumn<double>("pitch");
    QTest::newRow("C 1") << "C 1" << 0.5;
    QTest::newRow("C 2") << "C 2" << 1.0;
    QTest::newRow("C 3") << "C 3" << 2.0;
    QTest::newRow("B 3") << "B 3" << 3.775495975928961;
  }
  void noteListSetsSemitonePitches() {
    QFETCH(QString, note);
    QFETCH(double, pitch);
    OpenEditor e;
    DroxBox& box = e.box;
    child<DroxGrid>(box, "Grid")->click(QPoint(1 + 12 * 4 + 2, 1 + 16 * 1 + 2), Qt::RightButton);
    auto* panel = child<DroxVelocityPanel>(box, "velocity_panel");
    panel->togglePitchList();
    auto* list = child<QListWidget>(box, "klavierBox");
    QCOMPARE(list->count(), 37);
    QCOMPARE(list->currentRow(), 0);
    const auto found = list->findItems(note, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    list->setCurrentItem(found.first());
    QCOMPARE(box.working().Tracks[1].Pitch[4], pitch);
    panel->togglePitchList();  // closing the list closes the panel too
    QVERIFY(panel->isHidden());
  }

  // ---- Knobs, boxes and delay sliders.

  void tempoAndShuffleBoxesAndKnobs() {
    OpenEditor e;
    DroxBox& box = e.box;
    auto* tempo = child<QLineEdit>(box, "tempoBox");
    QCOMPARE(tempo->text(), QString("120"));
    struct Case {
      const char* typed;
      const char* shown;
      int tempo;
    };
    for (const Case& c : {Case{"140", "140", 140}, Case{"29", "29", 140}, Case{"-5", "140", 140},
                          Case{"abc", "", 140}, Case{"303", "303", 303}, Case{"30", "30", 30}}) {
      tempo->setText(c.typed);
      QCOMPARE(tempo->text(), QString(c.shown));
      QCOMPARE(box.working().Tempo, c.tempo);
    }
    auto* shuffle = child<QLineEdit>(box, "shuffleBox");
    for (const Case& c : {Case{"25", "25", 25}, Case{"51", "51", 25}, Case{"-1", "25", 25}, Case{"x", "", 25}}) {
      shuffle->setText(c.typed);
      QCOMPARE(shuffle->text(), QString(c.shown));
      QCOMPARE(box.working().Shuffle, c.tempo);
    }

    // Knobs are held to their ranges and write the boxes.
    auto* tempoKnob = child<Knob>(box, "tempoKnob");
    tempoKnob->drag(-1000);
    QCOMPARE(box.working().Tempo, 303);
    QCOMPARE(tempo->text(), QString("303"));
    tempoKnob->drag(1000);
    QCOMPARE(box.working().Tempo, 30);
    tempoKnob->drag(-10);
    QCOMPARE(box.working().Tempo, 40);
    child<Knob>(box, "shuffleKnob")->drag(-80);
    QCOMPARE(box.working().Shuffle, 50);
    QCOMPARE(shuffle->text(), QString("50"));
    auto* dist = child<Knob>(box, "distKnob");
    dist->drag(100);
    QCOMPARE(int(box.working().Distortion), 0);
    dist->drag(-1000);
    QCOMPARE(int(box.working().Distortion), 63);
  }

  void delayAndVolumeSliderRanges() {
    OpenEditor e;
    DroxBox& box = e.box;
    auto* amount = child<DragHandle>(box, "amount_slider");
    auto* feedback = child<DragHandle>(box, "feedback_slider");
    auto* steps = child<DragHandle>(box, "steps_slider");
    // The defaults place the sliders: send 30 -> 405 + 18, feedback 0.3 -> 405 + 19, 3 steps.
    QCOMPARE(amount->place(), 423);
    QCOMPARE(feedback->place(), 424);
    QCOMPARE(steps->place(), 441);
    amount->drag(900);
    QCOMPARE(box.working().DelaySend, 95);
    amount->drag(0);
    QCOMPARE(box.working().DelaySend, 0);
    feedback->drag(900);
    QCOMPARE(box.working().DelayFeedback, 59 / 60.0);
    steps->drag(900);
    QCOMPARE(box.working().DelaySteps, 5);
    QCOMPARE(steps->place(), 465);
    steps->drag(405 + 30);
    QCOMPARE(box.working().DelaySteps, 2);
    QCOMPARE(steps->place(), 429);
    steps->drag(0);
    QCOMPARE(box.working().DelaySteps, 0);

    auto* volume = child<DragHandle>(box, "sl4");
    volume->drag(0);
    QCOMPARE(box.working().Tracks[3].Volume, 100);
    volume->drag(1000);
    QCOMPARE(box.working().Tracks[3].Volume, 0);
    QTest::mouseClick(child<QLabel>(box, "di4"), Qt::LeftButton);
    QCOMPARE(int(box.working().Tracks[3].Distort), 1);
  }

  // ---- Patch samples.

  void trackLabelsAndTheSamplePopup() {
    Harness h;
    Project& p = h.project();
    const int user = 150;
    test::putSample(p, user, skPatch, click(400), "kick drum with a long name");
    TDroxPattern block;
    DroxDefaultPattern(block);
    block.Tracks[0].Sample = 250;       // a damaged file
    block.Tracks[1].Sample = user + 1;  // a free slot
    block.Tracks[2].Sample = user;
    DroxBox box(h.main(), block);
    QCOMPARE(child<QLabel>(box, "s1")->text(), QString("..."));
    QCOMPARE(child<QLabel>(box, "s2")->text(), QString("..."));
    QCOMPARE(child<QLabel>(box, "s3")->text(), QString("kick drum with a long name"));

    box.trackLabelClicked(1, QPoint(10, 10));
    PatchPopup& pop = box.samplePop();
    const QString item = QString("Sample%1").arg(user, 3, 10, QChar('0'));
    auto* action = child<QAction>(pop, qPrintable(item));
    QCOMPARE(action->text(), QString("kick drum with a long name").left(18));
    QCOMPARE(PatchPopup::slotOf(action), user);
    action->trigger();
    QCOMPARE(box.working().Tracks[1].Sample, user);
    QCOMPARE(child<QLabel>(box, "s2")->text(), QString("kick drum with a long name"));

    // Column breaks: every 12 items below 90 items, every 18 from 90 on.
    for (auto [i, count, brk] : {std::tuple{0, 20, false}, {12, 20, true}, {13, 20, false}, {24, 89, true},
                                 {18, 89, false}, {18, 90, true}, {12, 90, false}, {36, 120, true}})
      QCOMPARE(PatchPopup::breaksBefore(i, count), brk);
  }

  void choosingASampleWithoutPatchesOffersTheImport() {
    Harness h;
    for (int k = 0; k < kSlots; ++k)
      if (h.project().slots[k].kind == skPatch) ClearSlot(h.project().slots, k);
    const QString wav = h.dir.path() + "/kick.wav";
    writeWav(wav, click(300));
    h.pickWav(wav);
    DroxBox box(h.main(), defaultBlock());
    box.trackLabelClicked(0, QPoint(10, 10));
    QCOMPARE(h.count(Kind::Tell, GeneratorEditorBase::kNoPatchMessage), 1);
    QCOMPARE(h.count(Kind::Modal, "wavedlg"), 1);
    // The import went through the sample manager as a patch, and the list shows it.
    QCOMPARE(box.patchBox().count(), 1);
    const int slot = box.patchBox().selectedSlot();
    QCOMPARE(int(h.project().slots[slot].kind), int(skPatch));
    QCOMPARE(h.project().slots[slot].length, 300);
  }

  void patchBoxDelete() {
    Harness h;
    Project& p = h.project();
    const int internal = 0;
    test::putSample(p, internal, skPatch, click(100), "built-in hat", true);
    test::putSample(p, 150, skPatch, click(100), "user snare");
    test::putSample(p, 151, skPatch, click(100), "user clap");
    putDroxSlot(p, 152, 4, 150);  // another pattern of the song plays it too
    p.song.patterns[2]->channels[3].sampleIndex = 150;
    TDroxPattern block = defaultBlock();
    block.Tracks[0].Sample = 150;
    block.Tracks[5].Sample = 150;
    block.Tracks[6].Sample = 151;
    DroxBox box(h.main(), block);
    PatchBox& list = box.patchBox();
    QCOMPARE(list.selectedSlot(), 151);  // the last entry at first

    // A built-in patch is refused without a question.
    list.selectSlot(internal);
    box.deletePatch();
    QCOMPARE(h.count(Kind::Tell, LoopManager::kDeleteBuiltIn), 1);
    QCOMPARE(h.count(Kind::Ask), 0);
    QVERIFY(p.slots[internal].inUse);

    // A refresh keeps the chosen entry while it is still a patch.
    list.selectSlot(150);
    box.trackLabelClicked(7, QPoint(1, 1));
    child<QAction>(box.samplePop(), "Sample151")->trigger();
    QCOMPARE(box.working().Tracks[7].Sample, 151);
    QCOMPARE(list.selectedSlot(), 150);

    // A user patch: the question; No keeps everything.
    h.answer(Kind::Ask, Answer::No);
    box.deletePatch();
    QCOMPARE(h.count(Kind::Ask, LoopManager::kDeleteQuestion), 1);
    QVERIFY(p.slots[150].inUse);
    QCOMPARE(box.working().Tracks[0].Sample, 150);

    // Yes: the slot is freed and nothing names it any more: not the song, not the other
    // pattern, not the working pattern, not the backup a Cancel would restore.
    h.answer(Kind::Ask, Answer::Yes);
    box.deletePatch();
    QVERIFY(!p.slots[150].inUse);
    QCOMPARE(p.song.patterns[2]->channels[3].sampleIndex, -1);
    QCOMPARE((*p.drox)[4].Tracks[0].Sample, -1);
    QCOMPARE(box.working().Tracks[0].Sample, -1);
    QCOMPARE(box.working().Tracks[5].Sample, -1);
    QCOMPARE(box.working().Tracks[6].Sample, 151);
    box.restoreBackup();
    QCOMPARE(box.working().Tracks[0].Sample, -1);
    QCOMPARE(box.working().Tracks[6].Sample, 151);
  }

  void patchBoxImportAndReplaceGoThroughTheSampleManager() {
    Harness h;
    Project& p = h.project();
    test::putSample(p, 150, skPatch, click(3000), "snare");
    TDroxPattern block = defaultBlock();
    block.Tracks[0].Sample = 150;
    for (int s = 0; s < 32; ++s) block.Tracks[0].Steps[s] = 100;
    DroxBox box(h.main(), block);
    box.startPreview();
    h.device->waitPulls(h.device->pulls() + 2);

    const QString wav = h.dir.path() + "/new.wav";
    writeWav(wav, click(700));
    h.answer(Kind::Ask, Answer::Yes);  // the manager's replace question
    h.pickWav(wav);
    box.patchBox().selectSlot(150);
    box.replacePatch();
    QCOMPARE(h.count(Kind::Ask, LoopManager::kReplaceQuestion), 1);
    QCOMPARE(p.slots[150].length, 700);
    QCOMPARE(child<QLabel>(box, "s1")->text(), QString("new"));
    QVERIFY(box.previewing());  // the preview plays on with the new sound
    h.device->waitPulls(h.device->pulls() + 2);

    h.pickWav(wav);
    box.importPatch();
    QCOMPARE(box.patchBox().count(), 2);
    const int added = box.patchBox().selectedSlot();
    QVERIFY(added != 150);
    QCOMPARE(int(p.slots[added].kind), int(skPatch));
    box.stopPreview();
  }

  // ---- Entry procedures.

  void newPatternRendersIntoANewSlot() {
    Harness h;
    Project& p = h.project();
    h.main().session().project().song.tempo = 140;
    const int slot = FirstFreeSlot(p.slots);
    test::putSample(p, slot, skPatch, click(2000), "kick");
    const int expected = FirstFreeSlot(p.slots);
    h.inEditor([&](DroxBox& box) {
      QCOMPARE(box.working().Tempo, 140);
      QCOMPARE(int(box.working().InUse), 1);
      QCOMPARE(child<QLabel>(box, "s1")->text(), QString("..."));
      box.trackLabelClicked(0, QPoint(1, 1));
      child<QAction>(box.samplePop(), qPrintable(QString("Sample%1").arg(slot, 3, 10, QChar('0'))))->trigger();
      child<DroxGrid>(box, "Grid")->click(QPoint(3, 3), Qt::LeftButton);
      box.renderAndGo();
    });
    QCOMPARE(newDroxPattern(h.main()), expected);
    const TSampleSlot& s = p.slots[expected];
    QCOMPARE(int(s.kind), int(skDroxPattern));
    QCOMPARE(s.name, "DRoX " + std::to_string(expected + 1));
    QCOMPARE(int(s.rendered), 1);
    QCOMPARE(s.generatorSlot, 0);
    QCOMPARE(s.length, 32 * 2362);  // one bar at 140 BPM
    QVERIFY(std::any_of(s.data.begin(), s.data.end(), [](int16_t v) { return v != 0; }));
    const TDroxPattern& b = (*p.drox)[0];
    QCOMPARE(int(b.InUse), 1);
    QCOMPARE(b.Tracks[0].Steps[0], 90);
    QVERIFY(p.song.changed);

    // Cancel frees the block and the slot.
    h.inEditor([](DroxBox& box) { box.reject(); });
    QCOMPARE(newDroxPattern(h.main()), -1);
    QVERIFY(!p.slots[expected + 1].inUse);
    QCOMPARE(int((*p.drox)[1].InUse), 0);
  }

  void newPatternRefusedWhenTablesAreFull_data() {
    QTest::addColumn<bool>("slotsFull");
    QTest::newRow("200 slots used") << true;
    QTest::newRow("200 blocks taken") << false;
  }
  void newPatternRefusedWhenTablesAreFull() {
    QFETCH(bool, slotsFull);
    Harness h;
    Project& p = h.project();
    if (slotsFull) {
      for (int k = 0; k < kSlots; ++k)
        if (!p.slots[k].inUse) test::putSample(p, k, skLoop, click(10), "x");
    } else {
      for (TDroxPattern& d : *p.drox) d.InUse = 1;
    }
    const SampleSlots before = p.slots;
    QCOMPARE(newDroxPattern(h.main()), -1);
    QCOMPARE(h.count(Kind::Tell, "You have reached the limit of 200 samples/loops..."), 1);
    QCOMPARE(h.count(Kind::Modal), 0);
    for (int k = 0; k < kSlots; ++k) QCOMPARE(p.slots[k].inUse, before[k].inUse);
  }

  void cancelLeavesTheBlockByteIdentical() {
    Harness h;
    Project& p = h.project();
    test::putSample(p, 120, skPatch, click(3000), "kick");
    putDroxSlot(p, 121, 7, 120);
    TDroxPattern& block = (*p.drox)[7];
    block.pad0[3] = 0x5A;  // stored bytes the editor never looks at
    block.Tracks[2].pad1[1] = 0x33;
    const TDroxPattern before = block;
    h.inEditor([](DroxBox& box) {
      child<DroxGrid>(box, "Grid")->click(QPoint(30, 30), Qt::LeftButton);
      child<Knob>(box, "tempoKnob")->drag(-20);
      child<DragHandle>(box, "amount_slider")->drag(460);
      box.toggleDistort(4);
      box.reject();
    });
    QVERIFY(!editGeneratorSample(h.main(), 121));
    QVERIFY(sameBytes(before, block));
    // The slot is rendered again from the unchanged pattern.
    QCOMPARE(int(p.slots[121].rendered), 1);
    QCOMPARE(p.slots[121].length, 88192);

    // A slot that is not a DRoX pattern, or a damaged index, opens nothing.
    QVERIFY(!editGeneratorSample(h.main(), 120));
    QVERIFY(!editGeneratorSample(h.main(), 250));
    QCOMPARE(h.count(Kind::Modal), 1);
  }

  // ---- Render to WAV and the preview.

  void renderToWavWritesOneMonoBar() {
    OpenEditor e;
    Harness& h = e.h;
    DroxBox& box = e.box;
    const QString path = h.dir.path() + "/bar.wav";
    h.script(Kind::SaveFile, [&](const Dialogs::Request& r) {
      h.asked.emplace_back(Kind::SaveFile, r.folder);
      return Dialogs::Reply{Answer::Ok, path, 0};
    });
    box.renderToWav();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(bytes.size(), 44 + 88192 * 2);
    const auto header = MakeWavHeader(1, 44100, 88192 * 2);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(header.data()), int(header.size())), bytes.left(44));

    // The next render starts where the last one went; an uncreatable file is reported.
    h.script(Kind::SaveFile, [&](const Dialogs::Request& r) {
      h.asked.emplace_back(Kind::SaveFile, r.folder);
      return Dialogs::Reply{Answer::Ok, h.dir.path() + "/missing/folder/x.wav", 0};
    });
    box.renderToWav();
    QCOMPARE(h.count(Kind::SaveFile, h.dir.path()), 1);
    QCOMPARE(h.count(Kind::Tell, GeneratorEditorBase::kFileFailedMessage), 1);
  }

  void anEditDuringPreviewIsHeardAtTheNextHit() {
    Harness h;
    Project& p = h.project();
    test::putSample(p, 160, skPatch, click(500), "tick");
    TDroxPattern block;
    DroxDefaultPattern(block);
    block.Tempo = 303;  // short bars
    block.DelaySend = 0;
    block.Tracks[0].Sample = 160;
    DroxBox box(h.main(), block);
    box.startPreview();
    QVERIFY(box.previewing());
    QVERIFY(child<QWidget>(box, "playButton")->isHidden());
    h.device->waitPulls(h.device->pulls() + 8);
    const auto silent = h.device->captured();
    QVERIFY(std::all_of(silent.begin(), silent.end(), [](int16_t v) { return v == 0; }));

    child<DroxGrid>(box, "Grid")->click(QPoint(3, 3), Qt::LeftButton);  // a hit on step 0
    const size_t editedAt = h.device->captured().size();
    const int bar = 32 * 1092;  // frames at 303 BPM
    const int block4 = h.main().output()->blockBytes() / 4;
    h.device->waitPulls(h.device->pulls() + uint64_t(2 * bar / block4 + 4));
    box.stopPreview();
    QVERIFY(!box.previewing());
    const auto got = h.device->captured();
    QVERIFY(std::any_of(got.begin() + long(editedAt), got.end(), [](int16_t v) { return v != 0; }));
  }

  void spaceTogglesThePreviewOnce() {
    OpenEditor e;
    DroxBox& box = e.box;
    auto key = [&](QEvent::Type type, bool repeat) {
      QKeyEvent e(type, Qt::Key_Space, Qt::NoModifier, " ", repeat);
      QApplication::sendEvent(&box, &e);
    };
    key(QEvent::KeyPress, false);
    key(QEvent::KeyPress, true);
    key(QEvent::KeyPress, true);
    QVERIFY(!box.previewing());  // acts on release
    key(QEvent::KeyRelease, false);
    QVERIFY(box.previewing());
    key(QEvent::KeyPress, false);
    key(QEvent::KeyRelease, false);
    QVERIFY(!box.previewing());
  }

  // ---- The prerender window.

  void prerenderGauge_data() {
    QTest::addColumn<int>("patterns");
    QTest::addColumn<QList<int>>("gauge");
    QTest::newRow("none") << 0 << QList<int>{100};
    QTest::newRow("three") << 3 << QList<int>{33, 67, 100};
  }
  void prerenderGauge() {
    QFETCH(int, patterns);
    QFETCH(QList<int>, gauge);
    Harness h;
    Project& p = h.project();
    test::putSample(p, 170, skPatch, click(800), "kick");
    for (int i = 0; i < patterns; ++i) putDroxSlot(p, 171 + i, 10 + i, 170);
    Prerender window(h.main().session(), &h.main());
    QSignalSpy values(window.gauge(), &QProgressBar::valueChanged);
    QCOMPARE(window.run(), patterns);
    QList<int> seen;
    for (const auto& v : values) seen.push_back(v.at(0).toInt());
    QCOMPARE(seen, gauge);
    QVERIFY(window.isHidden());
    for (int i = 0; i < patterns; ++i) {
      QCOMPARE(p.slots[171 + i].length, 88192);
      QCOMPARE(int(p.slots[171 + i].rendered), 1);
    }
  }

  void menuCommandsAndOpenSong() {
    Harness h;
    MainWindow& w = h.main();
    Project& p = h.project();
    QVERIFY(child<QAction>(w, "NewDrox1")->isEnabled());
    QVERIFY(child<QAction>(w, "NewSwoon1")->isEnabled());

    // "New DRoX pattern" opens the editor.
    h.inEditor([](DroxBox& box) { box.reject(); });
    child<QAction>(w, "NewDrox1")->trigger();
    QCOMPARE(h.count(Kind::Modal), 1);

    // The hidden "Refresh DRoX / SWooN" renders every pattern, also while the song plays.
    test::putSample(p, 170, skPatch, click(800), "kick");
    putDroxSlot(p, 171, 3, 170);
    p.song.patterns[0]->channels[0].sampleIndex = 171;
    auto* refresh = child<QAction>(w, "RefreshGenerators1");
    QVERIFY(!refresh->isVisible());
    w.playStop();
    QVERIFY(w.playing());
    refresh->trigger();
    QCOMPARE(p.slots[171].length, 88192);
    w.playStop();

    // "Open song" renders the song's patterns into their slots.
    const QString song = h.dir.path() + "/drums.vt";
    QVERIFY(w.session().saveSong(QFile::encodeName(song).toStdString()).ok());
    w.openSongFile(song);
    bool found = false;
    for (int k = 0; k < kSlots; ++k) {
      const TSampleSlot& s = p.slots[k];
      if (!s.inUse || s.kind != skDroxPattern) continue;
      found = true;
      QCOMPARE(s.length, 88192);
      QCOMPARE(int(s.rendered), 1);
    }
    QVERIFY(found);
    QVERIFY(!p.song.changed);
  }
};

QTEST_MAIN(GeneratorEditorsTest)
#include "GeneratorEditorsTest.moc"
