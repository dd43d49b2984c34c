/*
 * Reads and writes sample packages. ReadPackage compares the seven-byte magic in upper case, then
 * scans for record magics. It decodes each record into slot 0 of a scratch project and moves it,
 * with its DRoX or SWooN block, into an entry while the caller's room lasts. Records beyond the
 * room and a cut-short file are reported together in one notice. SavePackage writes the magic and
 * each used chosen slot through SafeFileWriter, then commits.
 */
#include "core/bank/Package.h"

#include <memory>

#include "core/base/Numbers.h"
#include "core/song/SampleRecord.h"
#include "core/song/SampleTable.h"

namespace vortel {

const char* const kPackageOpenFailedMessage = "Unable to open the sample-package...";
const char* const kPackageCorruptMessage = "Your sample package seems to be corrupted...";
const char* const kPackageCreateFailedMessage = "Unable to create your sample pack...";

namespace {

constexpr char kPackMagic[] = "VTPAK10";

// Counts the blocks whose InUse is zero; it serves both generator tables.
int countFree(const auto& blocks) {
  int n = 0;
  for (const auto& b : blocks) n += b.InUse ? 0 : 1;
  return n;
}

// Notices are joined with CRLF, with no separator before the first.
void appendLine(std::string& text, const std::string& line) {
  if (!text.empty()) text += "\r\n";
  text += line;
}

}  // namespace

PackageRoom FreeRoom(const Project& p) {
  int slots = 0;
  for (const TSampleSlot& t : p.slots.slot) slots += t.inUse ? 0 : 1;
  return {slots, countFree(*p.drox), countFree(*p.swoon)};
}

PackageContents ReadPackage(FileReader& r, PackageRoom room, bool internal, const char* what,
                            const char* corruptMessage) {
  PackageContents out;
  // Empty input gives no entries and keeps the default success status.
  if (r.atEnd()) return out;
  char magic[7];
  r.read(magic, 7);
  if (r.failed() || upperAscii(std::string_view(magic, 7)) != kPackMagic) {
    out.status = Status::error(corruptMessage);
    return out;
  }

  // Each record goes through the checked record reader into slot 0 of a scratch project, whose
  // generator tables are emptied again after every record; the entry then takes it over.
  auto scratch = std::make_unique<Project>();
  // All scratch generator blocks start free; the entry later copies the one the record used, found
  // by generatorSlot.
  for (TDroxPattern& b : *scratch->drox) b.InUse = 0;
  for (TSwoonPattern& b : *scratch->swoon) b.InUse = 0;
  int skippedSlots = 0, skippedGenerators = 0;
  bool truncated = false;
  while (!r.atEnd()) {
    // Foreign bytes are stepped over seven at a time until a record starts; fewer than seven
    // left over means the file was cut short.
    if (r.remaining() < 7) {
      truncated = true;
      break;
    }
    // With no record magic here, the loop retries from where the reader stopped, and the check
    // above ends it once fewer than seven bytes remain.
    if (!readSampleMagic(r)) continue;
    const RecordResult res = readSampleRecordBody(r, *scratch, 0, internal);
    if (res == RecordResult::Truncated) {
      truncated = true;
      break;
    }
    TSampleSlot& t = scratch->slots[0];
    const bool drox = t.kind == skDroxPattern, swoon = t.kind == skSwoonPattern;
    // Records that failed to load or left the slot unused are dropped without counting. Slots are
    // checked first: with room {2 slots, 0 DRoX}, a DRoX record counts as a skipped generator
    // while a plain one is still taken.
    if (res == RecordResult::Loaded && t.inUse) {
      if (room.slots == 0) {
        ++skippedSlots;
      } else if ((drox && room.droxBlocks == 0) || (swoon && room.swoonBlocks == 0)) {
        ++skippedGenerators;
      } else {
        PackageEntry e;
        if (drox) e.drox = (*scratch->drox)[size_t(t.generatorSlot)];
        if (swoon) e.swoon = (*scratch->swoon)[size_t(t.generatorSlot)];
        // The pattern block is already copied into the entry, so the index into the scratch table
        // is cleared before the slot is moved.
        t.generatorSlot = -1;
        e.sample = std::move(t);
        out.entries.push_back(std::move(e));
        --room.slots;
        room.droxBlocks -= drox ? 1 : 0;
        room.swoonBlocks -= swoon ? 1 : 0;
      }
    }
    // Clearing slot 0 and every block after each record keeps one record's pattern from holding a
    // block during the next.
    ClearSlot(scratch->slots, 0);
    for (TDroxPattern& b : *scratch->drox) b.InUse = 0;
    for (TSwoonPattern& b : *scratch->swoon) b.InUse = 0;
  }

  std::string text;
  if (truncated) appendLine(text, kTruncatedFileMessage);
  if (skippedSlots)
    appendLine(text, std::string("The ") + what + " holds more samples than there are free slots: " +
                         std::to_string(skippedSlots) + " sample(s) were left out.");
  if (skippedGenerators)
    appendLine(text, "There is no free DRoX or SWooN pattern left: " + std::to_string(skippedGenerators) +
                         " generated pattern(s) of the " + what + " were left out.");
  // A notice replaces success; a bad magic has already returned an error, so the two never mix.
  if (!text.empty()) out.status = Status::notice(text);
  return out;
}

PackageContents ReadPackageFile(const std::string& path, PackageRoom room) {
  FileReader r = FileReader::open(path);
  if (!r.isOpen()) return {{}, Status::error(kPackageOpenFailedMessage)};
  return ReadPackage(r, room, false, "sample package", kPackageCorruptMessage);
}

Status SavePackage(const Project& p, const std::vector<int>& slots, const std::string& path) {
  SafeFileWriter w;
  if (!w.open(path)) return Status::error(kPackageCreateFailedMessage);
  w.write(kPackMagic, 7);
  for (int i : slots)
    if (IsUsedSlot(p.slots, i)) writeSampleRecord(w, p, i);
  if (w.failed() || !w.commit()) return Status::error(ioErrorText(kPackageCreateFailedMessage));
  return Status::success();
}

long long EstimatedPackageKb(const SampleSlots& s, const std::vector<int>& slots) {
  long long bytes = 0;
  for (int i : slots)
    if (IsUsedSlot(s, i) && s[i].length > 0) bytes += 2LL * s[i].length;
  // 2560 bytes are 2.5 Kb and round to 2; 3584 bytes are 3.5 Kb and round to 4.
  return roundHalfEven(double(bytes) / 1024.0);
}

}  // namespace vortel
