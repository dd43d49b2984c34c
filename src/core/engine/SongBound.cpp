#include "core/engine/SongBound.h"

#include <algorithm>
#include <cmath>

#include "core/engine/EngineMath.h"

namespace vortel {

namespace {

constexpr double kFullCell = 2147483648.0;  // a delay cell is 32 bits
constexpr double kLongestPass = 65536.0;    // a 16-bit index: one pass over the longest line
constexpr double kSaturation = 4.0e18;      // below INT64_MAX, far beyond any WAV-file

// Without input a cell c becomes round(c x f): after k passes |c| <= f^k |c0| + 0.5 / (1 - f).
// The rounding keeps values up to 0.5 / (1 - f) for ever, so the quiet level must lie above it.
static_assert(0.5 / (1.0 - kMaxSongFeedback) < double(kTailQuietLevel));

double decayFrames(double feedback) {
  if (feedback <= 0.0) return kLongestPass;
  const double kept = 0.5 / (1.0 - feedback);
  const double passes = std::ceil(std::log(kFullCell / (kTailQuietLevel - kept)) / -std::log(feedback));
  return (passes + 1.0) * kLongestPass;
}

// The frames the slowest sound named in any pattern needs from its start to its end, at the rate
// the sequencer gives it; loops, which end with their measure, count nothing.
double longestSound(const Project& p) {
  double longest = 0.0;
  for (const auto& pat : p.song.patterns) {
    if (!pat) continue;
    for (const TChannel& c : pat->channels) {
      if (c.sampleIndex < 0 || c.sampleIndex >= kSlots) continue;
      const TSampleSlot& slot = p.slots[c.sampleIndex];
      if (!slot.inUse || isMeasureKind(slot.kind)) continue;
      const double rate = pitchedRate(c.pitch, slot.rate);
      if (rate > 0.0) longest = std::max(longest, double(std::max(0, slot.length)) / rate);
    }
  }
  return longest;
}

// The largest feedback the delay lines have now or any pattern can give them.
double largestFeedback(const Sequencer& seq) {
  double f = std::max(seq.delayLine(0).feedback(), seq.delayLine(1).feedback());
  for (const auto& pat : seq.project().song.patterns)
    if (pat) f = std::max(f, pat->delayFeedback);
  return heldFeedback(f, kMaxSongFeedback);
}

}  // namespace

int64_t SongFrameBound(const Sequencer& seq) {
  const double measure = double(seq.timing().samplesPerPattern);
  const double frames = measure * double(seq.songEnd() + 4) + 2.0 * longestSound(seq.project()) +
                        decayFrames(largestFeedback(seq));
  return int64_t(std::min(frames, kSaturation));
}

std::string SongBoundMessage(int64_t frames) {
  const int64_t seconds = frames / 44100;
  const std::string ss = std::to_string(seconds % 60);
  return "The song was still sounding after " + std::to_string(seconds / 60) + ":" +
         (ss.size() < 2 ? "0" : "") + ss +
         ", longer than its sounds and delay tails can last: the song file must be damaged.";
}

}  // namespace vortel
