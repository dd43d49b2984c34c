// File-kind detection, raw files, single-sample files, the suggested name, and the stereo
// conversions.
#include <gtest/gtest.h>

#include <ostream>
#include <random>

#include "WavTestSupport.h"
#include "core/base/Numbers.h"
#include "core/wav/Stereo.h"

namespace vortel::test {
namespace {

using namespace std::string_literals;

// ---- Detection -----------------------------------------------------------------------------

struct DetectCase {
  // Printed by PrintTo and reused as the instance name, so each value must be a distinct
  // identifier that gtest accepts.
  const char* name;
  // A std::string so that heads built with the s literal keep their embedded zero bytes.
  std::string head;
  int kind;
  // True exactly where the head is shorter than the seven bytes the detector reads, e.g. "RIFF"
  // (4), "VTSMP1" (6) and "" (0), so the header-read notice is expected.
  bool shortHeader;
};
// Lets gtest name a failing case instead of dumping the struct's bytes.
void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }

class Detect : public ::testing::TestWithParam<DetectCase> {};

TEST_P(Detect, JudgesByTheFirstSevenBytesInUpperCase) {
  const DetectCase& c = GetParam();
  const std::vector<uint8_t> bytes(c.head.begin(), c.head.end());
  FileReader r = memoryReader(bytes);
  Status notice;
  // The kind is the return value; the notice is filled separately and only carries the short-read
  // text.
  EXPECT_EQ(DetectSampleFile(r, notice), c.kind);
  EXPECT_EQ(notice.message, c.shortHeader ? kHeaderReadFailedMessage : "");
}

// "RIFF" counts as WAV even when only those four bytes exist, while the record magic needs all
// seven. The wav head uses the s literal because a plain literal would stop at its first zero
// byte.
INSTANTIATE_TEST_SUITE_P(
    Heads, Detect,
    ::testing::Values(DetectCase{"sample_file", "VTSMP10\x01rest", kSingleSampleFile, false},
                      DetectCase{"sample_file_lower_case", "vtSmp10", kSingleSampleFile, false},
                      DetectCase{"other_record_version", "VTSMP11xx", kRawSampleFile, false},
                      DetectCase{"wav", "RIFF\x24\0\0\0WAVE"s, kWavSampleFile, false},
                      DetectCase{"wav_lower_case", "riffxxxx", kWavSampleFile, false},
                      DetectCase{"wav_only_riff", "RIFF", kWavSampleFile, true},
                      DetectCase{"big_endian_riff", "RIFXxxxx", kRawSampleFile, false},
                      DetectCase{"text", "hello world", kRawSampleFile, false},
                      DetectCase{"six_bytes_of_magic", "VTSMP1", kRawSampleFile, true},
                      DetectCase{"empty", "", kRawSampleFile, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing file is not an error for the detector; the not-found text comes from LoadSampleFile,
// which then gives an empty buffer.
TEST(Detect, MissingFileIsMinusOneWithoutAMessage) {
  TempDir dir;
  Status notice;
  EXPECT_EQ(DetectSampleFile(dir.file("nothing.wav"), notice), kSampleFileMissing);
  EXPECT_FALSE(notice.hasMessage());
  const SampleFileRead got = LoadSampleFile(dir.file("nothing.wav"));
  EXPECT_EQ(texts(got), std::vector<std::string>{kFileNotFoundMessage});
  EXPECT_TRUE(got.buffer.empty());
}

// ---- Raw files and names -------------------------------------------------------------------

TEST(RawFile, AnyOtherFileIsMono16BitAt44100NamedUpToTheFirstDot) {
  TempDir dir;
  // 13 bytes give six samples; the raw reader keeps only whole 16-bit pairs.
  const std::string text = "hello world!x";  // 13 bytes: the odd last byte is dropped
  writeFile(dir.file("notes.txt.wav"), {text.begin(), text.end()});
  const SampleFileRead got = LoadSampleFile(dir.file("notes.txt.wav"));
  EXPECT_TRUE(got.messages.empty()) << ::testing::PrintToString(texts(got));
  // The expected samples are the first 12 bytes taken two at a time.
  EXPECT_EQ(got.buffer, toSamples({text.begin(), text.end() - 1}));
  EXPECT_EQ(got.info.rate, 44100);
  EXPECT_EQ(got.info.bits, 16);
  EXPECT_EQ(got.info.channels, 1);
  // Only the last path component is used, and it is cut at its first dot, so "notes.txt.wav" gives
  // "notes".
  EXPECT_EQ(got.info.name, "notes");
}

TEST(RawFile, EmptyFileGivesNothing) {
  TempDir dir;
  writeFile(dir.file("empty.raw"), {});
  const SampleFileRead got = LoadSampleFile(dir.file("empty.raw"));
  // Shorter than the 7 header bytes: the detector says so, then the raw reader finds nothing.
  EXPECT_EQ(texts(got), std::vector<std::string>{kHeaderReadFailedMessage});
  // The short-header notice is a message but not a failure, so an empty raw file loads as an empty
  // sound.
  EXPECT_FALSE(got.failed());
  EXPECT_EQ(got.bytes(), 0u);
}

TEST(RawFile, CutAt32MiBWithoutAMessage) {
  // Three bytes past the limit, all zero except the high byte of the last kept sample.
  std::vector<uint8_t> bytes(size_t(kMaxImportBytes) + 3, 0);
  bytes[kMaxImportBytes - 1] = 0x7F;
  FileReader r = memoryReader(bytes);
  const SampleFileRead got = ReadRawFile(r);
  EXPECT_TRUE(got.messages.empty());
  ASSERT_EQ(got.bytes(), kMaxImportBytes);
  // With little-endian pairs, bytes 0x00 and 0x7F at kMaxImportBytes-2 and -1 make 0x7F00; the
  // three bytes behind it are dropped silently.
  EXPECT_EQ(got.buffer.back(), 0x7F00);
}

TEST(SampleName, IsTheFileNameCutBeforeItsFirstDot) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/samples/kick.mono.wav", "kick"}, {"Kick.WAV", "Kick"},      {"/a.b/snare.raw", "snare"},
      {"/samples/nodot", ""},             {"/samples/.hidden.wav", ""}, {"loop.", "loop"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(sampleNameFromPath(path), name) << path;
}

// ---- Single-sample files -------------------------------------------------------------------

/// One "VTSMP10" record, built field by field.
struct RecordSpec {
  // Kept as a string so a case can try other spellings, such as lower case.
  std::string magic = "VTSMP10";
  // The record kind; 1 is the default loop case, and other values pick the cases listed below.
  uint8_t kind = 1;
  int32_t length = -1;  ///< -1: the number of audio samples
  uint16_t rate = 22050;
  std::string name = "Snare";
  std::vector<int16_t> audio = {100, -200, 300};
  std::vector<uint8_t> generatorBlock = {};  ///< written as it is behind the audio
  int32_t sourceSize = -1;                   ///< -1: the size of `source`
  std::vector<uint8_t> source = {};
};

// Writes the fields in the order the reader expects; length and sourceSize are written as given,
// so a case can declare more bytes than it supplies.
std::vector<uint8_t> makeRecord(const RecordSpec& s) {
  Bytes b;
  // Magic, a constant 1 byte, the declared sample count and the 16-bit rate.
  b.str(s.magic).u8(1).i32(s.length < 0 ? int32_t(s.audio.size()) : s.length).u16(s.rate);
  // The name in a 64-byte field, then the kind and two constant bytes.
  b.padded(s.name, 64).u8(s.kind).u8(0).u8(1);
  // The declared size of the trailing source block and a second 64-byte text field.
  b.i32(s.sourceSize < 0 ? int32_t(s.source.size()) : s.sourceSize).padded("Editor", 64);
  // Two bytes per sample, copied in host order.
  b.raw(s.audio.data(), s.audio.size() * 2);
  // The generator block comes before the source block, so a nonempty one moves everything behind
  // the audio.
  b.raw(s.generatorBlock.data(), s.generatorBlock.size());
  b.raw(s.source.data(), s.source.size());
  return b.v;
}

struct RecordCase {
  const char* name;
  RecordSpec spec;
  // Expected single message; with it set, the buffer must be empty.
  std::string message;  ///< empty: read succeeds
  std::vector<int16_t> samples = {};
  // Expected info.name; the record's name, or the file name when the record's is empty.
  std::string sampleName = "";
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class SingleSample : public ::testing::TestWithParam<RecordCase> {};

TEST_P(SingleSample, ReadsTheAudioOfItsRecord) {
  const RecordCase& c = GetParam();
  const std::vector<uint8_t> bytes = makeRecord(c.spec);
  // The path "/songs/pad.vs" is what an unnamed record falls back to, giving "pad".
  const SampleFileRead got = LoadSampleFile("/songs/pad.vs", memoryOpener(bytes));
  if (c.message.empty()) {
    EXPECT_TRUE(got.messages.empty()) << ::testing::PrintToString(texts(got));
    EXPECT_EQ(got.buffer, c.samples);
    EXPECT_EQ(got.info.rate, c.spec.rate);
    EXPECT_EQ(got.info.channels, 1);
    EXPECT_EQ(got.info.name, c.sampleName);
  } else {
    EXPECT_EQ(texts(got), std::vector<std::string>{c.message});
    EXPECT_TRUE(got.buffer.empty());
  }
}

// Kinds 0, 1, 2 and 5 load; 3 and 4 are refused with the generator text even though their audio is
// empty; 9 is not a sample file. Declared lengths or source sizes beyond the file's end are
// refused rather than cut short, and that holds for the source block too, although the audio
// itself is complete.
INSTANTIATE_TEST_SUITE_P(
    Records, SingleSample,
    ::testing::Values(
        RecordCase{"loop", {}, "", {100, -200, 300}, "Snare"},
        RecordCase{"stream_with_plugin_document", {.kind = 2, .source = {9, 9, 9}}, "", {100, -200, 300}, "Snare"},
        RecordCase{"patch_lower_case_magic", {.magic = "vtsmp10", .kind = 5}, "", {100, -200, 300}, "Snare"},
        RecordCase{"unnamed_takes_file_name", {.rate = 8000, .name = ""}, "", {100, -200, 300}, "pad"},
        RecordCase{"no_frames", {.audio = {}}, "", {}, "Snare"},
        RecordCase{"free_record", {.kind = 0, .audio = {}}, "", {}, "Snare"},
        RecordCase{"drox_pattern", {.kind = 3, .length = 500, .audio = {}, .generatorBlock = std::vector<uint8_t>(3240)},
                   kGeneratorSampleFileMessage},
        RecordCase{"swoon_pattern", {.kind = 4, .audio = {}, .generatorBlock = std::vector<uint8_t>(1392)},
                   kGeneratorSampleFileMessage},
        RecordCase{"unknown_kind", {.kind = 9}, kNotASampleFileMessage},
        RecordCase{"audio_longer_than_file", {.length = 1000}, kFileEndsEarlyMessage},
        RecordCase{"huge_length", {.length = 0x7FFFFFFF}, kFileEndsEarlyMessage},
        RecordCase{"huge_plugin_document", {.sourceSize = 0x7FFFFFFF}, kFileEndsEarlyMessage}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SingleSample, EveryPrefixGivesAClearResult) {
  // Five samples and a four-byte source block, so cuts fall in the header, in the audio and in the
  // trailing block.
  const std::vector<uint8_t> whole = makeRecord({.audio = {1, 2, 3, 4, 5}, .source = {7, 7, 7, 7}});
  for (size_t len = 0; len <= whole.size(); ++len) {
    SCOPED_TRACE("prefix of " + std::to_string(len) + " bytes");
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(len));
    const SampleFileRead got = LoadSampleFile("cut.vs", memoryOpener(cut));
    // Below seven bytes the magic cannot be seen, so the prefix is read as raw audio.
    if (len < 7) {  // not recognisable: raw audio, after the short-header notice
      EXPECT_EQ(texts(got), std::vector<std::string>{kHeaderReadFailedMessage});
      // Rounded down to whole samples: 5 bytes give 4.
      EXPECT_EQ(got.bytes(), len & ~size_t(1));
    } else if (len < whole.size()) {
      // Any cut after the magic, including one that only loses source bytes, is refused as a
      // whole.
      EXPECT_EQ(texts(got), std::vector<std::string>{kFileEndsEarlyMessage});
      EXPECT_TRUE(got.buffer.empty());
    } else {
      EXPECT_TRUE(got.messages.empty());
      EXPECT_EQ(got.buffer, (std::vector<int16_t>{1, 2, 3, 4, 5}));
    }
  }
}

TEST(SingleSample, UnopenableFileSaysSo) {
  TempDir dir;
  // Reading the record directly gives its own open-failure text, unlike LoadSampleFile's not-found
  // text.
  EXPECT_EQ(texts(ReadSingleSampleFile(dir.file("gone.vs"))),
            std::vector<std::string>{kSampleFileOpenFailedMessage});
}

// ---- Stereo conversions --------------------------------------------------------------------

TEST(Stereo, MergeRoundsHalvesToEven) {
  struct Case {
    int16_t l, r, merged;
  };
  // Each case is one frame. For example 1,2 averages to 1.5 and rounds to 2, 2,3 to 2.5 and rounds
  // to 2, and 1,-2 to -0.5 and rounds to 0. 32767,32766 sums to 65533, past int16, so the sum must
  // be taken wider; its half 32766.5 rounds to the even 32766.
  const Case cases[] = {
      {1, 2, 2},       {2, 3, 2},          {-1, -2, -2},         {0, 1, 0},
      {-1, 0, 0},      {1, -2, 0},         {3, 0, 2},            {5, 0, 2},
      {-3, 0, -2},     {-5, 0, -2},        {32767, 32767, 32767}, {-32768, -32768, -32768},
      {32767, 32766, 32766}, {-32768, -32767, -32768}, {32767, -32768, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MergeStereo({c.l, c.r}), std::vector<int16_t>{c.merged}) << c.l << ", " << c.r;
}

TEST(Stereo, MergeAgreesWithHalfEvenRoundingEverywhere) {
  // A fixed seed keeps the 100000 random frames the same on every run.
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> any(-32768, 32767);
  std::vector<int16_t> stereo(200000);
  for (int16_t& s : stereo) s = int16_t(any(rng));
  const std::vector<int16_t> mono = MergeStereo(stereo);
  ASSERT_EQ(mono.size(), stereo.size() / 2);
  for (size_t i = 0; i < mono.size(); ++i)
    ASSERT_EQ(mono[i], roundHalfEven((double(stereo[2 * i]) + stereo[2 * i + 1]) / 2)) << i;
}

TEST(Stereo, EachChoiceMakesItsSounds) {
  // Seven samples hold three whole frames. Merged, 1,10 averages to 5.5 and rounds to 6, 2,20
  // gives 11 and 3,31 gives 17.
  const std::vector<int16_t> stereo = {1, 10, 2, 20, 3, 31, 4};  // the last half frame is dropped
  const std::vector<int16_t> left = {1, 2, 3}, right = {10, 20, 31}, merged = {6, 11, 17};

  EXPECT_EQ(MergeStereo(stereo), merged);
  EXPECT_EQ(LeftOfStereo(stereo), left);
  EXPECT_EQ(RightOfStereo(stereo), right);
  const StereoSplit split = SplitStereo(stereo);
  EXPECT_EQ(split.left, left);
  EXPECT_EQ(split.right, right);

  // The single-channel choices yield one part with no name suffix; scBoth yields left then right
  // with " (L)" and " (R)".
  const std::vector<std::pair<int, std::vector<MonoPart>>> byChoice = {
      {scMerge, {{"", merged}}},
      {scLeft, {{"", left}}},
      {scRight, {{"", right}}},
      {scBoth, {{" (L)", left}, {" (R)", right}}},
  };
  for (const auto& [choice, parts] : byChoice) {
    const std::vector<MonoPart> got = ApplyStereoChoice(choice, stereo);
    ASSERT_EQ(got.size(), parts.size()) << "choice " << choice;
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(got[i].nameSuffix, parts[i].nameSuffix) << "choice " << choice;
      EXPECT_EQ(got[i].samples, parts[i].samples) << "choice " << choice;
    }
  }

  std::vector<int16_t> buffer = stereo;
  // The in-place form shrinks the buffer to the merged frames.
  MergeStereoToMono(buffer);
  EXPECT_EQ(buffer, merged);
}

TEST(Stereo, ImportedStereoWavSplitsIntoItsChannels) {
  const std::string path = wavFixture("stereo16_44100.wav");
  const SndfileView ref = readWithSndfile(path);
  const SampleFileRead got = LoadSampleFile(path);
  ASSERT_EQ(got.info.channels, 2);
  // The loader returns interleaved frames, so splitting them must reproduce libsndfile's even and
  // odd samples.
  const StereoSplit split = SplitStereo(got.buffer);
  ASSERT_EQ(split.left.size(), ref.samples.size() / 2);
  for (size_t i = 0; i < split.left.size(); ++i) {
    ASSERT_EQ(split.left[i], ref.samples[2 * i]);
    ASSERT_EQ(split.right[i], ref.samples[2 * i + 1]);
  }
  // Guards against a split that copies one channel into both.
  EXPECT_NE(split.left, split.right);  // the fixture's channels differ
}

}  // namespace
}  // namespace vortel::test
