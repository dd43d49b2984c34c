#pragma once
// Reading sample audio from files: the file-kind detector, the PCM WAV reader, the raw PCM
// reader and the single-sample file reader (".vs", one "VTSMP10" record), joined behind
// LoadSampleFile, the one way sample audio enters the program from a file.
//
// The program only works with signed 16-bit little-endian PCM; nothing is resampled on import.
// Every reader takes any bytes: a damaged file gives a message and no audio, and nothing is
// allocated before its size has been checked against the bytes the file still holds.
//
// Thread: any; calls on different threads share nothing (single-sample files are read into a
// scratch slot table kept per thread). Allocates: yes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/base/FileIO.h"
#include "core/base/Status.h"

namespace vortel {

/// What the audio of a read is. Filled only by a read that succeeded.
struct tWavImportInfo {
  int32_t rate = 0;      ///< sample rate in Hz; at most 65535 (the sample table stores 16 bits)
  uint8_t bits = 0;      ///< always 16 after a successful read
  std::string name;      ///< suggested sample name (LoadSampleFile only)
  uint8_t channels = 0;  ///< as stored in the file; only 2 is stereo, every other count is mono
};

/// The result of one read.
struct SampleFileRead {
  /// 16-bit samples, interleaved left, right when info.channels is 2. Empty = nothing was read,
  /// and then the caller changes nothing.
  std::vector<int16_t> buffer;
  tWavImportInfo info;
  /// Messages for the user, in the order they are to be shown. A read that failed ends with one
  /// of kind Error; a notice may precede it (or a success).
  std::vector<Status> messages;

  size_t bytes() const { return buffer.size() * 2; }
  bool failed() const { return !messages.empty() && !messages.back().ok(); }
};

/// File kinds returned by DetectSampleFile.
enum : int {
  kSampleFileMissing = -1,  ///< cannot be opened
  kWavSampleFile = 0,       ///< starts with "RIFF"
  kRawSampleFile = 1,       ///< anything else
  kSingleSampleFile = 10,   ///< starts with "VTSMP10": one serialized sample record
};

/// Sizes above this are cut to it without a message.
constexpr uint32_t kMaxImportBytes = 33554432;
/// The highest rate a sample slot can hold.
constexpr uint32_t kMaxSampleRate = 65535;
/// How many positions the search for the "data" chunk tries before giving up.
constexpr int kDataSearchPositions = 15000;

// Messages, exactly as shown to the user.
extern const char* const kHeaderReadFailedMessage;     // "Blockreading (header) failed..."
extern const char* const kFileNotFoundMessage;         // "Error: the file was not found !"
extern const char* const kSampleFileOpenFailedMessage; // "An error occurred while reading the file..."
extern const char* const kOpenFailedMessage;           // "An error occurred while opening this file..."
extern const char* const kNotAWavMessage;              // "This appears not to be a valid WAV-file..."
extern const char* const kCompressedWavMessage;        // "This appears to be a compressed WAV-file..."
extern const char* const kNoWavDataMessage;  // "This WAV-file contains no data, or is in an unknown format..."
/// The file ends before everything it announces could be read.
extern const char* const kFileEndsEarlyMessage;
/// A data chunk that claims more bytes than the file holds after it.
extern const char* const kDataChunkTooLongMessage;
/// A sample file whose record is a DRoX or SWooN pattern: it carries no audio.
extern const char* const kGeneratorSampleFileMessage;
/// A sample file whose record has a kind that carries no audio.
extern const char* const kNotASampleFileMessage;
/// "This appears to be a <bits> bit WAV-file... \r\nPlease convert it to 16 bit first."
std::string bitDepthMessage(uint64_t bits);
/// A WAV-file whose rate is above kMaxSampleRate.
std::string sampleRateMessage(uint32_t rate);

/// Opens the file to read, or gives a reader with isOpen() false.
using FileOpener = std::function<FileReader()>;

/// Which reader a file needs, from its first 7 bytes compared in upper case. A file shorter
/// than 7 bytes is judged on the bytes it has, with the notice kHeaderReadFailedMessage
/// in `notice`; otherwise `notice` is left as it is.
int DetectSampleFile(const std::string& path, Status& notice);
int DetectSampleFile(FileReader& r, Status& notice);

/// A 16-bit PCM WAV-file. The format chunk must come first; the data chunk is found by a
/// byte-wise search for "data" (any letter case) behind the format fields.
SampleFileRead ReadWavFile(const std::string& path);
SampleFileRead ReadWavFile(FileReader& r);

/// Any file as 16-bit mono audio at 44100 Hz; an odd last byte is dropped.
SampleFileRead ReadRawFile(const std::string& path);
SampleFileRead ReadRawFile(FileReader& r);

/// A single-sample file: the audio of its one record, mono, at the record's rate, with the
/// record's name. The record's plug-in document is dropped.
SampleFileRead ReadSingleSampleFile(const std::string& path);
SampleFileRead ReadSingleSampleFile(FileReader& r);

/// Detects the kind and reads the file with the matching reader. The suggested name is the
/// record's name for sample files, otherwise (or when that is empty) the file name without
/// folder, cut before its first ".".
SampleFileRead LoadSampleFile(const std::string& path);
/// The same with the file opened by `open` each time it is needed (tests and fuzzing read from
/// memory this way); `path` only gives the name.
SampleFileRead LoadSampleFile(const std::string& path, const FileOpener& open);

/// The name part of LoadSampleFile: "kick.mono.wav" in any folder gives "kick".
std::string sampleNameFromPath(const std::string& path);

}  // namespace vortel
