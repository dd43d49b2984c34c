// The arithmetic the built-in sounds are made with, against the maths library, and the pattern
// notation the bank and demo songs are written in.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "sound/Dsp.h"
#include "sound/Patterns.h"

namespace vortel::sound {
namespace {

TEST(Dsp, SineAndExponentialMatchTheMathsLibrary) {
  double worstSin = 0, worstExp = 0;
  for (int i = -20000; i <= 20000; ++i) {
    // 20000 × 0.000731 reaches about ±14.6 turns in each direction.
    const double t = double(i) * 0.000731;  // several turns both ways, off the grid
    worstSin = std::max(worstSin, std::fabs(sinTurns(t) - std::sin(2.0 * kPi * t)));
    const double x = double(i) * 0.0017;  // -34 .. 34
    // The error is taken as a ratio because exp(34) is near 5.8e14, where an absolute error would
    // tell nothing.
    worstExp = std::max(worstExp, std::fabs(expDet(x) / std::exp(x) - 1.0));
  }
  EXPECT_LT(worstSin, 1e-12);
  EXPECT_LT(worstExp, 1e-14);
  EXPECT_NEAR(tanhDet(0.7), std::tanh(0.7), 1e-15);
  EXPECT_EQ(tanhDet(50.0), 1.0);
  EXPECT_NEAR(semitoneRatio(12.0), 2.0, 1e-14);
}

TEST(Dsp, DecayFactorFallsBySixtyDecibelsInItsTime) {
  double v = 1.0;
  const double f = decayFactor(0.5);
  // A factor of 0.001 is -60 dB, since 20·log10(0.001) = -60.
  for (int i = 0; i < framesOf(0.5); ++i) v *= f;
  EXPECT_NEAR(v, 0.001, 1e-6);
}

TEST(Dsp, NoiseRepeatsForASeedAndStaysInRange) {
  Noise a(7), b(7), c(8);
  bool differs = false;
  double sum = 0;
  for (int i = 0; i < 100000; ++i) {
    const double x = a.next();
    ASSERT_EQ(x, b.next());
    ASSERT_GE(x, -1.0);
    ASSERT_LT(x, 1.0);
    // Seed 8 must differ from seed 7 at least once.
    differs |= x != c.next();
    sum += x;
  }
  EXPECT_TRUE(differs);
  EXPECT_LT(std::fabs(sum / 100000), 0.01);
}

TEST(Dsp, FinishingLeavesSilentEdgesAndTheRequestedPeak) {
  Buffer b(1000, 0.5);
  b[500] = -0.8;
  fadeEdges(b, 24, 100);
  EXPECT_EQ(b.front(), 0.0);
  EXPECT_EQ(b.back(), 0.0);
  // Index 24 still holds 0.5, so the fade-in ends before it.
  EXPECT_EQ(b[24], 0.5);
  const std::vector<int16_t> pcm = toPcm(b, 0.5);
  EXPECT_EQ(pcm[500], -16384);  // round(-0.8 x 0.5 x 32767 / 0.8)
  EXPECT_EQ(toPcm(Buffer(10, 0.0), 1.0), std::vector<int16_t>(10, 0));
}

TEST(Patterns, NoteNames) {
  const struct {
    const char* name;
    int note;
  } cases[] = {{"C3", 36}, {"A2", 33}, {"C#4", 49}, {"B0", 11}, {"G#3", 44}, {"C0", 0}};
  // Numbers count semitones from C0 = 0: A2 is 2 × 12 + 9 = 33 and C#4 is 4 × 12 + 1 = 49.
  for (const auto& c : cases) EXPECT_EQ(noteNumber(c.name), c.note) << c.name;
  for (const char* bad : {"H2", "C", "C#", "c3", "C10", "Cb3", ""})
    EXPECT_THROW(noteNumber(bad), std::invalid_argument) << bad;
}

TEST(Patterns, DrumRowsPlaceHitsOnSixteenthsOrThirtySeconds) {
  TDroxTrack t{};
  // Sixteen symbols (spaces ignored) fall on every second step, so the symbol at position 4 lands
  // on step 8 and the last one lands on step 30. X, x, o and g give 100, 80, 55 and 30, and a dot
  // gives -1.
  setHits(t, "X... x... o... g..X");
  EXPECT_EQ(t.Steps[0], 100);
  EXPECT_EQ(t.Steps[8], 80);
  EXPECT_EQ(t.Steps[16], 55);
  EXPECT_EQ(t.Steps[24], 30);
  EXPECT_EQ(t.Steps[30], 100);
  EXPECT_EQ(t.Steps[2], -1);
  EXPECT_EQ(t.Steps[1], -1);
  // Thirty-two symbols map one to one onto the steps.
  setHits(t, "x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.xX");
  EXPECT_EQ(t.Steps[31], 100);
  EXPECT_EQ(t.Steps[30], 80);
  EXPECT_EQ(t.Steps[29], -1);
  // These are refused: four symbols, an unknown letter among sixteen, and seventeen symbols.
  for (const char* bad : {"X...", "X..Y............", "X................"})
    EXPECT_THROW(setHits(t, bad), std::invalid_argument) << bad;
}

TEST(Patterns, NoteRowsCarryAccentsSlidesAndRests) {
  TSwoonChannel c{};
  // There are sixteen tokens. "!" sets velocity 100 (otherwise 70), "~" sets Rubber to 1, and "-"
  // is a rest stored as -1. E3 is 3 × 12 + 4 = 40.
  setNotes(c, "A2! - C3~ D3 - - - - - - - - - - - E3!~");
  EXPECT_EQ(c.Notes[0], 33);
  EXPECT_EQ(c.Velocities[0], 100);
  EXPECT_EQ(c.Rubber[0], 0);
  EXPECT_EQ(c.Notes[1], -1);
  EXPECT_EQ(c.Notes[2], 36);
  EXPECT_EQ(c.Velocities[2], 70);
  EXPECT_EQ(c.Rubber[2], 1);
  EXPECT_EQ(c.Notes[15], 40);
  EXPECT_EQ(c.Velocities[15], 100);
  EXPECT_EQ(c.Rubber[15], 1);
  // Three tokens instead of sixteen are refused.
  EXPECT_THROW(setNotes(c, "A2 - -"), std::invalid_argument);
}

}  // namespace
}  // namespace vortel::sound
