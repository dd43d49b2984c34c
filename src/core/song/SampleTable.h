#pragma once
// The basic services on the sample table that the song model itself needs.
#include "core/song/Song.h"

namespace vortel {

/// The slot guard every reader of a stored sample index uses: true when `index` is 0..199 and
/// names a slot in use. Anything else (a damaged file's 250, -1, a freed slot) is "no sample".
bool IsUsedSlot(const SampleSlots& s, int index);
/// Lowest free slot, or -1 when all 200 are used.
int FirstFreeSlot(const SampleSlots& s);
/// `isInternal` of slot i; false outside 0..199.
bool IsInternalSlot(const SampleSlots& s, int i);
/// Highest used slot that is not internal, or -1.
int LastUserSlot(const SampleSlots& s);
/// Highest used internal slot, or -1.
int LastInternalSlot(const SampleSlots& s);
/// Frees the slot's audio and plug-in document and resets it to a free slot.
void ClearSlot(SampleSlots& s, int i);
/// New-song clean-up: every generator block not owned by a built-in sample back to its defaults,
/// every non-internal slot cleared.
void ClearUserSlots(Project& p);

}  // namespace vortel
