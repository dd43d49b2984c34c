// File-kind detection, the raw and single-sample readers, and LoadSampleFile.
#include "core/wav/SampleFile.h"

#include <algorithm>
#include <utility>

#include "core/base/ShortString.h"
#include "core/song/SampleRecord.h"
#include "core/song/SampleTable.h"
#include "core/song/Song.h"

namespace vortel {

const char* const kHeaderReadFailedMessage = "Blockreading (header) failed...";
const char* const kFileNotFoundMessage = "Error: the file was not found !";
const char* const kSampleFileOpenFailedMessage = "An error occurred while reading the file...";
const char* const kOpenFailedMessage = "An error occurred while opening this file...";
const char* const kNotAWavMessage = "This appears not to be a valid WAV-file...";
const char* const kCompressedWavMessage = "This appears to be a compressed WAV-file...";
const char* const kNoWavDataMessage =
    "This WAV-file contains no data, or is in an unknown format...";
const char* const kFileEndsEarlyMessage =
    "Read error: the file ends before all of its data could be read.\r\nNothing was imported.";
const char* const kDataChunkTooLongMessage =
    "This WAV-file is damaged: its data chunk is longer than the file.\r\nNothing was imported.";
const char* const kGeneratorSampleFileMessage =
    "This sample file holds a DRoX or SWooN pattern, which has no sound to import...";
const char* const kNotASampleFileMessage = "This appears not to be a valid sample file...";

// Builds the depth refusal with the computed bit count. A byte rate that gives 24 bits makes it
// read "This appears to be a 24 bit WAV-file...", followed by the request to convert.
std::string bitDepthMessage(uint64_t bits) {
  return "This appears to be a " + std::to_string(bits) +
         " bit WAV-file... \r\nPlease convert it to 16 bit first.";
}

std::string sampleRateMessage(uint32_t rate) {
  return "This appears to be a WAV-file at " + std::to_string(rate) +
         " Hz, more than a sample can hold... \r\nPlease convert it to " +
         std::to_string(kMaxSampleRate) + " Hz or less first.";
}

namespace {

// Gives a result with no audio and exactly one message of kind Error, which makes failed() true.
// Every refusal in this file goes through it.
SampleFileRead refuse(std::string text) {
  SampleFileRead out;
  out.messages.push_back(Status::error(std::move(text)));
  return out;
}

/// Slot 0 of a project kept for reading single-sample files, so that the song is never
/// touched; a project is large, so one is kept per thread and handed back empty after each use.
struct ScratchSlot {
  Project& project;
  ScratchSlot() : project(instance()) {}
  // Before slot 0 is cleared, the generator block that a DRoX or SWooN record used is reset to its
  // default pattern, so the thread's scratch project carries nothing from one read into the next.
  // A generatorSlot outside 0 to kGeneratorBlocks - 1 is not looked up.
  ~ScratchSlot() {
    TSampleSlot& t = project.slots[0];
    if (t.generatorSlot >= 0 && t.generatorSlot < kGeneratorBlocks) {
      if (t.kind == skDroxPattern) DroxDefaultPattern((*project.drox)[size_t(t.generatorSlot)]);
      if (t.kind == skSwoonPattern) SwoonDefaultPattern((*project.swoon)[size_t(t.generatorSlot)]);
    }
    ClearSlot(project.slots, 0);
  }
  static Project& instance() {
    // Because it is thread_local, it is built on a thread's first use and kept until that thread
    // ends, so reads on different threads never share slots.
    thread_local Project p;
    return p;
  }
};

FileOpener openerFor(const std::string& path) {
  // The path is captured by value, and each call opens a new reader at the start of the file.
  return [path] { return FileReader::open(path); };
}

}  // namespace

int DetectSampleFile(const std::string& path, Status& notice) {
  FileReader r = FileReader::open(path);
  return DetectSampleFile(r, notice);
}

// Only the first 7 bytes are read, so the reader is left behind them. The comparison is in upper
// case, so "riff" or "vtsmp10" match too. A 3-byte file "abc" sets the notice and, matching
// neither, is treated as raw.
int DetectSampleFile(FileReader& r, Status& notice) {
  if (!r.isOpen()) return kSampleFileMissing;
  char head[7];  // a short file leaves zeros behind what it has
  if (!r.read(head, sizeof head)) notice = Status::notice(kHeaderReadFailedMessage);
  const std::string upper = upperAscii(std::string_view(head, sizeof head));
  if (upper == "VTSMP10") return kSingleSampleFile;
  if (upper.compare(0, 4, "RIFF") == 0) return kWavSampleFile;
  return kRawSampleFile;
}

SampleFileRead ReadRawFile(const std::string& path) {
  FileReader r = FileReader::open(path);
  return ReadRawFile(r);
}

SampleFileRead ReadRawFile(FileReader& r) {
  if (!r.isOpen()) return refuse(kOpenFailedMessage);
  // The size is capped and then made even: 1001 bytes left gives 1000 bytes, read as 500 samples.
  // Bytes past the cap are ignored without a message.
  uint64_t size = std::min<uint64_t>(r.remaining(), kMaxImportBytes);
  size &= ~uint64_t(1);
  SampleFileRead out;
  out.buffer.resize(size / 2);
  if (!r.read(out.buffer.data(), size)) return refuse(kFileEndsEarlyMessage);
  out.info.rate = 44100;
  out.info.bits = 16;
  out.info.channels = 1;
  return out;
}

SampleFileRead ReadSingleSampleFile(const std::string& path) {
  FileReader r = FileReader::open(path);
  return ReadSingleSampleFile(r);
}

SampleFileRead ReadSingleSampleFile(FileReader& r) {
  if (!r.isOpen()) return refuse(kSampleFileOpenFailedMessage);
  // The record reader works on a project's slot table; a scratch project keeps the song
  // untouched. It checks every length against the bytes left before allocating.
  if (!readSampleMagic(r)) return refuse(r.failed() ? kFileEndsEarlyMessage : kNotASampleFileMessage);
  // Created only after the magic matched; its destructor resets slot 0 on every return below,
  // refusals included.
  ScratchSlot scratch;
  switch (readSampleRecordBody(r, scratch.project, 0, false)) {
    case RecordResult::Loaded:
      break;
    case RecordResult::Truncated:
      return refuse(kFileEndsEarlyMessage);
    case RecordResult::BadMagic:
      return refuse(kNotASampleFileMessage);
    case RecordResult::NoGeneratorBlock:
      return refuse(kGeneratorSampleFileMessage);
  }
  // A record that loaded is still refused when it is a pattern, since its sound comes from a
  // generator block and not from stored frames.
  TSampleSlot& slot = scratch.project.slots[0];
  if (slot.kind == skDroxPattern || slot.kind == skSwoonPattern)
    return refuse(kGeneratorSampleFileMessage);
  // An empty record (kind 0, no frames) simply holds nothing; any other kind has no audio.
  const bool emptyRecord = slot.kind == skNone && slot.length == 0;
  // An empty record passes here with an empty buffer, which callers treat as nothing read.
  if (!isAudioKind(slot.kind) && !emptyRecord) return refuse(kNotASampleFileMessage);
  SampleFileRead out;
  out.buffer = std::move(slot.data);  // exactly `length` frames; none when length <= 0
  out.info.rate = slot.rate;
  // Records hold mono 16-bit frames, so only the rate and name come from the slot.
  out.info.bits = 16;
  out.info.channels = 1;
  out.info.name = slot.name;
  return out;
}

// Only '/' separates folders, and the cut is at the first dot. "songs/kick.mono.wav" gives "kick";
// "kick" with no dot gives an empty name, and so does ".wav".
std::string sampleNameFromPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = file.find('.');
  return dot == std::string::npos ? std::string() : file.substr(0, dot);
}

SampleFileRead LoadSampleFile(const std::string& path) { return LoadSampleFile(path, openerFor(path)); }

// The file is opened twice: detection leaves its reader 7 bytes in, so the chosen reader gets a
// fresh one from the start. A detection notice goes before the reader's own messages. On failure
// the buffer and info are emptied, so no partial audio or format leaves. The name is filled in
// only on success, from the path when the reader gave none.
SampleFileRead LoadSampleFile(const std::string& path, const FileOpener& open) {
  Status notice;
  int kind;
  {
    FileReader r = open();
    kind = DetectSampleFile(r, notice);
  }
  if (kind == kSampleFileMissing) return refuse(kFileNotFoundMessage);

  SampleFileRead out;
  {
    FileReader r = open();
    if (kind == kWavSampleFile)
      out = ReadWavFile(r);
    else if (kind == kSingleSampleFile)
      out = ReadSingleSampleFile(r);
    else
      out = ReadRawFile(r);
  }
  if (notice.hasMessage()) out.messages.insert(out.messages.begin(), notice);
  if (out.failed()) {
    out.buffer.clear();
    out.info = {};
    return out;
  }
  if (out.info.name.empty()) out.info.name = sampleNameFromPath(path);
  return out;
}

}  // namespace vortel
