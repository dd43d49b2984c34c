#include "core/song/SampleTable.h"

namespace vortel {

int FirstFreeSlot(const SampleSlots& s) {
  for (int i = 0; i < kSlots; ++i)
    if (!s[i].inUse) return i;
  return -1;
}

bool IsInternalSlot(const SampleSlots& s, int i) {
  return i >= 0 && i < kSlots && s[i].isInternal != 0;
}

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
  for (TDroxPattern& b : *p.drox) DroxDefaultPattern(b);
  for (TSwoonPattern& b : *p.swoon) SwoonDefaultPattern(b);
  for (int i = 0; i < kSlots; ++i)
    if (!p.slots[i].isInternal) ClearSlot(p.slots, i);
}

}  // namespace vortel
