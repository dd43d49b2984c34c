/*
 * Tests the internal sound bank, which uses the same magic and record format as a package. Its
 * entries fill the lowest free slots and are marked internal. A missing bank file is created empty
 * and reads as Ok afterwards. Overflow and truncation keep what fits and return a Notice. Saving
 * writes user samples too, and they come back internal. A DRoX pattern sample keeps its block's
 * settings. A song loaded later places its samples after the internal ones. The slot-list helpers
 * are checked at the end.
 */
#include <gtest/gtest.h>

#include "core/bank/SoundBank.h"
#include "core/song/SongFile.h"
#include "support/SampleFixtures.h"

namespace vortel {
using test::Bytes;
using test::putSample;
using test::sampleRecord;
using test::TempDir;

namespace {

// Record kinds alternate 1 and 5, and names run s0, s1, and so on, each with two frames.
Bytes bank(const std::string& magic, int n) {
  Bytes b;
  b.str(magic);
  for (int i = 0; i < n; ++i)
    b.append(sampleRecord({.kind = uint8_t(i % 2 ? 5 : 1), .length = 2, .audio = {int16_t(i), 1},
                           .name = std::string("s").append(std::to_string(i))}));
  return b;
}

Status readBank(Project& p, const Bytes& b) {
  FileReader r = test::memoryReader(b.v);
  return ReadSoundBank(p, r);
}

}  // namespace

TEST(SoundBank, EntriesFillTheLowestSlotsAsInternal) {
  // Both cases of the magic must load the same way.
  for (const char* magic : {"VTPAK10", "vtpak10"}) {
    auto p = std::make_unique<Project>();
    const Status st = readBank(*p, bank(magic, 3));
    EXPECT_EQ(st.kind, Status::Kind::Ok) << st.message;
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(p->slots[i].inUse);
      EXPECT_TRUE(p->slots[i].isInternal);
      EXPECT_EQ(p->slots[i].name, std::string("s").append(std::to_string(i)));
    }
    EXPECT_FALSE(p->slots[3].inUse);
    // Slots 0 to 2 hold the three entries, so the last internal slot is 2.
    EXPECT_EQ(LastInternalSlot(p->slots), 2);
  }
}

TEST(SoundBank, EmptyOnlyMagicAndForeignBytes) {
  auto p = std::make_unique<Project>();
  // A zero-byte file is what a missing bank is replaced by, so it must read as Ok.
  EXPECT_EQ(readBank(*p, Bytes()).kind, Status::Kind::Ok);  // the empty file left for a missing bank
  EXPECT_EQ(readBank(*p, bank("VTPAK10", 0)).kind, Status::Kind::Ok);
  EXPECT_EQ(CountUsedSlots(p->slots), 0);

  // A wrong magic loads nothing, even though its two records are valid.
  const Status bad = readBank(*p, bank("VTPAKXX", 2));
  EXPECT_EQ(bad.message, "Your internal soundbank seems to be corrupted...");
  EXPECT_EQ(CountUsedSlots(p->slots), 0);

  // Seven foreign bytes between two records are stepped over.
  Bytes b = bank("VTPAK10", 1);
  // Slot 0 takes s0, so the record after the skipped bytes lands in slot 1.
  b.str("garbage").append(sampleRecord({.kind = 2, .length = 1, .audio = {4}, .name = "next"}));
  EXPECT_EQ(readBank(*p, b).kind, Status::Kind::Ok);
  EXPECT_EQ(p->slots[1].name, "next");
}

TEST(SoundBank, MissingBankIsCreatedEmptyAndLoadsNextTime) {
  TempDir dir;
  auto p = std::make_unique<Project>();
  // The message holds a CRLF line break, and the file left behind is empty, which the second load
  // accepts.
  const Status st = LoadSoundBank(*p, dir.file("internal.dat"));
  EXPECT_EQ(st.message,
            "Unable to find your internal soundbank...\r\nA new (empty) file has been created instead.");
  EXPECT_TRUE(test::readFile(dir.file("internal.dat")).empty());
  EXPECT_EQ(LoadSoundBank(*p, dir.file("internal.dat")).kind, Status::Kind::Ok);
}

TEST(SoundBank, MoreEntriesThanSlotsAndTruncation) {
  auto p = std::make_unique<Project>();
  // Slots 0 to 197 are taken, so only s0 and s1 fit, in slots 198 and 199, and the remaining three
  // are counted.
  for (int i = 0; i < 198; ++i) putSample(*p, i, skPatch, {1}, "x");
  Status st = readBank(*p, bank("VTPAK10", 5));
  EXPECT_EQ(st.kind, Status::Kind::Notice);
  EXPECT_NE(st.message.find("3 sample(s) were left out"), std::string::npos) << st.message;
  EXPECT_EQ(p->slots[199].name, "s1");

  auto q = std::make_unique<Project>();
  Bytes cut = bank("VTPAK10", 2);
  // Dropping the last byte cuts the second record, which is left out while the first stays.
  cut.v.resize(cut.v.size() - 1);
  st = readBank(*q, cut);
  EXPECT_EQ(st.kind, Status::Kind::Notice);
  EXPECT_EQ(q->slots[0].name, "s0");
  EXPECT_FALSE(q->slots[1].inUse);

  // Fewer than seven bytes after the last record: everything loads, and the user is told.
  auto r = std::make_unique<Project>();
  // Three trailing bytes are too few to hold a record's magic, so they are reported instead of
  // skipped.
  st = readBank(*r, bank("VTPAK10", 1).str("abc"));
  EXPECT_EQ(st.kind, Status::Kind::Notice);
  EXPECT_EQ(r->slots[0].name, "s0");
}

TEST(SoundBank, SavedUserSamplesComeBackInternalAndSongsFollowThem) {
  TempDir dir;
  auto p = std::make_unique<Project>();
  putSample(*p, 0, skPatch, {1, 2}, "built-in", true);
  putSample(*p, 1, skLoop, {3}, "user loop");
  TSampleSlot& d = p->slots[2];
  d.inUse = 1;
  d.kind = skDroxPattern;
  d.length = 8;
  d.name = "pattern";
  // The pattern sample points at DRoX block 3, whose settings must travel with it through the
  // bank.
  d.generatorSlot = 3;
  (*p->drox)[3].InUse = 1;
  (*p->drox)[3].Shuffle = 40;
  ASSERT_TRUE(SaveSoundBank(*p, dir.file("internal.dat")).ok());

  auto q = std::make_unique<Project>();
  ASSERT_EQ(LoadSoundBank(*q, dir.file("internal.dat")).kind, Status::Kind::Ok);
  // The new song must not clear internal slots.
  q->newSong();  // internal samples survive a new song
  EXPECT_EQ(LastInternalSlot(q->slots), 2);
  EXPECT_TRUE(q->slots[1].isInternal);
  // The slot is found through the loaded generatorSlot, not assumed to be 3, and its block must
  // still hold Shuffle 40.
  EXPECT_EQ((*q->drox)[q->slots[2].generatorSlot].Shuffle, 40);
  EXPECT_EQ(SaveSoundBank(*q, dir.file("no/dir/internal.dat")).message,
            "Unable to create your internal soundbank...");

  // A song loaded afterwards places its samples from slot 3 on.
  auto s = std::make_unique<Project>();
  s->newSong();
  putSample(*s, 0, skStream, {8}, "song sample");
  s->song.patterns[0]->channels[0].sampleIndex = 0;
  ASSERT_TRUE(SaveSong(*s, dir.file("song.vt")).ok());
  // The song's sample was saved from slot 0 but lands in slot 3, the first slot after the three
  // internal ones.
  ASSERT_TRUE(LoadSong(*q, dir.file("song.vt")).ok());
  EXPECT_EQ(q->slots[3].name, "song sample");
}

TEST(SampleServices, CountsListsAndNumberedNames) {
  auto p = std::make_unique<Project>();
  putSample(*p, 0, skLoop, {1}, "loop");
  putSample(*p, 2, skPatch, {1}, "kick");
  putSample(*p, 3, skDroxPattern, {}, "drums");
  putSample(*p, 5, skPatch, {1}, "snare");
  putSample(*p, 9, skStream, {1}, "pad");
  putSample(*p, 11, skPatch, {1}, "hat");
  EXPECT_EQ(CountUsedSlots(p->slots), 6);
  // Audio slots are every used kind except the DRoX pattern in slot 3.
  EXPECT_EQ(ListAudioSlots(p->slots), (std::vector<int>{0, 2, 5, 9, 11}));
  EXPECT_EQ(CountAudioSlots(p->slots), 5);
  // Non-patch slots are the loop, the pattern and the stream.
  EXPECT_EQ(ListNonPatchSlots(p->slots), (std::vector<int>{0, 3, 9}));
  EXPECT_EQ(CountNonPatchSlots(p->slots), 3);
  EXPECT_EQ(ListPatchSlots(p->slots), (std::vector<int>{2, 5, 11}));
  EXPECT_EQ(CountPatchSlots(p->slots), 3);
  // Name lists are numbered by position in the list, so hat, the third patch, shows as 002 and as
  // 004 among audio slots.
  EXPECT_EQ(FillPatchNameList(p->slots), (std::vector<std::string>{"000> kick", "001> snare", "002> hat"}));
  EXPECT_EQ(FillAudioNameList(p->slots)[4], "004> hat");
  // Numbers are padded to three digits.
  EXPECT_EQ(NumberedName(42, "x"), "042> x");
  EXPECT_EQ(NumberedName(199, "y"), "199> y");
  EXPECT_EQ(SampleLimitMessage(false), "You have reached the limit of 200 samples...");
  // The flag adds "/loops" to the limit message.
  EXPECT_EQ(SampleLimitMessage(true), "You have reached the limit of 200 samples/loops...");
}

}  // namespace vortel
