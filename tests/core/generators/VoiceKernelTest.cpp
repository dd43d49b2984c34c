// The AVX2 kernels against the scalar code, frame for frame: voices that end inside a group of
// four or leave the sample, and the output stage through the delay line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "core/base/Numbers.h"
#include "core/engine/Delay.h"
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
    const int done = voicekernel::steadyKernel()(&vector, 1, got.data(), c.frames);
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

// Several voices side by side stop together at the first group any of them cannot do; each then
// goes on alone from there, and the sums are the scalar ones.
TEST(VoiceKernel, VoicesSideBySideMatchTheScalarMixer) {
  if (voicekernel::steadyKernel() == nullptr) GTEST_SKIP() << "no AVX2 on this processor";
  std::vector<int16_t> sample(3000);
  for (size_t i = 0; i < sample.size(); ++i) sample[i] = int16_t(uint16_t(i * 2654435761u >> 7));
  const int32_t end = int32_t(sample.size()) - 2;
  struct Voice {
    double position, increment, gain;
    int drive;
  };
  const Voice voices[] = {{0.0, 1.0, 0.8, 0}, {0.5, 0.5, 1.3, 40}, {double(end) - 200.3, 0.9, 1.0, 0}, {3.25, 0.73, -1.5, 5}};
  for (int count = 2; count <= voicekernel::kMaxSteadyVoices; ++count) {
    SCOPED_TRACE(count);
    const int frames = 400;
    std::vector<int32_t> expected(frames, 0), got(frames, 0);
    SteadyVoice group[voicekernel::kMaxSteadyVoices];
    for (int i = 0; i < count; ++i) {
      const Voice& v = voices[i];
      const int16_t* curve = v.drive > 0 ? OverdriveSignedCurve(v.drive) : nullptr;
      SteadyVoice scalar{sample.data(), curve, end, v.position, v.increment, v.gain};
      scalarFrames(scalar, v.drive, expected.data(), 0, frames);
      group[i] = scalar;
      group[i].position = v.position;
    }
    const int done = voicekernel::steadyKernel()(group, count, got.data(), frames);
    EXPECT_EQ(done, count >= 3 ? 220 : 400) << "the third voice ends after 222 frames";
    for (int i = 0; i < count; ++i) scalarFrames(group[i], voices[i].drive, got.data(), done, frames);
    EXPECT_EQ(got, expected);
  }
}

// The output stage through the delay: the kernel over the line's stretches against Process
// frame by frame, with lines that wrap, an index left above a shortened length, and sums so
// large that a conversion leaves 32 bits.
TEST(VoiceKernel, OutputMatchesTheScalarLoop) {
  if (voicekernel::outputKernel() == nullptr) GTEST_SKIP() << "no AVX2 on this processor";
  struct Case {
    const char* name;
    int firstSteps, steps;  // line length before and during the run (sixteenths at tempo 120)
    double send, feedback;
    int32_t scale;
  };
  const Case cases[] = {
      {"short line, many wraps", 0, 0, 0.45, 0.55, 30000},
      {"shortened under its index", 8, 1, 0.3, 0.9, 30000},
      {"sums beyond 32 bits", 1, 1, 0.98, 59.0 / 60.0, 2000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto scalar = std::make_unique<TDelay>();
    scalar->Setup(120, c.firstSteps, c.feedback);
    for (int f = 0; f < 40000; ++f) scalar->Process(int32_t(f % 977) * 31);
    scalar->Setup(120, c.steps, c.feedback);
    auto vector = std::make_unique<TDelay>(*scalar);
    std::vector<int32_t> mix(3000);
    for (size_t k = 0; k < mix.size(); ++k)
      mix[k] = int32_t(uint32_t(k * 2654435761u) % uint32_t(c.scale)) - c.scale / 2;
    std::vector<int16_t> expected(mix.size()), got(mix.size());
    for (size_t k = 0; k < mix.size(); ++k) {
      int64_t sum = mix[k];
      sum += scalar->Process(int32_t(roundHalfEven(double(sum) * c.send)));
      expected[k] = ClipSample(long(sum / 3));
    }
    for (int done = 0; done < int(mix.size()); done += 509) {
      const int n = std::min(509, int(mix.size()) - done);
      vector->ProcessStretches(n, [&](int32_t* cells, int k, int m) {
        voicekernel::outputKernel()(mix.data() + done + k, cells, m, c.send, c.feedback,
                                    got.data() + done + k);
      });
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(vector->index(), scalar->index());
    for (int f = 0; f < 70000; ++f) ASSERT_EQ(vector->Process(0), scalar->Process(0)) << f;
  }
}

}  // namespace
}  // namespace vortel
