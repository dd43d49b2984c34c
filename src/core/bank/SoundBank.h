#pragma once
// The sound bank ("internal.dat", also the framing of sample packages): "VTPAK10" followed by
// sample records up to the end of the file, and the services on the sample table that the
// sample lists, package dialogs and generator editors share.
#include <string>
#include <vector>

#include "core/base/FileIO.h"
#include "core/base/Status.h"
#include "core/song/SampleTable.h"
#include "core/song/Song.h"

namespace vortel {

extern const char* const kBankMissingMessage;
extern const char* const kBankCorruptMessage;
extern const char* const kBankCreateFailedMessage;

/// Reads the bank at `path` into the free slots (lowest first), marking every sample internal.
/// A missing bank is replaced by an empty file. Records beyond the free slots or generator
/// blocks are stepped over and reported once. Thread: UI, at start-up. Allocates: yes.
Status LoadSoundBank(Project& p, const std::string& path);
/// The same, from an open reader (tests and fuzzing).
Status ReadSoundBank(Project& p, FileReader& r);
/// Writes every used slot, internal or not, as the bank at `path` (replacing it only when
/// completely written).
Status SaveSoundBank(const Project& p, const std::string& path);

/// "You have reached the limit of 200 samples..." (imports) or "... samples/loops..." (patterns,
/// duplicates, bounces).
std::string SampleLimitMessage(bool loops);

int CountUsedSlots(const SampleSlots& s);
int CountAudioSlots(const SampleSlots& s);
std::vector<int> ListAudioSlots(const SampleSlots& s);
int CountNonPatchSlots(const SampleSlots& s);
std::vector<int> ListNonPatchSlots(const SampleSlots& s);
int CountPatchSlots(const SampleSlots& s);
std::vector<int> ListPatchSlots(const SampleSlots& s);
/// "000> name", "001> name", ... numbered by list position, for the audio-kind slots.
std::vector<std::string> FillAudioNameList(const SampleSlots& s);
/// The same for the patch slots.
std::vector<std::string> FillPatchNameList(const SampleSlots& s);
/// One numbered line: n with "00" before one digit and "0" before two, then "> " and the name.
std::string NumberedName(int n, const std::string& name);

}  // namespace vortel
