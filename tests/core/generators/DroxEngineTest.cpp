// The DRoX drum engine: step timing, hits and chokes, read positions, the mix stage, the delay,
// renders and the preview path, and damaged pattern values.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <numeric>
#include <vector>

#include "GeneratorTestKit.h"
#include "core/base/Numbers.h"
#include "core/engine/Overdrive.h"

namespace vortel {
namespace {

using namespace gentest;

class Drox : public ::testing::Test {
 protected:
  Project p;
  TDroxPattern d = quietDrox();
  std::unique_ptr<TDroxEngine> engine = std::make_unique<TDroxEngine>(p.slots);

  /// Track t plays slot `slot` at volume `volume` with hits of `velocity` on `steps`.
  TDroxTrack& hits(int t, int slot, std::initializer_list<int> steps, int velocity = 100, int volume = 50) {
    TDroxTrack& track = d.Tracks[t];
    track.Sample = slot;
    track.Volume = volume;
    for (int s : steps) track.Steps[s] = velocity;
    return track;
  }
  std::vector<int16_t> play(int frames) {
    engine->setPattern(d);
    engine->DroxStartPreview();
    return nextSamples(*engine, frames);
  }
  std::vector<int16_t> render() {
    engine->setPattern(d);
    return engine->RenderDroxPattern();
  }
};

// ---- Step timing ----

struct DroxTimingCase {
  int tempo, shuffle;
  int32_t base, length, firstPair, secondPair;  ///< steps 4k, 4k+1 and 4k+2, 4k+3
};

TEST_F(Drox, StepLengthsFollowTempoAndShuffle) {
  const DroxTimingCase cases[] = {
      {120, 0, 2756, 88192, 2756, 2756},
      {120, 50, 2756, 88192, 4134, 1378},
      // 2646000 / 560 / 2 = 2362.5 rounds to even; the halves 2952.5 and 1771.5 round apart.
      {140, 25, 2362, 75584, 2952, 1772},
      {303, 0, 1092, 34944, 1092, 1092},
      {30, 0, 11024, 352768, 11024, 11024},  // 11025 is odd
      // Damaged songs: tempo held to 30..303, shuffle to 0..50.
      {10, 0, 11024, 352768, 11024, 11024},
      {5000, 50, 1092, 34944, 1638, 546},
      {120, 90, 2756, 88192, 4134, 1378},
      {120, -20, 2756, 88192, 2756, 2756},
  };
  for (const DroxTimingCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "tempo " << c.tempo << " shuffle " << c.shuffle);
    d.Tempo = c.tempo;
    d.Shuffle = c.shuffle;
    engine->setPattern(d);
    engine->DroxComputeStepLengths();
    EXPECT_EQ(engine->base(), c.base);
    EXPECT_EQ(engine->patternLength(), c.length);
    const auto& steps = engine->stepLengths();
    for (int s = 0; s < kDroxSteps; ++s) EXPECT_EQ(steps[size_t(s)], s % 4 < 2 ? c.firstPair : c.secondPair) << s;
    EXPECT_EQ(std::accumulate(steps.begin(), steps.end(), 0), c.length);
    EXPECT_EQ(render().size(), size_t(c.length));
  }
}

// ---- Hits, chokes and fades ----

// A constant 30000 at gain 1.0 gives 30000 / 3 = 10000; the fade multiplies the voice value by
// 61/64 .. 0/64 (round half to even) before the divide.
constexpr int16_t kFull = 10000;
constexpr int16_t kFade61 = 9531;  // round(468.75 x 61) = 28594, / 3
constexpr int16_t kFade1 = 156;    // round(468.75) = 469, / 3

struct FadeCheck {
  int offset;  ///< frames from the end of the step (negative) or from its start
  int16_t value;
};

/// The last frames of a step whose voice is choked, and the first frame of the next step.
const FadeCheck kChokedStepEnd[] = {
    {-66, kFull}, {-65, kFull} /* the fade's first frame passes unchanged */, {-64, kFade61},
    {-4, kFade1}, {-3, 0},     {-2, 0},   {-1, 0}, {0, kFull},
};

TEST_F(Drox, VoiceRetriggeredOnTheNextStepFadesOverTheLast64Frames) {
  putPatch(p, 0, constantAudio(400000, 30000));
  for (int shuffle : {0, 50}) {
    SCOPED_TRACE(shuffle);
    d.Shuffle = shuffle;
    hits(0, 0, {0, 1, 2, 3, 4});
    engine->setPattern(d);
    engine->DroxComputeStepLengths();
    const auto lengths = engine->stepLengths();
    const std::vector<int16_t> out = play(5 * 4134);
    int stepEnd = 0;
    for (int s = 0; s < 4; ++s) {
      stepEnd += lengths[size_t(s)];
      for (const FadeCheck& f : kChokedStepEnd) EXPECT_EQ(out[size_t(stepEnd + f.offset)], f.value) << s << " " << f.offset;
    }
  }
}

TEST_F(Drox, HitRingsOverEmptyStepsUntilTheStepBeforeTheNextHit) {
  putPatch(p, 0, constantAudio(400000, 30000));
  hits(0, 0, {0, 3});
  const int L = 2756;
  const std::vector<int16_t> out = play(4 * L);
  for (int n : {L - 65, L - 3, L, 2 * L - 64, 2 * L - 3, 2 * L}) EXPECT_EQ(out[size_t(n)], kFull) << n;
  for (const FadeCheck& f : kChokedStepEnd) EXPECT_EQ(out[size_t(3 * L + f.offset)], f.value) << f.offset;
}

TEST_F(Drox, HitOnStep31IsChokedByAHitOnStep0OfTheNextBar) {
  putPatch(p, 0, constantAudio(400000, 30000));
  hits(0, 0, {0, 31});
  const int bar = 88192;
  const std::vector<int16_t> out = play(bar + 10);
  for (const FadeCheck& f : kChokedStepEnd) EXPECT_EQ(out[size_t(bar + f.offset)], f.value) << f.offset;
}

// ---- Read positions ----

struct PositionCase {
  double pitch;
  uint16_t rate;
  int indices[8];  ///< source frames read by the first 8 output frames
};

TEST_F(Drox, ReadPositionAdvancesByPitchTimesRateAndRoundsHalfToEven) {
  const PositionCase cases[] = {
      {1.0, 44100, {0, 1, 2, 3, 4, 5, 6, 7}},
      {0.5, 44100, {0, 0, 1, 2, 2, 2, 3, 4}},  // 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, 3.5 -> 4
      {1.0, 22050, {0, 0, 1, 2, 2, 2, 3, 4}},
      {2.0, 11025, {0, 0, 1, 2, 2, 2, 3, 4}},
      {1.5, 44100, {0, 2, 3, 4, 6, 8, 9, 10}},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.pitch);
    // Frame i holds 4i; gain 1.5 makes the voice value 6i, and the divide by 3 leaves 2i.
    putPatch(p, 0, rampAudio(1000, 4), c.rate);
    hits(0, 0, {0}, 100, 75).Pitch[0] = c.pitch;
    const std::vector<int16_t> out = play(8);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(out[size_t(n)], 2 * c.indices[n]) << n;
  }
}

TEST_F(Drox, VoiceStopsTwoFramesBeforeTheEndOfItsSample) {
  putPatch(p, 0, rampAudio(1000, 4));
  hits(0, 0, {0}, 100, 75);
  const std::vector<int16_t> out = play(1200);
  EXPECT_EQ(out[997], 2 * 997);
  EXPECT_EQ(out[998], 0);
  EXPECT_FALSE(engine->voice(0).active);
}

TEST_F(Drox, HitRestartsTheSampleFromItsStart) {
  putPatch(p, 0, rampAudio(10000, 2));
  hits(0, 0, {0, 1});  // gain 1: frame i gives 2i / 3
  const std::vector<int16_t> out = play(2756 + 4);
  EXPECT_EQ(out[2756 - 66], 2 * (2756 - 66) / 3);
  EXPECT_EQ(out[2756], 0);
  EXPECT_EQ(out[2756 + 3], 2);
}

// ---- Mix stage ----

struct MixCase {
  const char* what;
  int tracks;
  int16_t value;
  int volume, velocity;
  uint8_t distort, distortion;
  int16_t expected;  ///< first output frame
};

TEST_F(Drox, GainDriveDivideAndClip) {
  const MixCase cases[] = {
      {"gain 2.0, divided by 3 before the clip", 1, 30000, 100, 100, 0, 0, 20000},
      {"eight loud voices clip high", 8, 32767, 100, 100, 0, 0, 32767},
      {"eight loud voices clip low", 8, -32768, 100, 100, 0, 0, -32768},
      {"voice value truncates toward zero", 1, 7, 50, 50, 0, 0, 1},
      {"negative voice value truncates toward zero", 1, -7, 50, 50, 0, 0, -1},
      {"divide truncates toward zero", 1, -1000, 50, 50, 0, 0, -166},
      {"drive on", 1, 10000, 50, 100, 1, 15, int16_t(OverdriveSample(10000, 15) / 3)},
      {"drive on, negative", 1, -10000, 50, 100, 1, 15, int16_t(-OverdriveSample(10000, 15) / 3)},
      {"track not routed to the drive", 1, 10000, 50, 100, 0, 15, 3333},
      {"drive amount 0", 1, 10000, 50, 100, 1, 0, 3333},
      {"damaged drive amount held to 63", 1, 10000, 50, 100, 1, 200, int16_t(OverdriveSample(10000, 63) / 3)},
  };
  for (const MixCase& c : cases) {
    SCOPED_TRACE(c.what);
    d = quietDrox();
    d.Distortion = c.distortion;
    putPatch(p, 0, constantAudio(100, c.value));
    for (int t = 0; t < c.tracks; ++t) hits(t, 0, {0}, c.velocity, c.volume).Distort = c.distort;
    EXPECT_EQ(play(1)[0], c.expected);
  }
}

// ---- Delay ----

struct DelayCase {
  int tempo, delaySteps;
  double feedback;
  int echoAt;        ///< frames
  int16_t secondEcho;  ///< at 2 x echoAt
};

TEST_F(Drox, DelayEchoesTheSendAfterTheDelayTime) {
  const DelayCase cases[] = {
      {120, 0, 0.0, 256, 0},  // 0 sixteenths: a fixed 256 frames at any tempo
      {60, 0, 0.5, 256, 2500},
      {200, 0, 0.0, 256, 0},
      {120, 2, 0.5, 11025, 2500},
      {150, 3, 0.0, 13230, 0},
  };
  // A burst of 8 frames of 30000 (the voice stops 2 frames before the end of 10): 10000 dry,
  // half of 30000 sent, so each echo frame is 15000 / 3 = 5000, the next one half of that.
  putPatch(p, 0, constantAudio(10, 30000));
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tempo << " bpm, " << c.delaySteps << " steps");
    d = quietDrox();
    d.Tempo = c.tempo;
    d.DelaySteps = c.delaySteps;
    d.DelayFeedback = c.feedback;
    d.DelaySend = 50;
    hits(0, 0, {0});
    const std::vector<int16_t> out = play(2 * c.echoAt + 10);
    EXPECT_EQ(out[0], 10000);
    EXPECT_EQ(out[7], 10000);
    EXPECT_EQ(out[8], 0);
    EXPECT_EQ(out[size_t(c.echoAt - 1)], 0);
    EXPECT_EQ(out[size_t(c.echoAt)], 5000);
    EXPECT_EQ(out[size_t(c.echoAt + 7)], 5000);
    EXPECT_EQ(out[size_t(c.echoAt + 8)], 0);
    EXPECT_EQ(out[size_t(2 * c.echoAt)], c.secondEcho);
  }
}

// ---- Silence and damaged values ----

TEST_F(Drox, PatternsThatCannotSoundRenderSilence) {
  putPatch(p, 0, constantAudio(1000, 20000));
  putPatch(p, 1, constantAudio(1, 20000));  // a single frame cannot be played
  test::putSample(p, 2, skPatch, constantAudio(1000, 20000), "freed");
  p.slots[2].inUse = 0;
  struct Case {
    const char* what;
    int32_t sample;
    bool hit;
  } cases[] = {
      {"no hits", 0, false},        {"no sample", -1, true},     {"one-frame slot", 1, true},
      {"free slot", 2, true},       {"empty slot", 5, true},     {"index past the table", 200, true},
      {"negative index", -7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d = quietDrox();
    d.DelaySend = 90;
    for (int t = 0; t < kDroxTracks; ++t) {
      d.Tracks[t].Sample = c.sample;
      if (c.hit)
        for (int s = 0; s < kDroxSteps; ++s) d.Tracks[t].Steps[s] = 100;
    }
    const std::vector<int16_t> out = render();
    ASSERT_EQ(out.size(), 88192u);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
  }
}

TEST_F(Drox, DamagedValuesPlayLikeTheirNearestValidOnes) {
  putBusyPatches(p);
  struct Case {
    const char* what;
    void (*damage)(TDroxPattern&);
    void (*valid)(TDroxPattern&);
  } cases[] = {
      {"drive 255", [](TDroxPattern& x) { x.Distortion = 255; }, [](TDroxPattern& x) { x.Distortion = 63; }},
      {"tempo 7", [](TDroxPattern& x) { x.Tempo = 7; }, [](TDroxPattern& x) { x.Tempo = 30; }},
      {"tempo 100000", [](TDroxPattern& x) { x.Tempo = 100000; }, [](TDroxPattern& x) { x.Tempo = 303; }},
      {"track 3 names slot 4711", [](TDroxPattern& x) { x.Tracks[3].Sample = 4711; },
       [](TDroxPattern& x) { x.Tracks[3].Sample = -1; }},
      // The editor's feedback stops at 59/60; more would grow the echoes until the cells overflow.
      {"feedback 5", [](TDroxPattern& x) { x.DelayFeedback = 5.0; },
       [](TDroxPattern& x) { x.DelayFeedback = 59.0 / 60.0; }},
      {"feedback NaN", [](TDroxPattern& x) { x.DelayFeedback = std::numeric_limits<double>::quiet_NaN(); },
       [](TDroxPattern& x) { x.DelayFeedback = 0.0; }},
      {"feedback -0.5", [](TDroxPattern& x) { x.DelayFeedback = -0.5; },
       [](TDroxPattern& x) { x.DelayFeedback = 0.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d = busyDrox(120, 20, 5);
    c.damage(d);
    const std::vector<int16_t> damaged = render();
    d = busyDrox(120, 20, 5);
    c.valid(d);
    EXPECT_TRUE(render() == damaged);
  }
}

TEST_F(Drox, DamagedPitchesNeverReadOutsideTheSample) {
  putBusyPatches(p);
  const double pitches[] = {-1.0, -1e300, 1e300, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
  for (double pitch : pitches) {
    SCOPED_TRACE(pitch);
    d = busyDrox(120, 0, 9);
    for (TDroxTrack& t : d.Tracks)
      for (double& x : t.Pitch) x = pitch;
    // A hit plays frame 0 (a slow negative rate rounds back to it once more), then stops.
    play(4);
    for (int t = 0; t < kDroxTracks; ++t) EXPECT_FALSE(engine->voice(t).active) << t;
    EXPECT_EQ(render().size(), 88192u);
  }
}

// ---- Renders and the preview path ----

TEST_F(Drox, EnginesKeepTheirOwnState) {
  putBusyPatches(p);
  d = busyDrox(120, 0, 6);
  TDroxPattern other = busyDrox(170, 50, 7);
  const std::vector<int16_t> alone = play(20000);

  auto second = std::make_unique<TDroxEngine>(p.slots);
  second->setPattern(other);
  engine->DroxStartPreview();
  second->DroxStartPreview();
  std::vector<int16_t> interleaved;
  for (int i = 0; i < 20000; ++i) {
    interleaved.push_back(engine->DroxNextSample());
    second->DroxNextSample();
    if (i == 9000) second->RenderDroxPattern();
  }
  EXPECT_TRUE(interleaved == alone);
}

// ---- Editor actions during preview ----

TEST_F(Drox, VolumeChangeReachesASoundingVoiceAtOnce) {
  putPatch(p, 0, constantAudio(100000, 30000));
  TDroxTrack& track = hits(0, 0, {0}, 50);  // gain 0.5
  EXPECT_EQ(play(1)[0], 5000);
  track.Volume = 100;
  engine->DroxApplyTrackVolume(0);  // Volume / 50 = 2.0, the hit's velocity no longer counts
  EXPECT_EQ(engine->DroxNextSample(), 20000);
}

TEST_F(Drox, StoppingTheVoicesOfASlotSilencesThem) {
  putPatch(p, 0, constantAudio(100000, 30000));
  putPatch(p, 1, constantAudio(100000, 300));
  hits(0, 0, {0});
  hits(1, 1, {0});
  EXPECT_EQ(play(1)[0], 10100);
  engine->DroxStopVoicesOf(0);
  EXPECT_FALSE(engine->voice(0).active);
  EXPECT_EQ(engine->DroxNextSample(), 100);
}

}  // namespace
}  // namespace vortel
