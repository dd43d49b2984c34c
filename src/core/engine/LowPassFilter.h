#pragma once
// Two-pole resonant low-pass filter, one per channel.
#include <cstdint>

#include "core/engine/EngineMath.h"

namespace vortel {

class TLowPassFilter {
 public:
  TLowPassFilter() { initialise(); }

  /// Coefficients from the filter curve's bytes. Both are held to 0..127 (the range the
  /// program's own curves use): a cutoff above 134 makes k negative and resonances above 141
  /// make the filter unstable, so damaged curves must not reach the formulas.
  /// Thread: whoever owns the filter. Allocates: no.
  void set(int cutoff, int resonance) {
    cutoff = cutoff < 0 ? 0 : cutoff > 127 ? 127 : cutoff;
    resonance = resonance < 0 ? 0 : resonance > 127 ? 127 : resonance;
    f = double(cutoff + 12) / 145.0;
    q = double(resonance + 15) / 178.0;
    k = 1.01 - f;
    feedback = (1.0 / k + 1.0) * q;
  }

  /// One sample through the filter: round(b1) saturated to 16 bits.
  int32_t process(int32_t x) {
    b0 = k * b0 + f * (double(x) + feedback * (b0 - b1));
    b1 = k * b1 + f * b0;
    return roundClip16(b1);
  }

  /// State cleared, coefficients for cutoff 127 and resonance 0.
  void initialise() {
    b0 = b1 = 0.0;
    set(127, 0);
  }

  double f = 0, k = 0, feedback = 0, q = 0;
  double b0 = 0, b1 = 0;
};

}  // namespace vortel
