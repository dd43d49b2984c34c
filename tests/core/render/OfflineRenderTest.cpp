#include <gtest/gtest.h>

#include <cstring>

#include "core/render/OfflineRender.h"
#include "core/song/SampleTable.h"
#include "support/FileSizeLimit.h"
#include "support/SampleFixtures.h"

namespace vortel {
using test::TempDir;

namespace {

std::vector<int16_t> ramp(int n) {
  std::vector<int16_t> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[size_t(i)] = int16_t((i * 37) % 20000 - 10000);
  return v;
}

struct Rig {
  std::unique_ptr<Project> p = std::make_unique<Project>();
  std::unique_ptr<Sequencer> seq;
  Rig() {
    p->newSong();
    test::putSample(*p, 0, skLoop, ramp(30000), "loop");
    test::putSample(*p, 1, skStream, ramp(5000), "hit");
    TPattern& a = *p->song.patterns[0];
    a.channels[0].sampleIndex = 0;
    a.channels[1].sampleIndex = 1;
    a.channels[1].panorama.pan[0] = -64;
    panGains(-64, a.channels[1].panorama.leftGain[0], a.channels[1].panorama.rightGain[0]);
    a.pairs[0].delaySend = 50;
    p->song.patterns[3]->channels[2].sampleIndex = 0;
    seq = std::make_unique<Sequencer>(*p);
    seq->setCurrentTempo(p->song.tempo);
    seq->updateTiming();
  }
};

uint32_t le32(const std::vector<uint8_t>& f, size_t at) {
  uint32_t v;
  std::memcpy(&v, f.data() + at, 4);
  return v;
}

}  // namespace

TEST(OfflineRender, MonoFoldRoundsHalvesToEven) {
  struct Case {
    int16_t l, r, want;
  } cases[] = {{1, 2, 2}, {0, 1, 0}, {0, -1, 0}, {-1, -2, -2}, {2, 3, 2}, {32767, 32767, 32767},
               {-32768, -32767, -32768}, {-32768, 32767, 0}, {100, -300, -100}};
  for (const Case& c : cases) EXPECT_EQ(MonoFold(c.l, c.r), c.want) << c.l << " " << c.r;
}

TEST(OfflineRender, PatternWritesOneMeasureAfterAPreRoll) {
  TempDir dir;
  Rig rig;
  rig.seq->setSequencerMode(true);
  ASSERT_TRUE(RenderPatternToWav(*rig.seq, 0, dir.file("p.wav")).ok());
  const auto f = test::readFile(dir.file("p.wav"));
  ASSERT_EQ(f.size(), 352812u);  // 88192 frames at 120 BPM
  EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "RIFF");
  EXPECT_EQ(le32(f, 4), 352768u + 36);
  EXPECT_EQ(le32(f, 40), 352768u);
  EXPECT_TRUE(rig.seq->sequencerMode());  // restored

  // The written measure is the second one of a loop-mode run of the pattern, folded to mono.
  rig.seq->setSequencerMode(false);
  rig.seq->setPlayPattern(0);
  rig.seq->setNextPattern(0);
  rig.seq->updateTiming();
  rig.seq->clearDelays();
  rig.seq->startPlayback(0);
  std::vector<int16_t> frames(88192 * 2);
  rig.seq->renderBlock(frames.data(), 88192);
  rig.seq->renderBlock(frames.data(), 88192);
  bool sawSound = false;
  for (size_t i = 0; i < 88192; ++i) {
    int16_t s;
    std::memcpy(&s, f.data() + 44 + i * 4, 2);
    ASSERT_EQ(s, MonoFold(frames[2 * i], frames[2 * i + 1])) << i;
    sawSound |= s != 0;
  }
  EXPECT_TRUE(sawSound);
}

TEST(OfflineRender, SongIsWholeBlocksUntilTheStopFlag) {
  TempDir dir;
  Rig rig;
  std::vector<int> progress;
  const int block = BlockBytes(1);
  ASSERT_TRUE(RenderSongToWav(*rig.seq, dir.file("s.wav"), block, [&](int p) { progress.push_back(p); }).ok());
  const auto f = test::readFile(dir.file("s.wav"));
  EXPECT_EQ((f.size() - 44) % size_t(block), 0u);
  // Patterns 0..3, then pattern 4 plays the tail: at least 4 measures.
  EXPECT_GE(f.size() - 44, size_t(4 * 88192 * 4));
  EXPECT_LT(f.size() - 44, size_t(6 * 88192 * 4));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), 0);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end() - 1));
  EXPECT_FALSE(rig.seq->stopFlag());
}

TEST(OfflineRender, FailedWritesLeaveNoFile) {
  TempDir dir;
  Rig rig;
  EXPECT_EQ(RenderSongToWav(*rig.seq, dir.file("none/s.wav"), BlockBytes(3)).message,
            "Error creating outputfile. Are you writing to a CD-Rom ?");
  EXPECT_EQ(RenderPatternToWav(*rig.seq, 0, dir.file("none/p.wav")).message,
            "Error: output file could not be created...");

  const std::string path = dir.file("full.wav");
  test::writeFile(path, {1, 2, 3});
  Status st;
  {
    test::FileSizeLimit limit(100000);
    st = RenderSongToWav(*rig.seq, path, BlockBytes(3));
  }
  EXPECT_FALSE(st.ok());
  EXPECT_EQ(test::readFile(path), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(OfflineRender, BounceMonoStereoAndLimits) {
  Rig rig;
  BounceResult mono = BouncePattern(*rig.p, *rig.seq, 0, DefaultBounceName(0), false);
  ASSERT_TRUE(mono.status.ok());
  EXPECT_EQ(mono.left, 2);
  const TSampleSlot& m = rig.p->slots[2];
  EXPECT_EQ(m.name, "Bounced pattern 1");
  EXPECT_EQ(m.kind, skLoop);
  EXPECT_EQ(m.length, 88192);
  EXPECT_EQ(m.data.size(), 88192u);
  int peak = 0;
  for (int16_t s : m.data) peak = std::max(peak, std::abs(int(s)));
  EXPECT_EQ(peak, 32767);  // normalised
  EXPECT_TRUE(rig.p->song.changed);

  BounceResult st = BouncePattern(*rig.p, *rig.seq, 0, "mix", true);
  EXPECT_EQ(rig.p->slots[st.left].name, "mix (L)");
  EXPECT_EQ(rig.p->slots[st.right].name, "mix (R)");
  EXPECT_NE(rig.p->slots[st.left].data, rig.p->slots[st.right].data);

  for (int i = 0; i < kSlots - 1; ++i)
    if (!rig.p->slots[i].inUse) test::putSample(*rig.p, i, skLoop, {1}, "filler");
  BounceResult fallback = BouncePattern(*rig.p, *rig.seq, 0, "last", true);
  EXPECT_EQ(fallback.status.message, "You have reached the limit of 200 samples/loops...");
  EXPECT_EQ(fallback.left, 199);
  EXPECT_EQ(rig.p->slots[199].name, "last");
  EXPECT_EQ(rig.p->slots[199].length, 88192);
  BounceResult full = BouncePattern(*rig.p, *rig.seq, 0, "none", false);
  EXPECT_FALSE(full.status.ok());
  EXPECT_EQ(full.left, -1);
}

}  // namespace vortel
