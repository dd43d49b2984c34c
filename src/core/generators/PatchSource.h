#pragma once
// Where the DRoX and SWooN voices find the audio of the sounds their tracks and channels name.
#include <array>
#include <bitset>
#include <cstdint>

#include "core/song/Song.h"

namespace vortel {

/// The audio one voice plays: its frames, how many of them may be read, and their rate.
/// `data` is null exactly when there is nothing to play.
struct PatchAudio {
  const int16_t* data = nullptr;
  int32_t length = 0;
  uint16_t rate = 44100;
};

/// A view of the sample table for the generator engines. By default it reads the slots as they
/// are; single slots can be given stand-in audio (the prerender lets a pattern hear the fresh
/// render of a pattern rendered before it in the same pass, before any slot has changed).
/// Thread: any; it only reads the table. Allocates: no.
class PatchSource {
 public:
  /// Every slot silent.
  PatchSource() = default;
  explicit PatchSource(const SampleSlots& slots) : slots_(&slots) {}

  /// Slot k plays `audio` instead of what the table holds; k outside 0..199 is ignored.
  void standIn(SlotIndex k, PatchAudio audio);

  /// The audio of slot k. Nothing (null data) for an index outside 0..199, a free slot, or a
  /// slot with fewer than two playable frames: such a track or channel stays silent.
  PatchAudio audio(SlotIndex k) const;

 private:
  const SampleSlots* slots_ = nullptr;
  std::array<PatchAudio, kSlots> standIns_{};
  std::bitset<kSlots> hasStandIn_;
};

}  // namespace vortel
