#pragma once
// Playback-rate factors per semitone, shared by the pitch dialog and the pattern generators.
#include <array>
#include <cstddef>

namespace vortel {

constexpr int kSemitones = 128;
/// Index of the factor 1.0 (the sample's own pitch).
constexpr int kUnitySemitone = 36;

namespace detail {
constexpr std::array<double, kSemitones> makeSemitoneTable() {
  // The lowest octave is stored (0.125 x 2^(s/12), each within 4e-7 of the formula); every
  // further entry doubles the one twelve places below, so octaves are exact powers of two.
  constexpr double lowestOctave[12] = {
      0.125,               0.13243275887374936, 0.14030737053254727, 0.14865059076787593,
      0.1574899398224027,  0.1668552312923506,  0.17677704322512783, 0.1872882470216982,
      0.19842477188776633, 0.21022407593140732, 0.22272438171188141, 0.23596849849556006};
  std::array<double, kSemitones> t{};
  for (int i = 0; i < 12; ++i) t[size_t(i)] = lowestOctave[i];
  for (int i = 12; i < kSemitones; ++i) t[size_t(i)] = 2.0 * t[size_t(i - 12)];
  return t;
}
}  // namespace detail

/// Factor of semitone n (0..127): entry 12 x o + s is close to 0.125 x 2^o x 2^(s/12);
/// entry 36 is 1.0. Thread: any. Allocates: no.
inline constexpr std::array<double, kSemitones> SemitoneTable = detail::makeSemitoneTable();

static_assert(SemitoneTable[kUnitySemitone] == 1.0);

}  // namespace vortel
