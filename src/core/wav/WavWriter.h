#pragma once
// Writing WAV-files: the canonical 44-byte header, and the two wrappers that turn a headerless
// 16-bit PCM file written by the program (a render, a generator pattern) into a WAV-file under
// the same name.
//
// Thread: UI (any one thread at a time). Allocates: only when opening files.
#include <array>
#include <cstdint>
#include <string>

#include "core/base/Status.h"

namespace vortel {

constexpr size_t kWavHeaderSize = 44;
/// The largest PCM data a WAV-file can describe (its RIFF size is S + 36 in 32 bits).
constexpr uint64_t kMaxWavDataBytes = 0xFFFFFFFFull - 36;

/// "RIFF", S + 36, "WAVE", "fmt ", 16, 1 (PCM), channels, rate, rate x 2 x channels,
/// 2 x channels, 16, "data", S; all numbers little-endian.
std::array<uint8_t, kWavHeaderSize> MakeWavHeader(uint16_t channels, uint32_t rate, uint32_t dataBytes);

/// " An error occurred while trying to write the wave-file " (the raw file cannot be opened,
/// or no file can be created beside it).
extern const char* const kWaveWriteFailedMessage;
/// The raw file is too large to be described by a WAV header.
extern const char* const kWaveTooLargeMessage;
/// Start of the message for a write that fails part-way (disk full); the system's reason follows.
extern const char* const kWaveWriteErrorPrefix;

/// Puts a mono 16-bit WAV header at `rate` in front of the raw PCM file `path`. The WAV-file is
/// written under a unique temporary name in the same folder and renamed over `path` only when
/// complete: on any failure `path` still holds the raw data and no other file is left behind.
/// An empty raw file is deleted and nothing is written (success, no message).
Status WrapRawAsMonoWav(const std::string& path, uint16_t rate);
/// The same for interleaved stereo at 44100 Hz.
Status WrapRawAsStereoWav(const std::string& path);

}  // namespace vortel
