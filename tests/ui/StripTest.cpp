// The channel strip of the main window and its dialogs on the offscreen platform: the sample
// menu, the sliders, the sliding panels, the editor buttons, the trigger, pitch and copy-forward
// dialogs, and edits heard while playing through a test device pulled by the test itself.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <functional>

#include "core/song/SongFile.h"
#include "support/ManualDevice.h"
#include "support/SampleFixtures.h"
#include "ui/common/ImageButton.h"
#include "ui/strip/ChanForward.h"
#include "ui/strip/ChannelStrip.h"
#include "ui/strip/PairForward.h"
#include "ui/strip/PitchForm.h"
#include "ui/strip/SampleMenu.h"
#include "ui/strip/TrigStep.h"
#include "ui/support/WindowHarness.h"

using namespace vortel;
using namespace vortel::ui;
using uitest::Kind;

namespace {

/// A main window with a private program folder, the manual device, and modal dialogs handed to
/// scripted handlers (unscripted ones are accepted, every other request gets OK).
class Harness : public uitest::WindowHarness<test::ManualDevice> {
 public:
  // The ManualDevice produces sound only when a test pulls from it, and unscripted questions are
  // accepted with OK. Animation is switched off so panels jump at once, and the changed flag is
  // cleared so that later checks can see which edits set it.
  Harness() {
    unscripted = [](const Dialogs::Request&) { return Dialogs::Reply{Dialogs::Answer::Ok, {}, QDialog::Accepted}; };
    makeDevice = [] { return std::make_unique<test::ManualDevice>(); };
    start();
    window->settings().animatedUI = false;
    project().song.changed = false;
  }

  MainWindow& w() { return *window; }
  ChannelStrip& strip() { return window->strip(); }
  // Takes an int pattern number and turns it into a vector index; the test uses numbers 0 to 31.
  TPattern& pattern(int i) { return *project().song.patterns[size_t(i)]; }
  // Returns the pattern that the session is editing, which can differ from the pattern that is
  // playing.
  TPattern& edit() { return pattern(window->session().editPattern()); }
  template <class T = QWidget>
  T* child(const char* name) {
    return uitest::child<T>(*window, name);
  }
  QString text(const char* label) { return child<QLabel>(label)->text(); }
  // Widgets the strip hides are parked at x 2000, as the checks below show, so x position tells
  // whether a control is visible.
  int x(const char* name) { return child(name)->x(); }
};

/// Presses the left button on `w`, moves the mouse by `delta` with the button held, releases.
void drag(QWidget* w, QPoint delta, bool release = true) {
  // Press, move and release are all aimed at the widget's centre, so the drag works no matter what
  // size the widget has.
  const QPointF local(w->width() / 2.0, w->height() / 2.0);
  const QPointF global = w->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(w, &press);
  // The move event carries NoButton as its own button but LeftButton as held, just as a real drag
  // would report it.
  QMouseEvent move(QEvent::MouseMove, local + delta, global + delta, Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(w, &move);
  // Without the release, the button stays held, so a test can check the tooltip that a slider
  // shows only while it is being dragged.
  if (!release) return;
  QMouseEvent up(QEvent::MouseButtonRelease, local + delta, global + delta, Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(w, &up);
}

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }

template <class T>
QByteArray bytes(const T& block) {
  // Copies the raw bytes of a block, padding included, so two blocks can be compared byte for
  // byte.
  return QByteArray(reinterpret_cast<const char*>(&block), sizeof block);
}

}  // namespace

class StripTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // ---- Sample menu.

  void sampleMenuColumns_data() {
    QTest::addColumn<int>("listed");
    QTest::addColumn<std::vector<int>>("columns");
    // With 10 samples the menu has 13 entries and with 100 it has 103, three more than the listed
    // samples, split into columns of at most 12 or 20.
    QTest::newRow("10 samples: columns of 12") << 10 << std::vector<int>{12, 1};
    QTest::newRow("100 samples: columns of 20") << 100 << std::vector<int>{20, 20, 20, 20, 20, 3};
  }
  void sampleMenuColumns() {
    QFETCH(int, listed);
    QFETCH(std::vector<int>, columns);
    Harness h;
    // One slot more is filled with a patch; the column counts stay the same, which shows that
    // patches are not listed.
    for (int i = 0; i < listed; ++i) test::putSample(h.project(), i, skLoop, {1, 2}, "a sample with a long name");
    test::putSample(h.project(), listed, skPatch, {1, 2}, "patch");  // patches are not listed
    // The labels are numbered from 1, so lp3 opens the menu for channel index 2.
    click(h.child("lp3"));
    QCOMPARE(h.strip().currentChannel(), 2);
    SampleMenu& menu = h.strip().sampleMenu();
    QVERIFY(menu.isVisible());
    QCOMPARE(menu.columnSizes(), columns);
    QCOMPARE(menu.findChild<QPushButton*>("SManReq")->text(), QString("Sample Manager"));
    QCOMPARE(menu.findChild<QPushButton*>("ClrChnReq")->text(), QString("Clear"));
    // The button text is cut to its first 18 characters.
    QCOMPARE(menu.findChild<QPushButton*>("TI007")->text(), QString("a sample with a lo"));
    // No button exists for the patch's slot, whose three-digit name would be TI010 or TI100.
    QVERIFY(!menu.findChild<QPushButton*>(QString("TI%1").arg(listed, 3, 10, QChar('0'))));
    menu.hide();
  }

  void menuAssignsAndClearGreysThePanel() {
    Harness h;
    test::putSample(h.project(), 7, skLoop, {1, 2}, "drums");
    test::putSample(h.project(), 9, skStream, {1, 2}, "voice");
    h.strip().openSampleMenu(1, {});
    h.strip().sampleMenu().choose("TI009");
    QCOMPARE(h.edit().channels[1].sampleIndex, 9);
    QCOMPARE(h.text("lp2"), QString("voice"));
    QVERIFY(h.project().song.changed);
    // After the edit, the song length label reads 2.
    QCOMPARE(h.text("songLengthLabel"), QString("2"));
    // A stream keeps the scratch unit and the pitch button; a loop gets the variator instead.
    h.strip().setPanelMode(ChannelStrip::PanelMode::Channel, 1);
    // Visible controls sit at x 217; the hidden variator, pitch cover and grey variator background
    // sit at 2000.
    QCOMPARE(h.x("scratchBtn"), 217);
    QCOMPARE(h.x("VariatorBtn"), 2000);
    QCOMPARE(h.x("coverPitch"), 2000);
    QCOMPARE(h.x("grayVariBack"), 2000);
    h.strip().openSampleMenu(1, {});
    h.strip().sampleMenu().choose("TI007");
    QCOMPARE(h.x("VariatorBtn"), 217);
    QCOMPARE(h.x("scratchBtn"), 2000);
    QCOMPARE(h.x("coverPitch"), 1);

    h.strip().openSampleMenu(1, {});
    h.strip().sampleMenu().choose("ClrChnReq");
    QCOMPARE(h.edit().channels[1].sampleIndex, -1);
    QCOMPARE(h.text("lp2"), QString("..."));
    // Clearing the channel brings back the grey variator background at 204 and the pitch cover at
    // 1, and parks the variator button.
    QCOMPARE(h.x("grayVariBack"), 204);
    QCOMPARE(h.x("coverPitch"), 1);
    QCOMPARE(h.x("VariatorBtn"), 2000);
  }

  void sampleManagerChoosesWhenOnlyPatchesAreListed() {
    Harness h;
    test::putSample(h.project(), 0, skPatch, {1, 2}, "kick");
    test::putSample(h.project(), 4, skLoop, {1, 2}, "loop");
    // Slot 4 is turned into a patch after it is filled, so every used slot is a patch and the menu
    // has nothing to list.
    h.project().slots[4].kind = skPatch;
    std::vector<bool> forced;
    int answer = -1;
    h.strip().editors().chooseSample = [&](bool forceHide) {
      forced.push_back(forceHide);
      return answer;
    };
    h.edit().channels[0].sampleIndex = 0;
    // With nothing to list, opening the menu calls chooseSample(true) straight away and keeps the
    // menu hidden, and an answer of -1 leaves the sample as it was.
    h.strip().openSampleMenu(0, {});  // nothing chosen: the channel keeps its sample
    QVERIFY(!h.strip().sampleMenu().isVisible());
    QCOMPARE(h.edit().channels[0].sampleIndex, 0);
    answer = 4;
    h.strip().openSampleMenu(0, {});
    QCOMPARE(h.edit().channels[0].sampleIndex, 4);
    QCOMPARE(forced, (std::vector<bool>{true, true}));

    test::putSample(h.project(), 5, skLoop, {1, 2}, "loop");  // now the menu opens
    answer = 5;
    h.strip().openSampleMenu(0, {});
    h.strip().sampleMenu().choose("SManReq");
    // Chosen from the visible menu, the Sample Manager is called with forceHide false.
    QCOMPARE(forced.back(), false);
    QCOMPARE(h.edit().channels[0].sampleIndex, 5);
  }

  void damagedSampleIndexIsNoSample() {
    Harness h;
    const QString path = h.dir.path() + "/damaged.vt";
    {
      Project p;
      p.newSong();
      test::putSample(p, 0, skStream, std::vector<int16_t>(100, 5), "voice");
      // Index 250 points past the slot table, while index 120 is a slot that holds no sample.
      p.song.patterns[0]->channels[0].sampleIndex = 250;
      p.song.patterns[0]->channels[1].sampleIndex = 120;  // a slot nothing uses
      p.song.patterns[0]->channels[2].sampleIndex = 0;
      QVERIFY(SaveSong(p, path.toStdString(), false).ok());
    }
    h.w().openSongFile(path);
    QCOMPARE(h.edit().channels[0].sampleIndex, 250);  // the file's bytes are kept
    QCOMPARE(h.text("lp1"), QString("..."));
    QCOMPARE(h.text("lp2"), QString("..."));
    QCOMPARE(h.text("lp3"), QString("voice"));
    int opened = 0;
    // The editors count how often they are opened and report Cancel. The loop below expects none
    // of the three buttons to open an editor or show a dialog on the two channels without a usable
    // sample.
    h.strip().editors().scratch = [&](TScratchSettings&, int) { return ++opened, false; };
    h.strip().editors().variator = [&](TVariatorSettings&, int) { return ++opened, false; };
    h.asked.clear();
    for (int channel : {0, 1}) {
      h.strip().setPanelMode(ChannelStrip::PanelMode::Channel, channel);
      QCOMPARE(h.x("grayVariBack"), 204);
      QCOMPARE(h.x("coverPitch"), 1);
      h.strip().editScratch();
      h.strip().editVariator();
      h.strip().editPitch();
    }
    QCOMPARE(opened, 0);
    QVERIFY(h.dialogsShown().isEmpty());
    h.strip().setPanelMode(ChannelStrip::PanelMode::Channel, 2);
    h.strip().editScratch();
    QCOMPARE(opened, 1);
  }

  // ---- Sliders.

  void volumeAndMasterStopAtTheirEnds() {
    Harness h;
    QLabel* v2 = h.child<QLabel>("v2");
    // The slider's top edge runs from 127 at volume 0 to 27 at volume 100, one pixel per step, so
    // the default 65 is at 62.
    QCOMPARE(v2->y(), 127 - 65);
    drag(v2, {0, -200}, false);
    // A drag of -200 pixels stops at 27, that is at volume 100.
    QCOMPARE(v2->y(), 27);
    QCOMPARE(h.edit().channels[1].volume, 100);
    QCOMPARE(h.text("toolTipLabel"), QString("100%"));
    // Per this check, the tooltip sits 12 pixels to the right of x 310, at y 120, while the button
    // stays held.
    QCOMPARE(h.child("toolTipLabel")->pos(), QPoint(310 + 12, 120));
    QVERIFY(h.project().song.changed);
    QCOMPARE(h.strip().hoverChannel(), 1);
    auto back = [&](const char* label) { return h.child(label)->palette().color(QPalette::Window); };
    QCOMPARE(back("lp2"), QColor(215, 237, 214));  // hover
    QCOMPARE(back("lp1"), QColor(201, 248, 199));  // current channel
    // Green backgrounds: a light shade for the hovered channel, another for the current channel
    // (index 0) and the darkest for the rest.
    QCOMPARE(back("lp3"), QColor(157, 232, 153));
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), v2->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                   Qt::NoButton, {});
    QApplication::sendEvent(v2, &up);
    // Releasing the button parks the tooltip.
    QCOMPARE(h.x("toolTipLabel"), 2000);
    drag(v2, {0, 300});
    QCOMPARE(v2->y(), 127);
    QCOMPARE(h.edit().channels[1].volume, 0);
    QWidget* background = h.child("coverPanel");
    QMouseEvent over(QEvent::MouseMove, QPointF(5, 5), background->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, {});
    QApplication::sendEvent(background, &over);
    // Moving over the cover panel clears the hover, and lp2 goes back to the plain colour.
    QCOMPARE(h.strip().hoverChannel(), -1);
    QCOMPARE(back("lp2"), QColor(157, 232, 153));

    QLabel* master = h.child<QLabel>("masterVol");
    // The master starts at 100, so a drag of 60 pixels down leaves 40, and larger drags stop at 0
    // and 100.
    drag(master, {0, 60});
    QCOMPARE(h.project().song.masterVolume, 40);
    drag(master, {0, 500});
    QCOMPARE(h.project().song.masterVolume, 0);
    drag(master, {0, -500});
    QCOMPARE(h.project().song.masterVolume, 100);
    QCOMPARE(master->y(), 27);
  }

  void delayStepsSnapAndGlobalDelay_data() {
    QTest::addColumn<bool>("wholeSong");
    QTest::newRow("changes affect entire song") << true;
    QTest::newRow("changes affect measure") << false;
  }
  void delayStepsSnapAndGlobalDelay() {
    QFETCH(bool, wholeSong);
    Harness h;
    // The menu action decides whether a strip edit goes to all 32 patterns or only to the edited
    // one; the edited pattern, 5, is not pattern 0, so the two modes give different results.
    h.w().findChild<QAction*>(wholeSong ? "AffectSong1" : "AffectMeasure1")->trigger();
    h.w().session().selectPattern(5, false);
    h.w().afterEdit();
    QLabel* steps = h.child<QLabel>("delStepsL");
    QLabel* feedback = h.child<QLabel>("delFB");
    // The steps grip moves 8.5 pixels per step from 684, so 3 steps give 25.5, rounded to 26, and
    // 34 pixels give 4 steps.
    QCOMPARE(steps->x(), 684 + 26);  // 3 steps: round(25.5) is 26
    QCOMPARE(feedback->x(), 684 + 29);  // 0.4: round(28.79984)
    drag(steps, {684 + 34 - steps->x(), 0});  // halfway
    QCOMPARE(steps->x(), 718);
    QCOMPARE(h.edit().delayStepsLeft, 4);
    QCOMPARE(h.edit().delayStepsRight, 4);
    drag(feedback, {752 + 40 - feedback->x(), 0}, false);
    // 752 is the right end of the feedback slider. The value stored there, 68/72, is 68 pixels on
    // a 72-pixel scale, and the tooltip shows 100%.
    QCOMPARE(feedback->x(), 752);
    QCOMPARE(h.text("toolTipLabel"), QString("100%"));
    QCOMPARE(h.edit().delayFeedback, 68.0 / 72);
    QMouseEvent up(QEvent::MouseButtonRelease, {}, {}, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(feedback, &up);

    int same = 0;
    for (int i = 0; i < 32; ++i)
      same += h.pattern(i).delayStepsLeft == 4 && h.pattern(i).delayStepsRight == 4 &&
              h.pattern(i).delayFeedback == 68.0 / 72;
    QCOMPARE(same, wholeSong ? 32 : 1);
    // The song-wide feedback is updated only in whole-song mode; otherwise it keeps 0.4.
    QCOMPARE(h.project().song.delayFeedback, wholeSong ? 68.0 / 72 : 0.4);
  }

  void delayFeedbackFromAFileIsOnlyDrawnInRange() {
    Harness h;
    h.edit().delayFeedback = 3.0;
    h.edit().channels[0].volume = 250;
    h.w().afterEdit();
    // Values from a file beyond the range are drawn at the slider's end, 752 and y 27, while the
    // stored 3.0 and 250 are left as they are.
    QCOMPARE(h.x("delFB"), 752);
    QCOMPARE(h.child("v1")->y(), 27);
    QCOMPARE(h.edit().delayFeedback, 3.0);
  }

  // ---- Panels.

  void channelButtonClosesThePairPanel_data() {
    QTest::addColumn<bool>("animated");
    QTest::addColumn<int>("speed");
    QTest::newRow("jumping") << false << 4;
    QTest::newRow("animated, fast") << true << 1;
    QTest::newRow("animated, sluggish") << true << 5;
  }
  void channelButtonClosesThePairPanel() {
    QFETCH(bool, animated);
    QFETCH(int, speed);
    Harness h;
    h.w().settings().animatedUI = animated;
    h.w().settings().animSpeed = speed;
    auto settle = [&] {
      // Runs the animation until no move is active, stopping after at most 400 ticks.
      for (int i = 0; i < 400 && h.animate.activeMoves() > 0; ++i) h.animate.tick();
    };
    auto layout = [&] {
      return std::vector<int>{h.x("leftPanel"), h.x("pairPanel"), h.x("rightPanel"), h.child("ChannelPanel")->y(),
                              h.child("mixPanel")->y()};
    };
    // Start layout: the left, pair and right panels spread out, with the channel panel above the
    // view and the mixer panel below it.
    QCOMPARE(layout(), (std::vector<int>{216, 360, 424, -100, 100}));
    click(h.child("mix2"));
    settle();
    QCOMPARE(layout(), (std::vector<int>{0, 144, 208, -100, 0}));
    QCOMPARE(h.text("mixPairLabel"), QString("3 & 4"));
    click(h.child("Ch6"));
    settle();
    // Ch6 selects channel index 5, which is in pair 2, and swaps the mixer panel for the channel
    // panel.
    QCOMPARE(layout(), (std::vector<int>{0, 576, 640, 0, 100}));
    QCOMPARE(h.strip().currentChannel(), 5);
    QCOMPARE(h.strip().currentPair(), 2);
    QCOMPARE(h.text("ChannelNameLabel"), QString("6"));
    click(h.child("removeChannelPanel"));
    settle();
    QCOMPARE(layout(), (std::vector<int>{216, 360, 424, -100, 100}));
  }

  void mixerButtonsAndSend() {
    Harness h;
    h.strip().setPanelMode(ChannelStrip::PanelMode::Mix, 1);
    click(h.child("mixer7"));
    // Mixer button n stores mix mode n - 1.
    QCOMPARE(h.edit().pairs[1].mixMode, 6);
    QCOMPARE(h.child("mixLed")->pos(), QPoint(343, 40));
    click(h.child("mixer1"));
    QCOMPARE(h.child("mixLed")->pos(), QPoint(273, 10));
    h.edit().pairs[1].mixMode = -1;
    h.w().afterEdit();
    // An out-of-range mode -1 parks the LED at x 2000.
    QCOMPARE(h.child("mixLed")->pos(), QPoint(2000, 93));
    QWidget* send = h.child("delSend");
    drag(send, {34, 0}, false);
    // A drag of 34 pixels sets the send to 50, and a drag of 200 stops at 100.
    QCOMPARE(h.edit().pairs[1].delaySend, 50);
    QCOMPARE(h.child("toolTipLabel2")->pos(), QPoint(183, send->y() + 8));
    QCOMPARE(h.text("toolTipLabel2"), QString("50%"));
    drag(send, {200, 0});
    QCOMPARE(h.edit().pairs[1].delaySend, 100);
    QCOMPARE(h.x("toolTipLabel2"), 2000);
  }

  // ---- Editors: Cancel puts the block back byte for byte, OK keeps the edit.

  void editorsRestoreTheirBlockOnCancel() {
    Harness h;
    test::putSample(h.project(), 3, skStream, {1, 2}, "voice");
    h.edit().channels[4].sampleIndex = 3;
    h.strip().setPanelMode(ChannelStrip::PanelMode::Channel, 4);  // channel 5, pair 3
    bool ok = false;
    auto scribble = [&](auto& block) {
      // Fills the block with 0x5A, so OK leaves a known pattern and Cancel must restore every
      // byte.
      std::memset(static_cast<void*>(&block), 0x5A, sizeof block);
      return ok;
    };
    ChannelStrip::Editors& e = h.strip().editors();
    e.distortion = [&](TDistortionCurve& b) { return scribble(b); };
    e.gateMask = [&](TGateMask& b) { return scribble(b); };
    int slotSeen = -1;
    e.variator = [&](TVariatorSettings& b, int slot) { return slotSeen = slot, scribble(b); };
    e.scratch = [&](TScratchSettings& b, int slot) { return slotSeen = slot, scribble(b); };
    TChannel& c = h.edit().channels[4];
    TPair& p = h.edit().pairs[2];
    struct Case {
      const char* button;
      std::function<QByteArray()> block;
    };
    const Case cases[] = {{"DistortBtn", [&] { return bytes(c.distortion); }},
                          {"VariatorBtn", [&] { return bytes(c.variator); }},
                          {"scratchBtn", [&] { return bytes(c.scratch); }},
                          {"gateMask_btn", [&] { return bytes(p.gateMask); }}};
    for (const Case& k : cases) {
      const QByteArray before = k.block();
      ok = false;
      auto* b = h.child<ImageButton>(k.button);
      b->press();
      b->release();
      // Cancel restores the bytes and leaves the changed flag clear.
      QVERIFY2(k.block() == before, k.button);
      QVERIFY(!h.project().song.changed);
      ok = true;
      b->press();
      b->release();
      QVERIFY2(k.block() == QByteArray(before.size(), 0x5A), k.button);
      QVERIFY(h.project().song.changed);
      h.project().song.changed = false;
    }
    // The slot index passed to the variator and scratch editors is the channel's sample index, 3,
    // not the channel number.
    QCOMPARE(slotSeen, 3);
  }

  // ---- Trigger step dialog.

  void triggerSteps_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("stop");
    // The stop list's index is the stop value plus 1, because entry 0 means "no forced end".
    QTest::addColumn<QString>("list");  // "start", "stop" or "reset"
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("wantStart");
    QTest::addColumn<int>("wantStop");
    QTest::newRow("reset") << 5 << 9 << "reset" << 0 << 0 << -1;
    // A start of 7 after an end of 4 pushes the end to 8.
    QTest::newRow("end 5, then start 8") << 0 << 4 << "start" << 7 << 7 << 8;
    // Choosing stop entry 3 gives an end of 2, so the start is pulled back to 1.
    QTest::newRow("start 6, then end 3") << 5 << -1 << "stop" << 3 << 1 << 2;
    // A start of 15, like entry 16 in the next row, drops any forced end, giving -1.
    QTest::newRow("start 16 drops the forced end") << 0 << 4 << "start" << 15 << 15 << -1;
    QTest::newRow("the empty entry drops it too") << 0 << 4 << "start" << 16 << 16 << -1;
    QTest::newRow("end 1 with start 0 keeps start 0") << 0 << -1 << "stop" << 1 << 0 << 0;
    QTest::newRow("start before the end") << 2 << 9 << "start" << 4 << 4 << 9;
  }
  void triggerSteps() {
    QFETCH(int, start);
    QFETCH(int, stop);
    QFETCH(QString, list);
    QFETCH(int, entry);
    QFETCH(int, wantStart);
    QFETCH(int, wantStop);
    Harness h;
    TChannel& c = h.edit().channels[3];
    c.triggerStart = int8_t(start);
    c.triggerStop = int8_t(stop);
    h.strip().setPanelMode(ChannelStrip::PanelMode::Channel, 3);
    h.onModal([&](QDialog* d) {
      auto* startStep = d->findChild<QComboBox*>("startStep");
      auto* stopStep = d->findChild<QComboBox*>("stopStep");
      // Checks that the lists open on the stored values before the edit.
      if (startStep->currentIndex() != start || stopStep->currentIndex() != stop + 1) qFatal("lists not as stored");
      if (startStep->count() != 17 || stopStep->itemText(0) != "-- no forced end --") qFatal("lists");
      if (list == "reset")
        static_cast<TrigStep*>(d)->reset();
      else
        (list == "start" ? startStep : stopStep)->setCurrentIndex(entry);
      // Written at once, before the dialog closes.
      if (c.triggerStart != wantStart || c.triggerStop != wantStop) qFatal("not written live");
      if (startStep->currentIndex() != wantStart || stopStep->currentIndex() != wantStop + 1) qFatal("lists");
      return int(QDialog::Accepted);
    });
    // Pressing and releasing shiftBtn opens the dialog titled "Trigger"; the checks inside the
    // handler above run while it is modal.
    h.child<ImageButton>("shiftBtn")->press();
    h.child<ImageButton>("shiftBtn")->release();
    QCOMPARE(h.dialogsShown(), QStringList{"Trigger"});
    QCOMPARE(int(c.triggerStart), wantStart);
    QCOMPARE(int(c.triggerStop), wantStop);
    QVERIFY(h.project().song.changed);  // Quit must ask about these edits
  }

  // ---- Pitch dialog.

  void pitchGeometry() {
    QCOMPARE(PitchForm::positionOf(1.0), 166);
    // Positions run 75 pixels from 0.5 to 1.0 and 150 pixels from 1.0 to 5.0, and factors above
    // 5.0 stop at 316.
    QCOMPARE(PitchForm::positionOf(5.0), 316);
    QCOMPARE(PitchForm::positionOf(0.5), 91);
    QCOMPARE(PitchForm::positionOf(9.0), 316);
    QCOMPARE(PitchForm::factorAt(91), 0.5);
    QCOMPARE(PitchForm::factorAt(166), 1.0);
    QCOMPARE(PitchForm::factorAt(316), 5.0);
  }

  void pitchDialogListsAndLabels() {
    Harness h;
    test::putSample(h.project(), 2, skStream, std::vector<int16_t>(44100, 1), "slow voice");
    // 44100 samples at 22050 Hz last two seconds.
    h.project().slots[2].rate = 22050;  // two seconds
    test::putSample(h.project(), 3, skStream, std::vector<int16_t>(10, 1), "broken");
    h.project().slots[3].rate = 0;
    h.edit().channels[0].sampleIndex = 2;
    h.edit().channels[1].sampleIndex = 3;
    double result = 0;
    h.onModal([&](QDialog* d) {
      auto* form = static_cast<PitchForm*>(d);
      auto label = [&](const char* name) { return d->findChild<QLabel*>(name)->text(); };
      if (form->gripX() != 166 || label("factorLabel") != "100%") qFatal("start");
      if (label("durationLabel") != "2.00 seconds") qFatal("%s", qPrintable(label("durationLabel")));
      auto* notes = d->findChild<QComboBox*>("klavierBox");
      auto* fit = d->findChild<QComboBox*>("timeBox");
      if (notes->count() != 49 || notes->currentText() != "- - -" || fit->currentIndex() != -1) qFatal("lists");
      if (fit->itemText(0) != "1/2 measure" || fit->itemText(9) != "9 measure" || fit->count() != 33)
        qFatal("timeBox");
      Q_EMIT notes->activated(1);  // "C 1"
      // "C 1" moves the grip to 54 and sets the factor to 25%, while "C 3", two entries of 24
      // later, is back at 100%.
      if (form->gripX() != 16 + 38 || label("factorLabel") != "25%") qFatal("C 1");
      Q_EMIT notes->activated(25);  // "C 3"
      if (form->gripX() != 166 || label("factorLabel") != "100%") qFatal("C 3");
      // "1 measure": the 22050 Hz sample of two seconds fills one measure at 120 BPM.
      Q_EMIT fit->activated(1);
      if (label("measureLabel") != "1.00 measure(s)") qFatal("%s", qPrintable(label("measureLabel")));
      // A drag to 1000 stops at 316, so the stored pitch is factorAt(316), which is 5.0.
      form->dragGrip(1000);
      result = PitchForm::factorAt(316);
      return int(QDialog::Accepted);
    });
    h.strip().setPanelMode(ChannelStrip::PanelMode::Channel, 0);
    h.strip().editPitch();
    QCOMPARE(h.edit().channels[0].pitch, result);

    // A slot of rate 0: the labels show 0.00 and "Fit into..." changes nothing.
    h.onModal([&](QDialog* d) {
      auto* form = static_cast<PitchForm*>(d);
      if (d->findChild<QLabel*>("durationLabel")->text() != "0.00 seconds") qFatal("rate 0");
      Q_EMIT d->findChild<QComboBox*>("timeBox")->activated(4);
      if (form->gripX() != 166) qFatal("fit on rate 0");
      return int(QDialog::Accepted);
    });
    h.strip().setPanelMode(ChannelStrip::PanelMode::Channel, 1);
    h.strip().editPitch();
    // With rate 0 no fit can be worked out, so the pitch keeps 1.0.
    QCOMPARE(h.edit().channels[1].pitch, 1.0);
  }

  void pitchFollowsTheGripOnlyInThePatternPlaying() {
    Harness h;
    test::putSample(h.project(), 0, skStream, std::vector<int16_t>(44100, 1000), "voice");
    for (int i : {0, 1}) h.pattern(i).channels[0].sampleIndex = 0;
    h.strip().setPanelMode(ChannelStrip::PanelMode::Channel, 0);
    h.w().playStop();
    // One pull renders a block, so the voice is set up before its rate is read.
    h.device->pull();
    auto rate = [&] {
      // The voice is read under the engine lock, which keeps the read apart from rendering.
      std::lock_guard lock(h.w().session().engineLock());
      return h.w().session().sequencer().voice(0).baseRate;
    };
    QCOMPARE(rate(), 1.0);

    // Editing pattern 1 while 0 plays: nothing sounding or stored in pattern 0 moves.
    h.w().session().selectPattern(1, true);
    h.onModal([&](QDialog* d) {
      static_cast<PitchForm*>(d)->dragGrip(91);
      if (h.pattern(0).channels[0].pitch != 1.0 || rate() != 1.0) qFatal("the playing pattern changed");
      return int(QDialog::Accepted);
    });
    h.strip().editPitch();
    // Position 91 gives 0.5 in pattern 1 only.
    QCOMPARE(h.pattern(1).channels[0].pitch, 0.5);
    QCOMPARE(h.pattern(0).channels[0].pitch, 1.0);

    // The pattern playing follows the grip at once; Cancel puts the old value back everywhere.
    h.w().session().selectPattern(0, true);
    h.project().song.changed = false;
    h.onModal([&](QDialog* d) {
      static_cast<PitchForm*>(d)->dragGrip(316);
      if (h.pattern(0).channels[0].pitch != 5.0 || rate() != 5.0) qFatal("the sound did not follow");
      return int(QDialog::Rejected);
    });
    h.strip().editPitch();
    QCOMPARE(h.pattern(0).channels[0].pitch, 1.0);
    QCOMPARE(rate(), 1.0);
    // Cancel restores 5.0 back to 1.0, in the pattern and in the voice, but the song is still
    // marked as changed.
    QVERIFY(h.project().song.changed);  // set after Cancel too
    h.w().playStop();
  }

  void playingInSequencerModeShowsThePatternPlaying() {
    Harness h;
    test::putSample(h.project(), 0, skLoop, {1, 2}, "drums");
    test::putSample(h.project(), 1, skLoop, {1, 2}, "voice");
    h.pattern(0).channels[0].sampleIndex = 0;
    h.pattern(1).channels[0].sampleIndex = 1;
    h.pattern(1).channels[0].volume = 20;
    h.w().toggleSequencerMode();
    h.w().playStop();
    h.w().session().selectPattern(1, true);
    h.w().afterEdit();
    QCOMPARE(h.text("lp1"), QString("drums"));
    // The strip shows pattern 0, which is playing, with its volume 65 at y 62.
    QCOMPARE(h.child("v1")->y(), 127 - 65);
    drag(h.child("v1"), {0, -10});  // the edit still goes to the edit pattern
    // The drag starts from the shown 65 and moves 10 pixels up, so pattern 1 gets 75 rather than
    // its own 20 + 10.
    QCOMPARE(h.pattern(1).channels[0].volume, 75);
    QCOMPARE(h.pattern(0).channels[0].volume, 65);
    h.w().playStop();
    h.w().afterEdit();
    QCOMPARE(h.text("lp1"), QString("voice"));
  }

  // ---- Copy forward.

  void copyForwardStopsAtTheLastPattern() {
    Harness h;
    test::putSample(h.project(), 1, skLoop, {1, 2}, "loop");
    test::putSample(h.project(), 2, skStream, {1, 2}, "stream");
    // Starting at pattern 30, the copy covers 30 and 31 and then stops at the last of the 32
    // patterns.
    h.w().session().selectPattern(30, false);
    TChannel& c = h.edit().channels[2];
    c.sampleIndex = 1;
    c.volume = 12;
    c.pitch = 2.5;
    c.triggerStart = 3;
    c.panorama.pan[4] = -77;
    c.filter.cutoff[7] = 9;
    std::memset(c.distortion.amount, 40, sizeof c.distortion.amount);
    TPair& p = h.edit().pairs[1];
    p.mixMode = 5;
    p.mixEndB = 77;
    p.gateMask.gate[3] = 0;
    p.delaySend = 61;
    h.strip().setPanelMode(ChannelStrip::PanelMode::Channel, 2);
    h.onModal([&](QDialog* d) {
      if (d->objectName() != "chanFWD") qFatal("chanFWD");
      auto* measures = d->findChild<QComboBox*>("measureBox");
      // The measure count starts at "3 measures".
      if (measures->currentText() != "3 measures" || measures->itemText(8) != "9 measure") qFatal("measureBox");
      if (!d->findChild<QCheckBox*>("cbNote")->isChecked() || d->findChild<QCheckBox*>("cbPan")->isVisible())
        qFatal("boxes");
      d->findChild<QCheckBox*>("cbVolume")->setChecked(false);
      static_cast<ChanForward*>(d)->copy();
      return d->result();
    });
    h.strip().copyChannelForward();
    for (int i : {30, 31}) {
      const TChannel& t = h.pattern(i).channels[2];
      QCOMPARE(t.sampleIndex, 1);
      QCOMPARE(t.pitch, 2.5);
      QCOMPARE(int(t.triggerStart), 3);
      QCOMPARE(bytes(t.panorama), bytes(c.panorama));
      QCOMPARE(bytes(t.filter), bytes(c.filter));
      QCOMPARE(bytes(t.distortion), bytes(c.distortion));
    }
    // With volume unticked, pattern 31 keeps the default 65.
    QCOMPARE(h.pattern(31).channels[2].volume, 65);  // unticked
    QCOMPARE(h.pattern(29).channels[2].sampleIndex, -1);
    // The copy fills all 32 patterns, and the song length label follows.
    QCOMPARE(AllocatedPatterns(h.project()), 32);
    QCOMPARE(h.text("songLengthLabel"), QString("32"));
    QVERIFY(h.project().song.changed);

    // A stream's note and shift stay unticked; closing without "Ok" writes nothing.
    c.sampleIndex = 2;
    h.onModal([&](QDialog* d) {
      if (d->findChild<QCheckBox*>("cbNote")->isChecked() || d->findChild<QCheckBox*>("cbShift")->isChecked())
        qFatal("stream boxes");
      return int(QDialog::Rejected);
    });
    h.strip().copyChannelForward();
    // The rejected dialog wrote nothing, so pattern 31 keeps sample 1.
    QCOMPARE(h.pattern(31).channels[2].sampleIndex, 1);

    h.strip().setPanelMode(ChannelStrip::PanelMode::Mix, 1);
    h.onModal([&](QDialog* d) {
      static_cast<PairForward*>(d)->copy();
      return d->result();
    });
    h.strip().copyPairForward();
    QCOMPARE(h.dialogsShown().last(), QString("pairFWD"));
    QCOMPARE(bytes(h.pattern(31).pairs[1]), bytes(p));
    QCOMPARE(h.pattern(29).pairs[1].delaySend, 0);
  }

  // ---- Heard while playing.

  void volumeDragIsHeardInTheNextBlockOfThatPairOnly() {
    Harness h;
    Project& pr = h.project();
    test::putSample(pr, 0, skLoop, std::vector<int16_t>(44100, 10000), "left");
    test::putSample(pr, 1, skLoop, std::vector<int16_t>(44100, 10000), "right");
    auto setUp = [&](TPattern& t) {
      // Pair 1 only on the left, pair 2 only on the right.
      for (int c : {0, 2}) {
        // Channel 0 plays slot 0 and channel 2 plays slot 1, at full volume with filter and
        // distortion off, and the pans keep pair 1 on the left and pair 2 on the right.
        t.channels[c].sampleIndex = c / 2;
        t.channels[c].volume = 100;
        t.channels[c].filter.enabled = 0;
        std::memset(t.channels[c].distortion.amount, 0, sizeof t.channels[c].distortion.amount);
        for (int i = 0; i < 33; ++i) {
          t.channels[c].panorama.leftGain[i] = c == 0 ? 1.0 : 0.0;
          t.channels[c].panorama.rightGain[i] = c == 0 ? 0.0 : 1.0;
        }
      }
    };
    setUp(h.pattern(0));
    setUp(h.pattern(1));
    h.w().playStop();
    QVERIFY(h.w().playing());
    // Returns the left (0) or right (1) sample of a block's last frame.
    auto last = [](const std::vector<int16_t>& b, int side) { return b[b.size() - 2 + size_t(side)]; };
    std::vector<int16_t> block = h.device->pull();
    // Skips at most six primed silent blocks until the left side sounds.
    for (int i = 0; i < 6 && last(block, 0) == 0; ++i) block = h.device->pull();  // the primed silence
    const int16_t left = last(block, 0), right = last(block, 1);
    QVERIFY(left > 5000);
    QVERIFY(right > 5000);

    // Another pattern being edited: the playing pair keeps its levels.
    h.w().session().selectPattern(1, true);
    h.w().afterEdit();
    drag(h.child("v1"), {0, 50});
    click(h.child("mixer4"));
    // These edits go to pattern 1, while pattern 0 keeps playing with every frame unchanged.
    QCOMPARE(h.pattern(1).channels[0].volume, 50);
    QCOMPARE(h.pattern(1).pairs[0].mixMode, 3);
    for (int i = 0; i < 3; ++i) {
      block = h.device->pull();
      for (size_t f = 0; f < block.size(); f += 2) {
        QCOMPARE(block[f], left);
        QCOMPARE(block[f + 1], right);
      }
    }

    // The pattern playing: the next block has the new level on the left only.
    h.w().session().selectPattern(0, true);
    h.w().afterEdit();
    drag(h.child("v1"), {0, 50});
    // A drag of 50 pixels down from 100 leaves 50.
    QCOMPARE(h.pattern(0).channels[0].volume, 50);
    // The first block handed over was rendered before the drag; every frame of the one rendered
    // next has the new level on the left, and the right never moves.
    std::vector<std::vector<int16_t>> after;
    for (int i = 0; i < 3; ++i) after.push_back(h.device->pull());
    const int16_t halved = after[1][0];
    // The halved level may differ from half of the original by up to 2, allowing for rounding.
    QVERIFY(std::abs(2 * halved - left) <= 2);
    for (size_t i = 0; i < after.size(); ++i)
      for (size_t f = 0; f < after[i].size(); f += 2) {
        QCOMPARE(after[i][f], i == 0 ? left : halved);
        QCOMPARE(after[i][f + 1], right);
      }
    h.w().playStop();
  }

  // ---- Pictures for the documentation (VORTEL_SCREENSHOTS names the folder).

  void screenshots() {
    const QByteArray folder = qgetenv("VORTEL_SCREENSHOTS");
    // Without the variable the test is skipped, so ordinary runs write no files.
    if (folder.isEmpty()) QSKIP("VORTEL_SCREENSHOTS not set");
    Harness h;
    const char* names[6] = {"Funky drums", "Bass line 1", "Vocal stab", "Hi-hat loop", "Pad", "Strings"};
    for (int c = 0; c < 6; ++c) {
      test::putSample(h.project(), c, c == 2 ? skStream : skLoop, {1, 2}, names[c]);
      h.edit().channels[c].sampleIndex = c;
      // Volumes 40 to 90, one per channel, give sliders at different heights.
      h.edit().channels[c].volume = 40 + 10 * c;
    }
    h.edit().pairs[1].mixMode = 3;
    h.edit().pairs[1].delaySend = 35;
    h.w().afterEdit();
    h.strip().setPanelMode(ChannelStrip::PanelMode::Channel, 2);
    QVERIFY(h.w().grab().save(QString(folder) + "/strip-channel-panel.png"));
    h.strip().setPanelMode(ChannelStrip::PanelMode::Mix, 1);
    QVERIFY(h.w().grab().save(QString(folder) + "/strip-pair-mixer-panel.png"));
  }
};

// Creates the application and runs StripTest; the offscreen platform is chosen outside this code.
QTEST_MAIN(StripTest)
#include "StripTest.moc"
