// The SWooN bassline engine: step timing, notes and chokes, rubber slides and legato, the gain of
// a first rubber note, the detuned layer, the mix stage, renders and the preview path, damaged
// pattern values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

#include "GeneratorTestKit.h"
#include "core/base/Numbers.h"
#include "core/engine/Overdrive.h"
#include "core/engine/SemitoneTable.h"

namespace vortel {
namespace {

using namespace gentest;

constexpr int kRest = -1;

class Swoon : public ::testing::Test {
 protected:
  Project p;
  TSwoonPattern w = quietSwoon();
  std::unique_ptr<TSwoonEngine> engine = std::make_unique<TSwoonEngine>(p.slots);

  /// Channel c plays slot `slot`; notes[s] on step s (the rest stay rests), rubber on `rubber`.
  TSwoonChannel& notes(int c, int slot, std::vector<int> ns, std::initializer_list<int> rubber = {},
                       int volume = 50) {
    TSwoonChannel& ch = w.Channels[c];
    ch.Sample = slot;
    ch.Volume = uint8_t(volume);
    for (size_t s = 0; s < ns.size(); ++s) {
      ch.Notes[s] = ns[s];
      ch.Velocities[s] = 100;
    }
    for (int s : rubber) ch.Rubber[s] = 1;
    return ch;
  }
  void start() {
    engine->setPattern(w);
    engine->SwoonStartPreview();
  }
  std::vector<int16_t> play(int frames) {
    start();
    return nextSamples(*engine, frames);
  }
  std::vector<int16_t> render() {
    engine->setPattern(w);
    return engine->RenderSwoonPattern();
  }
  void run(int frames) { nextSamples(*engine, frames); }
};

// ---- Step timing ----

struct SwoonTimingCase {
  int tempo, shuffle;
  int32_t base, length, even, odd;
};

TEST_F(Swoon, StepLengthsFollowTempoAndShuffle) {
  const SwoonTimingCase cases[] = {
      {120, 0, 5512, 88192, 5512, 5512},  // 5512.5 rounds to even
      {120, 50, 5512, 88192, 8268, 2756},
      {140, 25, 4724, 75584, 5905, 3543},  // 4725 is odd
      {303, 0, 2182, 34912, 2182, 2182},
      {30, 0, 22050, 352800, 22050, 22050},
      // Damaged songs: tempo held to 30..303, shuffle to 0..50.
      {-40, 0, 22050, 352800, 22050, 22050},
      {999, 0, 2182, 34912, 2182, 2182},
      {120, 75, 5512, 88192, 8268, 2756},
  };
  for (const SwoonTimingCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "tempo " << c.tempo << " shuffle " << c.shuffle);
    w.Tempo = c.tempo;
    w.Shuffle = c.shuffle;
    engine->setPattern(w);
    engine->SwoonComputeStepLengths();
    EXPECT_EQ(engine->base(), c.base);
    EXPECT_EQ(engine->patternLength(), c.length);
    const auto& steps = engine->stepLengths();
    for (int s = 0; s < kSwoonSteps; ++s) EXPECT_EQ(steps[size_t(s)], s % 2 == 0 ? c.even : c.odd) << s;
    EXPECT_EQ(std::accumulate(steps.begin(), steps.end(), 0), c.length);
    EXPECT_EQ(render().size(), size_t(c.length));
  }
}

// ---- Notes and chokes ----

// A constant 30000 at gain 1.0 gives 10000; the fade multiplies by 62/64 .. 0/64 over 63 frames.
constexpr int16_t kFull = 10000;
constexpr int16_t kFade62 = 9687;  // round(468.75 x 62) = 29062 (29062.5 to even), / 3
constexpr int16_t kFade61 = 9531;
constexpr int16_t kFade1 = 156;

struct FadeCheck {
  int offset;  ///< frames from the end of the step
  int16_t value;
};

const FadeCheck kChokedStepEnd[] = {
    {-67, kFull}, {-66, kFade62}, {-65, kFade61}, {-5, kFade1}, {-4, 0}, {-3, 0}, {-1, 0}, {0, kFull},
};

TEST_F(Swoon, NoteFollowedByANoteFadesOverTheLast65Frames) {
  putPatch(p, 0, constantAudio(400000, 30000));
  for (int shuffle : {0, 50}) {
    SCOPED_TRACE(shuffle);
    w.Shuffle = shuffle;
    notes(0, 0, {36, 36, 36, 36});
    const std::vector<int16_t> out = play(3 * 8268);
    int stepEnd = 0;
    for (int s = 0; s < 3; ++s) {
      stepEnd += engine->stepLengths()[size_t(s)];
      for (const FadeCheck& f : kChokedStepEnd) EXPECT_EQ(out[size_t(stepEnd + f.offset)], f.value) << s << " " << f.offset;
    }
  }
}

TEST_F(Swoon, NoteFollowedByARestRingsOnUntilTheNextNotesChoke) {
  putPatch(p, 0, constantAudio(400000, 30000));
  notes(0, 0, {36, kRest, kRest, 36});
  const int L = 5512;
  const std::vector<int16_t> out = play(4 * L);
  for (int n : {L - 66, L - 4, L, 2 * L - 66, 2 * L - 4, 2 * L}) EXPECT_EQ(out[size_t(n)], kFull) << n;
  for (const FadeCheck& f : kChokedStepEnd) EXPECT_EQ(out[size_t(3 * L + f.offset)], f.value) << f.offset;
}

TEST_F(Swoon, NotePitchComesFromTheSemitoneTableAndTheSlotRate) {
  struct Case {
    int note;
    uint16_t rate;
    double increment;
  } cases[] = {{36, 44100, 1.0}, {48, 44100, 2.0}, {24, 22050, 0.25}, {43, 44100, SemitoneTable[43]},
               {120, 44100, SemitoneTable[120]}, {127, 11025, SemitoneTable[127] / 4.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    putPatch(p, 0, constantAudio(1000, 100), c.rate);
    notes(0, 0, {c.note});
    start();
    EXPECT_EQ(engine->voice(0).increment, c.increment);
  }
}

TEST_F(Swoon, VoiceStopsAtTheLastFrameOfItsSample) {
  putPatch(p, 0, rampAudio(1000, 4));
  notes(0, 0, {36}, {}, 75);  // gain 1.5: frame i gives 6i / 3 = 2i
  const std::vector<int16_t> out = play(1200);
  EXPECT_EQ(out[998], 2 * 998);
  EXPECT_EQ(out[999], 0);
  EXPECT_FALSE(engine->voice(0).active);
}

// ---- Rubber slides ----

TEST_F(Swoon, SlideMovesTheIncrementAlongTheCurveEverySecondFrame) {
  putPatch(p, 0, constantAudio(400000, 1000));
  const int L = 5512;
  const double rate = 2.0 / L;  // the slide spans the whole step
  struct Case {
    double curve;
    int frames;      ///< frames played into the step
    int updates;     ///< slide updates by then (frames-left odd: the 2nd, 4th, ... frame)
  } cases[] = {{1.0, 1, 0}, {1.0, 2, 1}, {1.0, 3, 1}, {1.0, 1378, 689}, {2.0, 2756, 1378},
               {1.5, 2756, 1378}, {2.0, L - 1, 2755}, {2.0, L - 2, 2755}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "curve " << c.curve << ", " << c.frames << " frames");
    w = quietSwoon();
    w.RubberCurve = c.curve;
    notes(0, 0, {36, 48}, {0});  // slide from the own pitch (1.0) to an octave up (2.0)
    start();
    run(c.frames);
    const double expected = 1.0 + std::pow(c.updates * rate, c.curve);
    EXPECT_NEAR(engine->voice(0).increment, expected, 1e-9);
    EXPECT_TRUE(engine->voice(0).slide);
  }
}

TEST_F(Swoon, SlideIntoTheNextNotePlaysItLegato) {
  putPatch(p, 0, constantAudio(400000, 1000));
  const int L = 5512;
  notes(0, 0, {36, 48, 36}, {0});
  start();
  run(L);  // step 1 has just been triggered
  const TSwoonVoice& v = engine->voice(0);
  EXPECT_EQ(v.increment, 2.0);
  EXPECT_FALSE(v.slide);
  // The sample went on from where the slide took it: on average 1 + x^1.5 = 1.4 frames a frame.
  EXPECT_NEAR(v.position, L * 1.4, L * 0.01);
  run(L);  // a plain note after a plain note starts again
  EXPECT_EQ(v.position, 0.0);
}

TEST_F(Swoon, ChainedSlidesNeverRestartTheSample) {
  putPatch(p, 0, constantAudio(400000, 1000));
  const int L = 5512;
  notes(0, 0, {36, 48, 41}, {0, 1});
  start();
  run(L);
  const TSwoonVoice& v = engine->voice(0);
  EXPECT_TRUE(v.slide);
  EXPECT_EQ(v.slideStart, 2.0);
  EXPECT_EQ(v.slideRange, SemitoneTable[41] - 2.0);
  EXPECT_GT(v.position, double(L));
}

TEST_F(Swoon, RubberBeforeARestSlidesToItsOwnNoteAndTheNextNoteRestarts) {
  putPatch(p, 0, constantAudio(400000, 1000));
  const int L = 5512;
  notes(0, 0, {40, kRest, 40}, {0});
  start();
  const TSwoonVoice& v = engine->voice(0);
  EXPECT_EQ(v.slideRange, 0.0);
  run(L - 1);
  EXPECT_EQ(v.increment, SemitoneTable[40]);
  run(1);
  EXPECT_FALSE(v.slide);  // the rest ends the slide
  run(L);
  EXPECT_EQ(v.position, 0.0);
}

TEST_F(Swoon, SlideOverAShortSampleSpansTheSample) {
  putPatch(p, 0, constantAudio(2001, 1000));
  notes(0, 0, {36, 48}, {0});
  start();
  EXPECT_EQ(engine->voice(0).slideRate, 2.0 / 2000.0);  // t = the end index, shorter than the step
}

TEST_F(Swoon, ADownwardSlideOverAShortPatchStopsTheVoiceAtItsStart) {
  // The slide of step 1 runs over the 2000 frames of the patch, far shorter than the step, and
  // its curve keeps going past the target note until the rate turns negative: the read position
  // falls back through the start of the patch. The voice must stop there; the patch is exactly
  // 2000 frames on the heap, so a read outside it fails under AddressSanitizer.
  putPatch(p, 0, rampAudio(2000, 10));
  w.Tempo = 90;
  notes(0, 0, {36, 36, 20}, {1});
  start();
  const int L = engine->stepLengths()[0];
  ASSERT_EQ(L, 7350);
  const TSwoonVoice& v = engine->voice(0);
  run(L - 1);  // step 0 plays the patch once and stops at its end
  EXPECT_FALSE(v.active);
  run(1);  // step 1: a slide from the start of the patch down towards note 20
  ASSERT_TRUE(v.active && v.slide);
  EXPECT_EQ(v.position, 0.0);
  double highest = 0.0;
  int framesPlayed = 0;
  for (int i = 0; i < L - 1 && v.active; ++i, ++framesPlayed) {
    const int16_t out = engine->SwoonNextSample();
    EXPECT_GE(out, 0) << i;  // every frame of the patch is 10 x its index: never negative
    highest = std::max(highest, v.position);
  }
  EXPECT_FALSE(v.active);
  EXPECT_LT(v.position, 0.0);  // it stopped on the way below the start
  EXPECT_GT(highest, 1000.0);
  EXPECT_LT(highest, 1999.0);  // and never reached the end
  EXPECT_LT(framesPlayed, L - 1);
  run(L - framesPlayed);  // step 2 restarts the note, as the slide has ended
  EXPECT_TRUE(v.active);
  EXPECT_EQ(v.increment, SemitoneTable[20]);
}

// ---- Gain ----

TEST_F(Swoon, GainComesFromNonRubberNotesAndAFirstRubberNote) {
  putPatch(p, 0, constantAudio(400000, 1000));
  const int L = 5512;
  TSwoonChannel& ch = notes(0, 0, {36, 38, 40}, {0, 2});
  ch.Velocities[0] = 80;  // first note after the reset is a rubber step: 50 / 50 x 0.8
  ch.Velocities[1] = 40;
  ch.Velocities[2] = 100;
  start();
  const TSwoonVoice& v = engine->voice(0);
  EXPECT_EQ(v.gain, 0.8);
  run(L);
  EXPECT_EQ(v.gain, 0.4);
  run(L);
  EXPECT_EQ(v.gain, 0.4);  // a later rubber step plays on with the previous note's gain
  EXPECT_EQ(v.choke, 1048575);
}

// ---- Detuned layer and mix stage ----

TEST_F(Swoon, DetuneAddsASecondLayerAtHalfLevelEach) {
  // Frame i holds 4i and the gain is 1.5: one layer gives 6i / 3 = 2i, two layers
  // (4i + 4j) / 2 x 1.5 / 3 = i + j.
  struct Case {
    const char* what;
    double detune;
    int length;
    std::vector<int16_t> expected;
  } cases[] = {
      {"no layer at exactly 1.0", 1.0, 1000, {0, 2, 4, 6, 8, 10, 12, 14}},
      // j = round(1.25 n): 0, 1, 2 (2.5), 4 (3.75), 5, 6 (6.25), 8 (7.5), 9 (8.75)
      {"layer at 1.25", 1.25, 1000, {0, 2, 4, 7, 9, 11, 14, 16}},
      // The layer runs out at frame 10 (j = 20 >= end index 19); the first layer goes on alone.
      {"layer ends first", 2.0, 20, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 20, 22, 24, 26, 28, 30, 32, 34, 36, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putPatch(p, 0, rampAudio(c.length, 4));
    notes(0, 0, {36}, {}, 75).Detune = c.detune;
    EXPECT_EQ(play(int(c.expected.size())), c.expected);
  }
}

TEST_F(Swoon, GainDriveDivideAndClip) {
  struct Case {
    const char* what;
    int channels;
    int16_t value;
    int volume, velocity;
    int32_t distortion;
    int16_t expected;
  } cases[] = {
      {"gain 2.0, divided by 3 before the clip", 1, 30000, 100, 100, 0, 20000},
      {"four loud voices clip high", 4, 32767, 100, 100, 0, 32767},
      {"four loud voices clip low", 4, -32768, 100, 100, 0, -32768},
      {"divide truncates toward zero", 1, -1000, 50, 50, 0, -166},
      {"channel drive", 1, 10000, 50, 100, 30, int16_t(OverdriveSample(10000, 30) / 3)},
      {"damaged drive held to 63", 1, 10000, 50, 100, 500, int16_t(OverdriveSample(10000, 63) / 3)},
      {"negative drive is none", 1, 10000, 50, 100, -4, 3333},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w = quietSwoon();
    putPatch(p, 0, constantAudio(100, c.value));
    for (int ch = 0; ch < c.channels; ++ch) {
      TSwoonChannel& channel = notes(ch, 0, {36}, {}, c.volume);
      channel.Velocities[0] = c.velocity;
      channel.Distortion = c.distortion;
    }
    EXPECT_EQ(play(1)[0], c.expected);
  }
}

TEST_F(Swoon, DelayEchoesTheSendAfterTheDelayTime) {
  putPatch(p, 0, constantAudio(10, 30000));  // 9 frames of 10000 (the voice stops at the last)
  notes(0, 0, {36});
  w.Tempo = 150;
  w.DelaySteps = 2;
  w.DelaySend = 50;
  w.DelayFeedback = 0.5;
  const int echo = 8820;  // 661500 / 150 x 2
  const std::vector<int16_t> out = play(2 * echo + 10);
  EXPECT_EQ(out[8], 10000);
  EXPECT_EQ(out[9], 0);
  EXPECT_EQ(out[size_t(echo - 1)], 0);
  EXPECT_EQ(out[size_t(echo)], 5000);
  EXPECT_EQ(out[size_t(echo + 8)], 5000);
  EXPECT_EQ(out[size_t(echo + 9)], 0);
  EXPECT_EQ(out[size_t(2 * echo)], 2500);
}

// ---- Silence and damaged values ----

TEST_F(Swoon, PatternsThatCannotSoundRenderSilence) {
  putPatch(p, 0, constantAudio(1000, 20000));
  putPatch(p, 1, constantAudio(1, 20000));
  struct Case {
    const char* what;
    int32_t sample;
    int32_t note;
  } cases[] = {
      {"all rests", 0, kRest},       {"no sample", -1, 36},        {"one-frame slot", 1, 36},
      {"empty slot", 7, 36},         {"index past the table", 300, 36}, {"damaged note 128", 0, 128},
      {"damaged note -5", 0, -5},    {"damaged note 100000", 0, 100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w = quietSwoon();
    w.DelaySend = 100;
    for (int ch = 0; ch < kSwoonChannels; ++ch) {
      w.Channels[ch].Sample = c.sample;
      for (int s = 0; s < kSwoonSteps; ++s) {
        w.Channels[ch].Notes[s] = c.note;
        w.Channels[ch].Rubber[s] = uint8_t(s % 2);
      }
    }
    const std::vector<int16_t> out = render();
    ASSERT_EQ(out.size(), 88192u);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
  }
}

TEST_F(Swoon, DamagedNotesAreRestsAndOtherValuesPlayLikeTheirNearestValidOnes) {
  putBusyPatches(p);
  struct Case {
    const char* what;
    void (*damage)(TSwoonPattern&);
    void (*valid)(TSwoonPattern&);
  } cases[] = {
      {"note 128 on step 5", [](TSwoonPattern& x) { x.Channels[2].Notes[5] = 128; },
       [](TSwoonPattern& x) { x.Channels[2].Notes[5] = -1; }},
      {"note -9 on step 0", [](TSwoonPattern& x) { x.Channels[0].Notes[0] = -9; },
       [](TSwoonPattern& x) { x.Channels[0].Notes[0] = -1; }},
      {"tempo 0", [](TSwoonPattern& x) { x.Tempo = 0; }, [](TSwoonPattern& x) { x.Tempo = 30; }},
      {"tempo 304", [](TSwoonPattern& x) { x.Tempo = 304; }, [](TSwoonPattern& x) { x.Tempo = 303; }},
      {"channel 1 names slot 200", [](TSwoonPattern& x) { x.Channels[1].Sample = 200; },
       [](TSwoonPattern& x) { x.Channels[1].Sample = -1; }},
      // The editor's feedback stops at 57/60.
      {"feedback 5", [](TSwoonPattern& x) { x.DelayFeedback = 5.0; },
       [](TSwoonPattern& x) { x.DelayFeedback = 57.0 / 60.0; }},
      {"feedback NaN", [](TSwoonPattern& x) { x.DelayFeedback = std::numeric_limits<double>::quiet_NaN(); },
       [](TSwoonPattern& x) { x.DelayFeedback = 0.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w = busySwoon(120, 20, 5);
    c.damage(w);
    const std::vector<int16_t> damaged = render();
    w = busySwoon(120, 20, 5);
    c.valid(w);
    EXPECT_TRUE(render() == damaged);
  }
}

TEST_F(Swoon, DamagedCurveAndDetuneNeverReadOutsideTheSample) {
  putBusyPatches(p);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double values[] = {-3.0, 1e300, -1e300, nan, std::numeric_limits<double>::infinity()};
  for (double x : values) {
    SCOPED_TRACE(x);
    w = busySwoon(120, 0, 3);
    w.RubberCurve = x;
    for (TSwoonChannel& ch : w.Channels) ch.Detune = x;
    EXPECT_EQ(render().size(), 88192u);
    w.RubberCurve = 1.5;
    EXPECT_EQ(render().size(), 88192u);
  }
}

// ---- Editor actions during preview ----

TEST_F(Swoon, StoppingTheVoicesOfASlotSilencesThem) {
  putPatch(p, 0, constantAudio(100000, 30000));
  putPatch(p, 1, constantAudio(100000, 300));
  notes(0, 0, {36});
  notes(1, 1, {36});
  EXPECT_EQ(play(1)[0], 10100);
  engine->SwoonStopVoicesOf(0);
  EXPECT_FALSE(engine->voice(0).active);
  EXPECT_EQ(engine->SwoonNextSample(), 100);
}

}  // namespace
}  // namespace vortel
