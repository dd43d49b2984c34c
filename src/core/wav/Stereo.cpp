/*
 * Turns interleaved 16-bit stereo buffers into mono. Every function reads frame i as the samples
 * at 2i and 2i+1, drops an odd last sample and returns new buffers. ApplyStereoChoice maps a
 * choice number to the named mono parts it produces.
 */
#include "core/wav/Stereo.h"

#include <utility>

namespace vortel {

const std::array<const char*, 4> kStereoChoiceTexts = {
    "Merge left and right into one channel",
    "Use only the left channel",
    "Use only the right channel",
    "Import both channels as separate samples",
};

namespace {

/// (l + r) / 2 rounded half to even, in integers: floor of the sum halved, plus one when the
/// sum is odd (a half) and the floor is odd.
inline int16_t mergePair(int16_t l, int16_t r) {
  // Worked examples: 1 and 2 sum to 3 with floor 1, which is odd, so 2. -1 and -2 sum to -3 with
  // floor -2, which is even, so -2. 2 and 3 sum to 5 with floor 2, so 2. Summing in int avoids
  // 16-bit overflow, and the halved result always fits int16_t.
  const int sum = int(l) + int(r);
  const int floorHalf = sum >> 1;  // arithmetic shift: floor for negative sums too
  return int16_t(floorHalf + (sum & floorHalf & 1));
}

std::vector<int16_t> channelOf(const std::vector<int16_t>& stereo, size_t which) {
  const size_t frames = stereo.size() / 2;
  std::vector<int16_t> mono(frames);
  // `which` is 0 for left and 1 for right; 5 samples make 2 frames, and the fifth is dropped.
  for (size_t i = 0; i < frames; ++i) mono[i] = stereo[2 * i + which];
  return mono;
}

}  // namespace

std::vector<int16_t> MergeStereo(const std::vector<int16_t>& stereo) {
  const size_t frames = stereo.size() / 2;
  std::vector<int16_t> mono(frames);
  const int16_t* in = stereo.data();
  for (size_t i = 0; i < frames; ++i) mono[i] = mergePair(in[2 * i], in[2 * i + 1]);
  return mono;
}

std::vector<int16_t> LeftOfStereo(const std::vector<int16_t>& stereo) { return channelOf(stereo, 0); }

std::vector<int16_t> RightOfStereo(const std::vector<int16_t>& stereo) { return channelOf(stereo, 1); }

StereoSplit SplitStereo(const std::vector<int16_t>& stereo) {
  return {channelOf(stereo, 0), channelOf(stereo, 1)};
}

void MergeStereoToMono(std::vector<int16_t>& buffer) { buffer = MergeStereo(buffer); }

std::vector<MonoPart> ApplyStereoChoice(int choice, const std::vector<int16_t>& stereo) {
  std::vector<MonoPart> parts;
  switch (choice) {
    case scLeft:
      parts.push_back({"", LeftOfStereo(stereo)});
      break;
    case scRight:
      parts.push_back({"", RightOfStereo(stereo)});
      break;
    case scBoth: {
      StereoSplit s = SplitStereo(stereo);
      parts.push_back({" (L)", std::move(s.left)});
      parts.push_back({" (R)", std::move(s.right)});
      break;
    }
    // Covers scMerge and any number that is not a known choice.
    default:
      parts.push_back({"", MergeStereo(stereo)});
      break;
  }
  return parts;
}

}  // namespace vortel
