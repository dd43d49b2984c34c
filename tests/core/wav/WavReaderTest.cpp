// The WAV reader against files made by sox (checked sample for sample against libsndfile),
// against hand-made headers for every refusal and every layout the byte-wise data search has
// to cope with, and against every truncation of a good file.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "WavTestSupport.h"

namespace vortel::test {
namespace {

// ---- Files made by sox -------------------------------------------------------------------

struct FixtureCase {
  const char* file;
  int rate;
  // Channel count libsndfile must report, which the reader must match.
  int channels;
};
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

class WavFixtureRead : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(WavFixtureRead, GivesTheSamplesLibsndfileReads) {
  const FixtureCase& c = GetParam();
  const std::string path = wavFixture(c.file);
  const SndfileView ref = readWithSndfile(path);
  // These asserts check the fixture itself before the reader is judged against it.
  ASSERT_TRUE(ref.opened) << path;
  ASSERT_EQ(ref.rate, c.rate);
  ASSERT_EQ(ref.channels, c.channels);
  ASSERT_FALSE(ref.samples.empty());

  const SampleFileRead got = LoadSampleFile(path);
  EXPECT_TRUE(got.messages.empty()) << ::testing::PrintToString(texts(got));
  EXPECT_EQ(got.info.rate, c.rate);
  EXPECT_EQ(got.info.bits, 16);
  EXPECT_EQ(got.info.channels, c.channels);
  EXPECT_EQ(got.buffer, ref.samples);
  // bytes() counts two bytes per sample.
  EXPECT_EQ(got.bytes(), ref.samples.size() * 2);
  const std::string file = c.file;
  // The name is the file name up to its first dot.
  EXPECT_EQ(got.info.name, file.substr(0, file.find('.')));
}

INSTANTIATE_TEST_SUITE_P(
    Sox, WavFixtureRead,
    ::testing::Values(FixtureCase{"mono16_22050.wav", 22050, 1},
                      FixtureCase{"mono16_11025_odd.wav", 11025, 1},
                      FixtureCase{"stereo16_44100.wav", 44100, 2},
                      FixtureCase{"stereo16_37frames.wav", 44100, 2},
                      FixtureCase{"quad16_48000.wav", 48000, 4},
                      FixtureCase{"fmt18_mono16.wav", 22050, 1},
                      FixtureCase{"list_before_data.wav", 44100, 2}),
    [](const auto& info) {
      std::string n = info.param.file;
      // gtest instance names cannot contain a dot, so the extension is cut off.
      n = n.substr(0, n.find('.'));
      return n;
    });

struct RefusedFixture {
  const char* file;
  std::string message;
};
void PrintTo(const RefusedFixture& c, std::ostream* os) { *os << c.file; }

class WavFixtureRefused : public ::testing::TestWithParam<RefusedFixture> {};

TEST_P(WavFixtureRefused, SaysWhyAndGivesNothing) {
  const SampleFileRead got = LoadSampleFile(wavFixture(GetParam().file));
  EXPECT_EQ(texts(got), std::vector<std::string>{GetParam().message});
  // The last message must be an error, not a notice.
  EXPECT_EQ(got.messages.back().kind, Status::Kind::Error);
  EXPECT_TRUE(got.buffer.empty());
  // A refused file leaves the rate unset at zero.
  EXPECT_EQ(got.info.rate, 0);
}

// The 24-bit extensible and float files are refused as compressed, not for their depth; 96000 Hz
// exceeds the 65535 a sample can hold.
INSTANTIATE_TEST_SUITE_P(
    Sox, WavFixtureRefused,
    ::testing::Values(RefusedFixture{"pcm8_8000.wav", bitDepthMessage(8)},
                      RefusedFixture{"pcm24.wav", bitDepthMessage(24)},
                      RefusedFixture{"pcm24_extensible.wav", kCompressedWavMessage},
                      RefusedFixture{"float32.wav", kCompressedWavMessage},
                      RefusedFixture{"mono16_96000.wav", sampleRateMessage(96000)}),
    [](const auto& info) {
      std::string n = info.param.file;
      return n.substr(0, n.find('.'));
    });

TEST(WavMessages, BitDepthAndRateTextsAreExact) {
  // The texts are compared whole, "a 8 bit" and the "\r\n" breaks included.
  EXPECT_EQ(bitDepthMessage(8), "This appears to be a 8 bit WAV-file... \r\nPlease convert it to 16 bit first.");
  EXPECT_EQ(sampleRateMessage(96000),
            "This appears to be a WAV-file at 96000 Hz, more than a sample can hold... \r\n"
            "Please convert it to 65535 Hz or less first.");
}

// ---- Hand-made headers --------------------------------------------------------------------

std::vector<uint8_t> filler(size_t n) { return std::vector<uint8_t>(n, 'x'); }
// Takes the left side by value and appends to it, so both inputs stay untouched.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct HeaderCase {
  const char* name;
  WavSpec spec;
  std::string message;  ///< empty: read succeeds
  std::vector<int16_t> samples = {};
  // Expected rate, matching WavSpec's default 22050 unless a case changes it.
  int32_t rate = 22050;
  // Expected channel count; a uint8_t, which holds 4 but not 256.
  uint8_t channels = 1;
};
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class WavHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(WavHeader, ReadsOrRefusesAsExpected) {
  const HeaderCase& c = GetParam();
  const std::vector<uint8_t> bytes = makeWav(c.spec);
  // Every case goes through detection first, so the "riff" and "RIFF" spellings must both reach
  // the WAV reader.
  const SampleFileRead got = LoadSampleFile("case.wav", memoryOpener(bytes));
  if (c.message.empty()) {
    EXPECT_TRUE(got.messages.empty()) << ::testing::PrintToString(texts(got));
    EXPECT_EQ(got.buffer, c.samples);
    EXPECT_EQ(got.info.rate, c.rate);
    EXPECT_EQ(got.info.bits, 16);
    EXPECT_EQ(got.info.channels, c.channels);
  } else {
    EXPECT_EQ(texts(got), std::vector<std::string>{c.message});
    EXPECT_TRUE(got.buffer.empty());
  }
}

// Little-endian block align 2 and bits 16, the bytes that normally follow the byte rate.
const std::vector<uint8_t> kFmtTail = {2, 0, 16, 0};  // block align and bits of mono 16-bit

// The format chunk must follow "WAVE" directly, so "LIST" there is refused. The zero rate and zero
// channel cases keep a nonzero byte rate, so only the zeroed field is at fault. Byte rate 22050 at
// 22050 Hz mono is one byte per sample, hence 8 bits; 22050×2×3 in stereo is three bytes, hence
// 24. In the data cases, a declared 7 over 8 bytes keeps 3 samples, a declared 4 keeps 2 and
// ignores the rest, 10 over 8 is refused, and an id never found runs into the file's end.
INSTANTIATE_TEST_SUITE_P(
    Cases, WavHeader,
    ::testing::Values(
        HeaderCase{"canonical", {}, "", {1, 2, 3, 4}},
        HeaderCase{"lower_case_riff_and_wave", {.riff = "riff", .wave = "wave"}, "", {1, 2, 3, 4}},
        HeaderCase{"upper_case_fmt_mixed_case_data", {.fmt = "FMT ", .dataId = "DaTa"}, "", {1, 2, 3, 4}},
        HeaderCase{"not_wave", {.wave = "AVI "}, kNotAWavMessage},
        HeaderCase{"format_chunk_not_first", {.fmt = "LIST"}, kNotAWavMessage},
        HeaderCase{"float_tag", {.formatTag = 3}, kCompressedWavMessage},
        HeaderCase{"extensible_tag", {.formatTag = 0xFFFE}, kCompressedWavMessage},
        HeaderCase{"rate_0", {.rate = 0, .byteRate = 44100}, kNotAWavMessage},
        HeaderCase{"channels_0", {.channels = 0, .byteRate = 44100}, kNotAWavMessage},
        HeaderCase{"channels_256", {.channels = 256}, kNotAWavMessage},
        HeaderCase{"rate_65535_kept", {.rate = 65535}, "", {1, 2, 3, 4}, 65535},
        HeaderCase{"rate_65536_refused", {.rate = 65536}, sampleRateMessage(65536)},
        // The bits come from the byte rate; the file's own bits field is never read.
        HeaderCase{"byte_rate_says_8_bits", {.byteRate = 22050}, bitDepthMessage(8)},
        HeaderCase{"bits_field_ignored", {.beforeData = {1, 0, 8, 0}}, "", {1, 2, 3, 4}},
        HeaderCase{"byte_rate_says_24_bits", {.channels = 2, .byteRate = 22050 * 2 * 3}, bitDepthMessage(24)},
        HeaderCase{"four_channels", {.channels = 4}, "", {1, 2, 3, 4}, 22050, 4},
        HeaderCase{"stereo", {.channels = 2}, "", {1, 2, 3, 4}, 22050, 2},
        // Layouts the byte-wise search for "data" skips.
        HeaderCase{"format_chunk_18_bytes", {.fmtSize = 18, .beforeData = kFmtTail + std::vector<uint8_t>{0, 0}},
                   "", {1, 2, 3, 4}},
        HeaderCase{"list_chunk_before_data",
                   {.beforeData = kFmtTail + std::vector<uint8_t>{'L', 'I', 'S', 'T', 4, 0, 0, 0, 'a', 'b', 'c', 'd'}},
                   "", {1, 2, 3, 4}},
        HeaderCase{"data_right_behind_byte_rate", {.beforeData = {}}, "", {1, 2, 3, 4}},
        HeaderCase{"data_at_last_search_position", {.beforeData = filler(kDataSearchPositions - 1)}, "",
                   {1, 2, 3, 4}},
        HeaderCase{"data_one_past_search", {.beforeData = filler(kDataSearchPositions)}, kNoWavDataMessage},
        // Data sizes.
        HeaderCase{"odd_size_drops_a_byte", {.dataSize = 7}, "", {1, 2, 3}},
        HeaderCase{"odd_size_at_end_of_file", {.dataSize = 5, .data = {1, 0, 2, 0, 3}}, "", {1, 2}},
        HeaderCase{"shorter_than_chunk_is_fine", {.dataSize = 4}, "", {1, 2}},
        HeaderCase{"empty_data_chunk", {.dataSize = 0, .data = {}}, "", {}},
        HeaderCase{"data_longer_than_file", {.dataSize = 10}, kDataChunkTooLongMessage},
        HeaderCase{"data_size_all_ones", {.dataSize = 0xFFFFFFFF}, kDataChunkTooLongMessage},
        HeaderCase{"no_data_before_end", {.dataId = "junk"}, kFileEndsEarlyMessage}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WavReader, CutsDataAt32MiBWithoutAMessage) {
  WavSpec s;
  // All ones, as in the refused case, but here the file really holds more than kMaxImportBytes, so
  // the size is capped first and then fits.
  s.dataSize = 0xFFFFFFFF;
  s.data.assign(size_t(kMaxImportBytes) + 6, 0);
  // Little-endian 0x34, 0x12 make the last kept sample 0x1234.
  s.data[kMaxImportBytes - 2] = 0x34;  // last sample kept
  s.data[kMaxImportBytes - 1] = 0x12;
  // First byte past the limit; it must not reach the buffer.
  s.data[kMaxImportBytes] = 0x78;  // first sample dropped
  const std::vector<uint8_t> bytes = makeWav(s);
  FileReader r = memoryReader(bytes);
  const SampleFileRead got = ReadWavFile(r);
  EXPECT_TRUE(got.messages.empty()) << ::testing::PrintToString(texts(got));
  ASSERT_EQ(got.bytes(), kMaxImportBytes);
  EXPECT_EQ(got.buffer.back(), 0x1234);
}

TEST(WavReader, UnopenableFileSaysSo) {
  TempDir dir;
  EXPECT_EQ(texts(ReadWavFile(dir.file("missing.wav"))), std::vector<std::string>{kOpenFailedMessage});
  // A folder path is refused the same way as a missing file.
  EXPECT_EQ(texts(ReadWavFile(dir.path())), std::vector<std::string>{kOpenFailedMessage});
}

// ---- Every truncation of a good file -------------------------------------------------------

TEST(WavTruncation, EveryPrefixGivesAClearResult) {
  const std::vector<uint8_t> whole = readFile(wavFixture("list_before_data.wav"));
  const SndfileView ref = readWithSndfile(wavFixture("list_before_data.wav"));
  // std::end minus one leaves out the literal's terminating zero.
  const auto dataId = std::search(whole.begin(), whole.end(), std::begin("data"), std::end("data") - 1);
  ASSERT_NE(dataId, whole.end());
  // Audio begins behind the four-byte id and the four-byte size.
  const size_t audioStart = size_t(dataId - whole.begin()) + 8;

  for (size_t len = 0; len <= whole.size(); ++len) {
    SCOPED_TRACE("prefix of " + std::to_string(len) + " bytes");
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(len));
    const SampleFileRead got = LoadSampleFile("cut.wav", memoryOpener(cut));
    std::vector<std::string> expected;
    // Short of seven bytes the detector adds its notice, whatever follows.
    if (len < 7) expected.push_back(kHeaderReadFailedMessage);
    // From four bytes on, "RIFF" is visible and the WAV reader takes over, still after the notice.
    if (len < 4) {
      // Too short to show "RIFF": read as raw audio.
      EXPECT_EQ(texts(got), expected);
      EXPECT_EQ(got.bytes(), len & ~size_t(1));
      continue;
    }
    // Cuts inside the header run out before the data chunk is found; cuts inside the audio make
    // the declared size longer than what is left.
    if (len < audioStart)
      expected.push_back(kFileEndsEarlyMessage);
    else if (len < whole.size())
      expected.push_back(kDataChunkTooLongMessage);
    EXPECT_EQ(texts(got), expected);
    if (len < whole.size()) {
      EXPECT_TRUE(got.failed());
      EXPECT_TRUE(got.buffer.empty());
      // A failed read leaves the channel count at zero.
      EXPECT_EQ(got.info.channels, 0);
    } else {
      EXPECT_EQ(got.buffer, ref.samples);
    }
  }
}

}  // namespace
}  // namespace vortel::test
