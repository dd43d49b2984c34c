#pragma once
// Frame counts of steps, ticks and measures at a tempo.
#include <cstdint>

namespace vortel {

constexpr int kMinTempo = 30;
constexpr int kMaxTempo = 303;

/// Tempo held to 30..303 BPM (what the tempo box accepts); damaged song values are clamped
/// rather than divided by.
constexpr int clampTempo(int64_t bpm) {
  return bpm < kMinTempo ? kMinTempo : bpm > kMaxTempo ? kMaxTempo : int(bpm);
}

struct SequencerTiming {
  int32_t samplesPerStep = 0;       ///< round(2646000 / (4 tempo) / 2), made even
  int32_t samplesPerSixteenth = 0;  ///< 2 x samples per step
  int32_t samplesPerPattern = 0;    ///< 32 x samples per step (frames per measure)
  int32_t samplesPerTick = 0;       ///< round(samples per step / 4)
  int32_t tailLength = 0;           ///< samples per pattern / 3 (integer division)
};

/// Timing at `tempo` BPM (clamped to 30..303). Thread: any. Allocates: no.
SequencerTiming timingForTempo(int tempo);

}  // namespace vortel
