#pragma once
// The SWooN editor's edits of one channel's 16 steps that need no window: the grid click,
// transposition and the five randomizers. Randomizers draw from a RandomSource, so the editor
// can be given a repeatable one.
//
// Thread: UI. The caller holds the engine lock while one of these writes the working pattern.
#include <cstdint>
#include <functional>

#include "core/song/Records.h"

namespace vortel::ui {

/// Random(n): a whole number 0..n - 1.
using RandomSource = std::function<int(int n)>;
/// A source seeded from the clock, as each randomizer starts with.
RandomSource clockRandom();

/// The lowest and highest note a channel may hold (the engine's semitone range).
inline constexpr int kLowestNote = 0;
inline constexpr int kHighestNote = 127;
/// Randomized pitches and octaves stay within 0..72.
inline constexpr int kHighestRandomNote = 72;

/// A left click on grid step `step`: a rest becomes `note` with `velocity`; a note becomes a rest
/// with velocity 0.
void toggleStep(TSwoonChannel& c, int step, int note, int velocity);
/// Adds `semitones` to every note, held to 0..127; rests stay rests.
void transpose(TSwoonChannel& c, int semitones);

/// Every note becomes note + Random(48) - 24, held to 0..72.
void randomizePitches(TSwoonChannel& c, const RandomSource& random);
/// Every note becomes note + 12 x (Random(4) - 2), held to 0..72.
void randomizeOctaves(TSwoonChannel& c, const RandomSource& random);
/// Per step r = Random(36) + 12, then Random(3): below 2 the step becomes a rest; otherwise a
/// rest becomes note r (with the velocity the step holds) and a note stays.
void randomizeNoteOnOff(TSwoonChannel& c, const RandomSource& random);
/// Per step Rubber = 1 when Random(3) is 2, else 0.
void randomizeRubber(TSwoonChannel& c, const RandomSource& random);
/// Per step velocity = Random(100).
void randomizeVelocity(TSwoonChannel& c, const RandomSource& random);

}  // namespace vortel::ui
