#pragma once
// Turning interleaved 16-bit stereo audio (left, right, left, ...) into mono samples.
// The sample table holds mono sounds only; when a read reports two channels the caller asks the
// user for one of the four choices below (or merges without asking when it replaces a sound).
// A trailing half frame (an odd number of samples) is dropped.
//
// Thread: any. Allocates: yes (the result).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vortel {

enum StereoChoice : int {
  scMerge = 0,  ///< "Merge left and right into one channel"
  scLeft = 1,   ///< "Use only the left channel"
  scRight = 2,  ///< "Use only the right channel"
  scBoth = 3,   ///< "Import both channels as separate samples"
};
/// The choice offered first.
constexpr StereoChoice kDefaultStereoChoice = scBoth;
/// The item texts of the choices, by choice number.
extern const std::array<const char*, 4> kStereoChoiceTexts;

/// Sample i is the integer nearest to (L + R) / 2, halves to even.
std::vector<int16_t> MergeStereo(const std::vector<int16_t>& stereo);
/// The left values.
std::vector<int16_t> LeftOfStereo(const std::vector<int16_t>& stereo);
/// The right values.
std::vector<int16_t> RightOfStereo(const std::vector<int16_t>& stereo);

struct StereoSplit {
  std::vector<int16_t> left, right;
};
/// Both channels as separate mono buffers.
StereoSplit SplitStereo(const std::vector<int16_t>& stereo);

/// Replaces an interleaved stereo buffer by its merged mono buffer of half the size.
void MergeStereoToMono(std::vector<int16_t>& buffer);

/// One mono sound made from a stereo import.
struct MonoPart {
  std::string nameSuffix;  ///< appended to the sample name: "", " (L)" or " (R)"
  std::vector<int16_t> samples;
};
/// The sounds a choice makes: one, or two for scBoth (left first). An unknown choice merges.
std::vector<MonoPart> ApplyStereoChoice(int choice, const std::vector<int16_t>& stereo);

}  // namespace vortel
