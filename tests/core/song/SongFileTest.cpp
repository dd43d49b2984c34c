/*
 * Tests the song file format by saving and loading projects on disk and by feeding hand-built byte
 * streams to ReadSong. richSong fills every stored kind of value. projectWithBank supplies the two
 * built-in samples that a loaded song is merged with. songHeaderAndBody and patternChunk build
 * valid file starts, which tests extend with further chunks. The tests check a byte-identical
 * round trip, the exact layout, unknown chunks and lower-case magics, partial loads of damaged or
 * cut files reported as a Notice, capacity limits, open and save errors, and the check made before
 * opening.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "core/song/SampleRecord.h"
#include "core/song/SampleTable.h"
#include "core/song/SongFile.h"
#include "support/FileSizeLimit.h"
#include "support/SampleFixtures.h"

namespace vortel {
using test::Bytes;
using test::putSample;
using test::RecordSpec;
using test::sampleRecord;
using test::TempDir;

namespace {

// Sizes used to find fields. The 22 header bytes match what songHeaderAndBody writes: 11 text
// bytes, five single bytes and three words. Each chunk head is a six-byte magic plus a two-byte
// length or count.
constexpr size_t kHeader = 22, kChunkHead = 8, kSongBody = 582, kPattern = 24088;

// A project with two built-in samples in slots 0 and 1, as after loading a sound bank.
std::unique_ptr<Project> projectWithBank() {
  auto p = std::make_unique<Project>();
  // The last argument marks the sample as built-in. newSong is called afterwards, and the tests
  // below rely on slots 0 and 1 still being built-in after it.
  putSample(*p, 0, skPatch, {100, -100}, "bank kick", true);
  putSample(*p, 1, skLoop, {5, 6, 7}, "bank loop", true);
  p->newSong();
  return p;
}

// A song that touches every kind of stored value.
std::unique_ptr<Project> richSong() {
  auto p = projectWithBank();
  TSong& s = p->song;
  s.title = "Title";
  s.info = std::string(100, 'i');
  s.tempo = 133;
  s.masterVolume = 80;
  s.header[15] = 0x77;  // a header byte the program does not interpret survives a round trip
  putSample(*p, 2, skLoop, {1, -2, 3, -4}, "my loop");
  putSample(*p, 3, skStream, {9, 9}, "stream");
  p->slots[3].sourceData = {0xde, 0xad, 0xbe, 0xef};
  p->slots[3].sourceEditor = "Editor";
  p->slots[3].kindExtra = 7;
  TSampleSlot& d = p->slots[4];
  d.inUse = 1;
  d.kind = skDroxPattern;
  d.length = 88192;  // rendered audio is not stored
  d.name = "beat";
  // Slot 4 renders from drox block 0, which gets one step value so the block has content to
  // round-trip.
  d.generatorSlot = 0;
  (*p->drox)[0].InUse = 1;
  (*p->drox)[0].Tracks[1].Sample = 0;
  (*p->drox)[0].Tracks[1].Steps[4] = 90;
  TSampleSlot& w = p->slots[5];
  w.inUse = 1;
  w.kind = skSwoonPattern;
  w.length = 88192;
  w.name = "bass";
  w.generatorSlot = 0;
  (*p->swoon)[0].InUse = 1;
  (*p->swoon)[0].Channels[0].Notes[0] = 36;
  // Forty patterns are allocated, and pattern 37 is the last one with a sample, so 38 are saved.
  p->allocatePatterns(40);
  TPattern& pat = *p->song.patterns[37];
  pat.channels[0].sampleIndex = 2;
  pat.channels[5].sampleIndex = 4;
  pat.channels[5].pad2[1] = 0x55;  // padding bytes are kept as they are
  pat.pairs[2].mixMode = 7;
  pat.patternTempo = 140;
  p->song.patterns[1]->channels[11].sampleIndex = 1;
  return p;
}

Status loadInto(Project& p, const std::vector<uint8_t>& bytes) {
  // Reads from memory, so hand-built byte streams need no file.
  FileReader r = test::memoryReader(bytes);
  return ReadSong(p, r);
}

Bytes songHeaderAndBody(uint16_t tempo = 120) {
  Bytes b;
  // A 22-byte file header followed by a SONG10 chunk. Its 582-byte body is two 64-byte fields, a
  // 255-byte info field, fields of 64 and 127 bytes, and four words with the tempo first:
  // 64+64+255+64+127+8 = 582.
  b.str("VortelTrack").u8(0x1a).u8(1).u8(5).u8(1).u8(0).u16(12).u16(1024).u16(200);
  b.str("SONG10").u16(582).padded("Author", 64).padded("Song", 64).padded("", 255);
  b.padded("", 64).padded("", 127).u16(tempo).u16(16).u16(100).u16(0);
  return b;
}

// Every pattern in the chunk is a freshly initialised pattern whose channel 0 uses usedSlot, so
// each counts as used.
Bytes patternChunk(int count, int usedSlot = 0) {
  Project scratch;
  TPattern pat;
  scratch.initialisePattern(pat);
  pat.channels[0].sampleIndex = usedSlot;
  Bytes b;
  b.str("PATS10").u16(uint16_t(count));
  // Patterns are stored raw at sizeof(TPattern) bytes each.
  for (int i = 0; i < count; ++i) b.raw(&pat, sizeof pat);
  return b;
}

}  // namespace

TEST(SongFile, SaveLoadSaveIsByteIdentical) {
  TempDir dir;
  auto p = richSong();
  ASSERT_TRUE(SaveSong(*p, dir.file("a.vt")).ok());
  const auto first = test::readFile(dir.file("a.vt"));

  auto q = projectWithBank();
  const Status st = LoadSong(*q, dir.file("a.vt"));
  EXPECT_EQ(st.kind, Status::Kind::Ok) << st.message;
  // A fresh load is not a change.
  EXPECT_FALSE(q->song.changed);
  EXPECT_EQ(q->song.tempo, 133);
  EXPECT_EQ(q->song.title.substr(0, 6), "Title ");  // loaded strings keep their padding
  EXPECT_EQ(q->song.title.size(), 64u);
  EXPECT_EQ(q->slots[2].name, "my loop");
  EXPECT_EQ(q->slots[2].data, (std::vector<int16_t>{1, -2, 3, -4}));
  EXPECT_EQ(q->slots[3].sourceData, (std::vector<uint8_t>{0xde, 0xad, 0xbe, 0xef}));
  EXPECT_EQ(q->slots[3].sourceEditor, "Editor");
  EXPECT_EQ(q->slots[4].length, 88192);
  EXPECT_TRUE(q->slots[4].data.empty());
  EXPECT_EQ(q->slots[4].rendered, 0);
  EXPECT_EQ((*q->drox)[q->slots[4].generatorSlot].Tracks[1].Steps[4], 90);
  EXPECT_EQ((*q->swoon)[q->slots[5].generatorSlot].Channels[0].Notes[0], 36);
  EXPECT_EQ(q->song.patterns[37]->patternTempo, 140);
  EXPECT_NE(q->song.patterns[38 + 16], nullptr);  // 38 patterns stored; the table grows 16 past
  EXPECT_EQ(q->song.patterns[38 + 17], nullptr);
  // The stored pattern matches byte for byte over all kPattern bytes, padding included.
  EXPECT_EQ(std::memcmp(q->song.patterns[37].get(), p->song.patterns[37].get(), kPattern), 0);

  ASSERT_TRUE(SaveSong(*q, dir.file("b.vt")).ok());
  // Saving what was loaded reproduces the first file exactly, so padding, uninterpreted header
  // bytes and source data all survive.
  EXPECT_EQ(test::readFile(dir.file("b.vt")), first);
}

TEST(SongFile, LayoutOfWrittenFile) {
  TempDir dir;
  auto p = projectWithBank();
  p->song.info = std::string(100, 'x');
  p->song.patterns[0]->channels[0].sampleIndex = 0;  // a built-in sample: no sample chunk
  ASSERT_TRUE(SaveSong(*p, dir.file("s.vt")).ok());
  const auto f = test::readFile(dir.file("s.vt"));
  // Only pattern 0 is used, yet patterns 0 and 1 are written; no "SMPS10" chunk.
  ASSERT_EQ(f.size(), kHeader + kChunkHead + kSongBody + kChunkHead + 2 * kPattern + kChunkHead);
  const size_t songAt = kHeader;
  EXPECT_EQ(std::string(f.begin() + songAt, f.begin() + songAt + 6), "SONG10");
  EXPECT_EQ(f[songAt + 6] | f[songAt + 7] << 8, 582);
  // The info field starts after the two 64-byte fields and is padded with spaces to 255 bytes.
  const size_t info = songAt + kChunkHead + 128;
  EXPECT_EQ(std::string(f.begin() + info, f.begin() + info + 255),
            std::string(100, 'x') + std::string(155, ' '));
  const size_t pats = songAt + kChunkHead + kSongBody;
  EXPECT_EQ(std::string(f.begin() + pats, f.begin() + pats + 6), "PATS10");
  // The low byte of the pattern count word.
  EXPECT_EQ(f[pats + 6], 2);
  EXPECT_EQ(std::string(f.end() - 8, f.end() - 2), "VT_EOF");
}

TEST(SongFile, HandMadeFileWithUnknownChunkLowerCaseMagicsAndNoEnd) {
  Bytes f = songHeaderAndBody(150);
  f.str("XTRA10").u16(10).str("0123456789");  // skipped by exactly 10 bytes
  f.append(patternChunk(3, 3));
  // Lower-case chunk and record magics are accepted.
  f.str("smps10").u16(2);
  f.append(sampleRecord({.magic = "vtsmp10", .kind = 1, .length = 2, .audio = {7, 8}, .name = "lower"}));
  // Record kind 3 becomes a drox pattern slot, and its block tempo goes into the drox block the
  // slot is given.
  f.append(sampleRecord({.kind = 3, .length = 88192, .name = "drums", .blockTempo = 99}));
  // ... and the file ends without "VT_EOF".
  auto p = projectWithBank();
  const Status st = loadInto(*p, f.v);
  EXPECT_EQ(st.kind, Status::Kind::Ok) << st.message;
  EXPECT_EQ(p->song.tempo, 150);
  EXPECT_EQ(p->song.patterns[2]->channels[0].sampleIndex, 3);
  EXPECT_EQ(p->slots[2].name, "lower");
  EXPECT_EQ(p->slots[2].data, (std::vector<int16_t>{7, 8}));
  EXPECT_EQ(p->slots[3].kind, skDroxPattern);
  EXPECT_EQ(p->slots[3].length, 88192);  // the length field carries no audio bytes
  EXPECT_TRUE(p->slots[3].data.empty());
  EXPECT_EQ((*p->drox)[p->slots[3].generatorSlot].Tempo, 99);
  // A loaded song sample is not built-in, even though it lands in the first free slot.
  EXPECT_EQ(p->slots[2].isInternal, 0);
}

TEST(SongFile, DamagedFilesLoadWhatFitsAndSaySo) {
  struct Case {
    const char* name;
    std::function<Bytes()> file;
    int loadedSamples;  // song samples that must be in the table afterwards
    const char* messagePart;
  };
  const auto good = [](const char* n) {
    return sampleRecord({.kind = 1, .length = 1, .audio = {1}, .name = n});
  };
  // Each file breaks after zero or one good sample record. The load must still return a Notice
  // that mentions damage, keep what came before, and leave pattern 0 allocated.
  const Case cases[] = {
      {"length past the end",
       [&] {
         Bytes f = songHeaderAndBody().append(patternChunk(2));
         f.str("SMPS10").u16(2).append(good("one"));
         // A length of 1000000 runs past the two audio values present, so only "one" is kept.
         return f.append(sampleRecord({.kind = 2, .length = 1000000, .audio = {1, 2}}));
       },
       1, "damaged"},
      {"bad magic in the middle",
       [&] {
         Bytes f = songHeaderAndBody().append(patternChunk(2));
         f.str("SMPS10").u16(3).append(good("one"));
         f.append(sampleRecord({.magic = "VTSMPXX", .kind = 1, .length = 1, .audio = {1}}));
         return f.append(good("three")).str("VT_EOF").u16(0);
       },
       1, "damaged"},
      {"huge source size",
       [&] {
         Bytes f = songHeaderAndBody().append(patternChunk(2)).str("SMPS10").u16(1);
         // A source size near 2^31 cannot be read, so the record is dropped and no song sample is
         // loaded.
         return f.append(sampleRecord({.kind = 1, .length = 1, .audio = {1}, .sourceSize = 0x7fffffff}));
       },
       0, "damaged"},
      {"pattern count past the data",
       [&] { return songHeaderAndBody().append(patternChunk(2)).str("PATS10").u16(60000); }, 0,
       "damaged"},
      {"unknown chunk past the end",
       [&] { return songHeaderAndBody().str("BIGONE").u16(65535).zeros(10); }, 0, "damaged"},
      {"cut inside a chunk head", [&] { return songHeaderAndBody().str("PAT"); }, 0, "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = projectWithBank();
    const Status st = loadInto(*p, c.file().v);
    EXPECT_EQ(st.kind, Status::Kind::Notice);
    EXPECT_NE(st.message.find(c.messagePart), std::string::npos) << st.message;
    // Slots 0 and 1 are built-in, so LastInternalSlot is 1. With one loaded sample LastUserSlot is
    // 2 and the difference is 1. With none, max lifts the result to 1 and the difference is 0.
    EXPECT_EQ(std::max(LastUserSlot(p->slots), 1) - LastInternalSlot(p->slots), c.loadedSamples);
    if (c.loadedSamples) {
      EXPECT_EQ(p->slots[2].name, "one");
    }
    // No half-read record may leave any slot from 3 upward in use.
    for (int i = 3; i < kSlots; ++i) EXPECT_FALSE(p->slots[i].inUse) << i;
    EXPECT_NE(p->song.patterns[0], nullptr);
  }
}

TEST(SongFile, FileCutShortKeepsEveryWholeField) {
  auto p = projectWithBank();
  const auto fresh = p->song.header;

  // Ten bytes of header: the rest of the header stays as the new song had it.
  std::vector<uint8_t> bytes = songHeaderAndBody().v;
  // Ten bytes is less than the 22-byte header, so only those ten replace the new song's header
  // bytes.
  EXPECT_EQ(loadInto(*p, {bytes.begin(), bytes.begin() + 10}).kind, Status::Kind::Notice);
  EXPECT_TRUE(std::equal(fresh.begin() + 10, fresh.end(), p->song.header.begin() + 10));

  // Cut inside the title: the author is the file's, the title the new song's.
  p->newSong();
  p->song.title = "Untouched";
  // 22 + 8 + 64 + 10: the whole first field and ten bytes of the second are present, and the field
  // read only in part is not applied.
  const size_t inTitle = kHeader + kChunkHead + 64 + 10;
  EXPECT_EQ(loadInto(*p, {bytes.begin(), bytes.begin() + long(inTitle)}).kind, Status::Kind::Notice);
  EXPECT_EQ(p->song.author.substr(0, 6), "Author");
  EXPECT_EQ(p->song.title, "Untouched");

  // A pattern count past the data still sizes the table from the stored count.
  p->newSong();
  Bytes f = songHeaderAndBody().append(patternChunk(2));
  // kHeader + kChunkHead + kSongBody is where PATS10 starts, and + 6 is the low byte of its count.
  f.v[kHeader + kChunkHead + kSongBody + 6] = 100;  // the count word says 100
  EXPECT_EQ(loadInto(*p, f.v).kind, Status::Kind::Notice);
  // A count of 100 gives a table of 100 + 16 entries, so index 116 is allocated and 117 is not.
  EXPECT_NE(p->song.patterns[116], nullptr);
  EXPECT_EQ(p->song.patterns[117], nullptr);
}

TEST(SongFile, CapacityLimits) {
  // More sample records than free slots: 195 built-in samples leave 5 slots.
  {
    auto p = std::make_unique<Project>();
    // 195 built-in samples occupy slots 0 to 194, leaving 195 to 199 for song samples.
    for (int i = 0; i < 195; ++i) putSample(*p, i, skPatch, {1}, "b", true);
    p->newSong();
    Bytes f = songHeaderAndBody().append(patternChunk(2)).str("SMPS10").u16(8);
    for (int i = 0; i < 8; ++i)
      f.append(sampleRecord({.kind = 1, .length = 1, .audio = {int16_t(i)}, .name = std::to_string(i)}));
    f.str("XTRA10").u16(0).str("VT_EOF").u16(0);
    const Status st = loadInto(*p, f.v);
    EXPECT_EQ(st.kind, Status::Kind::Notice);
    // Records 0 to 4 fill slots 195 to 199, so the last slot holds "4" and records 5 to 7 are left
    // out.
    EXPECT_NE(st.message.find("3 sample(s) were left out"), std::string::npos) << st.message;
    EXPECT_EQ(p->slots[199].name, "4");
  }
  // Generator records while every block is taken.
  {
    auto p = projectWithBank();
    Bytes f = songHeaderAndBody().append(patternChunk(2)).str("SMPS10").u16(2);
    // This generated-pattern record finds every swoon block taken, so it is skipped and counted in
    // the message.
    f.append(sampleRecord({.kind = 4, .length = 10, .name = "bass"}));
    f.append(sampleRecord({.kind = 1, .length = 1, .audio = {3}, .name = "after"}));
    for (TSwoonPattern& b : *p->swoon) b.InUse = 1;
    const Status st = loadInto(*p, f.v);
    EXPECT_NE(st.message.find("1 generated pattern(s)"), std::string::npos) << st.message;
    EXPECT_EQ(p->slots[2].name, "after");  // the skipped record left no half-filled slot
  }
  // A pattern count above the table: 1024 are loaded, the rest stepped over.
  {
    auto p = projectWithBank();
    // 1025 patterns, each using slot 1. The table holds 1024, so one is stepped over and reported.
    Bytes f = songHeaderAndBody().append(patternChunk(1025, 1));
    f.str("VT_EOF").u16(0);
    const Status st = loadInto(*p, f.v);
    EXPECT_NE(st.message.find("1 pattern(s) were left out"), std::string::npos) << st.message;
    EXPECT_EQ(p->song.patterns[1023]->channels[0].sampleIndex, 1);
  }
}

TEST(SongFile, EveryPrefixOfAGoodFileLoadsSafely) {
  TempDir dir;
  auto p = richSong();
  ASSERT_TRUE(SaveSong(*p, dir.file("a.vt")).ok());
  const auto full = test::readFile(dir.file("a.vt"));
  auto q = projectWithBank();
  // Every cut point in the first 800 bytes and the last 1200 bytes is tried, and every 97th byte
  // in between.
  for (size_t n = 0; n < full.size(); n += (n < 800 || n + 1200 > full.size()) ? 1 : 97) {
    q->newSong();
    std::vector<uint8_t> prefix(full.begin(), full.begin() + long(n));
    const Status st = loadInto(*q, prefix);
    // Each prefix must load without error, and every in-use audio slot must hold exactly length
    // samples.
    ASSERT_TRUE(st.ok()) << n;
    for (int i = 0; i < kSlots; ++i) {
      const TSampleSlot& s = q->slots[i];
      ASSERT_TRUE(!s.inUse || !isAudioKind(s.kind) || s.data.size() == size_t(s.length)) << n;
    }
  }
}

TEST(SongFile, OpenAndSaveFailures) {
  TempDir dir;
  auto p = projectWithBank();
  Status st = LoadSong(*p, dir.file("missing.vt"));
  EXPECT_FALSE(st.ok());
  EXPECT_EQ(st.message, "An error occurred while trying to open this file...");
  EXPECT_EQ(p->lastUsedPattern(), 0);

  st = SaveSong(*p, dir.file("no/folder/x.vt"));
  EXPECT_EQ(st.message, "An error occurred while trying to create this file...");
  std::filesystem::create_directory(dir.file("folder.vt"));
  // A directory at the path cannot be created as a file, which gives the same message as a missing
  // folder.
  st = SaveSong(*p, dir.file("folder.vt"));
  EXPECT_EQ(st.message, "An error occurred while trying to create this file...");

  // A save that fails part-way keeps the old file and the changed flag.
  const std::string path = dir.file("keep.vt");
  test::writeFile(path, {1, 2, 3});
  ::chmod(path.c_str(), 0444);  // a read-only file is replaced like any other
  auto big = richSong();
  big->song.changed = true;
  {
    // The size limit applies only inside this scope, so the later save runs with no limit.
    test::FileSizeLimit limit(10000);
    st = SaveSong(*big, path);
  }
  EXPECT_FALSE(st.ok());
  EXPECT_NE(st.message.find("writing"), std::string::npos);
  EXPECT_TRUE(big->song.changed);
  EXPECT_EQ(test::readFile(path), (std::vector<uint8_t>{1, 2, 3}));

  // With the limit gone, the same save replaces the read-only file and clears the changed flag.
  ASSERT_TRUE(SaveSong(*big, path).ok());
  EXPECT_FALSE(big->song.changed);
  EXPECT_GT(test::readFile(path).size(), 3u);
}

TEST(SongFile, WhatOpenSongRefusesBeforeLoading) {
  TempDir dir;
  auto file = [&](const std::string& name, const std::string& bytes) {
    test::writeFile(dir.file(name), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return dir.file(name);
  };
  EXPECT_FALSE(IsNotASong(file("a.vt", "VortelTrack\x1a rest")));
  EXPECT_FALSE(IsNotASong(file("b.vt", "VORTELTRACK")));  // magics compare upper-cased
  EXPECT_TRUE(IsNotASong(file("picture.png", "\x89PNG\r\n\x1a\n....")));
  EXPECT_TRUE(IsNotASong(file("empty.vt", "")));
  EXPECT_TRUE(IsNotASong(file("short.vt", "Vortel")));
  // A directory is refused.
  EXPECT_TRUE(IsNotASong(dir.path()));
  EXPECT_FALSE(IsNotASong(dir.file("missing.vt"))) << "left to LoadSong, which names the failure";
  ::chmod(dir.file("picture.png").c_str(), 0444);
  // The result is not needed. The call is made to check that it leaves the file's mode alone.
  IsNotASong(dir.file("picture.png"));
  struct stat st {};
  ::stat(dir.file("picture.png").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0444u) << "a refused file keeps its read-only attribute";
}

}  // namespace vortel
