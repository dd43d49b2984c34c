#pragma once
// Writes a song measure by measure in code: which sound each channel plays, and the pair mixer,
// gate masks, delay sends, drive curves, variator and scratch moves, as a user would set them in
// the main window. Sounds are named as the sample lists show them; a name that is not in the
// sample table throws std::invalid_argument, so a renamed built-in sound stops the build.
//
// Measures are counted from 0; a range [from, to) covers the measures from `from` up to, but
// not including, `to`.
#include <array>
#include <string>
#include <string_view>

#include "core/song/Song.h"

namespace vortel::demo {

class SongBuilder {
 public:
  /// Starts a new song (the built-in samples already in `p` stay) with `measures` patterns
  /// allocated, at `tempo`, with the song's delay lines set to `delayLeft` / `delayRight`
  /// sixteenths and `feedback`.
  SongBuilder(Project& p, int measures, int tempo, int delayLeft, int delayRight, double feedback);

  Project& project() { return p_; }
  TPattern& pattern(int m);
  TChannel& channel(int m, int c) { return pattern(m).channels[c]; }
  TPair& pair(int m, int pr) { return pattern(m).pairs[pr]; }

  void setInfo(std::string title, std::string info);
  /// Master volume, percent: applies to every channel.
  void setMasterVolume(int percent) { p_.song.masterVolume = percent; }

  /// Slot of a sound of the sample table, by name.
  SlotIndex sound(std::string_view name) const;
  /// A new DRoX pattern of the song named `name` (its own slot and block); returns the slot.
  SlotIndex addDrox(std::string_view name, const TDroxPattern& block);
  /// A new SWooN pattern of the song.
  SlotIndex addSwoon(std::string_view name, const TSwoonPattern& block);

  /// Channel `c` plays `slot` in every measure of [from, to) at `volume`.
  void play(int c, SlotIndex slot, int from, int to, int volume);
  void play(int c, std::string_view name, int from, int to, int volume) { play(c, sound(name), from, to, volume); }
  /// A stream or patch sound started in measure `m` only (it sounds on into the following
  /// measures as long as they give the channel no sample), at `pitch`.
  void start(int c, SlotIndex slot, int m, int volume, double pitch = 1.0, int fromSixteenth = 0);
  void start(int c, std::string_view name, int m, int volume, double pitch = 1.0, int fromSixteenth = 0) {
    start(c, sound(name), m, volume, pitch, fromSixteenth);
  }

  /// Pair-mixer mode (0..7) of pair `pr` in [from, to).
  void mix(int pr, int from, int to, int mode);
  /// Custom pair mixer: channel A from `startA` to `endA` percent, B from `startB` to `endB`.
  void customMix(int pr, int m, int startA, int endA, int startB, int endB);
  /// Gate mask of pair `pr` in [from, to): 16 or 32 characters, 'x' open and '.' closed.
  void gate(int pr, int from, int to, std::string_view mask, std::string_view name);
  /// Delay send of pair `pr` in [from, to), percent.
  void send(int pr, int from, int to, int percent);
  /// Pan of channel `c` in [from, to): one value for every step.
  void pan(int c, int from, int to, int pan);
  /// Pan of channel `c` in measure m moving linearly from `a` to `b` over the 32 steps.
  void panSweep(int c, int m, int a, int b);
  /// Drive curve of channel `c` in measure m rising linearly from `a` to `b` (0..63) over the
  /// 128 ticks.
  void driveRamp(int c, int m, int a, int b, std::string_view name);
  /// Variator slice order of channel `c` in measure m.
  void variator(int c, int m, const std::array<int, 16>& order, std::string_view name);
  /// Scratch targets of channel `c` in measure m: 32 values, percent of the sample or -1.
  void scratch(int c, int m, const std::array<int, 32>& targets, std::string_view name);

  /// Renders the song's generator patterns (so that their slots know their length) and saves
  /// the song. Throws std::runtime_error when the file cannot be written.
  static void saveProject(Project& p, const std::string& path);

 private:
  Project& p_;
  int measures_;
};

}  // namespace vortel::demo
