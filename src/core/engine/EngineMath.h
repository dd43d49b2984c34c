#pragma once
// Small numeric helpers of the sound path. "round" is half to even (roundHalfEven).
#include <cmath>
#include <cstdint>

#include "core/base/Numbers.h"

namespace vortel {

/// round(x) saturated to -32768..32767. The saturation is applied before rounding, which
/// gives the same result for every finite x and keeps huge values and +inf on the right side;
/// NaN gives -32768.
inline int32_t roundClip16(double x) {
  x = x > -32768.0 ? x : -32768.0;
  x = x < 32767.0 ? x : 32767.0;
  return int32_t(roundHalfEven(x));
}

/// Largest magnitude of any factor that multiplies a sample (levels, gains, sends). Every value
/// the program itself makes lies in 0..1; damaged song files are held to this bound so that the
/// integer sums of the frame path cannot overflow.
constexpr double kFactorLimit = 4.0;

/// x held to -kFactorLimit..kFactorLimit; NaN becomes 0.
inline double clampFactor(double x) {
  if (std::isnan(x)) return 0.0;
  return x < -kFactorLimit ? -kFactorLimit : x > kFactorLimit ? kFactorLimit : x;
}

/// Frames of a sound read per output frame at playback-rate factor `pitch`: pitch x sample rate
/// / 44100, or 0 when that is not a positive finite number. Only a damaged song or sample gives
/// 0 here (a pitch that is NaN, infinite, zero or negative, or a slot rate of 0): the read
/// position would stand at the first frame or lean against it for ever, so the channel plays
/// silence instead.
inline double pitchedRate(double pitch, int sampleRate) {
  const double rate = pitch * double(sampleRate) / 44100.0;
  return rate > 0.0 && std::isfinite(rate) ? rate : 0.0;
}

}  // namespace vortel
