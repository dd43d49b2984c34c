// Our own plug-ins as the host runs them: the sound file import reads FLAC and 24-bit or float
// WAV files made by sox (and by hand, for rounding and clipping) into 16-bit samples; the FLAC
// export turns the song export's frames into a FLAC file that decodes to exactly those frames.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>

#include "core/plugins/PluginFiles.h"
#include "core/plugins/PluginLaunch.h"
#include "core/wav/SampleFile.h"
#include "core/wav/WavWriter.h"
#include "support/RunProgram.h"
#include "support/SampleFixtures.h"

namespace vortel {
using test::TempDir;

namespace {

/// The table of our installed plug-ins, or a skip when they are not built (core-only builds).
struct OwnPlugins : ::testing::Test {
  PluginTable table;
  void SetUp() override {
    table.scan(VORTEL_OWN_PLUGINS);
    if (table.count(kImportPlugin) == 0 || table.count(kExportPlugin) == 0) GTEST_SKIP() << "plug-ins not built";
  }
  const TPlugin& plugin(const char* name) { return table.entry(table.findByName(name)); }

  /// Runs the import plug-in on `source` and reads what it left as the host does.
  SampleFileRead import(const TempDir& dir, const std::string& source) {
    ::setenv("VORTEL_IMPORT_SOURCE", source.c_str(), 1);
    std::string f1, f2;
    const bool ran = RunPlugin(plugin("Sound file import"), 1, 5, f1, f2, dir.path());
    ::unsetenv("VORTEL_IMPORT_SOURCE");
    EXPECT_TRUE(ran);
    SampleFileRead r = LoadSampleFile(f1);
    std::filesystem::remove(f1);
    return r;
  }
};

/// A WAV file with the given format code and bits holding `values` as raw little-endian bytes.
void writeWav(const std::string& path, uint16_t format, uint16_t channels, uint16_t bits,
              const std::vector<uint8_t>& data) {
  test::Bytes b;
  const uint16_t align = uint16_t(channels * bits / 8);
  b.str("RIFF").i32(int32_t(36 + data.size())).str("WAVEfmt ").i32(16).u16(format).u16(channels);
  b.i32(44100).i32(44100 * align).u16(align).u16(bits).str("data").i32(int32_t(data.size()));
  b.raw(data.data(), data.size());
  test::writeFile(path, b.v);
}

std::vector<int16_t> stereoRamp() {
  std::vector<int16_t> v(2 * 3000);
  for (size_t i = 0; i < v.size(); ++i) v[i] = int16_t((int(i) * 977) % 65536 - 32768);
  return v;
}

}  // namespace

TEST_F(OwnPlugins, ImportsSoxFilesToTheSameSixteenBitSamples) {
  TempDir dir;
  const std::vector<int16_t> source = stereoRamp();
  std::vector<uint8_t> pcm(source.size() * 2);
  std::memcpy(pcm.data(), source.data(), pcm.size());
  writeWav(dir.file("source.wav"), 1, 2, 16, pcm);
  for (const std::vector<std::string>& sox : {std::vector<std::string>{"-b", "24", "out.wav"},
                                             std::vector<std::string>{"-b", "16", "out.flac"},
                                             std::vector<std::string>{"-e", "floating-point", "-b", "32", "outf.wav"},
                                             std::vector<std::string>{"-b", "16", "out.aiff"}}) {
    std::vector<std::string> args{"/usr/bin/sox", dir.file("source.wav")};
    args.insert(args.end(), sox.begin(), sox.end() - 1);
    const std::string made = dir.file(sox.back());
    args.push_back(made);
    if (!std::filesystem::exists("/usr/bin/sox")) GTEST_SKIP() << "sox is not installed";
    ASSERT_EQ(test::runProgram(args).status, 0) << sox.back();
    const SampleFileRead r = import(dir, made);
    ASSERT_FALSE(r.failed()) << sox.back();
    EXPECT_EQ(r.info.channels, 2) << sox.back();
    EXPECT_EQ(r.info.rate, 44100) << sox.back();
    EXPECT_EQ(r.buffer, source) << sox.back();
  }
}

TEST_F(OwnPlugins, RoundsDeepSamplesHalfToEvenAndClipsBeyondFullScale) {
  TempDir dir;
  // 24-bit: 128/256 = 0.5 -> 0, 384/256 = 1.5 -> 2, -128/256 -> 0, the largest value rounds up
  // past 32767 and is clipped, the smallest is -32768.
  const int32_t deep[] = {128, 384, -128, 0x7FFFFF, -0x800000, 0x123456};
  std::vector<uint8_t> data;
  for (int32_t v : deep) {
    data.push_back(uint8_t(v));
    data.push_back(uint8_t(v >> 8));
    data.push_back(uint8_t(v >> 16));
  }
  writeWav(dir.file("deep.wav"), 1, 1, 24, data);
  EXPECT_EQ(import(dir, dir.file("deep.wav")).buffer, (std::vector<int16_t>{0, 2, 0, 32767, -32768, 0x1234}));

  const float floats[] = {1.5f, -2.0f, 0.5f, -1.0f, 0.25f / 32768};
  std::vector<uint8_t> fdata(sizeof floats);
  std::memcpy(fdata.data(), floats, sizeof floats);
  writeWav(dir.file("float.wav"), 3, 1, 32, fdata);
  const SampleFileRead r = import(dir, dir.file("float.wav"));
  EXPECT_EQ(r.info.channels, 1);
  EXPECT_EQ(r.buffer, (std::vector<int16_t>{32767, -32768, 16384, -32768, 0}));
}

TEST_F(OwnPlugins, FlacExportDecodesToTheSongsFrames) {
  TempDir dir;
  auto p = std::make_unique<Project>();
  p->newSong();
  std::vector<int16_t> tone(30000);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t((int(i) * 71) % 30000 - 15000);
  test::putSample(*p, 0, skLoop, tone, "tone");
  p->song.patterns[0]->channels[0].sampleIndex = 0;
  p->song.patterns[0]->pairs[0].delaySend = 60;
  Sequencer seq(*p);
  RenderOptions stereo;
  stereo.stereo = true;  // distinct channels show that left and right stay in place
  ASSERT_TRUE(ExportSong(seq, dir.file("song.wav"), BlockBytes(2), nullptr, 1, 5, {}, stereo).ok());
  const auto wav = test::readFile(dir.file("song.wav"));
  ASSERT_TRUE(ExportSong(seq, dir.file("song.flac"), BlockBytes(2), &plugin("FLAC export"), 1, 5, {}, stereo).ok());

  SF_INFO info{};
  SNDFILE* f = sf_open(dir.file("song.flac").c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_FLAC);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.samplerate, 44100);
  std::vector<int16_t> frames(size_t(info.frames) * 2);
  EXPECT_EQ(sf_readf_short(f, frames.data(), info.frames), info.frames);
  sf_close(f);
  ASSERT_EQ(frames.size() * 2, wav.size() - kWavHeaderSize);
  EXPECT_EQ(std::memcmp(frames.data(), wav.data() + kWavHeaderSize, frames.size() * 2), 0);
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST_F(OwnPlugins, FlacExportKeepsEveryFrameOfAnyLength) {
  // No frames; fewer than one block; the encoder's block (1152 frames) and the plug-in's reads
  // (16384 frames) not filled at the end; equal channels (mid/side) turning distinct mid-file.
  for (const size_t count : {size_t(0), size_t(1), size_t(1153), size_t(40000)}) {
    TempDir dir;
    std::vector<int16_t> frames(count * 2);
    for (size_t i = 0; i < count; ++i) {
      frames[2 * i] = int16_t((int(i) * 977) % 65536 - 32768);
      frames[2 * i + 1] = i < 20000 ? frames[2 * i] : int16_t(-frames[2 * i] - 1);
    }
    const std::string song = dir.file("song.flac");
    test::writeFile(song, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(frames.data()),
                                               reinterpret_cast<const uint8_t*>(frames.data() + frames.size())));
    const test::RunResult run = test::runProgram({plugin("FLAC export").executable, "1", "5", song});
    ASSERT_EQ(run.status, 0) << count << ": " << run.err;

    SF_INFO info{};
    SNDFILE* f = sf_open(song.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << count << ": " << sf_strerror(nullptr);
    EXPECT_EQ(info.channels, 2);
    std::vector<int16_t> decoded(frames.size() + 2);  // room for one frame too many
    EXPECT_EQ(sf_readf_short(f, decoded.data(), sf_count_t(count + 1)), sf_count_t(count));
    sf_close(f);
    decoded.resize(frames.size());
    EXPECT_EQ(decoded, frames) << count;
  }
}

}  // namespace vortel
