// The WAV wrappers: the files they write are read back byte by byte and by libsndfile; a failed
// write keeps the raw file; nothing is written outside the target's folder, and wraps running
// side by side in one folder keep their own data.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <thread>

#include "WavTestSupport.h"
#include "support/FileSizeLimit.h"
#include "core/wav/WavWriter.h"

namespace vortel::test {
namespace {

namespace fs = std::filesystem;

// Deterministic bytes that differ by seed; the i>>8 term shifts each 256-byte block, so the
// pattern does not simply repeat.
std::vector<uint8_t> rawAudio(size_t bytes, unsigned seed) {
  std::vector<uint8_t> v(bytes);
  for (size_t i = 0; i < bytes; ++i) v[i] = uint8_t((i * 7 + seed * 13 + (i >> 8)) & 0xFF);
  return v;
}

// Header fields are little-endian regardless of the host.
uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t u16At(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
// The four-character chunk id at the given offset.
std::string idAt(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + long(at), b.begin() + long(at) + 4); }

// Used to catch leftover temporary files and files written in the wrong folder.
std::set<std::string> filesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Mono takes a rate; stereo takes none and is written at 44100.
Status wrap(const std::string& path, int channels, uint16_t rate) {
  return channels == 1 ? WrapRawAsMonoWav(path, rate) : WrapRawAsStereoWav(path);
}

struct WrapCase {
  const char* name;
  int channels;
  uint16_t rate;  ///< mono only; stereo is always 44100
  size_t bytes;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WavWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WavWrap, PutsACanonicalHeaderInFrontOfTheData) {
  const WrapCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("render.wav");
  const std::vector<uint8_t> raw = rawAudio(c.bytes, 1);
  writeFile(path, raw);

  const Status s = wrap(path, c.channels, c.rate);
  ASSERT_TRUE(s.ok()) << s.message;
  EXPECT_FALSE(s.hasMessage());

  const std::vector<uint8_t> wav = readFile(path);
  // Wrapping puts a 44-byte header in front of the same file's data.
  ASSERT_EQ(wav.size(), c.bytes + 44);
  const uint32_t rate = c.channels == 1 ? c.rate : 44100;
  EXPECT_EQ(idAt(wav, 0), "RIFF");
  // The RIFF size counts everything after its own field: 44 - 8 = 36 plus the data.
  EXPECT_EQ(u32At(wav, 4), c.bytes + 36);
  EXPECT_EQ(idAt(wav, 8), "WAVE");
  EXPECT_EQ(idAt(wav, 12), "fmt ");
  EXPECT_EQ(u32At(wav, 16), 16u);
  EXPECT_EQ(u16At(wav, 20), 1);
  EXPECT_EQ(u16At(wav, 22), c.channels);
  EXPECT_EQ(u32At(wav, 24), rate);
  // Byte rate is rate × 2 × channels, e.g. 22050 mono gives 44100 and 44100 stereo gives 176400.
  EXPECT_EQ(u32At(wav, 28), rate * 2 * unsigned(c.channels));
  EXPECT_EQ(u16At(wav, 32), 2 * c.channels);
  EXPECT_EQ(u16At(wav, 34), 16);
  EXPECT_EQ(idAt(wav, 36), "data");
  EXPECT_EQ(u32At(wav, 40), c.bytes);
  // The raw bytes must follow the header unchanged.
  EXPECT_TRUE(std::equal(raw.begin(), raw.end(), wav.begin() + 44));

  const SndfileView ref = readWithSndfile(path);
  ASSERT_TRUE(ref.opened);
  EXPECT_EQ(ref.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(ref.rate, int(rate));
  EXPECT_EQ(ref.channels, c.channels);
  EXPECT_EQ(ref.samples, toSamples(raw));

  // And the program reads its own file back.
  const SampleFileRead back = LoadSampleFile(path);
  EXPECT_TRUE(back.messages.empty());
  EXPECT_EQ(back.buffer, toSamples(raw));
  EXPECT_EQ(back.info.rate, int32_t(rate));
  EXPECT_EQ(back.info.channels, c.channels);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WavWrap,
    ::testing::Values(WrapCase{"mono_1000_bytes_22050", 1, 22050, 1000},
                      WrapCase{"mono_highest_rate", 1, 65535, 1000},
                      WrapCase{"mono_one_sample", 1, 8000, 2},
                      WrapCase{"stereo_1000_bytes", 2, 0, 1000},
                      WrapCase{"stereo_many_blocks", 2, 0, 4 * 70001}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WavWrapHeader, MatchesTheWrittenHeader) {
  // The header built alone must be the same bytes the wrap writes.
  const auto h = MakeWavHeader(2, 44100, 1000);
  TempDir dir;
  writeFile(dir.file("s.wav"), rawAudio(1000, 2));
  ASSERT_TRUE(WrapRawAsStereoWav(dir.file("s.wav")).ok());
  const std::vector<uint8_t> wav = readFile(dir.file("s.wav"));
  EXPECT_TRUE(std::equal(h.begin(), h.end(), wav.begin()));
}

TEST(WavWrapFailures, EmptyRawFileIsDeleted) {
  TempDir dir;
  writeFile(dir.file("silence.wav"), {});
  const Status s = WrapRawAsMonoWav(dir.file("silence.wav"), 44100);
  EXPECT_TRUE(s.ok());
  EXPECT_FALSE(s.hasMessage());
  // An empty raw file counts as success, and the wrap deletes it, leaving the folder empty.
  EXPECT_TRUE(filesIn(dir.path()).empty());
}

TEST(WavWrapFailures, MissingRawFileSaysSoAndCreatesNothing) {
  TempDir dir;
  for (int channels : {1, 2}) {
    const Status s = wrap(dir.file("none.wav"), channels, 44100);
    EXPECT_FALSE(s.ok());
    // Both channel counts report the same text, and neither may leave a file behind.
    EXPECT_EQ(s.message, kWaveWriteFailedMessage);
  }
  EXPECT_TRUE(filesIn(dir.path()).empty());
}

TEST(WavWrapFailures, FailedWriteKeepsTheRawFileAndLeavesNothingBehind) {
  TempDir dir;
  const std::string path = dir.file("song.wav");
  const std::vector<uint8_t> raw = rawAudio(300000, 3);
  writeFile(path, raw);
  for (int channels : {1, 2}) {
    Status s;
    {
      // The limit stays below the 300044 bytes a wrap needs and is lifted when the block ends,
      // before the file is read back.
      FileSizeLimit limit(100000);
      ASSERT_TRUE(limit.ok());
      s = wrap(path, channels, 22050);
    }
    EXPECT_FALSE(s.ok());
    // rfind at position 0 is a starts-with check on the prefix and ": ".
    EXPECT_EQ(s.message.rfind(std::string(kWaveWriteErrorPrefix) + ": ", 0), 0u) << s.message;
    EXPECT_EQ(readFile(path), raw);
    // The raw file is untouched and no temporary file remains beside it.
    EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"song.wav"});
  }
}

/// Runs the test body in `folder` as the process's current folder.
class InFolder {
 public:
  // The current folder is shared by the whole process, so while this object lives any relative
  // path a wrap uses lands in the given folder.
  explicit InFolder(const std::string& folder) : saved_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

TEST(WavWrapFolders, SideBySideWrapsKeepTheirDataAndWriteOnlyBesideTheirTargets) {
  TempDir renders, elsewhere;
  // If a wrap wrote through a relative path, its file would appear in elsewhere, which must stay
  // empty.
  InFolder cwd(elsewhere.path());
  constexpr int kFiles = 16;
  std::vector<std::vector<uint8_t>> raws;
  std::set<std::string> names;
  for (int i = 0; i < kFiles; ++i) {
    // Sizes 4000 + 4444·i differ per file and are all multiples of four, so every file holds whole
    // stereo frames.
    raws.push_back(rawAudio(4000 + 4 * size_t(i) * 1111, unsigned(i)));
    names.insert("take" + std::to_string(i) + ".wav");
    writeFile(renders.file("take" + std::to_string(i) + ".wav"), raws.back());
  }
  // Sized before the threads start; each thread writes only its own indices, so no element is
  // shared.
  std::vector<Status> results(kFiles);
  auto worker = [&](int first) {
    for (int i = first; i < kFiles; i += 2)
      results[size_t(i)] = wrap(renders.file("take" + std::to_string(i) + ".wav"), 1 + i % 2, 11025);
  };
  std::thread a(worker, 0), b(worker, 1);
  a.join();
  b.join();

  for (int i = 0; i < kFiles; ++i) {
    SCOPED_TRACE("take " + std::to_string(i));
    EXPECT_TRUE(results[size_t(i)].ok()) << results[size_t(i)].message;
    const std::vector<uint8_t> wav = readFile(renders.file("take" + std::to_string(i) + ".wav"));
    ASSERT_EQ(wav.size(), raws[size_t(i)].size() + 44);
    // The channel field must belong to this file's own wrap, not its neighbour's.
    EXPECT_EQ(u16At(wav, 22), 1 + i % 2);
    EXPECT_TRUE(std::equal(raws[size_t(i)].begin(), raws[size_t(i)].end(), wav.begin() + 44));
  }
  // Exactly the original names, so no temporary files from either thread remain.
  EXPECT_EQ(filesIn(renders.path()), names);
  EXPECT_TRUE(filesIn(elsewhere.path()).empty());
}

}  // namespace
}  // namespace vortel::test
