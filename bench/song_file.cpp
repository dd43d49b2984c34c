// Saves and loads a full song: 1024 used patterns and 200 one-second samples (about 42 MB).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/song/SongFile.h"

using namespace vortel;

namespace {

std::unique_ptr<Project> fullSong() {
  auto p = std::make_unique<Project>();
  p->newSong();
  p->allocatePatterns(1023);
  // Each pattern gets one channel set to a sample, cycling both, so pattern 25 sets channel 1 (25
  // % 12).
  for (int i = 0; i < kMaxPatterns; ++i) p->song.patterns[size_t(i)]->channels[i % 12].sampleIndex = i % kSlots;
  for (int s = 0; s < kSlots; ++s) {
    TSampleSlot& t = p->slots[s];
    t.inUse = 1;
    t.kind = skLoop;
    t.length = 44100;
    // Every slot holds one second at 44100 frames, filled with its own index, and its length
    // matches its data.
    t.data.assign(44100, int16_t(s));
    t.name = "sample " + std::to_string(s);
  }
  return p;
}

std::string benchPath() {
  // The process id in the name keeps parallel benchmark runs from writing the same file.
  return (std::filesystem::temp_directory_path() / ("vortel-bench-" + std::to_string(getpid()) + ".vt")).string();
}

void BM_SaveFullSong(benchmark::State& state) {
  auto p = fullSong();
  const std::string path = benchPath();
  for (auto _ : state) {
    if (!SaveSong(*p, path).ok()) state.SkipWithError("save failed");
  }
  // The file's size after the last save counts as the bytes written by every iteration.
  const auto bytes = std::filesystem::file_size(path);
  state.SetBytesProcessed(int64_t(bytes) * state.iterations());
  std::remove(path.c_str());
}

void BM_LoadFullSong(benchmark::State& state) {
  const std::string path = benchPath();
  // The song is written once, outside the timing; only loading is measured.
  SaveSong(*fullSong(), path);
  auto p = std::make_unique<Project>();
  for (auto _ : state) {
    // Each load starts from a new song, not from the previous iteration's result.
    p->newSong();
    if (!LoadSong(*p, path).ok()) state.SkipWithError("load failed");
  }
  state.SetBytesProcessed(int64_t(std::filesystem::file_size(path)) * state.iterations());
  std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_SaveFullSong)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFullSong)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
