/*
 * Tests the session's slot table: where fillNewSlot stores a sample and the fields it sets, how
 * deleteSample clears every reference in patterns and DRoX tracks and gives generator blocks back,
 * and how registered SlotUsers are told while playing voices are silenced. sound builds a 22050 Hz
 * NewSample of constant value. newDroxSlot copies the editor's order: it claims a block first,
 * then makes the slot and points it at that block.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "core/session/Session.h"
#include "core/song/SampleTable.h"

namespace vortel {
namespace {

Session::NewSample sound(const std::string& name, int frames, uint8_t kind = skLoop) {
  Session::NewSample s;
  s.name = name;
  s.kind = kind;
  s.rate = 22050;
  s.data.assign(size_t(frames), int16_t(100));
  return s;
}

// A DRoX pattern slot as the editor makes one: a claimed block and a slot pointing at it.
int newDroxSlot(Session& s) {
  Project& p = s.project();
  const int block = p.firstFreeDroxBlock();
  // Returns -1 when every block is taken, so the cycle test can assert on it.
  if (block < 0) return -1;
  DroxDefaultPattern((*p.drox)[size_t(block)]);
  (*p.drox)[size_t(block)].InUse = 1;
  const int slot = s.fillNewSlot(sound("drox", 10, skDroxPattern));
  p.slots[slot].generatorSlot = block;
  return slot;
}

TEST(FillNewSlot, FillsTheFirstFreeSlotAndTruncatesNames) {
  Session s;
  s.project().song.changed = false;
  // Slots are filled in order 0..6; deleting slot 5 makes it the first free one, so the next fill
  // goes there, not to 7.
  for (int i = 0; i < 7; ++i) ASSERT_EQ(s.fillNewSlot(sound(std::to_string(i), 5)), i);
  s.deleteSample(5);
  Session::NewSample doc = sound(std::string(70, 'x'), 3, skPatch);
  doc.sourceData = {1, 2, 3};
  doc.sourceEditor = "synth";
  EXPECT_EQ(s.fillNewSlot(doc), 5);
  const TSampleSlot& t = s.project().slots[5];
  EXPECT_EQ(t.inUse, 1);
  EXPECT_EQ(t.isInternal, 0);
  EXPECT_EQ(t.length, 3);
  EXPECT_EQ(t.rate, 22050);
  EXPECT_EQ(t.kind, skPatch);
  // 70 characters are cut to 64.
  EXPECT_EQ(t.name, std::string(64, 'x'));
  EXPECT_EQ(t.sourceData, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(t.sourceEditor, "synth");
  EXPECT_EQ(t.generatorSlot, -1);
  EXPECT_TRUE(s.project().song.changed);
}

TEST(FillNewSlot, FullTableStoresNothing) {
  Session s;
  // kSlots fills take indices 0..kSlots-1 in order; one more returns -1 and leaves the last slot
  // as it was.
  for (int i = 0; i < kSlots; ++i) ASSERT_EQ(s.fillNewSlot(sound("s", 1)), i);
  EXPECT_EQ(s.fillNewSlot(sound("one too many", 1)), -1);
  EXPECT_EQ(s.project().slots[kSlots - 1].name, "s");
}

TEST(DeleteSample, RemovesEveryReferenceAndFreesTheSlot) {
  Session s;
  Project& p = s.project();
  const int loop = s.fillNewSlot(sound("loop", 100));
  const int other = s.fillNewSlot(sound("other", 100));
  // Makes pattern 900 exist, so the test shows references far down the table are cleared too.
  p.allocatePatterns(900);
  p.song.patterns[0]->channels[3].sampleIndex = loop;
  p.song.patterns[900]->channels[11].sampleIndex = loop;
  p.song.patterns[1]->channels[0].sampleIndex = other;
  const int drox = newDroxSlot(s);
  const int block = p.slots[drox].generatorSlot;
  (*p.drox)[size_t(block)].Tracks[2].Sample = loop;
  p.song.changed = false;

  s.deleteSample(loop);
  EXPECT_EQ(p.song.patterns[0]->channels[3].sampleIndex, -1);
  EXPECT_EQ(p.song.patterns[900]->channels[11].sampleIndex, -1);
  EXPECT_EQ((*p.drox)[size_t(block)].Tracks[2].Sample, -1);
  EXPECT_EQ(p.song.patterns[1]->channels[0].sampleIndex, other);
  EXPECT_FALSE(IsUsedSlot(p.slots, loop));
  EXPECT_TRUE(p.slots[loop].data.empty());
  EXPECT_TRUE(p.song.changed);

  // Deleting the pattern slot marks its block unused, so it becomes the first free block again.
  s.deleteSample(drox);
  EXPECT_EQ((*p.drox)[size_t(block)].InUse, 0);
  EXPECT_EQ(p.firstFreeDroxBlock(), block);

  p.song.changed = false;
  // A slot that is already free, -1 and kSlots are all ignored, leaving changed false.
  s.deleteSample(loop);  // no longer in use
  s.deleteSample(-1);
  s.deleteSample(kSlots);
  EXPECT_FALSE(p.song.changed);
}

// Deleting a generator slot gives its block back, so creating and deleting patterns never runs
// out of blocks.
TEST(DeleteSample, GeneratorBlocksSurviveManyCreateDeleteCycles) {
  Session s;
  // Three times the block count: if a delete did not free its block, newDroxSlot would return -1
  // after kGeneratorBlocks rounds.
  for (int i = 0; i < 3 * kGeneratorBlocks; ++i) {
    const int slot = newDroxSlot(s);
    ASSERT_GE(slot, 0) << i;
    s.deleteSample(slot);
  }
  EXPECT_EQ(s.project().firstFreeDroxBlock(), 0);
}

TEST(DeleteSample, TellsTheRegisteredUsersAndSilencesPlayingChannels) {
  struct Editor final : Session::SlotUser {
    std::vector<SlotIndex> told;
    void sampleDeleted(SlotIndex k) noexcept override { told.push_back(k); }
    void sampleReplaced(SlotIndex k) noexcept override { told.push_back(1000 + k); }
  } editor, gone;
  Session s;
  const int a = s.fillNewSlot(sound("a", 20000));
  const int b = s.fillNewSlot(sound("b", 20000));
  s.project().song.patterns[0]->channels[0].sampleIndex = a;
  s.project().song.patterns[0]->channels[1].sampleIndex = b;
  s.addSlotUser(&editor);
  // Registered twice, yet told only once per event (told == {a}), so a duplicate registration adds
  // no second call.
  s.addSlotUser(&editor);
  s.addSlotUser(&gone);
  s.removeSlotUser(&gone);
  Sequencer& seq = s.sequencer();
  seq.startPlayback(0);
  std::vector<int16_t> block(2 * 64);
  // One 64-frame stereo block (128 interleaved samples) starts the voices of channels 0 and 1.
  seq.renderBlock(block.data(), 64);
  ASSERT_TRUE(seq.voice(0).active);
  ASSERT_TRUE(seq.voice(1).active);
  // Only the voice playing `a` is silenced; channel 1 keeps playing b.
  s.deleteSample(a);
  EXPECT_FALSE(seq.voice(0).active);
  EXPECT_TRUE(seq.voice(1).active);
  EXPECT_EQ(editor.told, std::vector<SlotIndex>{a});
  EXPECT_TRUE(gone.told.empty());
  seq.renderBlock(block.data(), 64);
  TSampleSlot fresh;
  fresh.inUse = 1;
  fresh.kind = skLoop;
  fresh.data.assign(100, 1);
  fresh.length = 100;
  // Replacing b silences its voice and calls sampleReplaced, which the editor records as 1000 + b.
  s.replaceSlot(b, std::move(fresh));
  EXPECT_FALSE(seq.voice(1).active);
  EXPECT_EQ(editor.told, (std::vector<SlotIndex>{a, 1000 + b}));
}

}  // namespace
}  // namespace vortel
