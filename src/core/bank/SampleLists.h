#pragma once
// The sample lists of the sample manager and of "Find unused samples": which slots are shown,
// in slot order, and the numbered lines that show them.
//
// Thread: UI (reads the table only). Allocates: the lists.
#include <string>
#include <vector>

#include "core/song/Song.h"

namespace vortel {

/// The sample manager's three list filters.
struct SampleListFilter {
  bool hideBuiltIn = false;    ///< internal slots
  bool hidePatches = false;    ///< skPatch slots
  bool hideDroxSwoon = false;  ///< skDroxPattern and skSwoonPattern slots
};

/// A list as shown: one line per listed slot, and the slot of each line.
struct SampleList {
  std::vector<std::string> lines;
  std::vector<int> slots;
};

/// Every used slot the filter lets through, numbered by list position, with "   [DRoX]",
/// "   [SWooN]" or "   [patch]" after the name of a pattern or patch slot.
SampleList ManagerSampleList(const SampleSlots& s, const SampleListFilter& filter);
/// The kind suffix of a manager line ("" for loops and streams).
const char* KindSuffix(uint8_t kind);

/// The user slots nothing refers to: no channel of any allocated pattern (also beyond the song
/// end), no track of a used DRoX block and no channel of a used SWooN block. Built-in slots are
/// never listed.
std::vector<int> UnusedSampleSlots(const Project& p);
/// Those slots as numbered lines without kind suffix.
SampleList UnusedSampleList(const Project& p);

}  // namespace vortel
