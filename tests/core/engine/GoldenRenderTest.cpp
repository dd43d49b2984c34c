// Exact renders of small songs that together use every effect, as FNV-1a 64 hashes of the
// interleaved frames; the block renderer must give the frame renderer's output bit for bit.
//
// To regenerate after a deliberate change of the sound path, run
//   VORTEL_PRINT_GOLDEN=1 ./vortel_engine_tests --gtest_filter='GoldenRender.*'
// and copy the printed hashes into kGolden (say why in the commit message).
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "EngineSongs.h"

namespace vortel {
namespace {

using namespace enginetest;

constexpr int kMeasure = 88192;

void driveFilterPan(Project& p) {
  putSample(p, 0, skLoop, noiseAudio(70000, 1, 12000));
  putSample(p, 1, skStream, noiseAudio(120000, 2, 12000), 32000);
  TChannel& a = useSample(p, 0, 0, 0);
  TChannel& b = useSample(p, 0, 1, 1);
  b.pitch = 1.3;
  for (int t = 0; t < 129; ++t) {
    a.distortion.amount[t] = uint8_t((t * 5) % 64);
    b.filter.cutoff[t] = uint8_t(t);
    b.filter.resonance[t] = uint8_t(127 - t / 2);
  }
  b.filter.enabled = 1;
  for (int s = 0; s < 33; ++s) setPan(b, s, s * 8 - 128);
  p.song.masterVolume = 80;
}

void gatesVariatorScratch(Project& p) {
  putSample(p, 0, skLoop, noiseAudio(90000, 3, 15000));
  putSample(p, 1, skStream, rampAudio(150000));
  putSample(p, 2, skPatch, noiseAudio(30000, 4, 20000), 22050);
  TChannel& loop = useSample(p, 0, 2, 0);
  const int order[16] = {3, 3, 0, 15, 7, 1, 1, 9, 2, 14, 5, 5, 0, 11, 8, 4};
  for (int i = 0; i < 16; ++i) loop.variator.order[i] = order[i];
  for (int s = 0; s < 32; ++s) p.song.patterns[0]->pairs[1].gateMask.gate[s] = uint8_t(s % 5 != 2);
  TChannel& stream = useSample(p, 0, 3, 1);
  const int targets[6][2] = {{0, 40}, {1, 40}, {6, 100}, {12, 0}, {13, 0}, {20, 65}};
  for (const auto& t : targets) stream.scratch.target[t[0]] = t[1];
  TChannel& patch = useSample(p, 0, 5, 2);
  patch.triggerStart = 3;
  patch.triggerStop = 11;
  patch.pitch = 0.75;
}

void mixerModes(Project& p) {
  putSample(p, 0, skLoop, noiseAudio(88192, 5, 10000));
  putSample(p, 1, skStream, noiseAudio(200000, 6, 10000));
  const int modes[6] = {-1, 1, 3, 4, 6, 7};
  for (int q = 0; q < kPairs; ++q) {
    useSample(p, 0, 2 * q, 0).volume = 90 - 7 * q;
    useSample(p, 0, 2 * q + 1, 1).volume = 40 + 9 * q;
    TPair& pair = p.song.patterns[0]->pairs[q];
    pair.mixMode = modes[q];
    pair.mixStartA = 15;
    pair.mixEndA = 95;
    pair.mixStartB = 80;
    pair.mixEndB = 5;
  }
}

void delayTail(Project& p) {
  putSample(p, 0, skLoop, noiseAudio(60000, 7, 14000));
  putSample(p, 1, skStream, noiseAudio(40000, 8, 14000));
  p.song.patterns[0]->patternTempo = 140;
  for (int n = 0; n < 32; ++n) {
    TPattern& pat = *p.song.patterns[size_t(n)];
    pat.delayStepsLeft = 3;
    pat.delayStepsRight = 5;
    pat.delayFeedback = 0.6;
  }
  for (int n = 0; n < 3; ++n) {
    useSample(p, n, 0, 0);
    useSample(p, n, 7, 1).pitch = 1.0 + 0.25 * n;
    p.song.patterns[size_t(n)]->pairs[0].delaySend = 50;
    p.song.patterns[size_t(n)]->pairs[3].delaySend = 80;
  }
}

void stress(Project& p) { buildStressSong(p, 4); }

struct GoldenCase {
  const char* name;
  void (*build)(Project&);
  bool sequencerMode;
  int frames;  ///< 0: until the stop flag, then one more measure
  uint64_t hash;
};

// clang-format off
const GoldenCase kGolden[] = {
    {"driveFilterPan",       driveFilterPan,       false, 3 * kMeasure / 2, 0x0d67770318f96716ull},
    {"gatesVariatorScratch", gatesVariatorScratch, false, 2 * kMeasure,     0x7e7016d03dfe06c3ull},
    {"mixerModes",           mixerModes,           false, kMeasure + 500,   0x1b728ee93d0b83a7ull},
    {"delayTail",            delayTail,            true,  0,                0xbe23fa5cddc7f49eull},
    {"stress",               stress,               true,  0,                0x9b92b66d9962c033ull},
};
// clang-format on

std::unique_ptr<Sequencer> started(Project& p, bool sequencerMode) {
  auto s = std::make_unique<Sequencer>(p);
  s->setSequencerMode(sequencerMode);
  s->updateTiming();
  s->clearDelays();
  s->startPlayback(0);
  return s;
}

/// Frame by frame until `frames` or, for 0, until the stop flag plus one measure.
std::vector<int16_t> renderReference(Project& p, const GoldenCase& c) {
  auto s = started(p, c.sequencerMode);
  if (c.frames > 0) return renderFrames(*s, c.frames);
  std::vector<int16_t> out;
  while (!s->stopFlag()) {
    const StereoFrame f = s->renderFrame();
    out.push_back(f.left);
    out.push_back(f.right);
  }
  const auto more = renderFrames(*s, kMeasure);
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

}  // namespace

TEST(GoldenRender, SongsRenderExactly) {
  const bool print = std::getenv("VORTEL_PRINT_GOLDEN") != nullptr;
  for (const GoldenCase& c : kGolden) {
    SCOPED_TRACE(c.name);
    Project p;
    newSong(p);
    c.build(p);
    const std::vector<int16_t> reference = renderReference(p, c);
    const uint64_t hash = fnv1a(reference);
    if (print) std::printf("%s: 0x%016" PRIx64 "ull (%zu frames)\n", c.name, hash, reference.size() / 2);
    else EXPECT_EQ(hash, c.hash) << std::hex << hash;

    // The same frames in blocks of awkward sizes, on a fresh song (rendering may allocate
    // patterns).
    Project q;
    newSong(q);
    c.build(q);
    auto s = started(q, c.sequencerMode);
    const int frames = int(reference.size() / 2);
    std::vector<int16_t> blocks(reference.size());
    const int sizes[] = {1, 777, 4096, 3, 9216};
    for (int done = 0, i = 0; done < frames; ++i) {
      const int n = std::min(sizes[i % 5], frames - done);
      s->renderBlock(blocks.data() + 2 * done, n);
      done += n;
    }
    EXPECT_TRUE(blocks == reference);
  }
}

}  // namespace vortel
