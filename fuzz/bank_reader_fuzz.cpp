// Feeds any bytes to the sound-bank reader (the sample-record reader behind it is shared with
// song files and packages).
#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/bank/SoundBank.h"

using namespace vortel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto p = std::make_unique<Project>();
  // Leave only a few slots and blocks free so the overflow paths are reached too.
  for (int i = 0; i < 195; ++i) {
    p->slots[i].inUse = 1;
    p->slots[i].data = {1};
    p->slots[i].length = 1;
  }
  for (int i = 0; i < 198; ++i) (*p->drox)[size_t(i)].InUse = (*p->swoon)[size_t(i)].InUse = 1;
  FileReader r(fmemopen(const_cast<uint8_t*>(data), size, "rb"));
  ReadSoundBank(*p, r);
  for (int i = 0; i < kSlots; ++i) {
    const TSampleSlot& s = p->slots[i];
    if (s.inUse && isAudioKind(s.kind) && s.length > 0 && s.data.size() != size_t(s.length))
      __builtin_trap();  // a slot is either fully loaded or cleared
  }
  return 0;
}
