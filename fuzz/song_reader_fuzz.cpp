// Feeds any bytes to the song-file reader and checks that every slot is either fully loaded or
// cleared afterwards.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/song/SongFile.h"

using namespace vortel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<Project> p = [] {
    auto q = std::make_unique<Project>();
    // Two built-in samples, so song samples land behind them as they do in the program.
    for (int i = 0; i < 2; ++i) {
      q->slots[i].inUse = 1;
      q->slots[i].isInternal = 1;
      q->slots[i].kind = skPatch;
      q->slots[i].data = {1, 2, 3};
      q->slots[i].length = 3;
    }
    return q;
  }();
  p->newSong();
  if (size == 0) return 0;
  FileReader r(fmemopen(const_cast<uint8_t*>(data), size, "rb"));
  ReadSong(*p, r);
  for (int i = 0; i < kSlots; ++i) {
    const TSampleSlot& s = p->slots[i];
    if (s.inUse && isAudioKind(s.kind) && s.length > 0 && s.data.size() != size_t(s.length))
      __builtin_trap();
  }
  return 0;
}
