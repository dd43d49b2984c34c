/*
 * Loads and saves the song file. ReadSong copies the header, then walks tagged chunks, each a
 * 6-byte name compared upper-cased plus a 16-bit word, handing them to the song, pattern and
 * sample readers. A LoadReport collects whatever a damaged file forced the reader to drop and
 * turns it into a single notice. WriteSong emits the same layout in a fixed order, and SaveSong
 * wraps it in a writer that replaces the target only after a complete commit.
 */
#include "core/song/SongFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "core/song/SampleRecord.h"
#include "core/song/SampleTable.h"

namespace vortel {

const char* const kOpenSongFailedMessage = "An error occurred while trying to open this file...";
const char* const kCreateSongFailedMessage = "An error occurred while trying to create this file...";

namespace {

// The five text widths (64+64+255+64+127 = 574) plus four 2-byte words give 582; the reader
// ignores this tag word and reads by field width.
constexpr size_t kSongBodySize = 582;
// Patterns are copied as raw memory images of TPattern, so its layout is the file layout.
constexpr size_t kPatternSize = sizeof(TPattern);

// Widths of the song's text fields in the file, in file order.
constexpr size_t kAuthorWidth = 64, kTitleWidth = 64, kInfoWidth = 255, kTribeWidth = 64,
                 kWebpageWidth = 127;

// Unlike the sample record's fields, the trailing padding is kept.
std::string readChars(FileReader& r, size_t width) {
  std::string s(width, ' ');
  r.read(s.data(), width);
  return s;
}

void writeChars(SafeFileWriter& w, const std::string& s, size_t width) {
  const std::string padded = padSpaces(s, width);
  w.write(padded.data(), width);
}

// Every chunk begins with a 6-byte name and a little-endian word whose meaning depends on the
// chunk.
void writeTag(SafeFileWriter& w, const char* tag, uint16_t word) {
  w.write(tag, 6);
  w.writeLE<uint16_t>(word);
}

// Collects what a damaged file made us leave out, to tell the user once.
struct LoadReport {
  bool truncated = false;
  bool badRecord = false;
  int patternsSkipped = 0;
  int samplesSkipped = 0;
  int generatorsSkipped = 0;

  // The truncation message comes first and each other condition adds one CRLF-separated line; with
  // nothing to report the load is a plain success.
  Status status() const {
    std::string text;
    if (truncated) text += kTruncatedFileMessage;
    auto line = [&](const std::string& s) {
      if (!text.empty()) text += "\r\n";
      text += s;
    };
    if (badRecord)
      line("A sample in this file is damaged: it and the samples after it were not loaded.");
    if (patternsSkipped)
      line("This song holds more than 1024 patterns: " + std::to_string(patternsSkipped) +
           " pattern(s) were left out.");
    if (samplesSkipped)
      line("There is no room for all samples of this song (200 at most): " +
           std::to_string(samplesSkipped) + " sample(s) were left out.");
    if (generatorsSkipped)
      line("There is no free DRoX or SWooN pattern left: " + std::to_string(generatorsSkipped) +
           " generated pattern(s) were left out.");
    return text.empty() ? Status::success() : Status::notice(text);
  }
};

void readSongChunk(Project& p, FileReader& r, LoadReport& report) {
  // Field by field, so that a file cut short keeps every whole field it still holds.
  TSong& s = p.song;
  // Each reader checks the bytes left first, so the first field that does not fit stops the chain
  // at a field boundary.
  auto text = [&](std::string& field, size_t width) {
    if (r.remaining() < width) return false;
    field = readChars(r, width);
    return true;
  };
  auto word = [&](auto apply) {
    if (r.remaining() < 2) return false;
    apply(r.readLE<uint16_t>());
    return true;
  };
  // Because && short-circuits, the fields after a short one keep the values they had before the
  // load.
  const bool complete = text(s.author, kAuthorWidth) && text(s.title, kTitleWidth) &&
                        text(s.info, kInfoWidth) && text(s.tribe, kTribeWidth) &&
                        text(s.webpage, kWebpageWidth) && word([&](uint16_t v) { s.tempo = v; }) &&
                        word([&](uint16_t v) { s.reservedByte = uint8_t(v & 0xFF); }) &&
                        word([&](uint16_t v) { s.masterVolume = v; }) &&
                        word([&](uint16_t v) { s.reservedWord = v; });
  // A short song chunk leaves nothing readable after it, so the rest is skipped and the main loop
  // ends.
  if (!complete) {
    report.truncated = true;
    r.skip(r.remaining());
  }
}

void readPatternChunk(Project& p, FileReader& r, uint16_t count, LoadReport& report) {
  const uint64_t complete = r.remaining() / kPatternSize;
  // With count 40 and room for 25 whole patterns, 25 are read, patterns 0..56 are allocated and
  // truncation is flagged.
  const int fits = int(std::min<uint64_t>({count, complete, uint64_t(kMaxPatterns)}));
  if (count > kMaxPatterns) report.patternsSkipped = count - kMaxPatterns;
  // The table grows to the stored count plus 16 spare patterns, even when the file is cut short.
  p.allocatePatterns(std::min<int>(count, kMaxPatterns) + 16);
  for (int i = 0; i < fits; ++i) r.read(p.song.patterns[size_t(i)].get(), kPatternSize);
  if (fits < std::min<int>(count, kMaxPatterns)) {
    report.truncated = true;
    r.skip(r.remaining());
    return;
  }
  if (count > kMaxPatterns) {
    const uint64_t extra = uint64_t(count - kMaxPatterns) * kPatternSize;
    // Patterns beyond the table are stepped over so the chunks after them stay aligned.
    if (!r.skip(extra)) report.truncated = true;
  }
}

void readSampleChunk(Project& p, FileReader& r, uint16_t count, LoadReport& report) {
  // The song's samples start right after the built-in ones, which keep the lowest slots.
  int target = LastInternalSlot(p.slots) + 1;
  for (int n = 0; n < count; ++n) {
    if (target >= kSlots) {
      // Out of slots: step over the rest so the chunks after it can still be read.
      std::unique_ptr<Project> scratch = std::make_unique<Project>();
      for (; n < count; ++n) {
        const RecordResult res = readSampleRecord(r, *scratch, 0, false);
        if (res == RecordResult::Truncated) {
          report.truncated = true;
          return;
        }
        if (res == RecordResult::BadMagic) {
          report.badRecord = true;
          return;
        }
        ++report.samplesSkipped;
      }
      return;
    }
    // After NoGeneratorBlock the slot is cleared and target still advances; compactSampleTable
    // closes that gap once loading ends.
    switch (readSampleRecord(r, p, target, false)) {
      case RecordResult::Loaded:
        break;
      case RecordResult::NoGeneratorBlock:
        ++report.generatorsSkipped;
        break;
      case RecordResult::Truncated:
        report.truncated = true;
        return;
      case RecordResult::BadMagic:
        // The rest of the chunk cannot be interpreted without a valid record boundary.
        report.badRecord = true;
        r.skip(r.remaining());
        return;
    }
    ++target;
  }
}

}  // namespace

Status ReadSong(Project& p, FileReader& r) {
  LoadReport report;
  // A file shorter than the header keeps the new song's bytes for the part it lacks.
  const size_t headerBytes = size_t(std::min<uint64_t>(r.remaining(), p.song.header.size()));
  r.read(p.song.header.data(), headerBytes);
  if (headerBytes < p.song.header.size()) report.truncated = true;
  while (!r.atEnd() && !r.failed()) {
    char tag[6];
    // A full tag is 6 name bytes plus the word; fewer cannot start a chunk.
    if (r.remaining() < 8) {
      report.truncated = true;
      break;
    }
    r.read(tag, 6);
    const uint16_t word = r.readLE<uint16_t>();
    const std::string name = upperAscii(std::string_view(tag, 6));
    if (name == "SONG10") {
      readSongChunk(p, r, report);
    } else if (name == "PATS10") {
      readPatternChunk(p, r, word, report);
    } else if (name == "SMPS10") {
      readSampleChunk(p, r, word, report);
    } else if (name == "VT_EOF") {
      break;
    } else if (!r.skip(word)) {
      report.truncated = true;
    }
  }
  // Closes the gaps left by skipped records; loading is not an edit, so the changed flag is
  // cleared afterwards.
  p.compactSampleTable();
  p.song.changed = false;
  return report.status();
}

bool IsNotASong(const std::string& path) {
  std::error_code ec;
  // Errors from is_directory land in ec and count as "not a folder".
  if (std::filesystem::is_directory(path, ec)) return true;
  // A plain read: a refused file keeps even its read-only attribute.
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened is left for LoadSong to report.
  if (!in) return false;
  char head[sizeof kSongMagic - 1] = {};
  // Anything shorter than the magic, an empty file included, is refused.
  if (!in.read(head, sizeof head)) return true;
  for (size_t i = 0; i < sizeof head; ++i)
    if (std::toupper(static_cast<unsigned char>(head[i])) != std::toupper(static_cast<unsigned char>(kSongMagic[i])))
      return true;
  return false;
}

Status LoadSong(Project& p, const std::string& path) {
  FileReader r = FileReader::open(path);
  if (!r.isOpen()) return Status::error(kOpenSongFailedMessage);
  return ReadSong(p, r);
}

bool WriteSong(const Project& p, SafeFileWriter& w) {
  const TSong& s = p.song;
  w.write(s.header.data(), s.header.size());

  writeTag(w, "SONG10", uint16_t(kSongBodySize));
  writeChars(w, s.author, kAuthorWidth);
  writeChars(w, s.title, kTitleWidth);
  writeChars(w, s.info, kInfoWidth);
  writeChars(w, s.tribe, kTribeWidth);
  writeChars(w, s.webpage, kWebpageWidth);
  w.writeLE<uint16_t>(uint16_t(s.tempo));
  w.writeLE<uint16_t>(s.reservedByte);
  w.writeLE<uint16_t>(uint16_t(s.masterVolume));
  w.writeLE<uint16_t>(uint16_t(s.reservedWord));

  // At least two patterns are written: with only pattern 0 used, patterns 0 and 1 go out.
  const int patternCount = std::max(p.lastUsedPattern() + 1, 2);
  writeTag(w, "PATS10", uint16_t(patternCount));
  for (int i = 0; i < patternCount; ++i) {
    const auto& pat = s.patterns[size_t(i)];
    if (pat) {
      w.write(pat.get(), kPatternSize);
    } else {
      // Absent patterns inside the range are written as freshly initialised ones, so the tag's
      // count always matches the bytes that follow.
      auto blank = std::make_unique<TPattern>();
      p.initialisePattern(*blank);
      w.write(blank.get(), kPatternSize);
    }
  }

  const int last = LastUserSlot(p.slots);
  // Only slots from just after the last internal one up to the last user one are saved, and the
  // tag word is their count.
  const int first = LastInternalSlot(p.slots) + 1;
  // With no user samples the SMPS10 chunk is left out entirely.
  if (last >= first) {
    writeTag(w, "SMPS10", uint16_t(last - first + 1));
    for (int i = first; i <= last; ++i) writeSampleRecord(w, p, i);
  }
  writeTag(w, "VT_EOF", 0);
  return !w.failed();
}

Status SaveSong(Project& p, const std::string& path, bool compact) {
  // Compaction renumbers slots in memory before writing, so the indices stored in patterns match
  // the saved records.
  if (compact) p.compactSampleTable();
  SafeFileWriter w;
  if (!w.open(path)) return Status::error(kCreateSongFailedMessage);
  if (!WriteSong(p, w) || !w.commit()) {
    const Status failed =
        Status::error(ioErrorText("An error occurred while writing this file") +
                      "\r\nThe previous version of the file was kept.");
    // Discarding the temporary file leaves the previous file on disk and the changed flag as it
    // was.
    w.discard();
    return failed;
  }
  p.song.changed = false;
  return Status::success();
}

}  // namespace vortel
