/*
 * Builds the two sample lists the UI shows: the manager list of used slots that pass the filter
 * flags, and the list of user slots that no pattern, DRoX block or SWooN block refers to. Each
 * list grows its lines and slots together, so line n always describes slot slots[n].
 */
#include "core/bank/SampleLists.h"

#include <array>

#include "core/bank/SoundBank.h"

namespace vortel {

const char* KindSuffix(uint8_t kind) {
  switch (kind) {
    case skDroxPattern: return "   [DRoX]";
    case skSwoonPattern: return "   [SWooN]";
    case skPatch: return "   [patch]";
    default: return "";
  }
}

SampleList ManagerSampleList(const SampleSlots& s, const SampleListFilter& filter) {
  SampleList list;
  for (int i = 0; i < kSlots; ++i) {
    const TSampleSlot& t = s[i];
    if (!t.inUse) continue;
    if (filter.hideBuiltIn && t.isInternal) continue;
    if (filter.hidePatches && t.kind == skPatch) continue;
    if (filter.hideDroxSwoon && (t.kind == skDroxPattern || t.kind == skSwoonPattern)) continue;
    // Numbered by position in the list, not by slot: if only slots 3 and 7 pass, the lines read
    // "000> …" and "001> …" while slots holds 3 and 7.
    list.lines.push_back(NumberedName(int(list.slots.size()), t.name) + KindSuffix(t.kind));
    list.slots.push_back(i);
  }
  return list;
}

std::vector<int> UnusedSampleSlots(const Project& p) {
  std::array<bool, kSlots> used{};
  auto mark = [&used](int32_t ref) {
    // References outside 0..kSlots-1, negative ones included, mark nothing.
    if (ref >= 0 && ref < kSlots) used[size_t(ref)] = true;
  };
  for (const auto& pat : p.song.patterns)
    if (pat)
      for (const TChannel& c : pat->channels) mark(c.sampleIndex);
  for (const TDroxPattern& b : *p.drox)
    if (b.InUse)
      for (const TDroxTrack& t : b.Tracks) mark(t.Sample);
  for (const TSwoonPattern& b : *p.swoon)
    if (b.InUse)
      for (const TSwoonChannel& c : b.Channels) mark(c.Sample);
  std::vector<int> out;
  for (int i = 0; i < kSlots; ++i)
    if (p.slots[i].inUse && !p.slots[i].isInternal && !used[size_t(i)]) out.push_back(i);
  return out;
}

SampleList UnusedSampleList(const Project& p) {
  SampleList list;
  list.slots = UnusedSampleSlots(p);
  for (size_t n = 0; n < list.slots.size(); ++n)
    list.lines.push_back(NumberedName(int(n), p.slots[list.slots[n]].name));
  return list;
}

}  // namespace vortel
