// libFuzzer target for the sample-file readers: LoadSampleFile (detection, then the WAV, raw or
// single-sample reader), and the WAV and single-sample readers on their own whatever the first
// bytes say, with the stereo conversions on whatever stereo audio comes out.
// Any input must give a clear result; nothing may be allocated beyond what the input holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/wav/SampleFile.h"
#include "core/wav/Stereo.h"

namespace {

using namespace vortel;

FileReader openInput(const uint8_t* data, size_t size) {
  if (size == 0) return FileReader(std::fopen("/dev/null", "rb"));
  return FileReader(fmemopen(const_cast<uint8_t*>(data), size, "rb"));
}

void check(bool ok) {
  if (!ok) std::abort();
}

/// What every read promises: a failure gives no audio and ends with an error; a success gives
/// 16-bit audio at a rate a sample can hold, never more bytes than the input.
void checkRead(const SampleFileRead& r, size_t inputSize) {
  check(r.bytes() <= inputSize);
  if (r.failed()) {
    check(r.buffer.empty());
    check(!r.messages.back().message.empty());
    return;
  }
  if (r.buffer.empty()) return;
  check(r.info.bits == 16);
  check(r.info.rate >= 0 && uint32_t(r.info.rate) <= kMaxSampleRate);
  check(r.info.channels >= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const SampleFileRead loaded = LoadSampleFile("fuzz.wav", [&] { return openInput(data, size); });
  checkRead(loaded, size);
  if (!loaded.failed() && loaded.info.channels == 2) {
    const int choice = int(size % 4);
    for (const MonoPart& part : ApplyStereoChoice(choice, loaded.buffer))
      check(part.samples.size() == loaded.buffer.size() / 2);
  }
  {
    FileReader r = openInput(data, size);
    checkRead(ReadWavFile(r), size);
  }
  {
    FileReader r = openInput(data, size);
    checkRead(ReadSingleSampleFile(r), size);
  }
  return 0;
}
