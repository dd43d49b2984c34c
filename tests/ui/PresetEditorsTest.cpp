// The preset editors, their preset-list panel and name dialog, the user profile, the about box
// and the song info's web link, on the offscreen platform. Every message and dialog is answered
// through the message facade. With VORTEL_SCREENSHOTS set, the windows are also saved there
// as pictures.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <cstring>
#include <map>
#include <mutex>

#include "core/engine/Effects.h"
#include "core/engine/Sequencer.h"
#include "support/FileSizeLimit.h"
#include "support/SampleFixtures.h"
#include "ui/settings/AboutWin.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SongInfo.h"
#include "ui/settings/TribeForm.h"
#include "ui/presets/DistEdit.h"
#include "ui/presets/EditorMath.h"
#include "ui/presets/GateEdit.h"
#include "ui/presets/PresetEditors.h"
#include "ui/presets/PresetPanel.h"
#include "ui/presets/ScrEdit.h"
#include "ui/presets/VariEditor.h"
#include "ui/presets/VariName.h"
#include "ui/support/WindowHarness.h"

using namespace vortel;
using namespace vortel::ui;
using uitest::Answer;
using uitest::Kind;

namespace {

/// Answers the message facade: modal dialogs by their object name (default: accepted), Yes to
/// questions, scripted file names; remembers what was told and which links were opened.
struct Answers : uitest::ScriptedDialogs {
  Answers() {
    unscripted = [this](const Dialogs::Request& r) -> Dialogs::Reply {
      switch (r.kind) {
        case Kind::Ask: return {question, {}, 0};
        case Kind::OpenFile: return {Answer::Ok, openPath, 0};
        case Kind::Modal: {
          auto it = modal.find(r.dialog->objectName());
          return {Answer::Ok, {}, it != modal.end() ? it->second(r.dialog) : int(QDialog::Accepted)};
        }
        default: return uitest::usualReply(r);
      }
    };
  }
  QStringList told() const { return texts(Kind::Tell); }
  QStringList opened() const { return texts(Kind::OpenUrl); }

  std::map<QString, std::function<int(QDialog*)>> modal;
  Answer question = Answer::Yes;
  QString openPath;
};

using uitest::child;

void click(QObject& w, const char* button) { child<QPushButton>(w, button)->click(); }

/// Left-button press, move and release at points of `target`, as a hand would do them.
void dragOn(QWidget* target, QPoint from, QPoint to) {
  auto send = [target](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

void screenshot(QWidget& w, const char* name) {
  const QByteArray dir = qgetenv("VORTEL_SCREENSHOTS");
  if (dir.isEmpty()) return;
  w.adjustSize();
  w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

TDistortionCurve namedCurve(const char* name, int level) {
  TDistortionCurve c;
  defaultDistortion(c);
  flatCurve(c, level);
  c.name.assign(name);
  return c;
}

QStringList listed(const PresetPanel& panel) {
  QStringList names;
  for (int i = 0; i < panel.box()->count(); ++i) names << panel.box()->item(i)->text();
  return names;
}

std::vector<int16_t> ramp(int frames) {
  std::vector<int16_t> audio(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) audio[size_t(i)] = int16_t(-(i % 30000));
  return audio;
}

/// Four drum hits that fade out, for pictures that look like a loop.
std::vector<int16_t> beat(int frames) {
  std::vector<int16_t> audio(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double t = double(i % (frames / 4)) / (frames / 4);
    audio[size_t(i)] = int16_t(30000.0 * (1.0 - t) * (1.0 - t) * ((i * 7919 % 200) - 100) / 100.0);
  }
  return audio;
}

/// A main window after its first activation, without sound output, in a private folder.
struct Program : uitest::TestProgram<> {
  Program() { start(); }
  TPattern& pattern() { return *project().song.patterns[0]; }
};

}  // namespace

class PresetEditorsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // ---- Drive curve.

  void curveArithmetic() {
    TDistortionCurve c;
    defaultDistortion(c);
    c.amount[8] = 63;
    interpolateSegment(c, 0);
    const uint8_t expected[] = {0, 8, 16, 24, 32, 39, 47, 55, 63};
    QVERIFY(std::memcmp(c.amount, expected, sizeof expected) == 0);

    const std::pair<int, int> points[] = {{-40, 0}, {12, 0}, {13, 0}, {14, 1}, {39, 2}, {65, 2}, {416, 16}, {900, 16}};
    for (auto [x, point] : points) QCOMPARE(curvePointAt(x), point);
    const std::pair<int, int> values[] = {{-30, 63}, {0, 63}, {1, 63}, {2, 62}, {157, 0}, {400, 0}};
    for (auto [y, value] : values) QCOMPARE(curveValueAt(y), value);
    QCOMPARE(curveY(0), 159);
    QCOMPARE(curveY(63), 1);
    QCOMPARE(curveY(200), -341);  // amounts above 63 from a file are drawn, not changed
  }

  void dragOnTheLastPointWaitsForTheRelease() {
    std::mutex lock;
    PresetList<TDistortionCurve> presets;
    TDistortionCurve live = namedCurve("x", 10);
    DistEdit editor(live, lock, presets, "/nonexistent/", nullptr);
    TDistortionCurve before = live;
    editor.dragTo(16 * 26 + 5, 0);  // point 16 to the top
    QCOMPARE(int(live.amount[128]), 63);
    before.amount[128] = 63;
    QVERIFY(std::memcmp(&live, &before, sizeof live) == 0);  // nothing else yet
    editor.releaseView();
    QCOMPARE(int(live.amount[121]), 17);  // segment 15 from 10 to 63: 16.625
    QCOMPARE(int(live.amount[127]), 56);  // 56.375
  }

  void flatLevelsAndRealMouse() {
    std::mutex lock;
    PresetList<TDistortionCurve> presets;
    TDistortionCurve live = namedCurve("Mine", 5);
    DistEdit editor(live, lock, presets, "/nonexistent/", nullptr);
    click(editor, "mediumBtn");
    for (uint8_t a : live.amount) QCOMPARE(int(a), 22);
    QCOMPARE(live.name.str(), std::string("Simple Distortion"));
    QCOMPARE(child<QSlider>(editor, "distBar")->value(), 22);
    child<QSlider>(editor, "distBar")->setValue(40);
    QCOMPARE(int(live.amount[77]), 40);
    click(editor, "maximumBtn");
    QCOMPARE(int(live.amount[0]), 63);

    // A drag on the view: point 1 down to 0, its segment follows at once, segment 0 at release.
    QWidget* view = child<QWidget>(editor, "curveView");
    dragOn(view, {26, 80}, {26, 300});
    QCOMPARE(int(live.amount[8]), 0);
    QCOMPARE(int(live.amount[12]), 32);  // segment 1: 0 -> 63, i = 4 gives 31.5 -> 32
    QCOMPARE(int(live.amount[4]), 32);   // segment 0 re-interpolated at the release: 63 -> 0
    screenshot(editor, "distortion-curve-editor");
  }

  // ---- The preset list.

  void presetsAddUseDeleteAndCloseUp() {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    Answers answers;
    std::mutex lock;
    PresetList<TDistortionCurve> presets;
    presets[0] = namedCurve("First", 1);
    presets[2] = namedCurve("Third", 3);
    TDistortionCurve live = namedCurve("Live", 9);
    DistEdit editor(live, lock, presets, folder, nullptr);
    PresetPanel& panel = editor.presetPanel();
    QCOMPARE(listed(panel), QStringList({"First", "Third"}));
    QVERIFY(panel.box()->selectedItems().isEmpty());

    QString proposed;
    int longest = 0;
    answers.modal["VariName"] = [&](QDialog* d) -> int {
      QLineEdit* edit = child<QLineEdit>(*d, "NameEdit");
      proposed = edit->text();
      longest = edit->maxLength();
      edit->setText("Crunch");
      return int(QDialog::Accepted);
    };
    click(panel, "addBtn");  // into slot 1, then saved and read back
    QCOMPARE(proposed, QString("Distortion Curve"));
    QCOMPARE(longest, 64);
    QCOMPARE(listed(panel), QStringList({"First", "Crunch", "Third"}));
    QVERIFY(presets[1] && presets[1]->amount[5] == 9);

    panel.box()->setCurrentRow(0);
    answers.question = Answer::No;
    click(panel, "delBtn");
    QCOMPARE(answers.texts(Kind::Ask), QStringList({PresetPanel::kDeleteQuestion}));
    QCOMPARE(listed(panel), QStringList({"First", "Crunch", "Third"}));
    answers.question = Answer::Yes;
    panel.box()->setCurrentRow(0);
    click(panel, "delBtn");
    QCOMPARE(listed(panel), QStringList({"Crunch", "Third"}));
    QVERIFY(presets[0] && presets[1] && !presets[2]);  // closed up by the save and load

    click(panel, "useBtn");  // no selection: nothing
    QCOMPARE(live.name.str(), std::string("Live"));
    panel.box()->setCurrentRow(1);
    click(panel, "useBtn");
    QCOMPARE(live.name.str(), std::string("Third"));
    QCOMPARE(int(live.amount[100]), 3);

    // A name dialog closed without "Ok" adds nothing.
    answers.modal["VariName"] = [](QDialog*) -> int { return int(QDialog::Rejected); };
    click(panel, "addBtn");
    QCOMPARE(listed(panel), QStringList({"Crunch", "Third"}));
    QVERIFY(answers.told().isEmpty());
  }

  void fullListAndFailedSave() {
    Answers answers;
    std::mutex lock;
    TDistortionCurve live = namedCurve("Live", 9);
    {
      // A folder that cannot be written: the create failure is told and the list keeps the preset.
      PresetList<TDistortionCurve> presets;
      DistEdit editor(live, lock, presets, "/nonexistent/folder/", nullptr);
      click(editor.presetPanel(), "addBtn");
      QCOMPARE(answers.told(), QStringList({"Unable to create DISTORTION presets. Are you writing to a CD-Rom ?"}));
      QCOMPARE(listed(editor.presetPanel()), QStringList({"Distortion Curve"}));
    }
    // A save that fails half-way (a full disk) leaves the old file; reading that back would
    // drop the preset just added, or bring back the one just deleted.
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    PresetList<TDistortionCurve> presets;
    for (int i = 0; i < 63; ++i) presets[size_t(i)] = namedCurve("p", i % 64);
    QVERIFY(SavePresets(folder, presets).ok());
    DistEdit editor(live, lock, presets, folder, nullptr);
    PresetPanel& panel = editor.presetPanel();
    {
      test::FileSizeLimit full(1000);
      QVERIFY(full.ok());
      answers.asked.clear();
      click(panel, "addBtn");
      QCOMPARE(answers.told().size(), 1);
      QCOMPARE(panel.box()->count(), 64);
      QCOMPARE(panel.box()->item(63)->text(), QString("Distortion Curve"));
      QVERIFY(presets[63].has_value());

      click(panel, "addBtn");
      QCOMPARE(answers.told().last(), QString(PresetPanel::kFullMessage));

      panel.box()->setCurrentRow(0);
      click(panel, "delBtn");
      QCOMPARE(panel.box()->count(), 63);
      QVERIFY(!presets[0].has_value());
    }
  }

  // ---- Gate mask.

  void gateClicksToggleAndClamp() {
    std::mutex lock;
    PresetList<TGateMask> presets;
    TGateMask live;
    defaultGateMask(live);
    live.gate[7] = 2;  // any non-zero byte is open
    GateEdit editor(live, lock, presets, "/nonexistent/", nullptr);
    editor.releaseAt(-20);
    editor.releaseAt(5000);
    QCOMPARE(int(live.gate[0]), 0);
    QCOMPARE(int(live.gate[31]), 0);
    QWidget* view = child<QWidget>(editor, "gateView");
    dragOn(view, {7 * 13 + 2, 50}, {7 * 13 + 2, 50});
    QCOMPARE(int(live.gate[7]), 0);
    editor.releaseAt(7 * 13 + 12);
    QCOMPARE(int(live.gate[7]), 1);
    for (int i = 1; i < 31; ++i)
      if (i != 7) QCOMPARE(int(live.gate[i]), 1);
    screenshot(editor, "gate-mask-editor");
  }

  // ---- Variator.

  void variatorSlicesAndStrip() {
    Answers answers;
    std::mutex lock;
    PresetList<TVariatorSettings> presets;
    TVariatorSettings live;
    defaultVariator(live);
    const std::vector<int16_t> audio = beat(4410);
    VariEditor editor(live, lock, audio, 4410, presets, "/nonexistent/", nullptr);

    editor.pressStep(3);
    QCOMPARE(editor.framedSlice(), 3);
    editor.dragStrip(-30);
    QCOMPARE(editor.framedSlice(), 0);
    editor.dragStrip(9999);
    QCOMPARE(editor.framedSlice(), 15);
    editor.dragStrip(60);
    QCOMPARE(int(live.order[3]), 3);  // stored only at the release
    editor.releaseStrip();
    QCOMPARE(int(live.order[3]), 2);

    // The same with the mouse on the step button `seg6`: across to the strip's box 9.
    QWidget* seg6 = child<QWidget>(editor, "seg6");
    QWidget* strip = child<QWidget>(editor, "sliceStrip");
    const QPoint box9 = seg6->mapFromGlobal(strip->mapToGlobal(QPoint(9 * 25 + 3, 10)));
    dragOn(seg6, {5, 5}, box9);
    QCOMPARE(int(live.order[5]), 9);
    QVERIFY(strip->isHidden());

    const int draws[] = {15, 0, 7, 7, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13};
    int next = 0;
    editor.setSliceDraw([&] { return draws[next++]; });
    click(editor, "randomBtn");
    QCOMPARE(live.name.str(), std::string("Random variator"));
    QCOMPARE(int(live.flag), 0);
    for (int i = 0; i < 16; ++i) {
      QCOMPARE(int(live.order[i]), draws[i]);
      QCOMPARE(live.sliceStarts[i], draws[i] * variatorSliceLength(4410));
    }
    screenshot(editor, "variator-designer");
    click(editor, "defaultBtn");
    QCOMPARE(live.name.str(), std::string("Default variator"));
    for (int i = 0; i < 16; ++i) QCOMPARE(int(live.order[i]), i);
  }

  void variatorPictureStaysInsideTheSample() {
    std::mutex lock;
    PresetList<TVariatorSettings> presets;
    // 408 frames: slices of 26 (25.5 to even), so slice 15's 25 lines would reach frame 414.
    for (int length : {401, 408, 799, 1001, 7799}) {
      TVariatorSettings live;
      defaultVariator(live);
      const std::vector<int16_t> audio = ramp(length);
      VariEditor editor(live, lock, audio, length, presets, "/nonexistent/", nullptr);
      const std::vector<int> lines = editor.sliceLines(15);
      QCOMPARE(lines.size(), size_t(25));
      const int lastFrame = int(roundHalfEven(std::abs(int(audio.back())) / 619.0));
      const int64_t step = roundHalfEven(length / 400.0);
      if (15 * variatorSliceLength(length) + 24 * step >= length) QCOMPARE(lines.back(), lastFrame);
      editor.grab();  // paints every box and picture
    }
    // The picture follows the engine's slice length, also past 16-bit slice lengths.
    const int length = 16 * 70000;
    std::vector<int16_t> audio(size_t(length), 0);
    audio[70000] = 32767;
    TVariatorSettings live;
    defaultVariator(live);
    VariEditor editor(live, lock, audio, length, presets, "/nonexistent/", nullptr);
    QCOMPARE(editor.sliceLines(1).front(), 53);
  }

  void variatorPresetsFollowTheSample() {
    QTemporaryDir dir;
    Answers answers;
    std::mutex lock;
    PresetList<TVariatorSettings> presets;
    TVariatorSettings fromLong;
    defaultVariator(fromLong);
    fromLong.order[0] = 200;  // from a damaged file: kept, drawn empty
    fromLong.order[1] = 5;
    computeSliceStarts(fromLong, 441000);
    presets[0] = fromLong;
    TVariatorSettings live;
    defaultVariator(live);
    const std::vector<int16_t> audio = ramp(800);
    VariEditor editor(live, lock, audio, 800, presets, dir.path().toStdString() + "/", nullptr);
    editor.presetPanel().box()->setCurrentRow(0);
    click(editor.presetPanel(), "useBtn");
    QCOMPARE(int(live.order[0]), 200);
    QCOMPARE(live.sliceStarts[0], 200 * 50);
    QCOMPARE(live.sliceStarts[1], 5 * 50);
    QVERIFY(editor.sliceLines(200).empty());
    QCOMPARE(&editor.slicePicture(200), &editor.slicePicture(-1));
    editor.grab();
    editor.pressStep(0);  // the strip frames nothing; a release without a drag keeps 200
    editor.releaseStrip();
    QCOMPARE(int(live.order[0]), 200);
  }

  // ---- Scratch.

  void scratchDragsClampAndWriteBothSteps() {
    std::mutex lock;
    PresetList<TScratchSettings> presets;
    TScratchSettings live;
    defaultScratch(live);
    live.target[4] = live.target[5] = 50;
    const std::vector<int16_t> audio = beat(1000);
    ScrEdit editor(live, lock, audio, 1000, presets, "/nonexistent/", nullptr);
    editor.pressTrack(2, 100);
    editor.dragTrack(90);  // up 10 pixels: 5 per cent more
    QCOMPARE(live.target[4], 55);
    editor.dragTrack(-500);
    QCOMPARE(live.target[4], 100);
    QCOMPARE(live.target[5], 100);
    QCOMPARE(live.position[5], 1000.0);
    editor.dragTrack(5000);
    QCOMPARE(live.target[4], 0);
    QCOMPARE(live.target[5], 0);
    QCOMPARE(live.position[4], 0.0);
    editor.releaseTrack();
    editor.dragTrack(0);
    QCOMPARE(live.target[4], 0);  // no drag after the release

    // With the mouse: track 1 from "no needle" (-1) upwards by 80 pixels.
    QWidget* track1 = child<QWidget>(editor, "track1");
    dragOn(track1, {8, 200}, {8, 120});
    QCOMPARE(live.target[0], 39);
    QCOMPARE(live.target[1], 39);
    QCOMPARE(live.position[0], 390.0);
    screenshot(editor, "scratch-editor");

    // A right click clears a needle; without one it changes no byte (stale positions included).
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(8, 50), track1->mapToGlobal(QPointF(8, 50)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(track1, &right);
    QCOMPARE(live.target[0], -1);
    QCOMPARE(live.target[1], -1);
    live.position[4] = 123.0;
    const TScratchSettings before = live;
    editor.clearTrack(9);
    QVERIFY(std::memcmp(&live, &before, sizeof live) == 0);
  }

  void scratchPreviewAndPresetsFollowTheSample() {
    std::mutex lock;
    PresetList<TScratchSettings> presets;
    for (int length : {1, 24, 100, 1001, 2616}) {
      TScratchSettings live;
      defaultScratch(live);
      const std::vector<int16_t> audio = ramp(length);
      ScrEdit editor(live, lock, audio, length, presets, "/nonexistent/", nullptr);
      for (int s = 0; s < 16; ++s) {
        const std::vector<int> rows = editor.previewRows(s);
        QCOMPARE(rows.size(), size_t(13));
        for (int r : rows) QVERIFY(r <= int(roundHalfEven(std::abs(int(audio.back())) / 650.0)));
      }
      editor.grab();
    }
    // A preset stored from a 1000-frame sample gets positions for 3000 frames.
    TScratchSettings stored;
    defaultScratch(stored);
    stored.target[0] = stored.target[1] = 50;
    computeScratchPositions(stored, 1000);
    presets[0] = stored;
    TScratchSettings live;
    defaultScratch(live);
    const std::vector<int16_t> audio = ramp(3000);
    ScrEdit editor(live, lock, audio, 3000, presets, "/nonexistent/", nullptr);
    editor.presetPanel().box()->setCurrentRow(0);
    click(editor.presetPanel(), "useBtn");
    QCOMPARE(live.position[0], 1500.0);
    click(editor, "resetBtn");
    QCOMPARE(live.name.str(), std::string("No Scratch"));
    for (int32_t t : live.target) QCOMPARE(t, -1);
  }

  // ---- The entry points the channel strip calls.

  void entryPointsEditTheLiveBlock() {
    Answers answers;
    Program program;
    MainWindow& w = *program.window;
    TPattern& pat = program.pattern();

    // Cancel: the editor changed the live block (a playing song hears it) and says so; the
    // caller's copy puts back all 97 bytes (and the caller marks the song changed on OK).
    const TGateMask gateCopy = pat.pairs[0].gateMask;
    answers.modal["GateEdit"] = [](QDialog* d) -> int {
      static_cast<GateEdit*>(d)->releaseAt(0);
      return int(QDialog::Rejected);
    };
    QVERIFY(!editGateMask(w, pat.pairs[0].gateMask));
    QCOMPARE(int(pat.pairs[0].gateMask.gate[0]), 0);
    pat.pairs[0].gateMask = gateCopy;
    QVERIFY(std::memcmp(&pat.pairs[0].gateMask, &gateCopy, sizeof gateCopy) == 0);

    answers.modal["DistEdit"] = [](QDialog* d) -> int {
      static_cast<DistEdit*>(d)->setFlat(22);
      return int(QDialog::Accepted);
    };
    QVERIFY(editDistortion(w, pat.channels[0].distortion));
    QCOMPARE(int(pat.channels[0].distortion.amount[50]), 22);

    // The variator needs a sample of more than 400 frames with audio.
    Project& p = w.session().project();
    test::putSample(p, 150, skLoop, ramp(400), "short");
    test::putSample(p, 151, skLoop, ramp(401), "long enough");
    for (int slot : {-1, 150, 199, 250}) QVERIFY(!editVariator(w, pat.channels[0].variator, slot));
    QVERIFY(!answers.dialogsShown().contains("varieditor"));
    QVERIFY(editVariator(w, pat.channels[0].variator, 151));
    QVERIFY(answers.dialogsShown().contains("varieditor"));

    // The scratch editor without a sample: length 0, positions 0, an empty preview.
    bool emptyPreview = false;
    answers.modal["ScrEdit"] = [&](QDialog* d) -> int {
      auto* e = static_cast<ScrEdit*>(d);
      emptyPreview = e->previewRows(15).empty();
      e->pressTrack(0, 100);
      e->dragTrack(0);
      return int(QDialog::Accepted);
    };
    QVERIFY(editScratch(w, pat.channels[0].scratch, -1));
    QCOMPARE(pat.channels[0].scratch.target[0], 49);
    QCOMPARE(pat.channels[0].scratch.position[0], 0.0);
    QVERIFY(emptyPreview);
  }

  void aPlayingSongFollowsTheGateEditor() {
    Answers answers;
    Program program;
    MainWindow& w = *program.window;
    Session& session = w.session();
    test::putSample(session.project(), 0, skLoop, std::vector<int16_t>(88200, 1000), "tone");
    program.pattern().channels[0].sampleIndex = 0;
    Sequencer& seq = session.sequencer();
    auto render = [&](int frames) {  // what the audio thread does, block by block
      std::vector<int16_t> out(size_t(2 * frames));
      std::lock_guard guard(session.engineLock());
      seq.renderBlock(out.data(), frames);
      return out;
    };
    {
      std::lock_guard guard(session.engineLock());
      seq.setPlayPattern(0);
      seq.updateTiming();
      seq.clearDelays();
      seq.startPlayback(0);
    }
    QVERIFY(render(64)[0] != 0);
    const int step = seq.timing().samplesPerStep;
    std::vector<int16_t> heard;
    answers.modal["GateEdit"] = [&](QDialog* d) -> int {
      for (int cell = 0; cell < 32; ++cell) static_cast<GateEdit*>(d)->releaseAt(13 * cell);
      heard = render(3 * step);  // every gate closed: the next step fades out over 49 frames
      return int(QDialog::Accepted);
    };
    QVERIFY(editGateMask(w, program.pattern().pairs[0].gateMask));
    QVERIFY(heard[0] != 0);
    int fadeStart = -1;
    for (int f = 0; f < 3 * step && fadeStart < 0; ++f)
      if (heard[size_t(2 * f)] != heard[0]) fadeStart = f;
    QVERIFY(fadeStart > 0 && fadeStart <= step);
    QCOMPARE(int(heard[size_t(2 * (fadeStart + 47))]) > 0, true);
    for (int f = fadeStart + 48; f < fadeStart + step; ++f) QCOMPARE(int(heard[size_t(2 * f)]), 0);
  }

  // ---- Profile, about box and song info.

  void profileRolesAndBanner() {
    Answers answers;
    Program program;
    MainWindow& w = *program.window;
    answers.asked.clear();  // the start-up's notices about missing files
    QLabel* banner = child<QLabel>(w, "Banner");
    const QImage builtIn = banner->pixmap().toImage();

    w.settings().userType = 99;  // from an edited settings file
    int shownRole = -1, roleCount = 0;
    QString lastRole;
    answers.modal["tribeForm"] = [&](QDialog* d) -> int {
      auto* roles = child<QComboBox>(*d, "cbUserType");
      shownRole = roles->currentIndex();
      roleCount = roles->count();
      lastRole = roles->itemText(15);
      click(*d, "defaultBtn");  // no banner file set: nothing changes
      child<QLineEdit>(*d, "EuserName")->setText("Someone");
      screenshot(*d, "user-profile");
      click(*d, "doneBtn");
      return d->result();
    };
    child<QPushButton>(w, "bannerBtn")->click();
    QCOMPARE(shownRole, 0);
    QCOMPARE(roleCount, 16);
    QCOMPARE(lastRole, QString("Unidentified species"));
    QCOMPARE(w.settings().userType, 0);
    QCOMPARE(w.settings().userName, std::string("Someone"));
    QVERIFY(w.settings().bannerImg.empty());
    QCOMPARE(banner->pixmap().toImage(), builtIn);

    // Load: a file that is no picture is reported and not stored; a bitmap is.
    const QString junk = program.dir.path() + "/junk.bmp";
    QFile(junk).open(QIODevice::WriteOnly);
    const QString logo = program.dir.path() + "/logo.bmp";
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(logo, "BMP"));
    QColor preview;
    answers.modal["tribeForm"] = [&](QDialog* d) -> int {
      answers.openPath = junk;
      click(*d, "loadBtn");
      answers.openPath = logo;
      click(*d, "loadBtn");
      preview = child<QLabel>(*d, "newBanner")->pixmap().toImage().pixelColor(5, 5);
      return int(QDialog::Rejected);
    };
    TribeForm::edit(w);
    QCOMPARE(preview, QColor(Qt::red));
    QCOMPARE(answers.told(), QStringList({TribeForm::kBadPicture}));
    QCOMPARE(w.settings().bannerImg, logo.toStdString());
    QCOMPARE(w.settings().logoPath, program.dir.path().toStdString() + "/");
    QCOMPARE(banner->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));

    answers.modal["tribeForm"] = [&](QDialog* d) -> int {
      click(*d, "defaultBtn");
      return int(QDialog::Rejected);
    };
    TribeForm::edit(w);
    QVERIFY(w.settings().bannerImg.empty());
    QCOMPARE(banner->pixmap().toImage(), builtIn);
  }

  void aboutBoxLinks() {
    Answers answers;
    Program program;
    answers.modal["aboutWin"] = [&](QDialog* d) -> int {
      for (const char* link : {"homepageLink", "mailLink", "listLink"})
        QTest::mouseClick(child<QLabel>(*d, link), Qt::LeftButton);
      screenshot(*d, "about-box");
      return int(QDialog::Accepted);
    };
    QAction* about = child<QAction>(*program.window, "AboutVortel1");
    QVERIFY(about->isEnabled());
    about->trigger();
    QCOMPARE(answers.opened(),
             QStringList({ProductInfo::kWebAddress, AboutWin::kFanmail, AboutWin::kMailingList}));
  }

  void songInfoOpensOnlyWebAddresses() {
    const std::pair<const char*, const char*> cases[] = {
        {"example.org", "http://example.org"},
        {"  https://example.org/a  ", "https://example.org/a"},
        {"HTTP://Example.org", "HTTP://Example.org"},
        {"localhost:8080/x", "http://localhost:8080/x"},
        {"file:///etc/passwd", ""},
        {"/etc/passwd", ""},
        {"~/notes.txt", ""},
        {"mailto:someone@example.org", ""},
        {"javascript:alert(1)", ""},
        {"", ""},
    };
    for (auto [text, opened] : cases) QCOMPARE(webAddressToOpen(text), QString(opened));

    Answers answers;
    TSong song;
    song.webpage = "file:///etc/passwd";
    answers.modal["songinfo"] = [](QDialog* d) -> int {
      QTest::mouseClick(child<QLineEdit>(*d, "eURL"), Qt::LeftButton);
      return int(QDialog::Accepted);
    };
    SongInfo::show(song, nullptr);
    QVERIFY(answers.opened().isEmpty());
    song.webpage = "example.org";
    SongInfo::show(song, nullptr);
    QCOMPARE(answers.opened(), QStringList({"http://example.org"}));

    // Editing: only a real change sets the changed flag; an untouched field keeps its bytes.
    song.title = "Padded title    ";
    answers.modal["songinfo"] = [](QDialog*) -> int { return int(QDialog::Accepted); };
    SongInfo::edit(song, nullptr);
    QVERIFY(!song.changed);
    QCOMPARE(song.title, std::string("Padded title    "));
    answers.modal["songinfo"] = [](QDialog* d) -> int {
      child<QLineEdit>(*d, "eAuthor")->setText("Me");
      return int(QDialog::Accepted);
    };
    SongInfo::edit(song, nullptr);
    QVERIFY(song.changed);
    QCOMPARE(song.author, std::string("Me"));
    QCOMPARE(song.title, std::string("Padded title    "));
  }

  void nameDialogScreenshot() {
    VariName dialog("Scratch Session", nullptr);
    QCOMPARE(dialog.windowTitle(), QString("Preset Name"));
    QCOMPARE(dialog.name(), QString("Scratch Session"));
    screenshot(dialog, "preset-name");
  }
};

QTEST_MAIN(PresetEditorsTest)
#include "PresetEditorsTest.moc"
