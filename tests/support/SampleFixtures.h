#pragma once
// Builders for hand-made sample records, song files and projects used by several test folders.
#include <string>
#include <vector>

#include "core/song/Records.h"
#include "core/song/Song.h"
#include "support/TestFiles.h"

namespace vortel::test {

struct RecordSpec {
  std::string magic = "VTSMP10";
  uint8_t kind = 1;
  int32_t length = 0;
  std::vector<int16_t> audio{};  ///< written as given (may differ from length to fake damage)
  std::string name = "sound";
  uint16_t rate = 44100;
  std::vector<uint8_t> source{};
  int32_t sourceSize = -1;  ///< -1: the size of `source`
  bool withBlock = true;    ///< kinds 3 and 4 carry their generator block
  uint8_t blockTempo = 120;
};

inline Bytes sampleRecord(const RecordSpec& s) {
  Bytes b;
  b.str(s.magic).u8(1).i32(s.length).u16(s.rate).padded(s.name, 64).u8(s.kind).u8(0).u8(1);
  b.i32(s.sourceSize >= 0 ? s.sourceSize : int32_t(s.source.size())).padded("", 64);
  b.raw(s.audio.data(), s.audio.size() * 2);
  if (s.withBlock && s.kind == 3) {
    TDroxPattern d;
    DroxDefaultPattern(d);
    d.InUse = 1;
    d.Tempo = s.blockTempo;
    b.raw(&d, sizeof d);
  }
  if (s.withBlock && s.kind == 4) {
    TSwoonPattern w;
    SwoonDefaultPattern(w);
    w.InUse = 1;
    w.Tempo = s.blockTempo;
    b.raw(&w, sizeof w);
  }
  b.raw(s.source.data(), s.source.size());
  return b;
}

/// Puts a mono audio sample into slot i.
inline void putSample(Project& p, int i, uint8_t kind, std::vector<int16_t> audio,
                      const std::string& name, bool internal = false) {
  TSampleSlot& t = p.slots[i];
  t = {};
  t.inUse = 1;
  t.isInternal = internal;
  t.kind = kind;
  t.length = int32_t(audio.size());
  t.data = std::move(audio);
  t.name = name;
  t.loadedWord = 1;
}

}  // namespace vortel::test
