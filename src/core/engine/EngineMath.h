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

}  // namespace vortel
