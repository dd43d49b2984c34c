#pragma once
// A compact text notation for writing DRoX and SWooN patterns in code, so that a beat reads like
// a drum grid and a bass line like a row of notes. Malformed text throws std::invalid_argument:
// the tools run at build time, and a typo must stop the build rather than ship a wrong sound.
//
// Drum hits, one character per step: 'X' 100, 'x' 80, 'o' 55, 'g' 30 (ghost), '.' no hit.
// Sixteen characters place hits on the sixteenths (even DRoX steps); thirty-two characters
// address every 32nd step. Spaces are ignored, so "X... x... X... x..." is allowed.
//
// Note rows, sixteen space-separated tokens: "-" a rest, otherwise a note name as the program's
// keyboard shows it ("C3" is note 36, the patch's own pitch; "A2" is 33, "C#4" is 49), followed
// by optional marks: '!' accent (velocity 100, else 70), '~' slide into the next step.
#include <string_view>

#include "core/song/Records.h"

namespace vortel::sound {

/// Velocity of a drum character, -1 for no hit.
int hitVelocity(char c);
/// Writes the hits into `track.Steps` (all other steps: no hit).
void setHits(TDroxTrack& track, std::string_view hits);
/// A track playing `sample` at `volume` with `hits`.
void setTrack(TDroxPattern& p, int track, SlotIndex sample, int volume, std::string_view hits);

/// Note number of a name such as "A2" or "F#3".
int noteNumber(std::string_view name);
/// Writes notes, velocities and slides of a channel from a note row.
void setNotes(TSwoonChannel& channel, std::string_view row);
/// A channel playing `sample` at `volume` with the notes of `row`.
void setChannel(TSwoonPattern& p, int channel, SlotIndex sample, int volume, std::string_view row);

/// A DRoX block with the defaults, marked in use, at `tempo`, without delay or drive.
TDroxPattern dryDrox(int tempo);
/// A SWooN block with the defaults, marked in use, at `tempo`, without delay.
TSwoonPattern drySwoon(int tempo);

}  // namespace vortel::sound
