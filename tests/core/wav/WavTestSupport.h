#pragma once
// Shared helpers of the WAV tests: fixture paths, an independent reader (libsndfile), a builder
// for hand-made WAV headers and a memory-backed opener for LoadSampleFile.
#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/wav/SampleFile.h"
#include "support/TestFiles.h"

namespace vortel::test {

inline std::string wavFixture(const std::string& name) {
  return std::string(VORTEL_TEST_DATA) + "/wav/" + name;
}

/// What libsndfile makes of a file.
struct SndfileView {
  bool opened = false;
  int rate = 0;
  int channels = 0;
  int format = 0;
  std::vector<int16_t> samples;  ///< interleaved
};

inline SndfileView readWithSndfile(const std::string& path) {
  SndfileView v;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return v;
  v.opened = true;
  v.rate = info.samplerate;
  v.channels = info.channels;
  v.format = info.format;
  v.samples.resize(size_t(info.frames) * size_t(info.channels));
  v.samples.resize(size_t(sf_read_short(f, v.samples.data(), sf_count_t(v.samples.size()))));
  sf_close(f);
  return v;
}

/// The fields of a WAV header as the reader walks them; defaults give a canonical 16-bit mono
/// file at 22050 Hz with `data` as its audio.
struct WavSpec {
  std::string riff = "RIFF";
  std::string wave = "WAVE";
  std::string fmt = "fmt ";
  uint32_t fmtSize = 16;
  uint16_t formatTag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  int64_t byteRate = -1;  ///< -1: rate x channels x 2
  /// Block align and bits fields plus anything else before the data identifier.
  std::vector<uint8_t> beforeData = {2, 0, 16, 0};
  std::string dataId = "data";
  int64_t dataSize = -1;  ///< -1: the size of `data`
  std::vector<uint8_t> data = {1, 0, 2, 0, 3, 0, 4, 0};
};

inline std::vector<uint8_t> makeWav(const WavSpec& s) {
  Bytes b;
  const uint32_t byteRate = s.byteRate < 0 ? s.rate * s.channels * 2u : uint32_t(s.byteRate);
  const uint32_t dataSize = s.dataSize < 0 ? uint32_t(s.data.size()) : uint32_t(s.dataSize);
  b.str(s.riff).i32(0).str(s.wave).str(s.fmt).i32(int32_t(s.fmtSize)).u16(s.formatTag);
  b.u16(s.channels).i32(int32_t(s.rate)).i32(int32_t(byteRate));
  b.raw(s.beforeData.data(), s.beforeData.size());
  b.str(s.dataId).i32(int32_t(dataSize)).raw(s.data.data(), s.data.size());
  const uint32_t riffSize = uint32_t(b.size() - 8);
  std::memcpy(b.v.data() + 4, &riffSize, 4);
  return b.v;
}

/// Opens the same bytes from memory each time LoadSampleFile asks.
inline FileOpener memoryOpener(const std::vector<uint8_t>& bytes) {
  return [&bytes] { return memoryReader(bytes); };
}

/// 16-bit samples as the little-endian bytes of a raw file.
inline std::vector<uint8_t> toBytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out(samples.size() * 2);
  std::memcpy(out.data(), samples.data(), out.size());
  return out;
}

inline std::vector<int16_t> toSamples(const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> out(bytes.size() / 2);
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

/// The messages of a read, for readable failure output.
inline std::vector<std::string> texts(const SampleFileRead& r) {
  std::vector<std::string> out;
  for (const Status& s : r.messages) out.push_back(s.message);
  return out;
}

}  // namespace vortel::test
