// The pair mixer: level curves of the modes, and one pair frame through the voice path.
#include <gtest/gtest.h>

#include <vector>

#include "core/engine/PairMixer.h"
#include "core/song/Song.h"

namespace vortel {
namespace {

constexpr int kN = 2756;            // samples per step at 120 BPM
constexpr int kMeasure = 32 * kN;   // 88192

// Pair 1 covers channels 2 and 3: setUp sets their volumes and builds pair 1's state for one
// measure; a known mode must report success.
struct MixerFixture {
  Project project;
  TPattern pattern;
  MixerFixture() { project.initialisePattern(pattern); }
  PairMixerState setUp(int mode, int volA, int volB) {
    pattern.channels[2].volume = volA;
    pattern.channels[3].volume = volB;
    PairMixerState m;
    EXPECT_TRUE(setupPairMixer(m, pattern, 1, mode, kMeasure));
    return m;
  }
};

}  // namespace

TEST(PairMixer, SetUpPerMode) {
  // Per-frame increments: a swing of 1.0 (volume 100) or 0.5 (volume 50) spread over 32 or 8 steps
  // of kN frames.
  const double a32 = 1.0 / 32 / kN, b32 = 0.5 / 32 / kN, a8 = 1.0 / 8 / kN, b8 = 0.5 / 8 / kN;
  struct Case {
    int mode;
    bool ramp;
    double startA, startB;
    double a0, a8, a16, a24;  // table A at steps 0, 8, 16, 24
    double b0, b8, b16, b24;
  } cases[] = {
      {0, true, 1.0, 0.5, 0, 0, 0, 0, 0, 0, 0, 0},
      {1, true, 0.0, 0.0, a32, a32, a32, a32, b32, b32, b32, b32},
      {2, true, 1.0, 0.5, -a32, -a32, -a32, -a32, -b32, -b32, -b32, -b32},
      {3, true, 1.0, 0.0, -a32, -a32, -a32, -a32, b32, b32, b32, b32},
      {4, true, 1.0, 0.0, -a8, a8, -a8, a8, b8, -b8, b8, -b8},
      {5, false, 1.0, 0.0, 1.0, 1.0, 0, 0, 0, 0, 0.5, 0.5},
      {6, false, 1.0, 0.0, 1.0, 0, 1.0, 0, 0, 0.5, 0, 0.5},
      {7, false, 1.0, 0.0, 1.0, 1.0, 1.0, 1.0, 0, 0, 0, 0},
  };
  MixerFixture fx;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Volumes 100 and 50 give A a swing of 1.0 and B a swing of 0.5, as in the table.
    const PairMixerState m = fx.setUp(c.mode, 100, 50);
    EXPECT_EQ(m.ramp, c.ramp);
    EXPECT_EQ(m.levelA, c.startA);
    EXPECT_EQ(m.levelB, c.startB);
    const double a[4] = {c.a0, c.a8, c.a16, c.a24}, b[4] = {c.b0, c.b8, c.b16, c.b24};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(m.tableA[8 * i], a[i]) << "step " << 8 * i;
      EXPECT_EQ(m.tableB[8 * i], b[i]) << "step " << 8 * i;
    }
  }
  // Mode 7 alternates every 4 steps.
  const PairMixerState m7 = fx.setUp(7, 100, 50);
  // Step 4 lies in the second group of four (B's turn), step 27 in a group where A plays and step
  // 31 in one where B plays.
  EXPECT_EQ(m7.tableA[4], 0.0);
  EXPECT_EQ(m7.tableB[4], 0.5);
  EXPECT_EQ(m7.tableA[27], 1.0);
  EXPECT_EQ(m7.tableB[31], 0.5);
}

TEST(PairMixer, CustomModeAndUnknownModes) {
  MixerFixture fx;
  TPair& pair = fx.pattern.pairs[1];
  pair.mixStartA = 20;
  pair.mixEndA = 84;
  pair.mixStartB = 100;
  pair.mixEndB = 100;
  // In the custom mode the levels come from the pair's percentages and not from the volumes: A
  // starts at 0.2 and rises 84 - 20 = 64 percent over 32 steps of kN frames.
  const PairMixerState m = fx.setUp(-1, 65, 65);
  EXPECT_TRUE(m.ramp);
  EXPECT_EQ(m.levelA, 0.2);
  EXPECT_EQ(m.tableA[31], 0.64 / 32 / kN);
  EXPECT_EQ(m.tableB[0], 0.0);  // start 100, end 100: constant

  // An unknown mode makes setupPairMixer return false and leave the given state as it was.
  PairMixerState kept = m;
  for (int mode : {-2, 8, 1000}) {
    fx.pattern.pairs[1].mixMode = mode;
    EXPECT_FALSE(setupPairMixer(kept, fx.pattern, 1, mode, kMeasure));
    EXPECT_EQ(kept.levelA, m.levelA);
    EXPECT_EQ(kept.tableA[31], m.tableA[31]);
  }
}

TEST(PairMixer, RampsOverAMeasure) {
  MixerFixture fx;
  // Cross-fade: half way both are at 0.5, at the end A is 0 and B is 1.
  PairMixerState m = fx.setUp(3, 100, 100);
  for (int f = 0; f < kMeasure; ++f) {
    // Ramp modes advance on every frame even though the first-frame flag stays false.
    updatePairLevels(m, f / kN, false);
    if (f == kMeasure / 2 - 1) {
      EXPECT_NEAR(m.levelA, 0.5, 1e-9);
      EXPECT_NEAR(m.levelB, 0.5, 1e-9);
    }
  }
  EXPECT_NEAR(m.levelA, 0.0, 1e-9);
  EXPECT_NEAR(m.levelB, 1.0, 1e-9);

  // Fade-in never passes 1.0, whatever the rounding of the increments.
  m = fx.setUp(1, 100, 100);
  double highest = 0.0;
  for (int f = 0; f < 2 * kMeasure; ++f) {
    // Steps wrap at 32 over two measures; the fade-in reaches exactly 1.0 after the first and
    // holds it.
    updatePairLevels(m, (f / kN) % 32, false);
    highest = std::max({highest, m.levelA, m.levelB});
  }
  EXPECT_LE(highest, 1.0);
  EXPECT_EQ(m.levelA, 1.0);

  // Custom 100 -> 100 stays exactly at 1.
  fx.pattern.pairs[1].mixStartA = fx.pattern.pairs[1].mixEndA = 100;
  // Volumes 0 make no difference here; a custom 100 -> 100 ramp keeps level A at exactly 1.0.
  m = fx.setUp(-1, 0, 0);
  for (int f = 0; f < kMeasure; ++f) updatePairLevels(m, f / kN, false);
  EXPECT_EQ(m.levelA, 1.0);
}

TEST(PairMixer, StepModesLoadOnlyOnTheFirstFrameOfAStep) {
  MixerFixture fx;
  // In mode 5, step 16 belongs to B at volume 80, but the table is only loaded when the
  // first-frame flag is true; without it the start levels 1.0 and 0.0 remain.
  PairMixerState m = fx.setUp(5, 100, 80);
  updatePairLevels(m, 16, false);
  EXPECT_EQ(m.levelA, 1.0);
  EXPECT_EQ(m.levelB, 0.0);
  updatePairLevels(m, 16, true);
  EXPECT_EQ(m.levelA, 0.0);
  EXPECT_EQ(m.levelB, 0.8);
}

namespace {

struct VoiceCase {
  const char* name;
  int16_t sample;
  double rate, startPosition;
  int length;
  bool active;
  int startStep, step;
  int drive;
  double level, gainL, gainR;
  int expectL, expectR;
  double expectPosition;
};

// readLength equals length and the fade is open, so no gate fade changes the result.
ChannelVoice makeVoice(const std::vector<int16_t>& audio, const VoiceCase& c) {
  ChannelVoice v;
  v.data = audio.data();
  v.length = v.readLength = c.length;
  v.active = c.active;
  v.startStep = c.startStep;
  v.position = c.startPosition;
  v.rate = c.rate;
  v.fade = kFadeOpen;
  v.drive = c.drive;
  v.gainL = c.gainL;
  v.gainR = c.gainR;
  return v;
}

}  // namespace

TEST(PairMixer, VoiceFrames) {
  // Worked values: 5 x 0.5 = 2.5 rounds to 2; 1001 x 0.5 = 500.5 rounds to 500, and 1001 x 0.25 =
  // 250.25 to 250; 1600 through curve 5 gives 2822, and x 0.5 gives 1411. Position 99.6 rounds to
  // index 100, which is at the length, so the frame is silent while the position still moves on to
  // 100.6.
  const VoiceCase cases[] = {
      {"plain", 1000, 1.0, 0.0, 100, true, 0, 0, 0, 1.0, 1.0, 1.0, 1000, 1000, 1.0},
      {"level rounds half to even", 5, 1.0, 0.0, 100, true, 0, 0, 0, 0.5, 1.0, 1.0, 2, 2, 1.0},
      {"gains round each side", 1001, 1.0, 0.0, 100, true, 0, 0, 0, 1.0, 0.5, 0.25, 500, 250, 1.0},
      {"drive before level", 1600, 1.0, 0.0, 100, true, 0, 0, 5, 0.5, 1.0, 1.0, 1411, 1411, 1.0},
      {"index rounds", 1000, 0.5, 98.0, 100, true, 0, 0, 0, 1.0, 1.0, 1.0, 1000, 1000, 98.5},
      {"past the end: silent, keeps time", 1000, 1.0, 99.6, 100, true, 0, 0, 0, 1.0, 1.0, 1.0, 0, 0, 100.6},
      {"negative position held at 0", 1000, -5.0, 2.0, 100, true, 0, 0, 0, 1.0, 1.0, 1.0, 1000, 1000, 0.0},
      {"inactive: nothing moves", 1000, 1.0, 3.0, 100, false, 0, 0, 0, 1.0, 1.0, 1.0, 0, 0, 3.0},
      {"before its start step", 1000, 1.0, 3.0, 100, true, 8, 7, 0, 1.0, 1.0, 1.0, 0, 0, 3.0},
      {"at its start step", 1000, 1.0, 3.0, 100, true, 8, 8, 0, 1.0, 1.0, 1.0, 1000, 1000, 4.0},
  };
  const OverdriveCurves& curves = OverdriveTable();
  for (const VoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int16_t> audio(128, c.sample);
    ChannelVoice v = makeVoice(audio, c);
    // Each call reads one frame at the current position and then adds rate to it, unless the voice
    // is inactive or before its start step.
    const PairOutput o = renderVoice(v, c.level, c.step, curves);
    EXPECT_EQ(o.left, c.expectL);
    EXPECT_EQ(o.right, c.expectR);
    EXPECT_EQ(v.position, c.expectPosition);
  }
}

TEST(PairMixer, GateFadeAndFilterStage) {
  const std::vector<int16_t> audio(4096, 1000);
  const OverdriveCurves& curves = OverdriveTable();
  ChannelVoice a;
  a.data = audio.data();
  a.length = a.readLength = 4096;
  a.active = true;
  a.rate = 1.0;
  a.gainL = a.gainR = 1.0;
  a.fade = kFadeStart;
  // B is a copy of A that is switched off, so only A sounds.
  ChannelVoice b = a;
  b.active = false;
  PairMixerState m;
  m.levelA = 1.0;
  // A closed gate fades linearly over 49 frames: 48 x 20, 47 x 20, ... 0, then silence.
  for (int f = 0; f < 49; ++f) EXPECT_EQ(renderPair(a, b, m, 0, false, curves).left, (48 - f) * 20) << f;
  EXPECT_EQ(a.fade, kFadeSilent);
  EXPECT_EQ(renderPair(a, b, m, 0, false, curves).left, 0);
  a.fade = kFadeOpen;
  EXPECT_EQ(renderPair(a, b, m, 0, false, curves).left, 1000);

  // The filter follows level and fade; its state is untouched while the channel reads nothing.
  a.bypass = false;
  // Turning off bypass sends A through its filter, which starts at cutoff 127 and resonance 0 and
  // answers 919 to the first 1000; the silent frame feeds it nothing, so the next open frame gives
  // its second value, 1076.
  EXPECT_EQ(renderPair(a, b, m, 0, false, curves).left, 919);
  a.fade = kFadeSilent;
  EXPECT_EQ(renderPair(a, b, m, 0, false, curves).left, 0);
  a.fade = kFadeOpen;
  EXPECT_EQ(renderPair(a, b, m, 0, false, curves).left, 1076);

  // Both channels add up.
  b = a;
  b.filter.initialise();
  b.bypass = true;
  m.levelB = 0.5;
  const PairOutput both = renderPair(a, b, m, 0, false, curves);
  EXPECT_EQ(both.left, 1023 + 500);
}

}  // namespace vortel
