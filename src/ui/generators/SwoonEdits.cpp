/*
 * Edits one channel's 16 note and velocity slots in place: a grid toggle, a transpose, and
 * randomizers that draw every value from a RandomSource the caller passes in. A rest is the note
 * value -1, and any other value counts as a note.
 */
#include "ui/generators/SwoonEdits.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

namespace vortel::ui {

namespace {
constexpr int kRest = -1;
constexpr int kSteps = 16;
}  // namespace

RandomSource clockRandom() {
  // The engine sits behind a shared_ptr, so copies of the returned function share and advance one
  // state. n must be at least 1.
  auto engine = std::make_shared<std::mt19937>(
      uint32_t(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return [engine](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*engine); };
}

void toggleStep(TSwoonChannel& c, int step, int note, int velocity) {
  if (step < 0 || step >= kSteps) return;
  if (c.Notes[step] == kRest) {
    c.Notes[step] = note;
    c.Velocities[step] = velocity;
  } else {
    c.Notes[step] = kRest;
    c.Velocities[step] = 0;
  }
}

void transpose(TSwoonChannel& c, int semitones) {
  for (int32_t& n : c.Notes)
    if (n != kRest) n = std::clamp(n + semitones, kLowestNote, kHighestNote);
}

void randomizePitches(TSwoonChannel& c, const RandomSource& random) {
  for (int32_t& n : c.Notes)
    if (n != kRest) n = std::clamp(n + random(48) - 24, kLowestNote, kHighestRandomNote);
}

void randomizeOctaves(TSwoonChannel& c, const RandomSource& random) {
  for (int32_t& n : c.Notes)
    if (n != kRest) n = std::clamp(n + 12 * (random(4) - 2), kLowestNote, kHighestRandomNote);
}

void randomizeNoteOnOff(TSwoonChannel& c, const RandomSource& random) {
  for (int32_t& n : c.Notes) {
    // r is drawn on every step, before the on/off draw, so each step takes exactly two draws
    // whatever the outcome. r lies in 12..47.
    const int r = random(36) + 12;
    if (random(3) < 2) n = kRest;
    else if (n == kRest) n = r;
  }
}

void randomizeRubber(TSwoonChannel& c, const RandomSource& random) {
  for (uint8_t& r : c.Rubber) r = random(3) == 2 ? 1 : 0;
}

void randomizeVelocity(TSwoonChannel& c, const RandomSource& random) {
  for (int32_t& v : c.Velocities) v = random(100);
}

}  // namespace vortel::ui
