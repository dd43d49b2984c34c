#pragma once
// Sample packages (".pk"): the sound bank's framing, "VTPAK10" followed by sample records up to
// the end of the file. Reading hands the records back as entries for the caller to put into free
// slots (the sound bank at start-up, the song while it may be playing); writing saves chosen
// slots through a temporary file, so a failed save leaves the old package as it was.
//
// Thread: UI. Nothing here touches a song's live state: reading fills new entries only, writing
// only reads the project.
#include <string>
#include <vector>

#include "core/base/FileIO.h"
#include "core/base/Status.h"
#include "core/song/Song.h"

namespace vortel {

extern const char* const kPackageOpenFailedMessage;    // "Unable to open the sample-package..."
extern const char* const kPackageCorruptMessage;       // "Your sample package seems to be corrupted..."
extern const char* const kPackageCreateFailedMessage;  // "Unable to create your sample pack..."

/// One sample read from a package or bank: the slot (generatorSlot -1, `isInternal` as asked)
/// and, for the DRoX and SWooN kinds, the pattern block it names.
struct PackageEntry {
  TSampleSlot sample;
  TDroxPattern drox{};
  TSwoonPattern swoon{};
};

/// How many samples a reader may take: free slots and free DRoX and SWooN blocks.
struct PackageRoom {
  int slots = 0, droxBlocks = 0, swoonBlocks = 0;
};
/// The room left in `p`.
PackageRoom FreeRoom(const Project& p);

struct PackageContents {
  std::vector<PackageEntry> entries;  ///< in file order
  /// Ok, or a notice naming what was left out (records beyond the room, a file cut short) once,
  /// or an error (wrong magic: no entries).
  Status status = Status::success();
};

/// Reads records up to the end of the file, taking at most `room` of them; the records after
/// the room is used up are read over and counted in one notice. Foreign bytes between records
/// are stepped over 7 at a time; both magics are compared in upper case; every length is checked
/// against the bytes left before anything is allocated. `internal` marks the samples built-in.
/// `what` names the file in the notices ("sample package", "internal soundbank");
/// `corruptMessage` is the wrong-magic error. An empty input is no entry and no error.
PackageContents ReadPackage(FileReader& r, PackageRoom room, bool internal, const char* what,
                            const char* corruptMessage);
/// Opens `path` as a sample package (not internal); unopenable: kPackageOpenFailedMessage.
PackageContents ReadPackageFile(const std::string& path, PackageRoom room);

/// Writes "VTPAK10" and the records of `slots` in that order (the package may hold no entry).
/// The file is replaced only once completely written. Error: kPackageCreateFailedMessage.
Status SavePackage(const Project& p, const std::vector<int>& slots, const std::string& path);

/// The estimated size of a package of `slots`: the sum of length x 2 bytes, in Kb rounded half to
/// even ("Estimated filesize:").
long long EstimatedPackageKb(const SampleSlots& s, const std::vector<int>& slots);

}  // namespace vortel
