#pragma once
// Rounding and sample helpers shared by every part of the sound path.
// "round" in this program is round-half-to-even; truncation goes toward zero.
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace vortel {

/// Nearest integer, halves to even, in the default FP rounding mode.
/// lrint is inlined as one instruction with -fno-math-errno on x86-64.
/// Thread: any. Allocates: no.
inline long roundHalfEven(double x) { return std::lrint(x); }

/// A 32-bit mix value saturated to the 16-bit sample range.
constexpr int16_t ClipSample(int32_t v) {
  return v > 32767 ? int16_t(32767) : v < -32768 ? int16_t(-32768) : int16_t(v);
}
constexpr int16_t ClipSample(long v) {
  return v > 32767 ? int16_t(32767) : v < -32768 ? int16_t(-32768) : int16_t(v);
}

/// Scales a buffer so its largest absolute value becomes 32767:
/// every sample becomes round(sample * 32767 / m); an all-zero buffer is left alone.
void NormalizeSamples(int16_t* data, size_t count);

}  // namespace vortel
