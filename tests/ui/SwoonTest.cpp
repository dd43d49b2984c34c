// The value editor with the hidden "Max Song Length" command, and the SWooN bassline editor on the
// offscreen platform: its step edits, randomizers and transposition, the keyboard and the grid,
// the knobs, boxes and sliders, the entry procedures and the live preview through a device the
// test pulls. Modal dialogs and questions are answered through the message facade.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <deque>
#include <functional>
#include <random>

#include "core/bank/SoundBank.h"
#include "core/song/SampleTable.h"
#include "support/ManualDevice.h"
#include "support/SampleFixtures.h"
#include "ui/bank/LoopManager.h"
#include "ui/generators/DragHandle.h"
#include "ui/generators/GeneratorCommands.h"
#include "ui/generators/Knob.h"
#include "ui/generators/PatchBox.h"
#include "ui/generators/PatchPopup.h"
#include "ui/generators/SwoonBox.h"
#include "ui/generators/SwoonEdits.h"
#include "ui/generators/SwoonGrid.h"
#include "ui/generators/SwoonKeyboard.h"
#include "ui/strip/MaxSongLength.h"
#include "ui/strip/Parawin.h"
#include "ui/support/WindowHarness.h"

using namespace vortel;
using namespace vortel::ui;
using uitest::Answer;
using uitest::Kind;

namespace {

/// A main window with a private program folder and a device pulled by the test; modal dialogs
/// and questions go to scripted handlers in order (unscripted: accepted untouched, Yes).
class Harness : public uitest::WindowHarness<test::ManualDevice> {
 public:
  Harness() {
    unscripted = [this](const Dialogs::Request& r) {
      Dialogs::Reply reply{Answer::Yes, {}, QDialog::Accepted};
      if (r.kind != Kind::Modal && !answers.empty()) {
        reply.answer = answers.front();
        answers.pop_front();
      }
      return reply;
    };
    makeDevice = [] { return std::make_unique<test::ManualDevice>(); };
    start();
    project().song.changed = false;
  }

  MainWindow& w() { return *window; }
  /// The value editor's next showing: `work` on it, then "Done" or the close box.
  void inValueEditor(std::function<void(Parawin&)> work, bool done) {
    onModal([work, done](QDialog* d) {
      auto* p = qobject_cast<Parawin*>(d);
      if (!p) qFatal("not the value editor");
      work(*p);
      if (!done) return int(QDialog::Rejected);  // the close box
      p->findChild<QPushButton*>("Done")->click();
      return p->result();
    });
  }

  std::deque<Answer> answers;  ///< for the next questions, in order
};

/// Random(n) answered from a list, for exact randomizer cases.
RandomSource scripted(std::vector<int> draws) {
  auto queue = std::make_shared<std::deque<int>>(draws.begin(), draws.end());
  return [queue](int n) {
    if (queue->empty()) qFatal("randomizer drew more than scripted");
    const int v = queue->front();
    queue->pop_front();
    if (v < 0 || v >= n) qFatal("scripted draw %d outside 0..%d", v, n - 1);
    return v;
  };
}

/// A repeatable Random(n).
RandomSource seeded(uint32_t seed) {
  auto engine = std::make_shared<std::mt19937>(seed);
  return [engine](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*engine); };
}

/// A SWooN editor on a default block whose channel 0 plays a patch sample of constant level.
struct OpenEditor {
  OpenEditor() {
    test::putSample(h.project(), kPatch, skPatch, std::vector<int16_t>(40000, 9000), "bass");
    SwoonDefaultPattern(block);
    block.DelaySend = 0;
    block.Channels[0].Sample = kPatch;
    box = std::make_unique<SwoonBox>(h.w(), block);
  }
  template <class T = QWidget>
  T* child(const char* name) {
    T* c = box->findChild<T*>(name);
    if (!c) qFatal("no child %s", name);
    return c;
  }
  const TSwoonChannel& channel(int c = 0) const { return box->working().Channels[c]; }
  void clickGrid(int step, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(child("grid"), button, {}, QPoint(21 * step + 10, 10));
  }
  void clickKey(QPoint p) { QTest::mouseClick(child<QLabel>("klavier"), Qt::LeftButton, {}, p); }
  void menu(const char* name) { child<QAction>(name)->trigger(); }

  static constexpr int kPatch = 150;
  Harness h;
  TSwoonPattern block;
  std::unique_ptr<SwoonBox> box;
};

TSwoonChannel defaultChannel() {
  TSwoonPattern p;
  SwoonDefaultPattern(p);
  return p.Channels[0];
}

}  // namespace

class SwoonTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // ---- Value editor.

  void valueEditorSteps_data() {
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("afterPlus10");
    QTest::addColumn<int>("afterMinus10Twice");
    QTest::newRow("transpose -36..36") << 36 << -36 << 0 << 10 << 10 << -10;
    QTest::newRow("song length 32..1024") << 1024 << 32 << 1000 << 50 << 1024 << 924;
    QTest::newRow("narrow 0..20") << 20 << 0 << 1 << 2 << 3 << 0;
    QTest::newRow("21 wide") << 21 << 0 << 10 << 10 << 20 << 0;
  }
  void valueEditorSteps() {
    QFETCH(int, maximum);
    QFETCH(int, minimum);
    QFETCH(int, start);
    QFETCH(int, step);
    QFETCH(int, afterPlus10);
    QFETCH(int, afterMinus10Twice);
    Harness h;
    Parawin& p = Parawin::of(&h.w());
    p.setup(maximum, minimum, "Caption", start);
    QCOMPARE(p.step(), step);
    auto* bar = p.findChild<QSlider*>("valBar");
    QCOMPARE(bar->tickInterval(), step);
    QCOMPARE(bar->minimum(), minimum);
    QCOMPARE(bar->maximum(), maximum);
    p.findChild<QPushButton*>("plus10")->click();
    QCOMPARE(p.value(), afterPlus10);
    QCOMPARE(p.findChild<QLineEdit*>("valBox")->text(), QString::number(afterPlus10));
    QCOMPARE(bar->value(), afterPlus10);
    p.findChild<QPushButton*>("minus10")->click();
    p.findChild<QPushButton*>("minus10")->click();
    QCOMPARE(p.value(), afterMinus10Twice);
    p.findChild<QPushButton*>("plus1")->click();
    p.findChild<QPushButton*>("minus1")->click();
    p.findChild<QPushButton*>("minus1")->click();
    QCOMPARE(p.value(), std::max(minimum, afterMinus10Twice - 1));
  }

  void valueEditorTyping() {
    Harness h;
    Parawin& p = Parawin::of(&h.w());
    QCOMPARE(&Parawin::of(&h.w()), &p);  // the one long-lived window
    auto* box = p.findChild<QLineEdit*>("valBox");
    auto* bar = p.findChild<QSlider*>("valBar");
    p.setup(36, -36, "Number of semitones to transpose", 0);
    box->clear();
    QTest::keyClicks(box, "-5");  // "-" stands while the number is typed
    QCOMPARE(p.value(), -5);
    QCOMPARE(bar->value(), -5);
    QCOMPARE(box->text(), QString("-5"));
    box->setText("40");  // above the maximum: the maximum
    QCOMPARE(p.value(), 36);
    QCOMPARE(box->text(), QString("36"));
    box->setText("-50");  // below the minimum: left standing, not taken
    QCOMPARE(p.value(), 36);
    QCOMPARE(box->text(), QString("-50"));
    box->setText("x1");  // not a number: the box empties
    QCOMPARE(box->text(), QString());
    QCOMPARE(p.value(), 36);
    bar->setValue(-7);  // the bar moves the value
    QCOMPARE(p.value(), -7);
    QCOMPARE(box->text(), QString("-7"));

    p.setup(1024, 32, "Max. number of patterns in this song", 64);
    box->clear();
    QTest::keyClicks(box, "100");  // "1" and "10" are below 32 on the way
    QCOMPARE(p.value(), 100);
    QCOMPARE(bar->value(), 100);
  }

  void valueEditorGivesAResultOnlyOnDone() {
    Harness h;
    Parawin& p = Parawin::of(&h.w());
    h.inValueEditor([](Parawin& w) { w.findChild<QPushButton*>("plus1")->click(); }, true);
    QVERIFY(p.ask(36, -36, "Number of semitones to transpose", 0));
    QCOMPARE(p.resultValue(), 1);
    h.inValueEditor([](Parawin& w) { w.findChild<QPushButton*>("plus10")->click(); }, false);
    QVERIFY(!p.ask(36, -36, "Number of semitones to transpose", 0));
    QCOMPARE(p.resultValue(), 1);  // the close box keeps the old result
    QCOMPARE(p.findChild<QLabel*>("paraLabel")->text(), QString("Number of semitones to transpose"));
  }

  // ---- Max Song Length.

  void maxSongLengthCommand() {
    Harness h;
    Project& p = h.project();
    h.w().patterns().setLength(47);
    QCOMPARE(AllocatedPatterns(p), 48);
    QVERIFY(!h.w().findChild<QAction*>("MaxSongLength1")->isVisible());

    // "Done" on the count it showed frees nothing; after the close box nothing happens, even
    // though the editor's last result is a shorter length.
    h.inValueEditor([](Parawin& w) { QCOMPARE(w.value(), 48); }, true);
    ui::maxSongLength(h.w());
    QCOMPARE(AllocatedPatterns(p), 48);
    QVERIFY(!p.song.changed);
    h.inValueEditor([](Parawin& w) { w.findChild<QLineEdit*>("valBox")->setText("40"); }, true);
    ui::maxSongLength(h.w());
    h.w().patterns().setLength(47);
    p.song.changed = false;
    h.inValueEditor([](Parawin& w) { w.findChild<QLineEdit*>("valBox")->setText("40"); }, false);
    ui::maxSongLength(h.w());
    QCOMPARE(AllocatedPatterns(p), 48);
    QVERIFY(!p.song.changed);

    h.inValueEditor([](Parawin& w) { w.findChild<QLineEdit*>("valBox")->setText("40"); }, true);
    ui::maxSongLength(h.w());
    QCOMPARE(AllocatedPatterns(p), 40);
    QVERIFY(p.song.changed);

    // A length that frees patterns naming samples is asked about first.
    p.song.changed = false;
    p.song.patterns[38]->channels[0].sampleIndex = 0;
    h.w().session().selectPattern(39, false);
    h.inValueEditor([](Parawin& w) { w.findChild<QLineEdit*>("valBox")->setText("32"); }, true);
    h.answers.push_back(Answer::No);
    ui::maxSongLength(h.w());
    QCOMPARE(h.asked.back().text, QString(kFreeUsedPatternsQuestion));
    QCOMPARE(AllocatedPatterns(p), 40);
    QVERIFY(!p.song.changed);
    h.inValueEditor([](Parawin& w) { w.findChild<QLineEdit*>("valBox")->setText("32"); }, true);
    h.answers.push_back(Answer::Yes);
    ui::maxSongLength(h.w());
    QCOMPARE(AllocatedPatterns(p), 32);
    QVERIFY(p.song.changed);
    QCOMPARE(h.w().session().editPattern(), 31);  // the edit pattern stays an allocated one
  }

  // ---- Step edits, transposition, randomizers.

  void gridClickRestAndNote() {
    TSwoonChannel c = defaultChannel();
    c.Notes[3] = 50;
    c.Velocities[3] = 70;
    toggleStep(c, 3, 36, 80);  // a note becomes a rest with velocity 0
    QCOMPARE(c.Notes[3], -1);
    QCOMPARE(c.Velocities[3], 0);
    toggleStep(c, 3, 41, 90);  // again: the last note and velocity, not the old note
    QCOMPARE(c.Notes[3], 41);
    QCOMPARE(c.Velocities[3], 90);
    const TSwoonChannel before = c;
    toggleStep(c, 16, 41, 90);  // no step 16
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&c), sizeof c),
             QByteArray(reinterpret_cast<const char*>(&before), sizeof before));
  }

  void transposeHoldsNotesTo0To127() {
    TSwoonChannel c = defaultChannel();
    c.Notes[0] = 100;
    c.Notes[1] = 10;
    transpose(c, 36);
    transpose(c, 36);
    QCOMPARE(c.Notes[0], 127);
    QCOMPARE(c.Notes[1], 82);
    QCOMPARE(c.Notes[2], -1);  // rests stay rests
    transpose(c, -36);
    transpose(c, -36);
    transpose(c, -36);
    QCOMPARE(c.Notes[0], 19);
    QCOMPARE(c.Notes[1], 0);
    QCOMPARE(c.Notes[2], -1);
  }

  void randomPitchesAndOctavesStayAtMost72() {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      TSwoonChannel c = defaultChannel();
      for (int s = 0; s < 16; s += 2) c.Notes[s] = 90 + s;  // above 72 before
      TSwoonChannel d = c;
      randomizePitches(c, seeded(seed));
      randomizeOctaves(d, seeded(seed));
      for (int s = 0; s < 16; ++s) {
        if (s % 2) {
          QCOMPARE(c.Notes[s], -1);
          QCOMPARE(d.Notes[s], -1);
          continue;
        }
        QVERIFY(c.Notes[s] >= 48 && c.Notes[s] <= 72);  // 90 + s - 24 at least, then held
        QVERIFY(d.Notes[s] >= 66 && d.Notes[s] <= 72);
      }
    }
    TSwoonChannel c = defaultChannel();
    c.Notes[0] = 30;
    c.Notes[1] = 5;
    randomizePitches(c, scripted({47, 0}));
    QCOMPARE(c.Notes[0], 53);
    QCOMPARE(c.Notes[1], 0);
    randomizeOctaves(c, scripted({3, 3}));
    QCOMPARE(c.Notes[0], 65);
    QCOMPARE(c.Notes[1], 12);
  }

  void randomNoteOnOffKeepsNotes() {
    TSwoonChannel c = defaultChannel();
    c.Notes[0] = 60;
    c.Notes[1] = 61;
    c.Velocities[2] = 33;
    // Per step: r = Random(36) + 12, then Random(3) (below 2: rest).
    std::vector<int> draws = {5, 2, /*step 1*/ 5, 1, /*step 2*/ 20, 2, /*step 3*/ 7, 0};
    for (int s = 4; s < 16; ++s) draws.insert(draws.end(), {0, 0});
    randomizeNoteOnOff(c, scripted(draws));
    QCOMPARE(c.Notes[0], 60);  // a note stays
    QCOMPARE(c.Notes[1], -1);
    QCOMPARE(c.Notes[2], 32);  // a rest becomes r, with the velocity the step held
    QCOMPARE(c.Velocities[2], 33);
    QCOMPARE(c.Notes[3], -1);

    for (uint32_t seed = 1; seed <= 20; ++seed) {
      TSwoonChannel d = defaultChannel();
      for (int s = 0; s < 16; ++s) d.Notes[s] = 100 + s;
      randomizeNoteOnOff(d, seeded(seed));
      for (int s = 0; s < 16; ++s) QVERIFY(d.Notes[s] == -1 || d.Notes[s] == 100 + s);
    }
  }

  void randomRubberAndVelocity() {
    TSwoonChannel c = defaultChannel();
    std::vector<int> draws(16, 1);
    draws[4] = 2;
    randomizeRubber(c, scripted(draws));
    for (int s = 0; s < 16; ++s) QCOMPARE(int(c.Rubber[s]), s == 4 ? 1 : 0);
    std::vector<int> velocities(16);
    for (int s = 0; s < 16; ++s) velocities[size_t(s)] = s * 6;
    randomizeVelocity(c, scripted(velocities));
    for (int s = 0; s < 16; ++s) QCOMPARE(c.Velocities[s], s * 6);
  }

  // ---- The SWooN editor.

  void editorGridAndKeyboard() {
    OpenEditor e;
    QCOMPARE(e.box->lastNote(), 36);
    QCOMPARE(e.box->lastVelocity(), 80);
    QCOMPARE(int(e.box->working().InUse), 1);
    e.clickGrid(2);  // a rest becomes the last note with the last velocity
    QCOMPARE(e.channel().Notes[2], 36);
    QCOMPARE(e.channel().Velocities[2], 80);
    QCOMPARE(e.child("grid_Arrow")->x(), 21 * 2 + 141);
    // The keyboard sets the selected step and becomes the last note: octave 3, (15, 10) is C#.
    e.clickKey(QPoint(10 + 132 * 2 + 15, 10));
    QCOMPARE(e.channel().Notes[2], 37);
    QCOMPARE(e.box->lastNote(), 37);
    auto* led = e.child<QLabel>("noteLed");
    QVERIFY(!led->isHidden());
    QCOMPARE(led->x() - (10 + 132 * 2), 16);
    QCOMPARE(led->y(), 18);
    e.clickKey(QPoint(5, 40));  // left of the first key: nothing
    QCOMPARE(e.channel().Notes[2], 37);

    e.clickGrid(2);  // a note becomes a rest with velocity 0
    QCOMPARE(e.channel().Notes[2], -1);
    QCOMPARE(e.channel().Velocities[2], 0);
    QVERIFY(led->isHidden());
    e.clickGrid(2, Qt::RightButton);  // a rest opens no velocity panel
    QVERIFY(e.child("velocity_panel")->isHidden());
    e.clickGrid(2);  // the last note, not an old one
    QCOMPARE(e.channel().Notes[2], 37);

    // The velocity panel beside the step; its slider sets the step and the last velocity.
    e.clickGrid(2, Qt::RightButton);
    QWidget* panel = e.child("velocity_panel");
    QVERIFY(!panel->isHidden());
    QCOMPARE(panel->pos(), QPoint(21 * 2 + 136 - 30, 198 + 9));
    e.child<DragHandle>("velocity_slider")->drag(62);
    QCOMPARE(e.channel().Velocities[2], 100);
    QVERIFY(panel->isHidden());  // released on it
    e.child<DragHandle>("velocity_slider")->drag(33);
    QCOMPARE(e.channel().Velocities[2], 51);  // round(29 / 57 x 100)
    QCOMPARE(e.box->lastVelocity(), 51);

    // Ghost notes show the other channels at the selected step; the strip selects steps.
    TSwoonPattern& w = const_cast<TSwoonPattern&>(e.box->working());
    w.Channels[2].Notes[5] = 60;
    w.Channels[3].Notes[5] = 125;  // beyond the keyboard: hidden
    QTest::mouseClick(e.child("grid_steps"), Qt::LeftButton, {}, QPoint(21 * 5 + 3, 5));
    QCOMPARE(e.box->selectedStep(), 5);
    QCOMPARE(e.channel().Notes[5], -1);  // selecting changes no note
    QVERIFY(e.child("ghostNote1")->isHidden());
    QCOMPARE(e.child("ghostNote2")->pos(), SwoonKeyboard::markerPlace(60));
    QVERIFY(!e.child("ghostNote2")->isHidden());
    QVERIFY(e.child("ghostNote3")->isHidden());
    // A click on a ghost note is a click on its key.
    QTest::mouseClick(e.child<QLabel>("klavier"), Qt::LeftButton, {}, SwoonKeyboard::markerPlace(60) + QPoint(4, 4));
    QCOMPARE(e.channel().Notes[5], 60);

    // A press at x 336 or past it has no step.
    const TSwoonPattern before = e.box->working();
    QTest::mouseClick(e.child("grid"), Qt::LeftButton, {}, QPoint(336, 10));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&e.box->working()), sizeof before),
             QByteArray(reinterpret_cast<const char*>(&before), sizeof before));

    e.box->toggleRubber();
    QCOMPARE(int(e.channel().Rubber[5]), 1);
  }

  void editorTransposeOnlyOnDone() {
    OpenEditor e;
    e.clickGrid(0);
    e.clickKey(QPoint(10 + 132 * 8 + 120, 40));  // B 9 = 119
    e.clickGrid(1);  // the last note, 119
    e.clickGrid(3);
    e.clickGrid(3);  // a rest
    auto transposeBy = [&](int semitones, bool done) {
      e.h.inValueEditor(
          [semitones](Parawin& w) {
            QCOMPARE(w.findChild<QLabel*>("paraLabel")->text(), QString(SwoonBox::kTransposeCaption));
            QCOMPARE(w.value(), 0);
            w.findChild<QLineEdit*>("valBox")->setText(QString::number(semitones));
          },
          done);
      e.menu("Transpose1");
    };
    transposeBy(36, true);
    transposeBy(36, true);
    QCOMPARE(e.channel().Notes[0], 127);
    QCOMPARE(e.channel().Notes[3], -1);
    transposeBy(-20, false);  // closed without "Done": the last result (36) is not used again
    QCOMPARE(e.channel().Notes[0], 127);
    transposeBy(-36, true);
    QCOMPARE(e.channel().Notes[0], 91);
    QCOMPARE(e.child<QAction>("Transpose1")->shortcut(), QKeySequence("Ctrl+T"));
  }

  void editorRandomizers() {
    OpenEditor e;
    e.clickGrid(0);
    e.clickGrid(7);
    const TSwoonChannel before = e.channel();
    // Note on/off: every step draws r, then 2 (stays or becomes r).
    std::vector<int> draws;
    for (int s = 0; s < 16; ++s) draws.insert(draws.end(), {s, 2});
    e.box->setRandomSource(scripted(draws));
    e.menu("RandomizeNoteOnOff1");
    for (int s = 0; s < 16; ++s) QCOMPARE(e.channel().Notes[s], s == 0 || s == 7 ? 36 : s + 12);
    QCOMPARE(e.channel().Velocities[3], before.Velocities[3]);
    QCOMPARE(e.box->working().Channels[1].Notes[3], -1);  // only the selected channel
    e.box->setRandomSource(seeded(7));
    for (const char* r : {"RandomizePitches1", "RandomizeOctaves1", "RandomizeRubber1", "RandomizeVelocity1"})
      e.menu(r);
    for (int s = 0; s < 16; ++s) {
      QVERIFY(e.channel().Notes[s] >= 0 && e.channel().Notes[s] <= 72);
      QVERIFY(e.channel().Velocities[s] >= 0 && e.channel().Velocities[s] < 100);
      QVERIFY(e.channel().Rubber[s] <= 1);
    }
  }

  void editorKnobsBoxesAndSliders() {
    OpenEditor e;
    const TSwoonPattern& w = e.box->working();
    e.child<Knob>("v2")->drag(30);  // 50 -> 100 - (50 + 30)
    QCOMPARE(int(w.Channels[1].Volume), 20);
    e.child<Knob>("d1")->drag(-10);  // 0 -> 63 - (63 - 10)
    QCOMPARE(w.Channels[0].Distortion, 10);
    e.child<Knob>("f4")->drag(-40);  // detune 1.0 -> n = 40
    QCOMPARE(w.Channels[3].Detune, 40 / 4000.0 + 1.0);
    e.child<Knob>("f4")->drag(-500);
    QCOMPARE(w.Channels[3].Detune, 100 / 4000.0 + 1.0);

    auto* tempo = e.child<QLineEdit>("tempoBox");
    auto* shuffle = e.child<QLineEdit>("shuffleBox");
    QCOMPARE(tempo->maxLength(), 4);
    tempo->setText("304");
    QCOMPARE(tempo->text(), QString("303"));
    QCOMPARE(w.Tempo, 303);
    tempo->setText("90");
    QCOMPARE(w.Tempo, 90);
    tempo->setText("-4");  // negative: the current value back
    QCOMPARE(tempo->text(), QString("90"));
    tempo->setText("x");
    QCOMPARE(tempo->text(), QString());
    QCOMPARE(w.Tempo, 90);
    shuffle->setText("51");
    QCOMPARE(w.Shuffle, 0);
    shuffle->setText("50");
    QCOMPARE(w.Shuffle, 50);

    auto* steps = e.child<DragHandle>("steps_slider");
    const int expected[] = {1, 1, 2, 3, 4, 5, 5};
    const int lefts[] = {400, 437, 447, 457, 467, 477, 500};
    for (int i = 0; i < 7; ++i) {
      steps->drag(lefts[i]);
      QCOMPARE(w.DelaySteps, expected[i]);
    }
    e.child<DragHandle>("feedback_slider")->drag(999);
    QCOMPARE(w.DelayFeedback, 57 / 60.0);
    e.child<DragHandle>("amount_slider")->drag(304);
    QCOMPARE(w.DelaySend, 49);  // round(28 / 57 x 100)
    e.child<DragHandle>("rubber_slider")->drag(171);
    QCOMPARE(w.RubberCurve, 2.0);
  }

  void editorShowsValuesFromAFileWithinItsControls() {
    Harness h;
    TSwoonPattern block;
    SwoonDefaultPattern(block);
    block.Channels[0].Sample = 7000;
    block.Channels[1].Sample = 120;  // an empty slot
    block.DelayFeedback = 2.0;
    block.DelaySend = 150;
    block.DelaySteps = 9;
    block.RubberCurve = 1.5;
    SwoonBox box(h.w(), block);
    QCOMPARE(box.findChild<QLabel*>("s1")->text(), QString("..."));
    QCOMPARE(box.findChild<QLabel*>("s2")->text(), QString("..."));
    QCOMPARE(box.findChild<DragHandle*>("feedback_slider")->place(), 413);
    QCOMPARE(box.findChild<DragHandle*>("amount_slider")->place(), 333);
    QCOMPARE(box.findChild<DragHandle*>("steps_slider")->place(), 477);
    QCOMPARE(box.findChild<DragHandle*>("rubber_slider")->place(), 142);  // round(28.5) + 114
    QCOMPARE(box.working().DelaySteps, 9);  // shown, not changed
  }

  void editorSpaceTogglesPreviewOnce() {
    OpenEditor e;
    SwoonBox& box = *e.box;
    auto key = [](QWidget* to, QEvent::Type type, bool repeat) {
      QKeyEvent k(type, Qt::Key_Space, Qt::NoModifier, " ", repeat);
      QApplication::sendEvent(to, &k);
    };
    key(&box, QEvent::KeyPress, false);
    key(&box, QEvent::KeyPress, true);
    key(&box, QEvent::KeyPress, true);
    key(&box, QEvent::KeyRelease, false);
    QVERIFY(box.previewing());
    key(&box, QEvent::KeyPress, false);
    key(&box, QEvent::KeyRelease, false);
    QVERIFY(!box.previewing());
    // Typing in the tempo box keeps the space.
    key(e.child("tempoBox"), QEvent::KeyPress, false);
    key(e.child("tempoBox"), QEvent::KeyRelease, false);
    QVERIFY(!box.previewing());
  }

  void editorNoteChangeHeardAtItsStep() {
    OpenEditor e;
    SwoonBox& box = *e.box;
    // A short sound on step 0 marks where the bar starts in what is heard.
    test::putSample(e.h.project(), OpenEditor::kPatch, skPatch, std::vector<int16_t>(2000, 9000), "bass");
    e.clickGrid(0);
    box.startPreview();
    QVERIFY(box.previewing());
    std::vector<int16_t> heard;
    auto pull = [&] {
      const auto b = e.h.device->pull();
      for (size_t k = 0; k < b.size(); k += 2) heard.push_back(b[k]);
    };
    pull();
    e.clickGrid(8);  // a note on step 8, 8 x 5512 frames into the bar, while step 0 plays
    const int step8 = 8 * 5512;
    while (heard.size() < size_t(3 * step8)) pull();
    box.stopPreview();
    auto loud = [](int16_t v) { return v != 0; };
    const auto bar = std::find_if(heard.begin(), heard.end(), loud);
    QVERIFY(bar != heard.end());
    const auto quiet = std::find_if_not(bar, heard.end(), loud);
    QCOMPARE(std::find_if(quiet, heard.end(), loud) - bar, step8);
  }

  void newSwoonPatternEntry() {
    Harness h;
    Project& p = h.project();
    QVERIFY(h.w().findChild<QAction*>("NewSwoon1")->isEnabled());
    test::putSample(p, 150, skPatch, std::vector<int16_t>(20000, 9000), "bass");
    p.song.tempo = 140;
    // Cancel: nothing stays.
    const int before = FirstFreeSlot(p.slots);
    int seen = 0;
    h.onModal([&seen](QDialog* d) {
      auto* box = qobject_cast<SwoonBox*>(d);
      if (!box) qFatal("not the SWooN editor");
      seen = box->working().Tempo;
      box->reject();
      return int(QDialog::Rejected);
    });
    QCOMPARE(newSwoonPattern(h.w()), -1);
    QCOMPARE(seen, 140);
    QVERIFY(!IsUsedSlot(p.slots, before));
    QCOMPARE(int((*p.swoon)[0].InUse), 0);

    // Render && Go: a rendered SWooN slot naming the first free block.
    h.onModal([](QDialog* d) {
      auto* box = qobject_cast<SwoonBox*>(d);
      Q_EMIT box->samplePop().chosen(150);  // channel 0 plays the patch
      box->gridCellClicked(0, Qt::LeftButton);
      box->renderAndGo();
      return box->result();
    });
    const int slot = newSwoonPattern(h.w());
    QCOMPARE(slot, before);
    const TSampleSlot& s = p.slots[slot];
    QCOMPARE(QString::fromStdString(s.name), QString("SWooN %1").arg(slot + 1));
    QCOMPARE(int(s.kind), int(skSwoonPattern));
    QCOMPARE(s.generatorSlot, 0);
    QCOMPARE(int(s.rendered), 1);
    QCOMPARE(s.length, 16 * 4724);  // 140 BPM
    QCOMPARE((*p.swoon)[0].Channels[0].Notes[0], 36);
    QVERIFY(p.song.changed);

    // Editing it again; with every block taken a new pattern is refused and nothing is created.
    h.onModal([&seen](QDialog* d) {
      auto* box = qobject_cast<SwoonBox*>(d);
      seen = box->working().Channels[0].Notes[0];
      box->reject();
      return int(QDialog::Rejected);
    });
    QVERIFY(!editGeneratorSample(h.w(), slot));
    QCOMPARE(seen, 36);
    for (auto& b : *p.swoon) b.InUse = 1;
    const int modals = int(h.scripted[Kind::Modal].size());
    QCOMPARE(newSwoonPattern(h.w()), -1);
    QCOMPARE(int(h.scripted[Kind::Modal].size()), modals);
    QVERIFY(!IsUsedSlot(p.slots, slot + 1));
    QCOMPARE(h.asked.back().text, QString::fromStdString(SampleLimitMessage(true)));
  }

  void editorDeletePatchForgetsItsChannels() {
    OpenEditor e;
    e.box->startPreview();
    e.box->patchBox().selectSlot(OpenEditor::kPatch);
    e.h.answers.push_back(Answer::Yes);
    e.box->deletePatch();
    QCOMPARE(e.h.asked.back().text, QString(LoopManager::kDeleteQuestion));
    QVERIFY(!IsUsedSlot(e.h.project().slots, OpenEditor::kPatch));
    QCOMPARE(e.channel().Sample, -1);
    QCOMPARE(e.child<QLabel>("s1")->text(), QString("..."));
    e.box->reject();  // the backup forgot it too
    QCOMPARE(e.channel().Sample, -1);
  }

  // ---- Pictures for the documentation (VORTEL_SCREENSHOTS names the folder).

  void screenshots() {
    const QByteArray folder = qgetenv("VORTEL_SCREENSHOTS");
    if (folder.isEmpty()) QSKIP("VORTEL_SCREENSHOTS not set");
    OpenEditor e;
    const int line[16] = {36, -1, 36, 48, -1, 43, 36, -1, 39, -1, 39, 41, 36, -1, 48, 46};
    for (int s = 0; s < 16; ++s) {
      if (line[s] < 0) continue;
      e.clickGrid(s);
      e.clickKey(SwoonKeyboard::markerPlace(line[s]) + QPoint(3, 3));
    }
    e.clickGrid(5);
    e.clickGrid(5);
    e.box->toggleRubber();
    e.child<DragHandle>("scrollHandle")->drag(60);
    QVERIFY(e.box->grab().save(QString(folder) + "/swoon-editor.png"));
    Parawin& p = Parawin::of(&e.h.w());
    p.setup(36, -36, SwoonBox::kTransposeCaption, 0);
    QVERIFY(p.grab().save(QString(folder) + "/value-editor.png"));
  }

  // ---- Keyboard and grid geometry.

  void keyboardNotes_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("note");
    auto octave = [](int o, int x, int y) { return QPoint(10 + 132 * (o - 1) + x, y); };
    QTest::newRow("C# 3") << octave(3, 15, 10) << 37;
    QTest::newRow("below C# is C") << octave(3, 15, 40) << 36;
    QTest::newRow("between C# and D#: D") << octave(3, 28, 10) << 38;
    QTest::newRow("D# edge") << octave(2, 45, 29) << 27;
    QTest::newRow("E") << octave(1, 39, 50) << 16;
    QTest::newRow("F upper") << octave(1, 60, 5) << 17;
    QTest::newRow("A#") << octave(5, 120, 0) << 70;
    QTest::newRow("B top end") << octave(9, 131, 40) << 119;
    QTest::newRow("first key") << QPoint(10, 61) << 12;
    QTest::newRow("left of the keys") << QPoint(9, 40) << -1;
    QTest::newRow("past the ninth octave") << octave(10, 0, 40) << -1;
    QTest::newRow("below the keys") << octave(3, 5, 62) << -1;
    QTest::newRow("above the keys") << octave(3, 5, -1) << -1;
  }
  void keyboardNotes() {
    QFETCH(QPoint, point);
    QFETCH(int, note);
    QCOMPARE(SwoonKeyboard::noteAt(point), note);
  }

  void keyboardMarkers() {
    // noteLed of note 37 stands 16 pixels into octave 3, on a black key.
    QCOMPARE(SwoonKeyboard::markerPlace(37), QPoint(10 + 132 * 2 + 16, 18));
    QCOMPARE(SwoonKeyboard::markerPlace(12), QPoint(16, 40));
    QCOMPARE(SwoonKeyboard::markerPlace(119), QPoint(10 + 132 * 8 + 119, 40));
    SwoonKeyboard k(400, nullptr);
    auto* led = k.findChild<QLabel*>("noteLed");
    auto* ghost = k.findChild<QLabel*>("ghostNote2");
    k.showNotes(37, {-1, 48, 130});
    QCOMPARE(led->pos(), SwoonKeyboard::markerPlace(37));
    QVERIFY(!led->isHidden());
    QVERIFY(k.findChild<QLabel*>("ghostNote1")->isHidden());  // rest
    QVERIFY(!ghost->isHidden());
    QVERIFY(k.findChild<QLabel*>("ghostNote3")->isHidden());  // no key for 130
    k.showNotes(5, {-1, -1, -1});
    QVERIFY(led->isHidden());
    k.showNotes(120, {-1, -1, -1});
    QVERIFY(led->isHidden());

    // A click on a marker is a click on the key under it.
    QSignalSpy keys(&k, &SwoonKeyboard::keyClicked);
    k.showNotes(37, {48, -1, -1});
    QTest::mouseClick(k.klavier(), Qt::LeftButton, {}, SwoonKeyboard::markerPlace(48) + QPoint(3, 3));
    QTest::mouseClick(k.klavier(), Qt::LeftButton, {}, QPoint(5, 40));  // no key
    QCOMPARE(keys.count(), 1);
    QCOMPARE(keys[0][0].toInt(), 48);

    k.scrollTo(24);
    QCOMPARE(k.keyboardLeft(), 0);
    k.scrollTo(334);
    QCOMPARE(k.keyboardLeft(), 400 - SwoonKeyboard::kWidth);
    k.scrollTo(179);
    QCOMPARE(k.keyboardLeft(), -int(std::lrint(155.0 / 310.0 * (SwoonKeyboard::kWidth - 400))));
  }

  void gridCellsAndColours() {
    QCOMPARE(SwoonGrid::stepAt(0), 0);
    QCOMPARE(SwoonGrid::stepAt(20), 0);
    QCOMPARE(SwoonGrid::stepAt(21), 1);
    QCOMPARE(SwoonGrid::stepAt(335), 15);
    QCOMPARE(SwoonGrid::stepAt(336), -1);
    QCOMPARE(SwoonGrid::stepAt(-1), -1);
    QCOMPARE(SwoonGrid::cellColour(-1, 50), 8111999u);
    QCOMPARE(SwoonGrid::cellColour(36, 0), 8112255u);
    QCOMPARE(SwoonGrid::cellColour(36, 100), 8112255u - 6604900u);
    SwoonGrid g(nullptr);
    QSignalSpy clicks(&g, &SwoonGrid::cellClicked);
    QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(336, 5));
    QTest::mouseClick(&g, Qt::RightButton, {}, QPoint(330, 5));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks[0][0].toInt(), 15);
    QCOMPARE(clicks[0][1].value<Qt::MouseButton>(), Qt::RightButton);
  }
};

QTEST_MAIN(SwoonTest)
#include "SwoonTest.moc"
