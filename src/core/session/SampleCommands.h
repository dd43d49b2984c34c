#pragma once
// The sample manager's changes to the sample table, usable while the song plays: storing an
// import, replacing a sound's audio, renaming, changing the kind, duplicating. Everything is
// built off the engine lock and swapped in under it; old audio is freed after unlocking. Every
// change sets the song's changed flag. Deleting is Session::deleteSample.
//
// Thread: UI. Allocates: yes, never while holding the engine lock.
#include <string>
#include <vector>

#include "core/base/Status.h"
#include "core/session/Session.h"
#include "core/wav/Stereo.h"

namespace vortel {

struct ImportOutcome {
  int slot = kNoSample;    ///< the (first) new sample, or -1 when nothing was stored
  int second = kNoSample;  ///< the right channel of "both channels", or -1
  /// "Both channels" found only one free slot: the left channel was stored under the plain
  /// name and the right one dropped. The caller shows the limit message.
  bool secondDropped = false;
};

/// Stores the mono sounds of one import (one, or two for "both channels") in the first free
/// slots with the given name, rate and kind. With two sounds the first is named name + " (L)"
/// and the second name + " (R)". Nothing is stored when no slot is free or the first sound is
/// empty.
ImportOutcome StoreImport(Session& s, const std::string& name, uint16_t rate, std::vector<MonoPart> parts,
                          uint8_t kind);

/// Replaces the audio of an audio-kind slot (loop, stream, patch) by `mono`, with a new rate and
/// name; kind, plug-in document and the other fields stay. DRoX/SWooN patterns that play the
/// slot are rendered again. False (nothing changed) for a free slot or a pattern kind, whose
/// audio is always rendered from its block.
bool ReplaceAudio(Session& s, int slot, std::vector<int16_t> mono, uint16_t rate, const std::string& name);

/// Renders again the DRoX and SWooN patterns in use that play `slot`, while the song may play.
void RerenderPatternsUsing(Session& s, int slot);

/// Gives a used slot a new name (cut to 64 characters). Sets the changed flag when it differs.
void RenameSample(Session& s, int slot, const std::string& name);

/// The kind buttons: a user slot of kind loop, stream or patch takes `kind` (one of those three);
/// pattern kinds are never changed. The changed flag is set for every user slot.
void SetSampleKind(Session& s, int slot, uint8_t kind);

/// Copies a used slot into the first free one: own copies of audio and plug-in document, not
/// built-in, " duped" after the name. A DRoX/SWooN pattern also gets its own copy of the pattern
/// block, unless `bounced`: then the copy is an skLoop with the rendered sound and no block.
/// Returns the new slot, or -1 with the limit message ("... samples/loops...") when no slot (or,
/// for a pattern copy, no block) is free; nothing is created then.
int DuplicateSample(Session& s, int slot, bool bounced, Status& message);

/// True for the kinds whose duplicate asks "Dupe what?".
constexpr bool IsPatternKind(uint8_t kind) { return kind == skDroxPattern || kind == skSwoonPattern; }

}  // namespace vortel
