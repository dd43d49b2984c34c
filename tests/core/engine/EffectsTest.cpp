// Building blocks of the sound path: semitone factors, timing, drive curves, low-pass filter,
// delay line, variator slices and scratch targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/engine/Delay.h"
#include "core/engine/Effects.h"
#include "core/engine/LowPassFilter.h"
#include "core/engine/Overdrive.h"
#include "core/engine/SemitoneTable.h"
#include "core/engine/Timing.h"

namespace vortel {

TEST(SemitoneTable, StoredOctaveThenDoubling) {
  EXPECT_EQ(SemitoneTable[0], 0.125);
  EXPECT_EQ(SemitoneTable[11], 0.23596849849556006);
  EXPECT_EQ(SemitoneTable[24], 0.5);
  EXPECT_EQ(SemitoneTable[36], 1.0);
  EXPECT_EQ(SemitoneTable[48], 2.0);
  EXPECT_EQ(SemitoneTable[47], 8.0 * SemitoneTable[11]);
  EXPECT_EQ(SemitoneTable[127], 1024.0 * SemitoneTable[7]);  // extended by the same rule
  for (int n = 0; n < kSemitones; ++n)
    EXPECT_NEAR(SemitoneTable[n], 0.125 * std::exp2(n / 12.0), 4e-7 * std::exp2(n / 12 + 0.0)) << n;
}

TEST(Timing, FramesPerStepTickAndMeasure) {
  struct Case {
    int tempo, step, sixteenth, pattern, tick, tail;
  } cases[] = {
      {120, 2756, 5512, 88192, 689, 29397},
      {303, 1092, 2184, 34944, 273, 11648},   // 1091.58 rounds to 1092
      {30, 11024, 22048, 352768, 2756, 117589},  // 11025 made even
      {119, 2778, 5556, 88896, 694, 29632},   // 2779 made even; 694.5 rounds to even
      {1000, 1092, 2184, 34944, 273, 11648},  // damaged tempi are clamped, never divided by
      {0, 11024, 22048, 352768, 2756, 117589},
  };
  for (const Case& c : cases) {
    const SequencerTiming t = timingForTempo(c.tempo);
    EXPECT_EQ(t.samplesPerStep, c.step) << c.tempo;
    EXPECT_EQ(t.samplesPerSixteenth, c.sixteenth) << c.tempo;
    EXPECT_EQ(t.samplesPerPattern, c.pattern) << c.tempo;
    EXPECT_EQ(t.samplesPerTick, c.tick) << c.tempo;
    EXPECT_EQ(t.tailLength, c.tail) << c.tempo;
  }
}

TEST(Overdrive, CurvesAndSamples) {
  const OverdriveCurves& t = OverdriveTable();
  for (int d = 0; d < kDriveCurves; ++d) EXPECT_EQ(t[d][0], 0) << d;
  EXPECT_EQ(t[0][100], 1600);  // curve 0: identity in steps of 16
  EXPECT_EQ(t[1][1], 17);      // round(16^(1 + 4/260)) = round(16.70)
  EXPECT_EQ(t[2][6], 110);     // round(96^(1 + 8/260))
  EXPECT_EQ(t[5][100], 2822);  // round(1600^(1 + 20/260))
  EXPECT_EQ(t[63][100], 32000);
  // Every entry against the formula (the table stops computing a curve at its ceiling).
  int wrong = 0;
  for (int d = 0; d < kDriveCurves; ++d)
    for (int j = 1; j < kDriveEntries; ++j)
      wrong += t[d][j] != std::min(32000L, std::lrint(std::pow(16.0 * j, 1.0 + 4.0 * d / 260.0)));
  EXPECT_EQ(wrong, 0);

  struct Case {
    int s, d, expected;
  } cases[] = {
      {-32768, 10, -32000},  // entry 2048 of curve 10, negated
      {15, 0, 0},   {15, 63, 0},   {-15, 40, 0},
      {0, 5, 0},    {100, 0, 96},  {-100, 0, -96},
      {1600, 5, 2822}, {-1600, 5, -2822},
      {1600, 200, 32000},  // damaged amount: clamped to curve 63
      {1600, -3, 1600},    // below 0: curve 0
      {40000, 0, 32000},   // beyond 16 bits: saturated first, never read past the table
  };
  for (const Case& c : cases) EXPECT_EQ(OverdriveSample(c.s, c.d), c.expected) << c.s << " " << c.d;
}

TEST(LowPassFilter, FormulasRoundingAndClamps) {
  TLowPassFilter f;  // initialised: cutoff 127, resonance 0
  EXPECT_DOUBLE_EQ(f.f, 139.0 / 145.0);
  EXPECT_DOUBLE_EQ(f.q, 15.0 / 178.0);
  int out[4];
  const int in[4] = {1000, 1000, 1000, 0};
  for (int i = 0; i < 4; ++i) out[i] = f.process(in[i]);
  EXPECT_EQ(out[0], 919);
  EXPECT_EQ(out[1], 1076);
  EXPECT_EQ(out[2], 1023);
  EXPECT_EQ(out[3], 81);

  TLowPassFilter g;
  g.set(40, 100);
  const int expected[6] = {1286, 3446, 6036, 8643, 10931, 12671};
  for (int e : expected) EXPECT_EQ(g.process(10000), e);

  // Bytes beyond 127 (from damaged songs) act as 127, so the filter stays stable.
  TLowPassFilter wild, tame;
  wild.set(255, 255);
  tame.set(127, 127);
  EXPECT_EQ(wild.f, tame.f);
  EXPECT_EQ(wild.feedback, tame.feedback);
  int last = 0;
  for (int i = 0; i < 4000; ++i) last = wild.process(i < 2000 ? (i % 2 ? 32767 : -32768) : 0);
  EXPECT_EQ(last, 0);  // rings out instead of blowing up

  // Saturation of the rounded output.
  TLowPassFilter loud;
  int peak = 0;
  loud.set(127, 127);
  for (int i = 0; i < 50; ++i) peak = std::max(peak, loud.process(32767));
  EXPECT_EQ(peak, 32767);
}

TEST(Delay, Lengths) {
  struct Case {
    int tempo, steps, length;
  } cases[] = {
      {120, 4, 22050},  // round(661500 / 120 x 4)
      {120, 3, 16538},  // 16537.5 rounds to even
      {30, 16, 65535},  // 352800 cut to 65535
      {120, 0, 256},    {303, 1, 2183},
      {0, 2, 65535},    // damaged tempo never divides by zero
  };
  for (const Case& c : cases) EXPECT_EQ(TDelay::lengthFor(c.tempo, c.steps), c.length) << c.tempo << " " << c.steps;
}

TEST(Delay, FeedbackRepeatsAndClear) {
  TDelay d;
  d.Setup(120, 0, 0.0);  // 256 frames
  std::vector<int32_t> out;
  for (int i = 0; i < 1024; ++i) out.push_back(d.Process(i == 0 ? 1000 : 0));
  for (int i = 0; i < 1024; ++i) EXPECT_EQ(out[size_t(i)], i == 256 ? 1000 : 0) << i;  // exactly once

  d.Setup(120, 0, 0.5);
  out.clear();
  for (int i = 0; i < 1024; ++i) out.push_back(d.Process(i == 0 ? 1001 : 0));
  EXPECT_EQ(out[256], 1001);
  EXPECT_EQ(out[512], 500);  // round(500.5) to even
  EXPECT_EQ(out[768], 250);

  // Cells hold unsaturated sums.
  d.Setup(120, 0, 0.0);
  for (int i = 0; i < 256; ++i) d.Process(100000);
  EXPECT_EQ(d.Process(0), 100000);

  d.Clear();
  for (int i = 0; i < 300; ++i) EXPECT_EQ(d.Process(0), 0);
}

TEST(Delay, ShorteningKeepsTheIndexAndWrapsAt16Bits) {
  TDelay d;
  d.Setup(120, 1, 0.0);  // 5512 frames
  for (int i = 0; i < 1000; ++i) d.Process(i == 5 ? 555 : 0);
  ASSERT_EQ(d.index(), 1000);
  // 256 frames now: the index runs on from 1000 to 65535, wraps to 0 and then cycles 0..255,
  // so what stands at 1000 is never read again.
  d.Setup(120, 0, 0.0);
  EXPECT_EQ(d.index(), 1000);
  d.Process(777);
  std::vector<int> hits;
  for (int i = 0; i < 70000; ++i)
    if (d.Process(0) != 0) hits.push_back(i);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], (65536 - 1001) + 5);
}

// The mixer skips a silent line fed nothing: silent() must hold only while every cell the line
// can still read is 0, and Skip must move the index exactly as Process(0) does.
TEST(Delay, SilenceAndSkipMatchProcess) {
  TDelay d;
  EXPECT_TRUE(d.silent());
  d.Setup(120, 1, 0.5);  // 5512 frames
  // Runs of 100 frames, the way the mixer feeds the line; a plain Process counts as a sound.
  auto run = [&d](int first) {
    int32_t stored = 0;
    for (int j = 0; j < 100; ++j) d.ProcessInRun(j == 0 ? first : 0, stored);
    d.EndRun(100, stored);
  };
  run(300);
  EXPECT_FALSE(d.silent());
  int frames = 100;
  while (!d.silent() && frames < 200000) {
    run(0);
    frames += 100;
  }
  EXPECT_GE(frames, 65536);  // the echoes decay to 0, then a full turn of zeros
  EXPECT_LT(frames, 200000);
  d.Process(0);
  EXPECT_FALSE(d.silent());

  // A value left beyond a short length: lengthening makes it readable, so the line is not silent.
  d.Clear();
  EXPECT_TRUE(d.silent());
  d.Setup(120, 1, 0.0);
  for (int i = 0; i < 30; ++i) run(i == 20 ? 9 : 0);
  d.Setup(120, 0, 0.0);  // 256 frames
  EXPECT_FALSE(d.silent());
  for (int i = 0; i < 700; ++i) run(0);
  EXPECT_TRUE(d.silent());
  d.Setup(120, 1, 0.0);
  EXPECT_FALSE(d.silent());
  // Most of a turn at the longest length, then a shorter one: the cells it reaches may not all
  // have been rewritten yet.
  d.Setup(1, 100, 0.0);  // 65535 frames
  run(5);
  for (int i = 0; i < 650; ++i) run(0);
  d.Setup(120, 1, 0.0);
  for (int i = 0; i < 6; ++i) run(0);
  EXPECT_FALSE(d.silent());

  // Skip against Process(0) from indexes below, at and above the length.
  struct Case {
    int sixteenths, before, shortenTo, frames;
  } cases[] = {{1, 10, -1, 5000},  {1, 10, -1, 200000}, {1, 3000, 0, 10},
               {1, 3000, 0, 62536}, {1, 3000, 0, 62537}, {1, 3000, 0, 100000},
               {0, 255, -1, 1},     {1, 5511, -1, 1},    {2, 256, 0, 70000}};
  for (const Case& c : cases) {
    TDelay a, b;
    for (TDelay* x : {&a, &b}) {
      x->Setup(120, c.sixteenths, 0.0);
      for (int i = 0; i < c.before; ++i) x->Process(0);
      if (c.shortenTo >= 0) x->Setup(120, c.shortenTo, 0.0);
    }
    for (int i = 0; i < c.frames; ++i) a.Process(0);
    b.Skip(c.frames);
    EXPECT_EQ(a.index(), b.index()) << c.sixteenths << " " << c.before << " " << c.frames;
  }
}

TEST(Variator, SliceStartsUseTheFullLength) {
  EXPECT_EQ(variatorSliceLength(44100), 2756);  // 2756.25
  EXPECT_EQ(variatorSliceLength(40), 2);        // 2.5 rounds to even
  EXPECT_EQ(variatorSliceLength(2000000), 125000);  // no 16-bit wrap
  TVariatorSettings v{};
  for (int i = 0; i < 16; ++i) v.order[i] = 15 - i;
  computeSliceStarts(v, 2000000);
  EXPECT_EQ(v.sliceStarts[0], 1875000);
  EXPECT_EQ(v.sliceStarts[15], 0);
}

TEST(Scratch, TargetPositions) {
  EXPECT_EQ(scratchTargetPosition(50, 44101), 22050.0);  // 22050.5 to even
  EXPECT_EQ(scratchTargetPosition(100, 1000), 1000.0);
  EXPECT_EQ(scratchTargetPosition(0, 1000), 0.0);
  TScratchSettings s{};
  for (int i = 0; i < 33; ++i) {
    s.target[i] = i == 3 ? 25 : -1;
    s.position[i] = -7.0;
  }
  computeScratchPositions(s, 4000);
  EXPECT_EQ(s.position[3], 1000.0);
  EXPECT_EQ(s.position[4], -7.0);  // steps without a target are left alone
}

}  // namespace vortel
