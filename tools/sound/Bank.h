#pragma once
// The built-in sound bank: every sound the program ships, made here from nothing but code.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/song/Song.h"

namespace vortel::sound {

/// Peak of every built-in sound, as a fraction of full scale (about -0.26 dB): one level for
/// one-shots, loops and streams alike.
constexpr double kBankPeak = 0.97;

/// Fills the slots of `p` from slot 0 on with the built-in sounds in bank order: the drum and
/// percussion patches, the bass, lead and stab patches, the loops (rendered from the patches by
/// the DRoX and SWooN engines), then the streams. Every slot is marked internal. `p` must have
/// all slots free. Throws std::logic_error when a pattern names a sound that does not exist.
void BuildBank(Project& p);

/// Slot of the used slot named `name`; throws std::invalid_argument when there is none.
SlotIndex SlotNamed(const Project& p, std::string_view name);

/// Puts a finished sound into the first free slot as a built-in sample; returns the slot.
SlotIndex AddSound(Project& p, std::string_view name, TSampleKind kind, std::vector<int16_t> audio);
/// Renders the loops of the bank from the patches already in `p` and adds them.
void AddLoops(Project& p);

}  // namespace vortel::sound
