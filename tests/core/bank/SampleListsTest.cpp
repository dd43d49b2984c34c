/*
 * Tests the sample lists shown to the user and the preview resampler. Manager lists number their
 * lines by position in the list, not by slot, and keep a parallel slots vector that maps each line
 * back to its slot. The unused list keeps only user slots that nothing refers to: a pattern
 * channel (even beyond the song end), an in-use DRoX track or an in-use SWooN channel. The preview
 * steps through the source at the ratio of its rate to 44100, writes two channels per output frame
 * and caps very long output.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "core/bank/SampleLists.h"
#include "core/bank/SamplePreview.h"

namespace vortel {
namespace {

// Marks the slot used with four frames of value 1, so it counts as holding audio.
void put(Project& p, int slot, const std::string& name, uint8_t kind, bool internal = false) {
  TSampleSlot& t = p.slots[slot];
  t.inUse = 1;
  t.isInternal = internal;
  t.name = name;
  t.kind = kind;
  t.data.assign(4, 1);
  t.length = 4;
}

TEST(ManagerSampleList, FiltersAndNumbersByListPosition) {
  Project p;
  // Ten internal samples fill slots 0 to 9, ahead of the user samples.
  for (int i = 0; i < 10; ++i) put(p, i, "int" + std::to_string(i), skLoop, true);
  put(p, 10, "beat", skDroxPattern);
  put(p, 12, "bass", skSwoonPattern);
  put(p, 13, "kick", skPatch);
  put(p, 15, "vox", skStream);

  const SampleList all = ManagerSampleList(p.slots, {});
  ASSERT_EQ(all.lines.size(), 14u);
  EXPECT_EQ(all.lines[10], "010> beat   [DRoX]");
  EXPECT_EQ(all.lines[11], "011> bass   [SWooN]");
  EXPECT_EQ(all.lines[12], "012> kick   [patch]");
  // A stream sample gets no kind tag.
  EXPECT_EQ(all.lines[13], "013> vox");
  EXPECT_EQ(all.slots[13], 15);

  // Hiding the built-in samples restarts the numbering at 000.
  const SampleList user = ManagerSampleList(p.slots, {.hideBuiltIn = true});
  EXPECT_EQ(user.lines, (std::vector<std::string>{"000> beat   [DRoX]", "001> bass   [SWooN]", "002> kick   [patch]",
                                                   "003> vox"}));
  // With all three flags set, only the stream sample is left, and slots maps it back to 15.
  const SampleList plain = ManagerSampleList(p.slots, {true, true, true});
  EXPECT_EQ(plain.lines, std::vector<std::string>{"000> vox"});
  EXPECT_EQ(plain.slots, std::vector<int>{15});
}

TEST(UnusedSamples, ListsUserSlotsNothingRefersTo) {
  Project p;
  p.newSong();
  put(p, 0, "builtin", skLoop, true);
  put(p, 1, "on a channel", skLoop);
  put(p, 2, "drum patch", skPatch);   // only a DRoX track
  put(p, 3, "bass patch", skPatch);   // only a SWooN channel
  put(p, 4, "far away", skLoop);      // only pattern 1000, far beyond the song end
  put(p, 5, "lonely", skStream);
  put(p, 6, "beat", skDroxPattern);   // a pattern sample no channel plays
  put(p, 7, "in a free block", skPatch);  // named by a DRoX block not in use
  // The patterns are allocated up to index 1000, so pattern 1000 exists even though the new song
  // ends long before it.
  p.allocatePatterns(1000);
  p.song.patterns[3]->channels[5].sampleIndex = 1;
  p.song.patterns[1000]->channels[11].sampleIndex = 4;
  // Index 250 lies past the last slot, so it must be ignored rather than counted as a reference.
  p.song.patterns[0]->channels[0].sampleIndex = 250;  // a damaged index names nothing
  (*p.drox)[0].InUse = 1;
  (*p.drox)[0].Tracks[7].Sample = 2;
  (*p.drox)[1].Tracks[0].Sample = 7;
  (*p.swoon)[4].InUse = 1;
  (*p.swoon)[4].Channels[3].Sample = 3;

  // Slots 1 to 4 are referred to and slot 0 is internal. Slot 7 counts as unused because DRoX
  // block 1 never has InUse set.
  EXPECT_EQ(UnusedSampleSlots(p), (std::vector<int>{5, 6, 7}));
  const SampleList list = UnusedSampleList(p);
  // Lines are numbered by position in the unused list, not by slot.
  EXPECT_EQ(list.lines, (std::vector<std::string>{"000> lonely", "001> beat", "002> in a free block"}));
}

// Source values equal their index, so the output shows which source frame each frame took.
TEST(SamplePreview, StepsThroughTheSourceByTheAccumulatedRule) {
  std::vector<int16_t> src(100);
  std::iota(src.begin(), src.end(), int16_t(0));
  // A 100-frame mono source at 22050 becomes 200 output frames, each written to both channels.
  const std::vector<int16_t> half = PreviewFrames(src.data(), src.size(), 1, 22050);
  ASSERT_EQ(half.size(), 2u * 200);
  // Output frame i reads source frame round-half-even(i * 0.5): 0.5 gives 0, 1.5 gives 2, 2.5
  // gives 2 and 3.5 gives 4.
  const int16_t first[] = {0, 0, 1, 2, 2, 2, 3, 4};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(half[size_t(2 * i)], first[i]) << i;
    EXPECT_EQ(half[size_t(2 * i + 1)], first[i]) << i;
  }
  EXPECT_EQ(half[half.size() - 1], 99);  // never past the last frame

  // At 44100 the step is 1, so output frame 57 reads source frame 57.
  const std::vector<int16_t> same = PreviewFrames(src.data(), src.size(), 1, 44100);
  ASSERT_EQ(same.size(), 200u);
  EXPECT_EQ(same[2 * 57], 57);

  const int16_t stereo[] = {1, -1, 2, -2, 3, -3, 4, -4};
  // At 88200 the step is 2, so frames 0 and 2 are read and each keeps its own left and right
  // values.
  EXPECT_EQ(PreviewFrames(stereo, 4, 2, 88200), (std::vector<int16_t>{1, -1, 3, -3}));
}

TEST(SamplePreview, RefusesRateZeroAndCapsTinyRates) {
  std::vector<int16_t> src(1000, 7);
  EXPECT_TRUE(PreviewFrames(src.data(), src.size(), 1, 0).empty());
  EXPECT_TRUE(PreviewFrames(src.data(), 0, 1, 44100).empty());
  // At rate 1, the 1000 frames would need 1000 * 44100 output frames, so the output is cut to the
  // cap, still with two values per frame.
  const std::vector<int16_t> slow = PreviewFrames(src.data(), src.size(), 1, 1);
  EXPECT_EQ(slow.size(), 2 * kMaxPreviewFrames);  // 44.1 million frames wanted
  EXPECT_EQ(slow.back(), 7);
}

}  // namespace
}  // namespace vortel
