// Throughput of the WAV import path: reading a large 16-bit stereo WAV-file (the largest the
// reader takes, 32 MiB of audio, about 190 s) and merging it to mono, as the sample manager
// does when it replaces a sound. Reported as MB/s of file and seconds of audio per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/wav/SampleFile.h"
#include "core/wav/Stereo.h"
#include "core/wav/WavWriter.h"

namespace {

using namespace vortel;

constexpr size_t kDataBytes = kMaxImportBytes;
constexpr double kAudioSeconds = double(kDataBytes) / 4 / 44100;

/// A stereo WAV-file written once, in a private folder removed at exit.
class BigStereoWav {
 public:
  BigStereoWav() {
    std::string t = (std::filesystem::temp_directory_path() / "vortel-bench-XXXXXX").string();
    dir_ = mkdtemp(t.data());
    path_ = dir_ + "/big.wav";
    std::vector<int16_t> audio(kDataBytes / 2);
    uint32_t x = 1;
    for (int16_t& s : audio) s = int16_t((x = x * 1664525u + 1013904223u) >> 16);
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    std::fwrite(audio.data(), 2, audio.size(), f);
    std::fclose(f);
    if (!WrapRawAsStereoWav(path_).ok()) std::abort();
  }
  ~BigStereoWav() { std::filesystem::remove_all(dir_); }
  const std::string& path() const { return path_; }

 private:
  std::string dir_, path_;
};

const BigStereoWav& bigFile() {
  static BigStereoWav file;
  return file;
}

void report(benchmark::State& state) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataBytes + kWavHeaderSize));
  state.counters["audio_s_per_s"] =
      benchmark::Counter(kAudioSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ReadStereoWavToMono(benchmark::State& state) {
  const std::string& path = bigFile().path();
  for (auto _ : state) {
    SampleFileRead r = LoadSampleFile(path);
    if (r.info.channels != 2 || r.bytes() != kDataBytes) state.SkipWithError("read failed");
    MergeStereoToMono(r.buffer);
    benchmark::DoNotOptimize(r.buffer.data());
  }
  report(state);
}
BENCHMARK(BM_ReadStereoWavToMono)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadStereoWav(benchmark::State& state) {
  const std::string& path = bigFile().path();
  for (auto _ : state) {
    SampleFileRead r = LoadSampleFile(path);
    benchmark::DoNotOptimize(r.buffer.data());
  }
  report(state);
}
BENCHMARK(BM_ReadStereoWav)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MergeStereoToMono(benchmark::State& state) {
  const std::vector<int16_t> stereo = LoadSampleFile(bigFile().path()).buffer;
  for (auto _ : state) {
    std::vector<int16_t> mono = MergeStereo(stereo);
    benchmark::DoNotOptimize(mono.data());
  }
  report(state);
}
BENCHMARK(BM_MergeStereoToMono)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
