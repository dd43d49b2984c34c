// Render speed of the sequencer. The counter `x_realtime` is seconds of 44.1 kHz audio rendered
// per second of CPU time.
//   BM_RenderStress: every channel busy with drive, filters, panning, gates, variator, scratch,
//                    delay sends and all pair-mixer modes (target: at least 400).
//   BM_RenderPlain:  twelve loop and stream channels at varied pitches, no effects (target: 650).
//   BM_RenderFrames: the stress song through the frame-by-frame reference, for comparison.
// Argument 0 runs the block kernel chosen for this processor (AVX2 where it has it), 1 the
// baseline x86-64 kernel.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "EngineSongs.h"

namespace {

using namespace vortel;

constexpr int kBlock = 8192;  // frames per block, as the audio output asks for them

std::unique_ptr<Sequencer> startSong(Project& p) {
  auto s = std::make_unique<Sequencer>(p);
  s->setSequencerMode(true);
  s->updateTiming();
  s->clearDelays();
  s->startPlayback(0);
  return s;
}

template <bool kBlocks>
void renderSong(benchmark::State& state, void (*build)(Project&, int)) {
  Project p;
  build(p, 16);
  auto s = startSong(p);
  if (state.range(0) == 1) s->setBlockKernel(BlockKernelChoice::Baseline);
  state.SetLabel(kBlocks ? (s->blockKernelIsAvx2() ? "avx2 kernel" : "baseline kernel") : "frame by frame");
  std::vector<int16_t> block(2 * kBlock);
  int64_t frames = 0;
  for (auto _ : state) {
    if (s->stopFlag()) {  // the song ended: play it again, as a listener would
      s->clearStopFlag();
      s->clearDelays();
      s->startPlayback(0);
    }
    if constexpr (kBlocks) {
      s->renderBlock(block.data(), kBlock);
    } else {
      for (int i = 0; i < kBlock; ++i) {
        const StereoFrame f = s->renderFrame();
        block[size_t(2 * i)] = f.left;
        block[size_t(2 * i + 1)] = f.right;
      }
    }
    benchmark::DoNotOptimize(block.data());
    frames += kBlock;
  }
  state.counters["x_realtime"] = benchmark::Counter(double(frames) / 44100.0, benchmark::Counter::kIsRate);
}

void BM_RenderStress(benchmark::State& state) { renderSong<true>(state, enginetest::buildStressSong); }
void BM_RenderPlain(benchmark::State& state) { renderSong<true>(state, enginetest::buildPlainSong); }
void BM_RenderFrames(benchmark::State& state) { renderSong<false>(state, enginetest::buildStressSong); }

// Runs of a second or more, repeated: shorter runs on a shared machine scatter by a factor of two.
BENCHMARK(BM_RenderStress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_RenderPlain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_RenderFrames)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
