// "Sunrise House": 32 measures at 124 BPM in A minor, chords A minor 9 and D minor 9 two
// measures each.
//
// Channels: 1 house drums, 2 percussion and fills, 3 bass, 4 risers and hits, 5 pad, 6 stabs.
#include <cstddef>  // SemitoneTable.h uses size_t without including it

#include "core/engine/SemitoneTable.h"
#include "demo/DemoSongs.h"
#include "sound/Patterns.h"

namespace vortel::demo {

using namespace sound;

namespace {

constexpr int kTempo = 124;
enum Channel { kDrums, kPerc, kBass, kFx, kPad, kStabs };
enum Pair { kDrumPair, kBassPair, kMusicPair };

/// Pad pitch: the A minor 9 pad, or played a fourth higher as D minor 9.
const double kAm = SemitoneTable[36];
const double kDm = SemitoneTable[41];

bool onDm(int m) { return m % 4 >= 2; }

}  // namespace

void BuildSunriseHouse(Project& p) {
  SongBuilder s(p, 32, kTempo, 3, 4, 0.4);
  s.setMasterVolume(76);
  s.setInfo("Sunrise House",
            "Demo song made of the built-in sounds. Pad and stabs alternate in the pair mixer, "
            "the breakdown is gated and scratched, the bass gets drive in the last part.");

  // The song's own patterns.
  TDroxPattern fill = dryDrox(kTempo);
  setTrack(fill, 0, s.sound("Kick Deep"), 50, "X.......X.......");
  setTrack(fill, 1, s.sound("Snare Tight"), 42, "....o...o.o.xxXX");
  setTrack(fill, 2, s.sound("Tom High"), 40, ".......x.....x..");
  setTrack(fill, 3, s.sound("Tom Mid"), 40, ".........x....x.");
  setTrack(fill, 4, s.sound("Tom Low"), 42, "...........x...x");
  setTrack(fill, 5, s.sound("Hi-Hat Closed"), 26, "xgxgxgxgxgxg....");
  fill.DelaySend = 12;
  const SlotIndex fillSlot = s.addDrox("Sunrise Fill", fill);

  TSwoonPattern bassAm = drySwoon(kTempo);
  setChannel(bassAm, 0, s.sound("Bass Pluck"), 50, "A2! - A3 - - A2 - A2 - A3 - G2 - A2 - C3");
  setChannel(bassAm, 1, s.sound("Bass Sub"), 45, "A2 - - - - - - - A2 - - - - - - -");
  const SlotIndex bassAmSlot = s.addSwoon("Sunrise Bass Am", bassAm);
  TSwoonPattern bassDm = drySwoon(kTempo);
  setChannel(bassDm, 0, s.sound("Bass Pluck"), 50, "D3! - D4 - - D3 - D3 - D4 - C3 - D3 - F3");
  setChannel(bassDm, 1, s.sound("Bass Sub"), 45, "D3 - - - - - - - D3 - - - - - - -");
  const SlotIndex bassDmSlot = s.addSwoon("Sunrise Bass Dm", bassDm);

  const auto bass = [&](int from, int to, int volume) {
    for (int m = from; m < to; ++m) s.play(kBass, onDm(m) ? bassDmSlot : bassAmSlot, m, m + 1, volume);
  };
  // The pad restarts every two measures on the chord of the moment and swells in again.
  const auto pad = [&](int from, int to, int volume) {
    for (int m = from; m < to; m += 2) s.start(kPad, "Pad A Minor 9", m, volume, onDm(m) ? kDm : kAm);
  };

  s.pan(kPerc, 0, 32, -38);
  s.pan(kStabs, 0, 32, 30);
  s.send(kMusicPair, 0, 32, 22);

  // Intro: drums fade in under the pad.
  s.play(kDrums, "Drums House 124", 0, 15, 60);
  s.mix(kDrumPair, 0, 1, 1);
  pad(0, 16, 36);

  // Bass and percussion join, then the stabs.
  bass(4, 16, 48);
  s.mix(kBassPair, 4, 5, 1);
  s.play(kPerc, "Percussion Loop 124", 4, 15, 40);
  s.play(kStabs, "Chord Stabs 124", 6, 15, 38);
  s.send(kMusicPair, 6, 16, 28);

  // Groove: pad and stabs take turns every eight steps, then swap smoothly.
  s.mix(kMusicPair, 8, 12, 6);
  s.mix(kMusicPair, 12, 14, 4);
  s.panSweep(kStabs, 13, 30, -30);

  // Fill: the loop stutters on its last beat, toms roll, a riser leads into the breakdown.
  s.start(kFx, "Riser", 14, 46);
  s.play(kDrums, "Drums House 124", 15, 16, 60);
  s.variator(kDrums, 15, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 12, 12}, "Stutter End");
  s.play(kPerc, fillSlot, 15, 16, 52);

  // Breakdown: an impact, only percussion through a chopping gate, the pad gated with echoes.
  s.start(kFx, "Impact", 16, 52);
  s.play(kPerc, "Percussion Loop 124", 16, 24, 50);
  s.gate(kDrumPair, 16, 24, "x.x.xxx.x.x.x.xx", "Breakdown Chop");
  pad(16, 24, 40);
  s.gate(kMusicPair, 16, 24, "xx.xx.x.xx.xx.x.xx.xx.x.xx.x.xxx", "Trance Gate");
  s.send(kMusicPair, 16, 24, 42);
  s.play(kStabs, "Chord Stabs 124", 20, 24, 40);
  bass(20, 24, 46);
  s.mix(kBassPair, 20, 21, 1);
  s.driveRamp(kBass, 22, 0, 6, "Drive Rise");
  s.driveRamp(kBass, 23, 6, 12, "Drive Rise");
  // The pad is scratched back and forth before the drop.
  s.scratch(kPad, 23, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                       44, -1, 46, 45, 43, -1, 46, -1, 44, 45, 47, -1, 45, -1, 48, -1},
            "Pad Scratch");
  s.start(kFx, "Riser", 22, 40);

  // Drop: everything, the bass driven, pad and stabs alternating every four steps.
  s.start(kFx, "Impact", 24, 50);
  s.play(kDrums, "Drums House 124", 24, 31, 60);
  s.play(kPerc, "Percussion Loop 124", 24, 31, 40);
  s.play(kPerc, fillSlot, 27, 28, 48);
  bass(24, 31, 44);
  for (int m = 24; m < 31; ++m) s.driveRamp(kBass, m, 2, 2, "Warm Drive");
  s.driveRamp(kBass, 27, 2, 10, "Drive Rise");
  pad(24, 31, 36);
  s.play(kStabs, "Chord Stabs 124", 24, 31, 38);
  s.mix(kMusicPair, 24, 28, 7);
  s.send(kMusicPair, 24, 31, 26);

  // Outro: the last measure fades every pair out while the delay rings on.
  s.play(kDrums, "Drums House 124", 31, 32, 60);
  s.play(kPerc, "Percussion Loop 124", 31, 32, 40);
  bass(31, 32, 44);
  s.start(kPad, "Pad A Minor 9", 31, 38, kAm);
  s.start(kFx, "Down Sweep", 31, 40);
  s.mix(kDrumPair, 31, 32, 2);
  s.mix(kBassPair, 31, 32, 2);
  s.mix(kMusicPair, 31, 32, 2);
}

}  // namespace vortel::demo
