// The sample manager's work:
//   BM_ImportTenMinuteStereoWav: the WAV import of a 10-minute 16-bit stereo 44.1 kHz file
//     (105.8 MB; the reader takes its first 32 MiB, about 190 s): LoadSampleFile, the stereo
//     choice "both channels" and StoreImport into the session's slot table, then the two samples
//     deleted again (outside the timing). `x_realtime` is seconds of audio imported per second
//     of wall time; the file is read from the page cache after the first round.
//   BM_ManagerListOf200: the list of a full table of 200 samples, as every refresh builds it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/bank/SampleLists.h"
#include "core/session/SampleCommands.h"
#include "core/wav/SampleFile.h"

namespace {

using namespace vortel;

constexpr uint32_t kFrames = 600 * 44100;

/// A 10-minute stereo tone, written once into a private folder removed at exit.
class TenMinuteWav {
 public:
  TenMinuteWav() {
    std::string t = (std::filesystem::temp_directory_path() / "vortel-bench-XXXXXX").string();
    dir_ = mkdtemp(t.data());
    path_ = dir_ + "/ten-minutes.wav";
    FILE* f = std::fopen(path_.c_str(), "wb");
    const uint32_t data = kFrames * 4;
    auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(176400);
    u16(4);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(data);
    std::vector<int16_t> block(2 * 44100);
    for (uint32_t second = 0; second < kFrames / 44100; ++second) {
      for (size_t i = 0; i < 44100; ++i) {
        block[2 * i] = int16_t(8000 * std::sin(2 * M_PI * 300 * double(i) / 44100));
        block[2 * i + 1] = int16_t(8000 * std::sin(2 * M_PI * 500 * double(i) / 44100));
      }
      std::fwrite(block.data(), 2, block.size(), f);
    }
    std::fclose(f);
  }
  ~TenMinuteWav() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string dir_, path_;
};

void BM_ImportTenMinuteStereoWav(benchmark::State& state) {
  static const TenMinuteWav wav;
  Session session;
  double seconds = 0;
  for (auto _ : state) {
    SampleFileRead read = LoadSampleFile(wav.path());
    const ImportOutcome out = StoreImport(session, read.info.name, uint16_t(read.info.rate),
                                          ApplyStereoChoice(scBoth, read.buffer), skLoop);
    if (out.second < 0) state.SkipWithError("import failed");
    seconds += double(read.buffer.size() / 2) / 44100.0;
    state.PauseTiming();
    read = {};
    session.deleteSample(out.slot);
    session.deleteSample(out.second);
    state.ResumeTiming();
  }
  state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportTenMinuteStereoWav)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ManagerListOf200(benchmark::State& state) {
  SampleSlots slots;
  for (int i = 0; i < kSlots; ++i) {
    slots[i].inUse = 1;
    slots[i].kind = uint8_t(1 + i % 5);
    slots[i].name = "sample number " + std::to_string(i);
  }
  for (auto _ : state) benchmark::DoNotOptimize(ManagerSampleList(slots, {}));
}
BENCHMARK(BM_ManagerListOf200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
