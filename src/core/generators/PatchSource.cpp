#include "core/generators/PatchSource.h"

namespace vortel {

void PatchSource::standIn(SlotIndex k, PatchAudio audio) {
  if (k < 0 || k >= kSlots) return;
  standIns_[size_t(k)] = audio;
  hasStandIn_.set(size_t(k));
}

PatchAudio PatchSource::audio(SlotIndex k) const {
  if (k < 0 || k >= kSlots) return {};
  PatchAudio a;
  if (hasStandIn_.test(size_t(k))) {
    a = standIns_[size_t(k)];
  } else {
    if (slots_ == nullptr) return {};
    const TSampleSlot& slot = (*slots_)[k];
    if (!slot.inUse) return {};
    a = {slot.data.data(), slot.playableLength(), slot.rate};
  }
  // A single frame cannot be played (the voices stop one or two frames before the end, and a
  // slide over it would have no length).
  if (a.data == nullptr || a.length < 2) return {};
  return a;
}

}  // namespace vortel
