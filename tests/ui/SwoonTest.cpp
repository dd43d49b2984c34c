// The value editor with the hidden "Max Song Length" command, and the SWooN bassline editor's
// parts on the offscreen platform: its step edits, randomizers and transposition, the keyboard
// geometry and the grid. Modal dialogs and questions are answered through the message facade.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <random>

#include "support/ManualDevice.h"
#include "ui/common/Animate.h"
#include "ui/common/Dialogs.h"
#include "ui/generators/SwoonEdits.h"
#include "ui/generators/SwoonGrid.h"
#include "ui/generators/SwoonKeyboard.h"
#include "ui/main/IntroForm.h"
#include "ui/main/MainWindow.h"
#include "ui/strip/MaxSongLength.h"
#include "ui/strip/Parawin.h"

using namespace vortel;
using namespace vortel::ui;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

namespace {

/// A main window with a private program folder and a device pulled by the test; modal dialogs
/// and questions go to scripted handlers in order (unscripted: accepted untouched, Yes).
class Harness {
 public:
  using Modal = std::function<int(QDialog*)>;

  Harness() {
    Dialogs::setResponder([this](const Dialogs::Request& r) {
      Dialogs::Reply reply{Answer::Yes, {}, QDialog::Accepted};
      asked.push_back(r.text);
      if (r.kind == Kind::Modal && !modal.empty()) {
        Modal h = std::move(modal.front());
        modal.pop_front();
        reply.result = h(r.dialog);
      } else if (r.kind != Kind::Modal && !answers.empty()) {
        reply.answer = answers.front();
        answers.pop_front();
      }
      return reply;
    });
    MainEnvironment e;
    e.programFolder = dir.path().toStdString() + "/home/";
    e.settingsFile = dir.path() + "/Vortel.ini";
    e.makeOutput = [this](OutputType type) {
      auto dev = std::make_unique<test::ManualDevice>();
      device = dev.get();
      return std::make_unique<AudioOutput>(type, std::move(dev));
    };
    window = std::make_unique<MainWindow>(std::move(e), animate);
    window->firstActivation(nullptr);
    project().song.changed = false;
  }
  ~Harness() {
    window.reset();
    Dialogs::setResponder(nullptr);
  }

  MainWindow& w() { return *window; }
  Project& project() { return window->session().project(); }
  void onModal(Modal h) { modal.push_back(std::move(h)); }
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

  QTemporaryDir dir;
  Animate animate;
  std::unique_ptr<MainWindow> window;
  test::ManualDevice* device = nullptr;
  std::deque<Modal> modal;
  std::deque<Answer> answers;
  QStringList asked;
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
    QCOMPARE(h.asked.back(), QString(kFreeUsedPatternsQuestion));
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
