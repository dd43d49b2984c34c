// The AVX2 steady-voice kernel against the scalar mixer's formula, frame for frame, including
// voices that end inside a group of four and positions that leave the sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/base/Numbers.h"
#include "core/engine/Overdrive.h"
#include "core/generators/VoiceKernel.h"

namespace vortel {
namespace {

using voicekernel::SteadyVoice;

/// The scalar mixer: frames while the rounded position is inside [0, endIndex).
void scalarFrames(SteadyVoice& v, int drive, int32_t* mix, int from, int n) {
  for (int k = from; k < n; ++k) {
    const long i = roundHalfEven(v.position);
    if (static_cast<unsigned long>(i) >= static_cast<unsigned long>(v.endIndex)) return;
    v.position += v.increment;
    int32_t s = v.source[i];
    if (drive > 0) s = overdriveWith(OverdriveTable()[size_t(drive)], s);
    mix[k] += int32_t(double(s) * v.gain);
  }
}

TEST(VoiceKernel, MatchesTheScalarMixerFrameForFrame) {
  if (voicekernel::steadyKernel() == nullptr) GTEST_SKIP() << "no AVX2 on this processor";
  // Full-scale sample values, both extremes included, so every drive entry can be reached.
  std::vector<int16_t> sample(5000);
  for (size_t i = 0; i < sample.size(); ++i) sample[i] = int16_t(uint16_t(i * 40503u + (i >> 3)));
  sample[7] = -32768;
  sample[8] = 32767;
  const int32_t end = int32_t(sample.size()) - 2;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double position, increment, gain;
    int drive, frames;
  };
  const Case cases[] = {
      {"plain", 0.0, 1.0, 0.8, 0, 512},
      {"halves round to even", 0.5, 0.5, 1.3, 0, 512},
      {"drive", 2.0, 1.37, 2.0, 63, 512},
      {"light drive, negative gain", 3.25, 0.73, -1.5, 5, 509},
      {"ends inside a group", double(end) - 10.2, 0.9, 1.0, 30, 100},
      {"runs backwards out of the sample", 6.0, -1.0, 1.0, 0, 64},
      {"far past the end", 3e9, 1.0, 1.0, 0, 64},
      {"no position", nan, 1.0, 1.0, 0, 64},
      {"no increment", 10.0, nan, 1.0, 0, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int16_t* curve = c.drive > 0 ? OverdriveSignedCurve(c.drive) : nullptr;
    std::vector<int32_t> expected(size_t(c.frames), 17), got(size_t(c.frames), 17);
    SteadyVoice scalar{sample.data(), curve, end, c.position, c.increment, c.gain};
    scalarFrames(scalar, c.drive, expected.data(), 0, c.frames);
    SteadyVoice vector{sample.data(), curve, end, c.position, c.increment, c.gain};
    const int done = voicekernel::steadyKernel()(vector, got.data(), c.frames);
    EXPECT_EQ(done % 4, 0);
    if (std::isfinite(c.position) && c.increment > 0.0 && c.position < end) {
      EXPECT_GT(done, 0);
    }
    scalarFrames(vector, c.drive, got.data(), done, c.frames);
    EXPECT_EQ(got, expected);
    if (!std::isnan(scalar.position)) {
      EXPECT_EQ(vector.position, scalar.position);
    }
  }
}

}  // namespace
}  // namespace vortel
