#pragma once
// Position effects of a channel: variator slices for loop sounds, scratch targets for stream
// sounds. Both are derived from the sample length; the engine works them out at each step
// from the live pattern record, and the editors store them into the block they edit.
#include <cstdint>

#include "core/song/Records.h"

namespace vortel {

constexpr int kSlices = 16;

/// round(sample length / 16), the full value (no 16-bit wrap).
int32_t variatorSliceLength(int32_t sampleLength);

/// Frame offset where slice `order` starts: slice length x order, exact for any order value.
inline double variatorSliceStart(int32_t sliceLength, int32_t order) {
  return double(sliceLength) * double(order);
}

/// Fills v.sliceStarts for a sample of `sampleLength` frames (saturated to the int32 field).
/// Thread: any. Allocates: no.
void computeSliceStarts(TVariatorSettings& v, int32_t sampleLength);

/// Target position in frames of a scratch target t (percent, >= 0): round(t / 100 x length).
double scratchTargetPosition(int32_t targetPercent, int32_t sampleLength);

/// Fills s.position for every step whose target is 0 or more; other entries are left alone.
/// Thread: any. Allocates: no.
void computeScratchPositions(TScratchSettings& s, int32_t sampleLength);

}  // namespace vortel
