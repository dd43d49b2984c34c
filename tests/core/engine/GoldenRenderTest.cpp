// Exact renders of small songs that together use every effect, as FNV-1a 64 hashes of the
// interleaved frames; the block renderer must give the frame renderer's output bit for bit.
//
// To regenerate after a deliberate change of the sound path, run
//   VORTEL_PRINT_GOLDEN=1 ./vortel_engine_tests --gtest_filter='GoldenRender.*'
// and copy the printed hashes into kGolden (say why in the commit message).
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "EngineSongs.h"

namespace vortel {
namespace {

using namespace enginetest;

// One measure at the default tempo 120: 32 steps of 2756 frames.
constexpr int kMeasure = 88192;

// Channel 0 steps through drive curves (t * 5) % 64; channel 1 sweeps cutoff from 0 up to 128 and
// resonance from 127 down to 63, with pan moving from -128 to 128 across the steps.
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

// Pair 1 (channels 2 and 3) has its gate closed on steps 2, 7, 12 and so on. The stream plays
// rampAudio, so scratch targets show up as readable positions. The patch plays only between
// trigger steps 3 and 11.
void gatesVariatorScratch(Project& p) {
  putSample(p, 0, skLoop, noiseAudio(90000, 3, 15000));
  putSample(p, 1, skStream, rampAudio(150000));
  putSample(p, 2, skPatch, noiseAudio(30000, 4, 20000), 22050);
  TChannel& loop = useSample(p, 0, 2, 0);
  const int order[16] = {3, 3, 0, 15, 7, 1, 1, 9, 2, 14, 5, 5, 0, 11, 8, 4};
  for (int i = 0; i < 16; ++i) loop.variator.order[i] = order[i];
  for (int s = 0; s < 32; ++s) p.song.patterns[0]->pairs[1].gateMask.gate[s] = uint8_t(s % 5 != 2);
  TChannel& stream = useSample(p, 0, 3, 1);
  // Each row is a step and a target in percent of the sample: steps 0 and 1 at 40, step 6 at 100,
  // steps 12 and 13 at 0, step 20 at 65.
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
  // One mode per pair index, so kPairs must not exceed these six entries; the custom start and end
  // values below only take effect for mode -1.
  const int modes[6] = {-1, 1, 3, 4, 6, 7};
  for (int q = 0; q < kPairs; ++q) {
    // Side A of each pair is the loop at falling volumes and side B is the stream at rising ones.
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
  // Only pattern 0 has its own tempo, 140; the delay settings go on all 32 patterns so whatever
  // pattern plays after the three sounding ones still carries the echoes.
  p.song.patterns[0]->patternTempo = 140;
  for (int n = 0; n < 32; ++n) {
    TPattern& pat = *p.song.patterns[size_t(n)];
    pat.delayStepsLeft = 3;
    pat.delayStepsRight = 5;
    pat.delayFeedback = 0.6;
  }
  for (int n = 0; n < 3; ++n) {
    useSample(p, n, 0, 0);
    // The stream pitch rises per pattern: 1.0, 1.25, 1.5.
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
  // Fixed order: mode, timing, cleared delay lines, then playback from pattern 0, so every render
  // of a case starts from the same state.
  auto s = std::make_unique<Sequencer>(p);
  s->setSequencerMode(sequencerMode);
  s->updateTiming();
  s->clearDelays();
  s->startPlayback(0);
  return s;
}

std::vector<int16_t> renderInBlocks(Project& p, bool sequencerMode, BlockKernelChoice kernel,
                                    int frames) {
  auto s = started(p, sequencerMode);
  s->setBlockKernel(kernel);
  std::vector<int16_t> out(size_t(frames) * 2);
  // Sizes cycle through a single frame, odd sizes and blocks longer than one step of 2756 frames;
  // the last block is cut to what remains.
  const int sizes[] = {1, 777, 4096, 3, 9216};
  for (int done = 0, i = 0; done < frames; ++i) {
    const int n = std::min(sizes[i % 5], frames - done);
    s->renderBlock(out.data() + 2 * done, n);
    done += n;
  }
  return out;
}

/// Frame by frame until `frames` or, for 0, until the stop flag plus one measure.
std::vector<int16_t> renderReference(Project& p, const GoldenCase& c) {
  auto s = started(p, c.sequencerMode);
  if (c.frames > 0) return renderFrames(*s, c.frames);
  std::vector<int16_t> out;
  // Sequencer-mode cases run until the stop flag, then one more measure so the delay tail after
  // the stop is captured too.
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
  // With the variable set, hashes are printed and not checked; the block comparisons still run.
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

    // The same frames in blocks of awkward sizes, with each block kernel, on a fresh song
    // (rendering may allocate patterns).
    for (BlockKernelChoice kernel : {BlockKernelChoice::Automatic, BlockKernelChoice::Baseline}) {
      Project q;
      newSong(q);
      c.build(q);
      // Same frame count as the reference; both paths must agree sample for sample.
      EXPECT_EQ(renderInBlocks(q, c.sequencerMode, kernel, int(reference.size() / 2)), reference)
          << (kernel == BlockKernelChoice::Baseline ? "baseline kernel" : "automatic kernel");
    }
  }
}

// Out-of-range values throughout the stress song; no hash is fixed, only that the block paths
// match the frame path on the same damage.
TEST(GoldenRender, DamagedSongRendersTheSameInBlocks) {
  Project p;
  newSong(p);
  stress(p);
  for (int n = 0; n < 4; ++n) {
    TPattern& pat = *p.song.patterns[size_t(n)];
    pat.channels[0].panorama.leftGain[3] = 1e300;
    pat.channels[1].pitch = std::nan("");
    pat.channels[2].variator.order[5] = -2000000000;
    pat.channels[4].variator.order[9] = 2000000000;
    pat.channels[5].distortion.amount[40] = 255;
    pat.channels[6].filter.cutoff[20] = 255;
    pat.channels[6].filter.resonance[20] = 255;
    pat.channels[7].volume = -300;
    pat.channels[8].triggerStart = -100;
    pat.channels[9].triggerStop = 3;
    pat.channels[10].sampleIndex = 199;  // a slot not in use
    pat.channels[11].scratch.target[6] = 2000000000;
    pat.pairs[1].mixMode = 99;
    pat.pairs[2].delaySend = 100000;
    pat.pairs[3].mixMode = -1;
    pat.pairs[3].mixStartA = -2147483647;
    pat.pairs[3].mixEndA = 2147483647;
  }
  // The stated length stays as it was while the data holds only 1000 frames.
  p.slots[3].data.resize(1000);  // shorter than its stated length
  // renderReference reads only sequencerMode and frames, so no builder is needed.
  const GoldenCase damaged{"damaged", nullptr, true, 0, 0};
  const std::vector<int16_t> reference = renderReference(p, damaged);
  for (BlockKernelChoice kernel : {BlockKernelChoice::Automatic, BlockKernelChoice::Baseline}) {
    Project q;
    newSong(q);
    stress(q);
    // Patterns are copied over the fresh stress song, but slots are not, so slot 3 is shortened
    // again below.
    for (int n = 0; n < 4; ++n) *q.song.patterns[size_t(n)] = *p.song.patterns[size_t(n)];
    q.slots[3].data.resize(1000);
    EXPECT_EQ(renderInBlocks(q, true, kernel, int(reference.size() / 2)), reference);
  }
}

TEST(GoldenRender, EditsBetweenBlocksAreFollowed) {
  // The UI edits between render calls; the block renderer must pick up whatever stands.
  struct Edit {
    int atFrame;
    void (*apply)(Project&, Sequencer&);
  };
  // Each edit runs after exactly atFrame frames in both runs, so frame and block rendering see the
  // same edits at the same points.
  const Edit edits[] = {
      {5000, [](Project&, Sequencer& s) { s.setChannelPitch(3, 1.7); }},
      {30000, [](Project& p, Sequencer& s) {
         // Song and sequencer tempo change together, then updateTiming recomputes the frame
         // counts.
         p.song.tempo = 97;
         s.setCurrentTempo(97);
         s.updateTiming();
       }},
      {61000, [](Project& p, Sequencer& s) {
         // A new mode only takes effect once updatePairMixer rebuilds pair 2's state from the
         // pattern.
         p.song.patterns[0]->pairs[2].mixMode = 6;
         s.updatePairMixer(2, *p.song.patterns[0]);
       }},
      {90000, [](Project&, Sequencer& s) { s.silenceChannel(4); }},
      {120000, [](Project& p, Sequencer& s) {
         p.slots[7].data.resize(3000);  // audio replaced by a shorter one while playing
         s.setMasterFactor(0.5);
       }},
      {150000, [](Project& p, Sequencer&) { p.song.patterns[1]->channels[0].filter.enabled = 0; }},
  };
  // Between edits the block path renders in blocks of 1000 (the first 5000 frames as five blocks,
  // the next 25000 as 25); the final measure uses blocks of 333 so the last block is cut short.
  auto run = [&](bool blocks) {
    Project p;
    newSong(p);
    stress(p);
    auto s = started(p, true);
    std::vector<int16_t> out;
    int frame = 0;
    for (const Edit& e : edits) {
      const int n = e.atFrame - frame;
      const auto part = blocks ? renderBlocks(*s, n, 1000) : renderFrames(*s, n);
      out.insert(out.end(), part.begin(), part.end());
      frame = e.atFrame;
      e.apply(p, *s);
    }
    const auto rest = blocks ? renderBlocks(*s, kMeasure, 333) : renderFrames(*s, kMeasure);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
  };
  EXPECT_EQ(run(true), run(false));
}

}  // namespace vortel
