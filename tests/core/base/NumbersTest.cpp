/*
 * Tests the number helpers: roundHalfEven sends exact .5 ties to the even neighbour, ClipSample
 * clamps to the 16-bit range, and NormalizeSamples scales a buffer so its largest magnitude
 * becomes 32767 while silence is left unchanged.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/base/Numbers.h"

namespace vortel {

TEST(Numbers, RoundHalfEvenAndClip) {
  struct Case {
    double x;
    long want;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {-3.5, -4}};
  for (const Case& c : cases) EXPECT_EQ(roundHalfEven(c.x), c.want) << c.x;
  EXPECT_EQ(ClipSample(40000), 32767);
  EXPECT_EQ(ClipSample(-40000), -32768);
  EXPECT_EQ(ClipSample(32767), 32767);
  EXPECT_EQ(ClipSample(-32768), -32768);
}

TEST(Numbers, NormalizeSamplesScalesToFullScaleWithHalfEvenRounding) {
  std::vector<int16_t> a{16384, -8192, 1, 0};
  NormalizeSamples(a.data(), a.size());
  // -8192 * 32767 / 16384 = -16383.5 -> -16384 (half to even); 1 -> 1.99994 -> 2.
  EXPECT_EQ(a, (std::vector<int16_t>{32767, -16384, 2, 0}));

  std::vector<int16_t> neg{-32768, 100};
  NormalizeSamples(neg.data(), neg.size());
  // A peak of -32768 is scaled by 32767/32768, so it becomes -32767.
  EXPECT_EQ(neg[0], -32767);
  EXPECT_EQ(neg[1], 100);  // 100 * 32767 / 32768 = 99.997

  std::vector<int16_t> silent(5, 0);
  NormalizeSamples(silent.data(), silent.size());
  EXPECT_EQ(silent, std::vector<int16_t>(5, 0));
}

}  // namespace vortel
