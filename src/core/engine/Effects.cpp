/*
 * Derives position-effect tables from a sample length: each variator slice start is the slice
 * length (round(length / 16)) times that slice's order, and each scratch position is round(target
 * percent of length), filled only for steps whose target is not negative.
 */
#include "core/engine/Effects.h"

#include <algorithm>
#include <cmath>

#include "core/base/Numbers.h"

namespace vortel {

int32_t variatorSliceLength(int32_t sampleLength) {
  return int32_t(roundHalfEven(double(sampleLength) / 16.0));
}

void computeSliceStarts(TVariatorSettings& v, int32_t sampleLength) {
  const int32_t sliceLength = variatorSliceLength(sampleLength);
  for (int i = 0; i < kSlices; ++i) {
    const double start = variatorSliceStart(sliceLength, v.order[i]);
    // The product is a double and can leave the int32 range, so it saturates: length 100000 gives
    // slices of 6250, and order 400000 gives 2.5e9, stored as 2147483647.
    v.sliceStarts[i] = int32_t(std::clamp(start, -2147483648.0, 2147483647.0));
  }
}

double scratchTargetPosition(int32_t targetPercent, int32_t sampleLength) {
  return double(roundHalfEven(double(targetPercent) / 100.0 * double(sampleLength)));
}

void computeScratchPositions(TScratchSettings& s, int32_t sampleLength) {
  for (int i = 0; i < 33; ++i)
    if (s.target[i] >= 0) s.position[i] = scratchTargetPosition(s.target[i], sampleLength);
}

}  // namespace vortel
