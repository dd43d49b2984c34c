#pragma once
// The serialized sample record ("VTSMP10"): the unit of song files, the sound bank, sample
// packages and single-sample files.
#include <cstdint>

#include "core/base/FileIO.h"
#include "core/song/Song.h"

namespace vortel {

enum class RecordResult {
  Loaded,            ///< the slot holds the record (or was marked free by it)
  BadMagic,          ///< the 7 bytes were not "VTSMP10"; nothing else was read, the slot is untouched
  Truncated,         ///< the file ended inside the record; the slot was cleared
  NoGeneratorBlock,  ///< a DRoX/SWooN record while all 200 blocks are taken; record skipped, slot cleared
};

/// Reads the 7-byte magic and compares it, upper-cased, with "VTSMP10".
bool readSampleMagic(FileReader& r);

/// Reads the rest of a record (everything after the magic) into slot `index`. The slot is
/// either fully loaded or cleared: the record is read into a fresh slot and moved in only when
/// complete, every length is checked against the bytes left before anything is allocated.
/// `internal` marks a sound-bank sample. Generator blocks go to the first free block.
RecordResult readSampleRecordBody(FileReader& r, Project& p, int index, bool internal);

/// Magic, then the body.
RecordResult readSampleRecord(FileReader& r, Project& p, int index, bool internal);

/// Writes slot `index` as a record, magic first. Audio is written for the audio kinds when the
/// length is above 0 (zero frames stand in for any audio the slot lacks, so the record always
/// matches its length field).
bool writeSampleRecord(SafeFileWriter& w, const Project& p, int index);

/// The message shown when a file ends in the middle of its data.
extern const char* const kTruncatedFileMessage;

}  // namespace vortel
