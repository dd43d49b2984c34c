/*
 * Tests reading and saving sample packages, which are a magic string followed by sample records.
 * The helpers build a package image in memory from record specs and read it back through an
 * in-memory reader with a room budget of free slots and two counts of generator blocks. The cases
 * cover entry order, both cases of magic, foreign bytes between records, a wrong magic, an
 * oversized length claim, room limits, saving chosen slots in the order asked for, a failed save
 * that keeps the old file, and the size estimate's half-to-even rounding.
 */
#include <gtest/gtest.h>

#include "core/bank/Package.h"
#include "core/bank/SoundBank.h"
#include "core/song/SampleRecord.h"
#include "core/song/SampleTable.h"
#include "support/FileSizeLimit.h"
#include "support/SampleFixtures.h"

namespace vortel {
using test::Bytes;
using test::sampleRecord;
using test::TempDir;

namespace {

// Writes the magic first and then appends each record in the order given, so an empty list yields
// the magic alone, which is what an empty save must match.
Bytes package(const std::vector<test::RecordSpec>& records, const std::string& magic = "VTPAK10") {
  Bytes b;
  b.str(magic);
  for (const auto& r : records) b.append(sampleRecord(r));
  return b;
}

// Length is taken from the audio size, so the record is consistent unless a test edits it.
test::RecordSpec loop(const std::string& name, std::vector<int16_t> audio = {1, 2}) {
  return {.kind = 1, .length = int32_t(audio.size()), .audio = audio, .name = name};
}

// The default room is full, with every slot and every generator block of both kinds free, so only
// the file's contents can drop entries.
PackageContents read(const Bytes& b, PackageRoom room = {kSlots, kGeneratorBlocks, kGeneratorBlocks}) {
  FileReader r = test::memoryReader(b.v);
  return ReadPackage(r, room, false, "sample package", kPackageCorruptMessage);
}

}  // namespace

TEST(Package, EntriesInFileOrderKeepWhatTheRecordSays) {
  // A lower-case record magic is read; foreign bytes between records are stepped over.
  test::RecordSpec second = loop("two", {3});
  second.magic = "vtsmp10";
  // Both the package magic and the second record's magic are lower-case here, so the read must
  // accept either case.
  Bytes b = package({loop("one"), second}, "vtpak10");
  // Seven foreign bytes come before a kind-5 record that also carries a rate and source bytes,
  // which must all survive the skip.
  b.str("garbage").append(sampleRecord({.kind = 5, .length = 1, .audio = {7}, .name = "three", .rate = 22050,
                                        .source = {9, 8}}));
  const PackageContents c = read(b);
  EXPECT_EQ(c.status.kind, Status::Kind::Ok) << c.status.message;
  ASSERT_EQ(c.entries.size(), 3u);
  EXPECT_EQ(c.entries[0].sample.name, "one");
  EXPECT_EQ(c.entries[1].sample.data, std::vector<int16_t>{3});
  const TSampleSlot& t = c.entries[2].sample;
  EXPECT_EQ(t.name, "three");
  // The record's kind 5 comes back as skPatch.
  EXPECT_EQ(t.kind, skPatch);
  EXPECT_EQ(t.rate, 22050);
  EXPECT_EQ(t.sourceData, (std::vector<uint8_t>{9, 8}));
  // Package entries come in as user samples, even though a saved sound bank's entries become
  // internal.
  for (const PackageEntry& e : c.entries) EXPECT_FALSE(e.sample.isInternal);
}

TEST(Package, EmptyWrongMagicAndDamage) {
  // The magic alone reads as no entries with an Ok status, so no message is shown.
  EXPECT_TRUE(read(package({})).entries.empty());
  EXPECT_EQ(read(package({})).status.kind, Status::Kind::Ok);  // "VTPAK10" alone: nothing, silently

  // The record after the bad magic is valid, but none of it is read.
  const PackageContents bad = read(package({loop("a")}, "VTPAKXX"));
  EXPECT_EQ(bad.status.message, "Your sample package seems to be corrupted...");
  EXPECT_TRUE(bad.entries.empty());

  // A record claiming 2^31 - 1 frames in a file of about 1 KB is refused before any audio is
  // allocated; what came before it stays.
  Bytes b = package({loop("kept")});
  // The record claims 2^31 - 1 frames but carries only 400, so the length alone must be checked
  // against what the file can hold.
  b.append(sampleRecord({.kind = 1, .length = 0x7fffffff, .audio = std::vector<int16_t>(400, 1)}));
  ASSERT_LT(b.v.size(), 1200u);
  const PackageContents cut = read(b);
  // The cut is a Notice rather than a failure, because the entries read before it are kept.
  EXPECT_EQ(cut.status.kind, Status::Kind::Notice);
  EXPECT_EQ(cut.status.message, kTruncatedFileMessage);
  ASSERT_EQ(cut.entries.size(), 1u);
  EXPECT_EQ(cut.entries[0].sample.name, "kept");
}

TEST(Package, RoomLimitsTheEntriesAndIsReportedOnce) {
  std::vector<test::RecordSpec> ten;
  for (int i = 0; i < 10; ++i) ten.push_back(loop("s" + std::to_string(i)));
  // Ten records with five free slots: s0 to s4 come in, and the single message counts the five
  // that were left out.
  const PackageContents c = read(package(ten), {5, 0, 0});
  ASSERT_EQ(c.entries.size(), 5u);
  EXPECT_EQ(c.entries[4].sample.name, "s4");
  EXPECT_EQ(c.status.message,
            "The sample package holds more samples than there are free slots: 5 sample(s) were left out.");

  // A pattern record with no free block of its kind is left out; the others still come in.
  const PackageContents g = read(package({{.kind = 3, .name = "drox"}, {.kind = 4, .name = "swoon"}, loop("x")}),
                                 {10, 0, 1});
  ASSERT_EQ(g.entries.size(), 2u);
  EXPECT_EQ(g.entries[0].sample.name, "swoon");
  // The entry carries its own block in swoon with InUse set, while generatorSlot stays -1.
  EXPECT_EQ(g.entries[0].sample.generatorSlot, -1);
  EXPECT_EQ(g.entries[0].swoon.InUse, 1);
  EXPECT_NE(g.status.message.find("1 generated pattern(s) of the sample package were left out"), std::string::npos);
}

TEST(Package, SaveWritesTheChosenSlotsAndReadsBack) {
  TempDir dir;
  auto p = std::make_unique<Project>();
  // Slot 0 is internal, so the save must write it and a read must still bring it back as a user
  // sample.
  test::putSample(*p, 0, skLoop, {1, 2, 3}, "first", true);
  test::putSample(*p, 4, skPatch, {4}, "second");
  // createdHere is cleared to check that it round-trips.
  p->slots[4].createdHere = 0;
  const std::string path = dir.file("pack.pk");
  // Slot 4 is asked for before slot 0, so the file order follows the request, not the slot order.
  ASSERT_TRUE(SavePackage(*p, {4, 0}, path).ok());
  FileReader r = FileReader::open(path);
  // FreeRoom of an empty project gives the room a fresh project would have.
  const PackageContents c = ReadPackage(r, FreeRoom(Project()), false, "sample package", kPackageCorruptMessage);
  ASSERT_EQ(c.entries.size(), 2u);
  EXPECT_EQ(c.entries[0].sample.name, "second");  // in the order asked for
  EXPECT_EQ(c.entries[0].sample.createdHere, 0);
  EXPECT_EQ(c.entries[1].sample.data, (std::vector<int16_t>{1, 2, 3}));
  EXPECT_FALSE(c.entries[1].sample.isInternal);

  // An empty selection still writes a valid package, namely the magic alone.
  ASSERT_TRUE(SavePackage(*p, {}, path).ok());
  EXPECT_EQ(test::readFile(path), package({}).v);

  EXPECT_EQ(ReadPackageFile(dir.file("none.pk"), {1, 1, 1}).status.message, "Unable to open the sample-package...");
  EXPECT_EQ(SavePackage(*p, {0}, dir.file("no/such/folder.pk")).message, "Unable to create your sample pack...");
}

TEST(Package, FailedSaveKeepsTheOldPackage) {
  TempDir dir;
  auto p = std::make_unique<Project>();
  // 50000 frames of 16-bit audio need about 100000 bytes, far over the 4096-byte limit set below.
  test::putSample(*p, 0, skLoop, std::vector<int16_t>(50000, 3), "big");
  const std::string path = dir.file("pack.pk");
  ASSERT_TRUE(SavePackage(*p, {}, path).ok());
  {
    test::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    const Status st = SavePackage(*p, {0}, path);
    EXPECT_FALSE(st.ok());
    // The message may carry more text after this prefix, so only the start is compared.
    EXPECT_EQ(st.message.rfind("Unable to create your sample pack...", 0), 0u) << st.message;
  }
  // The earlier save, the magic alone, is still on disk after the failed write.
  EXPECT_EQ(test::readFile(path), package({}).v);
}

TEST(Package, EstimatedSize) {
  SampleSlots s;
  auto put = [&](int i, int frames) {
    s[i].inUse = 1;
    s[i].length = frames;
  };
  // Two bytes per frame: 1536 frames are 3072 bytes, exactly 3 Kb, while 1280 frames are 2560
  // bytes, or 2.5 Kb, which goes to the even 2.
  put(0, 1536);  // 3 Kb
  put(1, 1280);  // 2.5 Kb: to even
  // 1792 frames are 3584 bytes, or 3.5 Kb, which goes to the even 4.
  put(2, 1792);  // 3.5 Kb: to even
  EXPECT_EQ(EstimatedPackageKb(s, {0}), 3);
  EXPECT_EQ(EstimatedPackageKb(s, {1}), 2);
  EXPECT_EQ(EstimatedPackageKb(s, {2}), 4);
  EXPECT_EQ(EstimatedPackageKb(s, {0, 1, 2}), 9);
  // An empty selection estimates 0.
  EXPECT_EQ(EstimatedPackageKb(s, {}), 0);
}

}  // namespace vortel
