// The demo songs as the build made them: each opens on the built-in bank, is 16 to 64 measures
// long, plays patterns of its own, and renders to audible sound without long clipping; together
// they show the pair mixer, gates, variator, scratch, drive and delay.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "core/session/Session.h"
#include "demo/DemoSongs.h"
#include "support/TestFiles.h"

namespace vortel {
namespace {

const std::string kData = VORTEL_DATA_DIR;

std::vector<int16_t> readStereo(const std::string& path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<int16_t> frames(size_t(info.frames * info.channels));
  sf_read_short(f, frames.data(), sf_count_t(frames.size()));
  sf_close(f);
  return info.channels == 2 && info.samplerate == 44100 ? frames : std::vector<int16_t>{};
}

}  // namespace
}  // namespace vortel

namespace vortel::demo {
void PrintTo(const DemoSong& song, std::ostream* os) { *os << song.file; }
}  // namespace vortel::demo

namespace vortel {
namespace {

class DemoSong : public ::testing::TestWithParam<demo::DemoSong> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.loadBank(kData + "/internal.dat").ok());
    const Status st = session.openSong(kData + "/Songs/" + GetParam().file);
    ASSERT_TRUE(st.ok()) << st.message;
    ASSERT_FALSE(st.hasMessage()) << st.message;
  }
  Session session;
};

TEST_P(DemoSong, OpensWithItsOwnRenderedPatternsAndSoundsThatExist) {
  const Project& p = session.project();
  const int measures = p.lastUsedPattern() + 1;
  EXPECT_GE(measures, 16);
  EXPECT_LE(measures, 64);
  EXPECT_FALSE(p.song.title.empty());
  // Its own DRoX and SWooN patterns are rendered into audio on opening.
  std::set<uint8_t> generated;
  for (const TSampleSlot& s : p.slots.slot) {
    if (!s.inUse || s.isInternal) continue;
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(s.kind == skDroxPattern || s.kind == skSwoonPattern);
    EXPECT_TRUE(s.rendered);
    EXPECT_TRUE(std::any_of(s.data.begin(), s.data.end(), [](int16_t x) { return std::abs(x) > 1000; }));
    generated.insert(s.kind);
  }
  EXPECT_EQ(generated, (std::set<uint8_t>{skDroxPattern, skSwoonPattern}));
  for (int m = 0; m < measures; ++m)
    for (const TChannel& c : p.song.patterns[m]->channels)
      if (c.sampleIndex >= 0) {
        EXPECT_TRUE(p.slots[c.sampleIndex].inUse) << "measure " << m;
      }
}

TEST_P(DemoSong, RendersToAudibleSoundWithoutLongClipping) {
  test::TempDir dir;
  RenderOptions stereo;
  stereo.stereo = true;
  ASSERT_TRUE(session.renderSong(dir.file("song.wav"), 3, {}, stereo).ok());
  const std::vector<int16_t> frames = readStereo(dir.file("song.wav"));
  ASSERT_GT(frames.size(), size_t(2 * 44100 * 20));

  // Every two seconds of the song's measures carry sound (the tail after the end may fade out).
  const size_t songFrames = size_t(session.project().lastUsedPattern() + 1) * size_t(session.sequencer().timing().samplesPerPattern);
  for (size_t start = 0; start + 2 * 88200 <= 2 * songFrames; start += 2 * 88200) {
    double energy = 0;
    for (size_t i = start; i < start + 2 * 88200; ++i) energy += double(frames[i]) * frames[i];
    EXPECT_GT(std::sqrt(energy / (2 * 88200)), 500.0) << "second " << start / 88200;
  }
  // Saturation happens at most for a few frames in a row.
  size_t run = 0, longest = 0, clipped = 0;
  for (size_t i = 0; i < frames.size(); i += 2) {
    const bool c = std::max(std::abs(int(frames[i])), std::abs(int(frames[i + 1]))) >= 32767;
    run = c ? run + 1 : 0;
    clipped += c;
    longest = std::max(longest, run);
  }
  EXPECT_LE(longest, 32u);
  EXPECT_LT(double(clipped) / double(frames.size() / 2), 0.0005);
}

INSTANTIATE_TEST_SUITE_P(Shipped, DemoSong, ::testing::ValuesIn(demo::DemoSongs()),
                         [](const auto& info) {
                           std::string n = info.param.file.substr(0, info.param.file.size() - 3);
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

TEST(DemoSongs, AreTheSongsOfTheDataFolder) {
  std::set<std::string> expected, found;
  for (const demo::DemoSong& s : demo::DemoSongs()) expected.insert(s.file);
  for (const auto& e : std::filesystem::directory_iterator(kData + "/Songs")) found.insert(e.path().filename().string());
  EXPECT_EQ(found, expected);
  EXPECT_GE(expected.size(), 2u);
}

TEST(DemoSongs, TogetherShowWhatThePatternsCanDo) {
  std::set<int> mixModes;
  bool gated = false, variator = false, scratch = false, drive = false, sends = false;
  for (const demo::DemoSong& song : demo::DemoSongs()) {
    Session session;
    ASSERT_TRUE(session.loadBank(kData + "/internal.dat").ok());
    ASSERT_TRUE(session.openSong(kData + "/Songs/" + song.file).ok());
    const Project& p = session.project();
    for (int m = 0; m <= p.lastUsedPattern(); ++m) {
      const TPattern& pat = *p.song.patterns[m];
      for (const TPair& pr : pat.pairs) {
        mixModes.insert(pr.mixMode);
        gated |= std::count(pr.gateMask.gate, pr.gateMask.gate + 32, 0) > 0;
        sends |= pr.delaySend > 0;
      }
      for (const TChannel& c : pat.channels) {
        for (int i = 0; i < 16; ++i) variator |= c.variator.order[i] != i;
        for (int i = 0; i < 32; ++i) scratch |= c.scratch.target[i] >= 0;
        for (int t = 0; t < 128; ++t) drive |= c.distortion.amount[t] > 0;
      }
    }
  }
  // Fades in and out, a cross-fade, smooth swaps, both alternations and a custom mix.
  for (int mode : {1, 2, 3, 4, 6, 7, -1}) EXPECT_TRUE(mixModes.count(mode)) << "pair-mixer mode " << mode;
  EXPECT_TRUE(gated);
  EXPECT_TRUE(variator);
  EXPECT_TRUE(scratch);
  EXPECT_TRUE(drive);
  EXPECT_TRUE(sends);
}

}  // namespace
}  // namespace vortel
