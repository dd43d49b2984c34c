/*
 * Reads and writes one serialized sample record: a 7-byte magic, a fixed header of little-endian
 * numbers and two 64-character text fields, then optional 16-bit audio, one DRoX or SWooN
 * generator block and a plug-in document. readSampleRecord checks the magic and hands the reader
 * to readSampleRecordBody. That function builds the slot in a local TSampleSlot and moves it into
 * the project only when everything was read; on a short read it clears the target slot instead.
 * writeSampleRecord emits the same fields in the same order, so reader and writer must change
 * together.
 */
#include "core/song/SampleRecord.h"

#include <cstring>
#include <string>
#include <utility>

#include "core/song/SampleTable.h"

namespace vortel {

// The song loader puts this text first in its notice whenever a read stopped early.
const char* const kTruncatedFileMessage =
    "This file is damaged: it ends in the middle of its data.\r\nWhat could be read was loaded.";

namespace {

constexpr char kMagic[] = "VTSMP10";

// The buffer starts as spaces, so a failed read leaves only padding, and trailing spaces are then
// dropped through rtrimSpaces, the counterpart of writeField's padding.
std::string readField(FileReader& r, size_t width) {
  std::string s(width, ' ');
  r.read(s.data(), width);
  return std::string(rtrimSpaces(s));
}

// Exactly `width` bytes go out whatever the string's length, which keeps the record's fixed
// layout; the result covers only this write.
bool writeField(SafeFileWriter& w, const std::string& s, size_t width) {
  const std::string padded = padSpaces(s, width);
  return w.write(padded.data(), width);
}

}  // namespace

bool readSampleMagic(FileReader& r) {
  char magic[7];
  if (!r.read(magic, 7)) return false;
  // Digits are unaffected by upper-casing, so a lower-case "vtsmp10" matches as well.
  return upperAscii(std::string_view(magic, 7)) == kMagic;
}

RecordResult readSampleRecordBody(FileReader& r, Project& p, int index, bool internal) {
  TSampleSlot t;
  r.readLE<uint8_t>();  // the stored in-use byte is replaced below
  t.inUse = 1;
  // The length is signed; zero or a negative value skips the audio branch below.
  t.length = r.readLE<int32_t>();
  t.isInternal = internal ? 1 : 0;
  t.rate = r.readLE<uint16_t>();
  t.name = readField(r, kNameChars);
  t.kind = r.readLE<uint8_t>();
  t.kindExtra = r.readLE<uint8_t>();
  t.loadedWord = 1;
  t.rendered = 0;
  t.createdHere = r.readLE<uint8_t>();
  // The size is kept apart from the slot because the plug-in document comes only after the audio
  // and the generator block.
  const int32_t sourceSize = r.readLE<int32_t>();
  t.sourceEditor = readField(r, kNameChars);

  auto truncated = [&] {
    ClearSlot(p.slots, index);
    return RecordResult::Truncated;
  };
  // None of the header reads above is checked on its own; this one test of the reader's failure
  // state covers them all before any length is trusted.
  if (r.failed()) return truncated();

  if (t.length >= 1 && isAudioKind(t.kind)) {
    // Two bytes per frame, computed in 64 bits so a length near the int32 limit cannot overflow;
    // 44100 frames need 88200 bytes, and if fewer remain the record is truncated before anything
    // is allocated.
    const uint64_t bytes = uint64_t(t.length) * 2;
    if (bytes > r.remaining()) return truncated();
    t.data.resize(size_t(t.length));
    if (!r.read(t.data.data(), bytes)) return truncated();
  } else if (t.kind == skNone && t.length == 0) {
    // No kind and no length describe a free slot, which is still moved in and reported as Loaded.
    t.inUse = 0;
  }

  // Generator blocks are read into a local copy and claimed only once the record is complete.
  TDroxPattern drox;
  TSwoonPattern swoon;
  // A pattern-kind record always carries its whole block, which is consumed even when no free
  // block is found later.
  if (t.kind == skDroxPattern && !r.read(&drox, sizeof drox)) return truncated();
  if (t.kind == skSwoonPattern && !r.read(&swoon, sizeof swoon)) return truncated();

  // A size of zero or below means there is no plug-in document.
  if (sourceSize >= 1) {
    if (uint64_t(sourceSize) > r.remaining()) return truncated();
    t.sourceData.resize(size_t(sourceSize));
    if (!r.read(t.sourceData.data(), size_t(sourceSize))) return truncated();
  }

  if (t.kind == skDroxPattern || t.kind == skSwoonPattern) {
    const bool isDrox = t.kind == skDroxPattern;
    // Blocks are claimed only after every read succeeded, so a truncated record never occupies
    // one.
    const int block = isDrox ? p.firstFreeDroxBlock() : p.firstFreeSwoonBlock();
    if (block < 0) {
      ClearSlot(p.slots, index);
      // All of the record's bytes were consumed, so the caller can go on with the next record.
      return RecordResult::NoGeneratorBlock;
    }
    // The block now belongs to this slot, whatever its stored first byte says; otherwise the
    // next pattern record would be read over it.
    if (isDrox) {
      drox.InUse = 1;
      (*p.drox)[size_t(block)] = drox;
    } else {
      swoon.InUse = 1;
      (*p.swoon)[size_t(block)] = swoon;
    }
    t.generatorSlot = block;
  }
  // The whole previous content of the slot is replaced.
  p.slots[index] = std::move(t);
  return RecordResult::Loaded;
}

RecordResult readSampleRecord(FileReader& r, Project& p, int index, bool internal) {
  // A read failure while fetching the magic counts as truncation, a readable but wrong magic as
  // BadMagic; neither touches the slot.
  if (!readSampleMagic(r)) return r.failed() ? RecordResult::Truncated : RecordResult::BadMagic;
  return readSampleRecordBody(r, p, index, internal);
}

// isInternal, loadedWord, rendered and generatorSlot are not written; the reader sets or derives
// them itself.
bool writeSampleRecord(SafeFileWriter& w, const Project& p, int index) {
  const TSampleSlot& t = p.slots[index];
  w.write(kMagic, 7);
  // The reader skips this byte and marks the slot in use.
  w.writeLE<uint8_t>(t.inUse);
  w.writeLE<int32_t>(t.length);
  w.writeLE<uint16_t>(t.rate);
  writeField(w, t.name, kNameChars);
  w.writeLE<uint8_t>(t.kind);
  w.writeLE<uint8_t>(t.kindExtra);
  w.writeLE<uint8_t>(t.createdHere);
  // The source size is taken from the document's own length.
  w.writeLE<int32_t>(int32_t(t.sourceData.size()));
  writeField(w, t.sourceEditor, kNameChars);
  if (t.length > 0 && isAudioKind(t.kind)) {
    // With length 1000 and 600 frames held, 1200 bytes of audio are followed by 800 zero bytes.
    const size_t have = size_t(t.playableLength());
    w.write(t.data.data(), have * 2);
    w.fill(0, (size_t(t.length) - have) * 2);
  }
  if (t.kind == skDroxPattern) {
    TDroxPattern b;
    // An out-of-range generatorSlot writes a default block, so a pattern record always has its
    // block.
    if (t.generatorSlot >= 0 && t.generatorSlot < kGeneratorBlocks)
      b = (*p.drox)[size_t(t.generatorSlot)];
    else
      DroxDefaultPattern(b);
    w.write(&b, sizeof b);
  } else if (t.kind == skSwoonPattern) {
    TSwoonPattern b;
    if (t.generatorSlot >= 0 && t.generatorSlot < kGeneratorBlocks)
      b = (*p.swoon)[size_t(t.generatorSlot)];
    else
      SwoonDefaultPattern(b);
    w.write(&b, sizeof b);
  }
  if (!t.sourceData.empty()) w.write(t.sourceData.data(), t.sourceData.size());
  // The individual writes are not checked; only the writer's failure state at the end decides the
  // result.
  return !w.failed();
}

}  // namespace vortel
