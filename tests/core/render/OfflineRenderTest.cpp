#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/engine/SongBound.h"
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

// Damaged values a file can hold and the editors cannot make. Each song renders exactly as the
// song with the value the engine holds it to; before the holds every one of them rendered for
// ever (a tail that never falls quiet, or a stream leaning on its first frame).
TEST(OfflineRender, DamagedSongsRenderAsTheirHeldValues) {
  using Edit = void (*)(Project&);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  static double value;  // the damaged value of the case (the edits are plain functions)
  const Edit setFeedback = [](Project& p) {
    for (auto& pat : p.song.patterns)
      if (pat) pat->delayFeedback = value;
  };
  const Edit setPitch = [](Project& p) { p.song.patterns[0]->channels[1].pitch = value; };
  const Edit setRate = [](Project& p) { p.slots[1].rate = uint16_t(value); };
  const Edit noStream = [](Project& p) { p.song.patterns[0]->channels[1].sampleIndex = -1; };
  struct Case {
    const char* what;
    Edit damage;
    double damaged;
    Edit held;  ///< the song as it plays
    double heldValue;
  } cases[] = {
      {"feedback 1.5", setFeedback, 1.5, setFeedback, 68.0 / 72.0},
      {"feedback 1e6", setFeedback, 1e6, setFeedback, 68.0 / 72.0},
      {"feedback NaN", setFeedback, nan, setFeedback, 0.0},
      {"feedback -2", setFeedback, -2.0, setFeedback, 0.0},
      {"stream pitch -3", setPitch, -3.0, noStream, 0.0},
      {"stream pitch 0", setPitch, 0.0, noStream, 0.0},
      {"stream pitch NaN", setPitch, nan, noStream, 0.0},
      {"stream pitch +inf", setPitch, inf, noStream, 0.0},
      {"stream pitch -inf", setPitch, -inf, noStream, 0.0},
      {"stream slot rate 0", setRate, 0.0, noStream, 0.0},
  };
  TempDir dir;
  const auto renderWith = [&](Edit edit, double v, const std::string& name) {
    Rig rig;
    for (auto& pat : rig.p->song.patterns)
      if (pat) pat->pairs[0].delaySend = 100;  // the stream and the loop both feed the delay
    value = v;
    edit(*rig.p);
    rig.seq->updateTiming();
    const Status st = RenderSongToWav(*rig.seq, dir.file(name), BlockBytes(3));
    EXPECT_TRUE(st.ok()) << st.message;
    return test::readFile(dir.file(name));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto damaged = renderWith(c.damage, c.damaged, "damaged.wav");
    const auto held = renderWith(c.held, c.heldValue, "held.wav");
    EXPECT_GT(held.size(), size_t(4 * 88192 * 4));
    EXPECT_TRUE(damaged == held);
  }
}

// The slowest tail a song can have: every channel a loud stream held open to the end of a
// long song at the slowest tempo, every pair sending fully into the longest delay at the
// largest feedback. It ends by itself, inside the bound.
TEST(OfflineRender, TheLongestLegitimateTailEndsInsideTheBound) {
  TempDir dir;
  Rig rig;
  Project& p = *rig.p;
  test::putSample(p, 2, skStream, std::vector<int16_t>(200000, 32767), "drone");
  p.song.tempo = 30;
  p.allocatePatterns(4);
  for (int n = 0; n < 4; ++n) {
    TPattern& pat = *p.song.patterns[size_t(n)];
    pat.delayStepsLeft = pat.delayStepsRight = 8;
    pat.delayFeedback = 68.0 / 72.0;
    for (int c = 0; c < kChannels; ++c) {
      pat.channels[c].sampleIndex = 2;
      pat.channels[c].pitch = 0.25;
      pat.channels[c].volume = 100;
    }
    for (TPair& pair : pat.pairs) pair.delaySend = 100;
  }
  rig.seq->setCurrentTempo(30);
  rig.seq->setPlayPattern(0);
  rig.seq->updateTiming();
  const Status st = RenderSongToWav(*rig.seq, dir.file("long.wav"), BlockBytes(4));
  ASSERT_TRUE(st.ok()) << st.message;
  const int64_t frames = int64_t(test::readFile(dir.file("long.wav")).size() - 44) / 4;

  rig.seq->setSequencerMode(true);
  rig.seq->startPlayback(0);
  const int64_t bound = SongFrameBound(*rig.seq);
  EXPECT_GT(frames, 4 * 352768 + 200000 * 4);  // the song, the drone and a long echo
  EXPECT_LT(frames, bound);  // about 16.2 million frames against 26.7 million
}

TEST(OfflineRender, ACancelStopsAtTheNextBlockAndLeavesNoFile) {
  TempDir dir;
  Rig rig;
  const std::string path = dir.file("s.wav");
  test::writeFile(path, {1, 2, 3});  // an earlier render under the name stays as it was
  std::atomic<bool> cancel{false};
  RenderOptions options;
  options.cancel = &cancel;
  int calls = 0;  // progress is told once before the first block and once after each block
  const Status st = RenderSongToWav(*rig.seq, path, BlockBytes(1), [&](int) {
    if (++calls == 3) cancel = true;
  }, options);
  EXPECT_FALSE(st.ok());
  EXPECT_EQ(st.message, "The render was cancelled; no file was written.");
  EXPECT_EQ(calls, 3);  // no block after the one during which the flag was raised
  EXPECT_EQ(test::readFile(path), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(RenderPatternToWav(*rig.seq, 0, dir.file("p.wav"), options).message, kRenderCancelledMessage);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  // The sequencer is left ready: the next render is the one a fresh one gives.
  ASSERT_TRUE(RenderSongToWav(*rig.seq, dir.file("after.wav"), BlockBytes(1)).ok());
  Rig fresh;
  ASSERT_TRUE(RenderSongToWav(*fresh.seq, dir.file("fresh.wav"), BlockBytes(1)).ok());
  EXPECT_EQ(test::readFile(dir.file("after.wav")), test::readFile(dir.file("fresh.wav")));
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
