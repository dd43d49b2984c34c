#pragma once
// The song file (".vt"): a 22-byte header, then "SONG10", "PATS10", "SMPS10" and "VT_EOF" chunks.
#include <string>

#include "core/base/FileIO.h"
#include "core/base/Status.h"
#include "core/song/Song.h"

namespace vortel {

extern const char* const kOpenSongFailedMessage;    // "An error occurred while trying to open this file..."
extern const char* const kCreateSongFailedMessage;  // "An error occurred while trying to create this file..."

/// Reads a song file into a project the caller has just reset with newSong(). The song's own
/// samples go into the slots after the last internal one; then the sample table is compacted
/// and the changed flag cleared. Damaged files load what can be read and say so once in the
/// returned notice; a file that cannot be opened leaves the song new and empty.
/// Thread: UI, while nothing plays. Allocates: yes.
Status LoadSong(Project& p, const std::string& path);
/// True for what "Open song" refuses before touching anything: a folder, or a file that opens
/// but does not begin with the song magic (compared upper-cased, as every magic), empty files
/// included. A file that cannot be opened is not refused here: LoadSong reports it.
bool IsNotASong(const std::string& path);
/// The same, from an open reader (tests and fuzzing).
Status ReadSong(Project& p, FileReader& r);

/// Compacts the sample table (unless `compact` is false) and writes the song. The file is written
/// beside the target and renamed over it only when complete: a failed save leaves the old file
/// and the changed flag.
Status SaveSong(Project& p, const std::string& path, bool compact = true);
/// Writes the song (without compaction) to an open writer.
bool WriteSong(const Project& p, SafeFileWriter& w);

}  // namespace vortel
