/*
 * Checks the project model without files. It covers the defaults a new song and its patterns start
 * with, the pan law, pattern allocation and what makes a pattern used, how sample references in
 * patterns and generator blocks are repointed, removed and kept through compaction, how free
 * generator blocks are found, and the sample table helpers. putSample fills slots directly, and
 * its last argument marks a sample as built-in.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/song/SampleTable.h"
#include "core/song/Song.h"
#include "support/SampleFixtures.h"

namespace vortel {
using test::putSample;

TEST(SongModel, NewSongDefaults) {
  Project p;
  p.song.delayStepsLeft = 2;  // the song's current delay settings reach new patterns
  p.newSong({"me", "crew", "http://x"});
  EXPECT_EQ(std::memcmp(p.song.header.data(), "VortelTrack\x1a\x01\x05\x01\x00\x0c\x00\x00\x04\xc8\x00", 22), 0);
  // Only the first 32 pattern entries are allocated.
  for (int i = 0; i < kMaxPatterns; ++i) EXPECT_EQ(p.song.patterns[i] != nullptr, i < 32) << i;
  EXPECT_EQ(p.song.author, "me");
  EXPECT_EQ(p.song.webpage, "http://x");
  EXPECT_EQ(p.song.tempo, 120);
  EXPECT_EQ(p.song.reservedByte, 16);
  EXPECT_EQ(p.song.masterVolume, 100);

  const TPattern& pat = *p.song.patterns[5];
  // A new pattern has no sample in any channel, so it is not used.
  EXPECT_FALSE(pat.used());
  EXPECT_EQ(pat.patternTempo, -1);
  // The left delay steps come from the song (2, set above), while the right side keeps its default
  // of 4.
  EXPECT_EQ(pat.delayStepsLeft, 2);
  EXPECT_EQ(pat.delayStepsRight, 4);
  EXPECT_EQ(pat.delayFeedback, 0.4);
  const TChannel& c = pat.channels[11];
  EXPECT_EQ(c.sampleIndex, -1);
  EXPECT_EQ(c.triggerStart, 0);
  EXPECT_EQ(c.triggerStop, -1);
  EXPECT_EQ(c.pitch, 1.0);
  EXPECT_EQ(c.volume, 65);
  EXPECT_EQ(c.variator.name.str(), "Default variator");
  EXPECT_EQ(c.variator.order[15], 15);
  EXPECT_EQ(c.distortion.name.str(), "Simple Distortion");
  EXPECT_EQ(c.filter.name.str(), "Filter Warp");
  EXPECT_EQ(c.filter.enabled, 0);
  EXPECT_EQ(c.filter.extra, 1);
  EXPECT_EQ(c.scratch.target[0], -1);
  EXPECT_EQ(c.scratch.name.str(), "No Scratch");
  EXPECT_EQ(c.panorama.name.str(), "Default Panorama");
  EXPECT_EQ(c.panorama.leftGain[32], 1.0);
  EXPECT_EQ(c.panorama.rightGain[0], 1.0);
  const TPair& q = pat.pairs[5];
  EXPECT_EQ(q.gateMask.name.str(), "Default gatemask");
  EXPECT_EQ(q.gateMask.gate[31], 1);
  EXPECT_EQ(q.mixStartB, 100);
  EXPECT_EQ(q.mixEndA, 100);
  EXPECT_EQ(q.mixEndB, 0);
}

TEST(SongModel, PanLaw) {
  struct Case {
    int pan;
    double left, right;
  } cases[] = {{-128, 1.0, 0.0}, {0, 1.0, 1.0}, {64, 0.5, 1.0}, {128, 0.0, 1.0}, {-32, 1.0, 0.75}};
  for (const Case& c : cases) {
    double l, r;
    panGains(c.pan, l, r);
    EXPECT_EQ(l, c.left) << c.pan;
    EXPECT_EQ(r, c.right) << c.pan;
  }
}

TEST(SongModel, AllocationAndUse) {
  Project p;
  p.newSong();
  p.allocatePatterns(5000);  // capped at the table
  EXPECT_NE(p.song.patterns[1023], nullptr);
  p.song.patterns[3]->channels[7].sampleIndex = 0;
  p.song.patterns[40]->pairs[0].delaySend = 50;  // edits without a sample do not make it used
  p.song.patterns[40]->channels[0].pitch = 2.0;
  EXPECT_TRUE(p.patternUsed(3));
  EXPECT_FALSE(p.patternUsed(40));
  EXPECT_EQ(p.lastUsedPattern(), 3);
  p.allocatePatterns(10);
  // Shrinking frees the entries past the new size but keeps the data of those that remain.
  EXPECT_EQ(p.song.patterns[11], nullptr);
  EXPECT_EQ(p.song.patterns[3]->channels[7].sampleIndex, 0);  // kept patterns keep their data
  p.song.patterns[0]->channels[0].sampleIndex = 2;
  p.song.patterns[3]->channels[7].sampleIndex = -1;
  // With pattern 3's sample cleared, pattern 0 is the last used.
  EXPECT_EQ(p.lastUsedPattern(), 0);
}

TEST(SongModel, ReferencesAreRemovedAndRepointedEverywhere) {
  Project p;
  p.newSong();
  p.allocatePatterns(1023);
  p.song.patterns[1020]->channels[3].sampleIndex = 7;
  p.song.patterns[0]->channels[0].sampleIndex = 7;
  p.song.patterns[0]->channels[1].sampleIndex = 8;
  (*p.drox)[4].InUse = 1;
  (*p.drox)[4].Tracks[2].Sample = 7;
  (*p.drox)[5].Tracks[2].Sample = 7;  // a free block is not walked
  (*p.swoon)[199].InUse = 1;
  (*p.swoon)[199].Channels[7].Sample = 7;

  // Repointing 7 to 3 walks every allocated pattern and the in-use drox and swoon blocks. Other
  // indices and free blocks are left alone.
  p.repointSampleReferences(7, 3);
  EXPECT_EQ(p.song.patterns[1020]->channels[3].sampleIndex, 3);
  EXPECT_EQ(p.song.patterns[0]->channels[1].sampleIndex, 8);
  EXPECT_EQ((*p.drox)[4].Tracks[2].Sample, 3);
  EXPECT_EQ((*p.drox)[5].Tracks[2].Sample, 7);
  EXPECT_EQ((*p.swoon)[199].Channels[7].Sample, 3);

  // Removing 3 sets every reference to it to -1, in the same places.
  p.removeSampleReferences(3);
  EXPECT_EQ(p.song.patterns[1020]->channels[3].sampleIndex, -1);
  EXPECT_EQ(p.song.patterns[0]->channels[0].sampleIndex, -1);
  EXPECT_EQ((*p.drox)[4].Tracks[2].Sample, -1);
  EXPECT_EQ((*p.swoon)[199].Channels[7].Sample, -1);
}

TEST(SongModel, FirstFreeGeneratorBlocks) {
  Project p;
  EXPECT_EQ(p.firstFreeDroxBlock(), 0);
  for (int i = 0; i < 199; ++i) (*p.swoon)[i].InUse = 1;
  // Swoon blocks 0 to 198 are taken, so 199 is the first free. Once 199 is taken too, the answer
  // is -1.
  EXPECT_EQ(p.firstFreeSwoonBlock(), 199);
  (*p.swoon)[199].InUse = 1;
  EXPECT_EQ(p.firstFreeSwoonBlock(), -1);
  p.newSong();  // releases every block
  EXPECT_EQ(p.firstFreeSwoonBlock(), 0);
}

TEST(SongModel, CompactionMovesSlotsDownAndKeepsEveryReference) {
  Project p;
  p.newSong();
  putSample(p, 0, skLoop, {1}, "a");
  putSample(p, 2, skLoop, {2}, "b");
  putSample(p, 3, skStream, {3}, "c");
  putSample(p, 5, skPatch, {}, "hollow");  // claims to be used but holds nothing
  putSample(p, 6, skPatch, {6}, "d");
  p.song.patterns[0]->channels[0].sampleIndex = 2;
  p.song.patterns[31]->channels[11].sampleIndex = 3;
  p.song.patterns[9]->channels[4].sampleIndex = 5;
  (*p.drox)[0].InUse = 1;
  (*p.drox)[0].Tracks[0].Sample = 6;
  (*p.swoon)[3].InUse = 1;
  (*p.swoon)[3].Channels[1].Sample = 3;

  // Used slots 0, 2, 3 and 6 move to 0 to 3 in order, and the hollow slot 5 is dropped. So 2
  // becomes 1, 3 becomes 2, 6 becomes 3, and references to 5 become -1.
  p.compactSampleTable();
  EXPECT_TRUE(p.song.changed);
  const char* names[] = {"a", "b", "c", "d"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(p.slots[i].inUse);
    EXPECT_EQ(p.slots[i].name, names[i]);
  }
  for (int i = 4; i < kSlots; ++i) EXPECT_FALSE(p.slots[i].inUse) << i;
  EXPECT_EQ(p.song.patterns[0]->channels[0].sampleIndex, 1);
  EXPECT_EQ(p.song.patterns[31]->channels[11].sampleIndex, 2);
  EXPECT_EQ(p.song.patterns[9]->channels[4].sampleIndex, -1);
  EXPECT_EQ((*p.drox)[0].Tracks[0].Sample, 3);
  EXPECT_EQ((*p.swoon)[3].Channels[1].Sample, 2);

  p.song.changed = false;
  p.compactSampleTable();  // nothing left to do
  // The changed flag is set only when something moves.
  EXPECT_FALSE(p.song.changed);
}

TEST(SampleTable, Services) {
  Project p;
  EXPECT_EQ(FirstFreeSlot(p.slots), 0);
  EXPECT_EQ(LastUserSlot(p.slots), -1);
  EXPECT_EQ(LastInternalSlot(p.slots), -1);
  putSample(p, 0, skPatch, {1, 2}, "kick", true);
  putSample(p, 1, skLoop, {1}, "loop", true);
  putSample(p, 2, skLoop, {1}, "mine");
  p.slots[2].sourceData = {1, 2, 3};
  // Slots 0 and 1 are built-in and slot 2 belongs to the song, so the first free slot is 3.
  EXPECT_EQ(FirstFreeSlot(p.slots), 3);
  EXPECT_EQ(LastInternalSlot(p.slots), 1);
  EXPECT_EQ(LastUserSlot(p.slots), 2);
  EXPECT_TRUE(IsInternalSlot(p.slots, 0));
  EXPECT_FALSE(IsInternalSlot(p.slots, 2));
  // Indices outside the table report false.
  EXPECT_FALSE(IsInternalSlot(p.slots, -1));
  EXPECT_FALSE(IsInternalSlot(p.slots, 200));

  (*p.drox)[0].InUse = 1;
  // Clearing keeps the built-in slots, resets song slots to their empty defaults, and releases
  // drox blocks, whose tempo returns to 120.
  ClearUserSlots(p);
  EXPECT_TRUE(p.slots[0].inUse);
  EXPECT_TRUE(p.slots[1].inUse);
  const TSampleSlot& c = p.slots[2];
  EXPECT_FALSE(c.inUse);
  EXPECT_EQ(c.rate, 44100);
  EXPECT_EQ(c.length, 0);
  EXPECT_TRUE(c.data.empty());
  EXPECT_TRUE(c.sourceData.empty());
  EXPECT_EQ(c.generatorSlot, -1);
  EXPECT_EQ(c.createdHere, 1);
  EXPECT_EQ((*p.drox)[0].InUse, 0);
  EXPECT_EQ((*p.drox)[0].Tempo, 120);
}

}  // namespace vortel
