// "Render/export song" end to end:
//   BM_ExportWav:  the song rendered into a WAV-file, as without export plug-ins;
//   BM_ExportFlac: the same render as headerless frames, then our FLAC export plug-in run on it.
// Time is CPU time of this program and of the plug-in processes it waited for (a busy machine
// stretches wall-clock time by however long the plug-in waits for a processor); the counter
// `wall_ms` keeps the wall-clock time per export. `x_realtime` is seconds of song per CPU second;
// FLAC over WAV time is the cost of the plug-in (target: under 1.3).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>

#include "EngineSongs.h"
#include "core/plugins/PluginFiles.h"

namespace {

using namespace vortel;

double cpuSeconds() {
  double s = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage u{};
    ::getrusage(who, &u);
    s += double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  }
  return s;
}

void exportSong(benchmark::State& state, bool flac) {
  Project p;
  enginetest::buildStressSong(p, 16);
  Sequencer seq(p);
  PluginTable table;
  table.scan(VORTEL_OWN_PLUGINS);
  const int index = table.findByName("FLAC export");
  if (flac && index < 0) {
    state.SkipWithError("the FLAC export plug-in is not built");
    return;
  }
  std::string folder = (std::filesystem::temp_directory_path() / "vortel-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  // The song's length, from a plain render.
  ExportSong(seq, folder + "/length.wav", BlockBytes(3), nullptr, 1, 5);
  const double seconds = double(std::filesystem::file_size(folder + "/length.wav") - 44) / 4 / 44100;
  const std::string path = folder + (flac ? "/song.flac" : "/song.wav");
  double wall = 0;
  for (auto _ : state) {
    const double cpu0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const Status st = ExportSong(seq, path, BlockBytes(3), flac ? &table.entry(index) : nullptr, 1, 5);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(cpuSeconds() - cpu0);
    if (!st.ok()) state.SkipWithError(st.message.c_str());
  }
  state.counters["wall_ms"] = wall * 1000 / double(std::max<int64_t>(1, state.iterations()));
  state.counters["file_MB"] = double(std::filesystem::file_size(path)) / 1e6;
  state.counters["x_realtime"] = benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
  std::filesystem::remove_all(folder);
}

void BM_ExportWav(benchmark::State& state) { exportSong(state, false); }
void BM_ExportFlac(benchmark::State& state) { exportSong(state, true); }

}  // namespace

BENCHMARK(BM_ExportWav)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ExportFlac)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_MAIN();
