/*
 * Holds the small queries and resets on the fixed table of kSlots sample slots, where built-in
 * (internal) samples and the song's own samples share one array. The lookups scan linearly and
 * return -1 when nothing matches. ClearSlot is the one way a slot returns to its free defaults,
 * and ClearUserSlots combines it with resetting the DRoX and SWooN blocks for a new song.
 */
#include "core/song/SampleTable.h"

#include <array>

namespace vortel {

bool IsUsedSlot(const SampleSlots& s, int index) {
  // Bounds are tested before indexing, so any int read from a file can be passed in.
  return index >= 0 && index < kSlots && s[index].inUse != 0;
}

int FirstFreeSlot(const SampleSlots& s) {
  for (int i = 0; i < kSlots; ++i)
    if (!s[i].inUse) return i;
  return -1;
}

bool IsInternalSlot(const SampleSlots& s, int i) {
  return i >= 0 && i < kSlots && s[i].isInternal != 0;
}

// The scan runs from the top, so the result is the upper end of the range the song writer saves.
int LastUserSlot(const SampleSlots& s) {
  for (int i = kSlots - 1; i >= 0; --i)
    if (s[i].inUse && !s[i].isInternal) return i;
  return -1;
}

int LastInternalSlot(const SampleSlots& s) {
  for (int i = kSlots - 1; i >= 0; --i)
    if (s[i].inUse && s[i].isInternal) return i;
  return -1;
}

// Indices outside the table are ignored. The generator block named by generatorSlot is left
// untouched; only the slot's link to it is dropped.
void ClearSlot(SampleSlots& s, int i) {
  if (i < 0 || i >= kSlots) return;
  TSampleSlot& t = s[i];
  t.data = {};
  t.sourceData = {};
  t.inUse = 0;
  t.isInternal = 0;
  t.length = 0;
  t.rate = 44100;
  t.name.clear();
  t.kind = skNone;
  t.generatorSlot = -1;
  t.rendered = 0;
  t.createdHere = 1;
  t.sourceEditor.clear();
}

void ClearUserSlots(Project& p) {
  // Blocks that belong to built-in generated patterns stay: they outlive every song, and a
  // block handed to the next song would overwrite the built-in pattern's sound.
  std::array<bool, kGeneratorBlocks> keepDrox{}, keepSwoon{};
  // The first pass marks blocks owned by in-use internal pattern samples; an out-of-range
  // generatorSlot owns nothing.
  for (const TSampleSlot& t : p.slots.slot) {
    if (!t.inUse || !t.isInternal || t.generatorSlot < 0 || t.generatorSlot >= kGeneratorBlocks)
      continue;
    if (t.kind == skDroxPattern) keepDrox[size_t(t.generatorSlot)] = true;
    if (t.kind == skSwoonPattern) keepSwoon[size_t(t.generatorSlot)] = true;
  }
  for (size_t i = 0; i < kGeneratorBlocks; ++i) {
    if (!keepDrox[i]) DroxDefaultPattern((*p.drox)[i]);
    if (!keepSwoon[i]) SwoonDefaultPattern((*p.swoon)[i]);
  }
  // Internal slots survive even when free, because only isInternal is tested here.
  for (int i = 0; i < kSlots; ++i)
    if (!p.slots[i].isInternal) ClearSlot(p.slots, i);
}

}  // namespace vortel
