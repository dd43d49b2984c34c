/*
 * Tests the session's sample commands: storing imports (a stereo file split into two slots),
 * replacing a slot's audio, changing kind, renaming and duplicating. The helpers fill slots
 * through Session::fillNewSlot. addBeat claims a DRoX block, points a pattern slot at it and
 * prerenders, so the tests can check that changing a patch re-renders the patterns that play it.
 * Each test builds its own Session, and song.changed is reset just before any step whose effect on
 * it is checked.
 */
#include "core/session/SampleCommands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/bank/SoundBank.h"
#include "core/generators/Prerender.h"
#include "core/song/SampleTable.h"
#include "core/wav/SampleFile.h"
#include "support/RunProgram.h"
#include "support/TestFiles.h"

namespace vortel {
namespace {

// Mono buffer of `frames` samples, all equal to `value`.
std::vector<int16_t> audio(int frames, int16_t value) { return std::vector<int16_t>(size_t(frames), value); }

// Stores a slot of the given kind with `frames` samples of 1000 (8 by default) and returns the
// index fillNewSlot gives, or -1 when the table is full.
int add(Session& s, const std::string& name, uint8_t kind, int frames = 8) {
  Session::NewSample n;
  n.name = name;
  n.kind = kind;
  n.data = audio(frames, 1000);
  return s.fillNewSlot(std::move(n));
}

// A DRoX pattern sample whose block plays `patch` on every quarter note.
int addBeat(Session& s, int patch) {
  Project& p = s.project();
  // The block index is used without a check for -1; every caller here still has free blocks.
  const int block = p.firstFreeDroxBlock();
  TDroxPattern& b = (*p.drox)[size_t(block)];
  DroxDefaultPattern(b);
  b.InUse = 1;
  b.Tracks[0].Sample = patch;
  // Steps 0, 8, 16 and 24 of the 32 get velocity 100: four hits, one per quarter note.
  for (int st = 0; st < 32; st += 8) b.Tracks[0].Steps[st] = 100;
  // The slot is made with no frames of its own; generatorSlot must point at the block before
  // PrerenderPatterns, which then writes the slot's audio.
  const int slot = add(s, "beat", skDroxPattern, 0);
  p.slots[slot].generatorSlot = block;
  PrerenderPatterns(p);
  return slot;
}

TEST(StoreImport, BothChannelsNeedTwoSlots) {
  Session s;
  const std::vector<int16_t> stereo = {1, 2, 3, 4, 5, 6};
  // The buffer is interleaved, so with scBoth the left slot takes samples 1, 3, 5 and the right
  // slot takes 2, 4, 6.
  ImportOutcome two = StoreImport(s, "pad", 22050, ApplyStereoChoice(scBoth, stereo), skLoop);
  ASSERT_EQ(two.slot, 0);
  ASSERT_EQ(two.second, 1);
  EXPECT_FALSE(two.secondDropped);
  EXPECT_EQ(s.project().slots[0].name, "pad (L)");
  EXPECT_EQ(s.project().slots[0].data, (std::vector<int16_t>{1, 3, 5}));
  EXPECT_EQ(s.project().slots[1].name, "pad (R)");
  EXPECT_EQ(s.project().slots[1].data, (std::vector<int16_t>{2, 4, 6}));
  EXPECT_EQ(s.project().slots[1].rate, 22050);

  // Fills slots 2..kSlots-2, so only the last slot is free for the next import.
  for (int i = 2; i < kSlots - 1; ++i) add(s, "x", skLoop);
  // With one free slot, the first channel is stored under the plain name, with no " (L)", and the
  // second channel is reported as dropped.
  ImportOutcome one = StoreImport(s, "pad", 44100, ApplyStereoChoice(scBoth, stereo), skPatch);
  EXPECT_EQ(one.slot, kSlots - 1);
  EXPECT_EQ(one.second, -1);
  EXPECT_TRUE(one.secondDropped);
  EXPECT_EQ(s.project().slots[kSlots - 1].name, "pad");
  EXPECT_EQ(s.project().slots[kSlots - 1].kind, skPatch);

  // Stereo data shorter than one frame gives nothing to store.
  Session t;
  // {7} is a single sample, less than one two-sample frame, so merging leaves nothing to store and
  // no slot is used.
  EXPECT_EQ(StoreImport(t, "tiny", 44100, ApplyStereoChoice(scMerge, {7}), skLoop).slot, -1);
  EXPECT_FALSE(IsUsedSlot(t.project().slots, 0));
}

// A real 10-minute stereo file as sox writes it (105.8 MB): the reader takes its first 32 MiB,
// and "both channels" stores them as two samples of 8388608 frames.
TEST(StoreImport, TenMinuteStereoFileMadeBySox) {
  // The test needs the external sox program; without it the test is skipped, not failed.
  if (!std::filesystem::exists("/usr/bin/sox")) GTEST_SKIP() << "sox is not installed";
  test::TempDir dir;
  const std::string path = dir.file("ten minutes.wav");
  const test::RunResult made = test::runProgram(
      {"/usr/bin/sox", "-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "600", "sine", "300", "sine", "500"});
  ASSERT_EQ(made.status, 0) << made.err;
  // 44 header bytes plus 600 s × 44100 frames × 4 bytes per 16-bit stereo frame = 105,840,044
  // bytes.
  ASSERT_EQ(std::filesystem::file_size(path), 44u + 600u * 44100u * 4u);

  SampleFileRead read = LoadSampleFile(path);
  // The reader stops at kMaxImportBytes, so each channel gets kMaxImportBytes / 4 frames.
  ASSERT_EQ(read.bytes(), kMaxImportBytes);
  ASSERT_EQ(read.info.channels, 2);
  // A copy of the interleaved data, taken so the split slots can be compared with it afterwards.
  const std::vector<int16_t> stereo = read.buffer;
  Session s;
  const ImportOutcome out =
      StoreImport(s, read.info.name, uint16_t(read.info.rate), ApplyStereoChoice(scBoth, read.buffer), skLoop);
  ASSERT_EQ(out.slot, 0);
  ASSERT_EQ(out.second, 1);
  const TSampleSlot& left = s.project().slots[0];
  const TSampleSlot& right = s.project().slots[1];
  EXPECT_EQ(left.name, "ten minutes (L)");
  EXPECT_EQ(left.rate, 44100);
  EXPECT_EQ(left.length, int32_t(kMaxImportBytes / 4));
  EXPECT_EQ(right.length, left.length);
  // Checks the first, second, an inner and the last frame: left[i] must equal stereo[2i] and
  // right[i] must equal stereo[2i+1].
  for (size_t i : {size_t(0), size_t(1), size_t(123457), left.data.size() - 1}) {
    EXPECT_EQ(left.data[i], stereo[2 * i]) << i;
    EXPECT_EQ(right.data[i], stereo[2 * i + 1]) << i;
  }
}

TEST(ReplaceAudio, KeepsKindAndDocumentAndRerendersPatternsPlayingIt) {
  Session s;
  Project& p = s.project();
  const int patch = add(s, "kick", skPatch, 2000);
  // Document bytes that the replace must keep unchanged.
  p.slots[patch].sourceData = {9, 9};
  const int beat = addBeat(s, patch);
  const std::vector<int16_t> before = p.slots[beat].data;
  ASSERT_FALSE(before.empty());
  // Cleared so that the replace alone must set the flag again.
  p.song.changed = false;

  ASSERT_TRUE(ReplaceAudio(s, patch, audio(3000, -20000), 22050, "snare"));
  const TSampleSlot& t = p.slots[patch];
  EXPECT_EQ(t.kind, skPatch);
  EXPECT_EQ(t.name, "snare");
  EXPECT_EQ(t.rate, 22050);
  EXPECT_EQ(t.length, 3000);
  EXPECT_EQ(t.sourceData, (std::vector<uint8_t>{9, 9}));
  EXPECT_TRUE(p.song.changed);
  // The beat slot was prerendered from the old patch; different data shows it was rendered again
  // from the new audio.
  EXPECT_NE(p.slots[beat].data, before);  // the pattern now plays the new sound

  // A pattern sample's audio comes from its block: replacing it would be lost at the next render.
  EXPECT_FALSE(ReplaceAudio(s, beat, audio(10, 1), 44100, "wav"));
  EXPECT_EQ(p.slots[beat].kind, skDroxPattern);
  // Slot 150 was never filled, so there is nothing to replace.
  EXPECT_FALSE(ReplaceAudio(s, 150, audio(10, 1), 44100, "wav"));
}

TEST(SampleKind, OnlyUserAudioSlotsChange) {
  Session s;
  Project& p = s.project();
  const int loop = add(s, "loop", skLoop);
  const int beat = add(s, "beat", skDroxPattern);
  const int builtin = add(s, "builtin", skLoop);
  p.slots[builtin].isInternal = 1;
  p.song.changed = false;
  // Internal slots keep their kind, and the song is not marked changed.
  SetSampleKind(s, builtin, skStream);
  EXPECT_EQ(p.slots[builtin].kind, skLoop);
  EXPECT_FALSE(p.song.changed);
  // A pattern slot keeps its kind, yet the song is still marked changed.
  SetSampleKind(s, beat, skStream);
  EXPECT_EQ(p.slots[beat].kind, skDroxPattern);
  EXPECT_TRUE(p.song.changed);
  SetSampleKind(s, loop, skPatch);
  EXPECT_EQ(p.slots[loop].kind, skPatch);

  // An 80-character name is cut to 64 characters.
  RenameSample(s, loop, std::string(80, 'n'));
  EXPECT_EQ(p.slots[loop].name, std::string(64, 'n'));
}

TEST(DuplicateSample, CopiesEverythingIntoAUserSample) {
  Session s;
  Project& p = s.project();
  const int builtin = add(s, "hat", skPatch);
  p.slots[builtin].isInternal = 1;
  p.slots[builtin].sourceData = {1, 2, 3};
  // An internal slot with zero frames still duplicates, and no message is set.
  const int empty = add(s, "empty", skLoop, 0);
  p.slots[empty].isInternal = 1;
  Status msg;

  const int copy = DuplicateSample(s, builtin, false, msg);
  ASSERT_GE(copy, 0);
  EXPECT_EQ(p.slots[copy].name, "hat duped");
  EXPECT_EQ(p.slots[copy].isInternal, 0);
  EXPECT_EQ(p.slots[copy].kind, skPatch);
  EXPECT_EQ(p.slots[copy].data, p.slots[builtin].data);
  // Different buffer addresses show the copy owns its own samples, not a shared buffer.
  EXPECT_NE(p.slots[copy].data.data(), p.slots[builtin].data.data());
  EXPECT_EQ(p.slots[copy].sourceData, p.slots[builtin].sourceData);
  EXPECT_NE(p.slots[copy].sourceData.data(), p.slots[builtin].sourceData.data());

  const int emptyCopy = DuplicateSample(s, empty, false, msg);
  EXPECT_EQ(p.slots[emptyCopy].name, "empty duped");
  EXPECT_EQ(p.slots[emptyCopy].isInternal, 0);
  EXPECT_FALSE(msg.hasMessage());
}

TEST(DuplicateSample, PatternsGetTheirOwnBlockOrBounce) {
  Session s;
  Project& p = s.project();
  const int patch = add(s, "kick", skPatch, 500);
  const int beat = addBeat(s, patch);
  const int block = p.slots[beat].generatorSlot;
  Status msg;

  // Without bounce, the copy is still a pattern but gets a newly claimed block holding the same
  // track data.
  const int editable = DuplicateSample(s, beat, false, msg);
  const int newBlock = p.slots[editable].generatorSlot;
  EXPECT_EQ(p.slots[editable].kind, skDroxPattern);
  ASSERT_NE(newBlock, block);
  EXPECT_EQ((*p.drox)[size_t(newBlock)].InUse, 1);
  EXPECT_EQ((*p.drox)[size_t(newBlock)].Tracks[0].Sample, patch);

  // The first free block before the bounce; it must not change, because a bounce claims no block.
  const int blocksBefore = p.firstFreeDroxBlock();
  const int bounced = DuplicateSample(s, beat, true, msg);
  EXPECT_EQ(p.slots[bounced].kind, skLoop);
  EXPECT_EQ(p.slots[bounced].generatorSlot, -1);
  EXPECT_EQ(p.slots[bounced].data, p.slots[beat].data);
  EXPECT_EQ(p.firstFreeDroxBlock(), blocksBefore);

  // Every block taken: a pattern copy is refused, a bounce still works.
  for (TDroxPattern& b : *p.drox) b.InUse = 1;
  // Count kept to show that the refused copy leaves no half-made slot behind.
  const int used = CountUsedSlots(p.slots);
  EXPECT_EQ(DuplicateSample(s, beat, false, msg), -1);
  EXPECT_EQ(msg.message, SampleLimitMessage(true));
  EXPECT_EQ(CountUsedSlots(p.slots), used);
  EXPECT_GE(DuplicateSample(s, beat, true, msg), 0);

  // Every slot taken.
  while (FirstFreeSlot(p.slots) >= 0) add(s, "x", skLoop);
  // Reset so that only this call's message is checked.
  msg = {};
  EXPECT_EQ(DuplicateSample(s, patch, false, msg), -1);
  EXPECT_EQ(msg.message, "You have reached the limit of 200 samples/loops...");
}

}  // namespace
}  // namespace vortel
