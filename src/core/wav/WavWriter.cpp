/*
 * Builds the 44-byte PCM WAV header and puts it in front of a headerless 16-bit raw file. wrapRaw
 * measures the raw file, writes header plus raw bytes in blocks through a SafeFileWriter, and the
 * raw file is replaced only by commit(); discard() leaves it as it was.
 */
#include "core/wav/WavWriter.h"

#include <unistd.h>

#include <cstring>
#include <memory>

#include "core/base/FileIO.h"

namespace vortel {

const char* const kWaveWriteFailedMessage = " An error occurred while trying to write the wave-file ";
const char* const kWaveTooLargeMessage =
    "The wave-file would be larger than 4 GB, more than a WAV-file can hold...";
const char* const kWaveWriteErrorPrefix = "Writing the wave-file failed";

namespace {

// Little-endian, lowest byte first: 0x12345678 is stored as 78 56 34 12.
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

Status wrapRaw(const std::string& path, uint16_t channels, uint32_t rate) {
  FileReader raw = FileReader::open(path);
  if (!raw.isOpen()) return Status::error(kWaveWriteFailedMessage);
  const uint64_t size = raw.remaining();
  if (size == 0) {
    ::unlink(path.c_str());
    return Status::success();
  }
  // Checked before any output is opened, so a file that is too large leaves nothing new behind.
  if (size > kMaxWavDataBytes) return Status::error(kWaveTooLargeMessage);

  // The WAV-file is built beside the raw file and replaces it in one rename, so the raw data
  // stays readable under its own name until the copy is complete.
  SafeFileWriter out;
  if (!out.open(path)) return Status::error(kWaveWriteFailedMessage);
  const auto header = MakeWavHeader(channels, rate, uint32_t(size));
  out.write(header.data(), header.size());

  static constexpr size_t kBlock = 65536;
  std::unique_ptr<char[]> block(new char[kBlock]);
  uint64_t left = size;
  // Copies in 64 KiB blocks. A short read breaks the loop early, and the checks below tell a write
  // failure from a read failure, testing the write first.
  while (left > 0 && !out.failed()) {
    const size_t n = left < kBlock ? size_t(left) : kBlock;
    if (!raw.read(block.get(), n)) break;
    out.write(block.get(), n);
    left -= n;
  }
  if (out.failed()) {
    Status failed = Status::error(ioErrorText(kWaveWriteErrorPrefix));
    out.discard();
    return failed;
  }
  if (raw.failed()) {  // the raw file shrank while it was copied
    out.discard();
    return Status::error(std::string(kWaveWriteErrorPrefix) + ": the audio data could not be read to its end");
  }
  if (!out.commit()) return Status::error(ioErrorText(kWaveWriteErrorPrefix));
  return Status::success();
}

}  // namespace

std::array<uint8_t, kWavHeaderSize> MakeWavHeader(uint16_t channels, uint32_t rate, uint32_t dataBytes) {
  std::array<uint8_t, kWavHeaderSize> h{};
  uint8_t* p = h.data();
  std::memcpy(p + 0, "RIFF", 4);
  // 36 is the number of header bytes after the RIFF size field (44 - 8), so the field holds the
  // whole file size minus 8.
  put32(p + 4, dataBytes + 36);
  std::memcpy(p + 8, "WAVE", 4);
  std::memcpy(p + 12, "fmt ", 4);
  put32(p + 16, 16);
  put16(p + 20, 1);
  put16(p + 22, channels);
  put32(p + 24, rate);
  // Byte rate and block align for 16-bit samples: 44100 Hz stereo gives 176400 and 4.
  put32(p + 28, rate * 2u * channels);
  put16(p + 32, uint16_t(2 * channels));
  put16(p + 34, 16);
  std::memcpy(p + 36, "data", 4);
  put32(p + 40, dataBytes);
  return h;
}

Status WrapRawAsMonoWav(const std::string& path, uint16_t rate) { return wrapRaw(path, 1, rate); }

// Stereo always uses 44100 Hz, while mono takes the caller's rate.
Status WrapRawAsStereoWav(const std::string& path) { return wrapRaw(path, 2, 44100); }

}  // namespace vortel
