// Pattern generator throughput.
//  - DroxRender: one bar of a DRoX pattern with all 8 tracks hitting on every step (overdrive on
//    half of them, varied pitches, delay on). Counter xRealTime = seconds of rendered audio per
//    CPU second (the silent pre-roll bar included in the cost). Target: 1000 or more.
//  - SwoonRender: one bar of a SWooN pattern whose 4 channels slide on every step, two of them
//    with a detuned layer and overdrive. Same counter and target.
//  - Prerender400: 200 DRoX and 200 SWooN patterns of those kinds at tempos 80..160, rendered by
//    ComputePrerender on all hardware threads (four songs of 50 + 50, since one song has only
//    200 slots). Wall time; target: under 0.25 s on two cores.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/generators/Prerender.h"
#include "core/generators/drox/DroxEngine.h"
#include "core/generators/swoon/SwoonEngine.h"
#include "GeneratorTestKit.h"

using namespace vortel;

namespace {

/// Patches in slots 0..3 (long enough to ring through a step at any pitch used).
void putPatches(Project& p) {
  gentest::putPatch(p, 0, gentest::patchAudio(30000, 1), 44100);
  gentest::putPatch(p, 1, gentest::patchAudio(60000, 2), 22050);
  gentest::putPatch(p, 2, gentest::patchAudio(45000, 3), 32000);
  gentest::putPatch(p, 3, gentest::patchAudio(80000, 4), 48000);
}

void denseDrox(TDroxPattern& d, int tempo) {
  DroxDefaultPattern(d);
  d.InUse = 1;
  d.Tempo = tempo;
  d.Shuffle = 25;
  d.DelaySteps = 3;
  d.DelaySend = 40;
  d.DelayFeedback = 0.5;
  d.Distortion = 30;
  for (int t = 0; t < kDroxTracks; ++t) {
    TDroxTrack& track = d.Tracks[t];
    track.Sample = t % 4;
    track.Volume = 40 + 7 * t;
    track.Distort = uint8_t(t % 2);
    for (int s = 0; s < kDroxSteps; ++s) {
      track.Steps[s] = 30 + (7 * s + 11 * t) % 71;
      track.Pitch[s] = 0.5 + double((s * 5 + t * 3) % 16) / 10.0;
    }
  }
}

void slidingSwoon(TSwoonPattern& w, int tempo) {
  SwoonDefaultPattern(w);
  w.InUse = 1;
  w.Tempo = tempo;
  w.Shuffle = 20;
  w.RubberCurve = 1.5;
  w.DelaySend = 30;
  for (int c = 0; c < kSwoonChannels; ++c) {
    TSwoonChannel& ch = w.Channels[c];
    ch.Sample = c;
    ch.Volume = uint8_t(50 + 10 * c);
    ch.Detune = c % 2 == 0 ? 1.0 + double(20 + 10 * c) / 4000.0 : 1.0;
    ch.Distortion = c % 2 == 0 ? 20 + c : 0;
    for (int s = 0; s < kSwoonSteps; ++s) {
      ch.Notes[s] = 24 + (5 * s + 7 * c) % 25;
      ch.Velocities[s] = 60 + (3 * s) % 40;
      ch.Rubber[s] = 1;
    }
  }
}

void fillPattern(TDroxPattern& d, int tempo) { denseDrox(d, tempo); }
void fillPattern(TSwoonPattern& w, int tempo) { slidingSwoon(w, tempo); }

template <class Engine>
void BM_Render(benchmark::State& state) {
  using G = gentest::Generator<Engine>;
  auto p = std::make_unique<Project>();
  putPatches(*p);
  typename G::Pattern pattern;
  fillPattern(pattern, 120);
  auto engine = std::make_unique<Engine>(p->slots);
  engine->setPattern(pattern);
  std::vector<int16_t> audio;
  int32_t length = 0;
  for (auto _ : state) {
    G::render(*engine, audio, length);
    benchmark::DoNotOptimize(audio.data());
  }
  state.counters["xRealTime"] =
      benchmark::Counter(double(length) / 44100.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

/// Slot i >= 4 holds a DRoX pattern for even i and a SWooN pattern for odd i.
std::unique_ptr<Project> prerenderSong(int song) {
  auto p = std::make_unique<Project>();
  putPatches(*p);
  for (int n = 0; n < 100; ++n) {
    const int slot = 4 + n;
    const int block = n / 2;
    const int tempo = 80 + (song * 100 + n) % 81;
    TSampleSlot& s = p->slots[slot];
    s.inUse = 1;
    s.kind = n % 2 == 0 ? skDroxPattern : skSwoonPattern;
    s.generatorSlot = block;
    if (n % 2 == 0) denseDrox((*p->drox)[size_t(block)], tempo);
    else slidingSwoon((*p->swoon)[size_t(block)], tempo);
  }
  return p;
}

void BM_Prerender400(benchmark::State& state) {
  std::vector<std::unique_ptr<Project>> songs;
  for (int s = 0; s < 4; ++s) songs.push_back(prerenderSong(s));
  for (auto _ : state) {
    size_t renders = 0;
    for (const auto& p : songs) renders += ComputePrerender(*p).renders.size();
    if (renders != 400) state.SkipWithError("expected 400 renders");
  }
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Render, TDroxEngine)->Name("BM_DroxRender")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Render, TSwoonEngine)->Name("BM_SwoonRender")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prerender400)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_MAIN();
