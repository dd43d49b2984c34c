#pragma once
// Values both pattern generators share: the tempo range, step-length rounding and the fade.
#include <algorithm>
#include <cstdint>

#include "core/base/Numbers.h"

namespace vortel {

constexpr int32_t kGeneratorMinTempo = 30;
constexpr int32_t kGeneratorMaxTempo = 303;
/// 44100 frames per second x 60 seconds.
constexpr double kFramesPerMinute = 2646000.0;

/// The tempo a generator plays: a stored tempo outside 30..303 (a damaged song) is held to it.
constexpr int32_t generatorTempo(int32_t tempo) {
  return std::clamp(tempo, kGeneratorMinTempo, kGeneratorMaxTempo);
}

/// The swing a generator plays: the editors keep it in 0..50; a damaged value is held there too,
/// so that every step has a positive length and the steps always add up to one bar.
constexpr int32_t generatorShuffle(int32_t shuffle) { return std::clamp(shuffle, 0, 50); }

/// Largest delay feedback of each editor: its slider sets n / 60 for n up to 59 (DRoX) or 57
/// (SWooN). A stored value outside 0..that (a damaged block) plays as the nearest end.
constexpr double kMaxDroxFeedback = 59.0 / 60.0;
constexpr double kMaxSwoonFeedback = 57.0 / 60.0;

/// round(x), made even by taking one off an odd result.
inline int32_t evenRound(double x) {
  const int32_t r = int32_t(roundHalfEven(x));
  return (r & 1) != 0 ? r - 1 : r;
}

/// The fade step both engines apply: round(v / 64 x (64 - k)).
inline int32_t fadeValue(int32_t v, int32_t k) {
  return int32_t(roundHalfEven(double(v) / 64.0 * double(64 - k)));
}

}  // namespace vortel
