// "Night Drive": 24 measures at 92 BPM, A minor 9 and D minor 9 two measures each.
//
// Channels: 1 drum loop, 2 percussion, 3 bass, 4 lead, 5 pad, 6 claps and sweeps.
#include <cstddef>  // SemitoneTable.h uses size_t without including it

#include "core/engine/SemitoneTable.h"
#include "demo/DemoSongs.h"
#include "sound/Patterns.h"

namespace vortel::demo {

using namespace sound;

namespace {

constexpr int kTempo = 92;
enum Channel { kDrums, kPerc, kBass, kLead, kPad, kFx };
enum Pair { kDrumPair, kLowPair, kTopPair };

const double kAm = SemitoneTable[36];
const double kDm = SemitoneTable[41];

bool onDm(int m) { return m % 4 >= 2; }

}  // namespace

void BuildNightDrive(Project& p) {
  SongBuilder s(p, 24, kTempo, 3, 5, 0.42);
  s.setMasterVolume(70);
  s.setInfo("Night Drive",
            "Demo song: the drum loop chopped by the variator, a sliding sub bass, a lead faded "
            "in by a custom mix, claps thrown into the delay, a scratched pad.");

  TDroxPattern perc = dryDrox(kTempo);
  perc.Shuffle = 28;
  setTrack(perc, 0, s.sound("Shaker"), 30, "gogxgogxgogxgogx");
  setTrack(perc, 1, s.sound("Rimshot"), 26, "......x.......x.");
  setTrack(perc, 2, s.sound("Conga Low"), 36, "x.....o...x.....");
  setTrack(perc, 3, s.sound("Conga High"), 30, "...o.x.....o.x..");
  setTrack(perc, 4, s.sound("Claves"), 22, "...x.......x....");
  perc.DelaySend = 18;
  perc.DelaySteps = 3;
  const SlotIndex percSlot = s.addDrox("Night Perc", perc);

  const auto bassLine = [&](const char* sub, const char* pluck) {
    TSwoonPattern b = drySwoon(kTempo);
    b.Shuffle = 28;
    b.RubberCurve = 1.5;
    setChannel(b, 0, s.sound("Bass Sub"), 62, sub);
    setChannel(b, 1, s.sound("Bass Pluck"), 26, pluck);
    b.Channels[1].Detune = 1.008;
    return b;
  };
  const SlotIndex bassAm = s.addSwoon(
      "Night Bass Am", bassLine("A2! - - - - - A2 - C3~ A2 - - G2 - - -", "- - A3 - - - - - - - - A3 - - E3 -"));
  const SlotIndex bassDm = s.addSwoon(
      "Night Bass Dm", bassLine("D3! - - - - - D3 - F3~ D3 - - C3 - - -", "- - D4 - - - - - - - - D4 - - A3 -"));

  const auto leadLine = [&](const char* notes) {
    TSwoonPattern l = drySwoon(kTempo);
    l.Shuffle = 28;
    setChannel(l, 0, s.sound("Lead Short"), 46, notes);
    l.Channels[0].Detune = 1.005;
    l.DelaySend = 38;
    l.DelaySteps = 3;
    l.DelayFeedback = 0.5;
    return l;
  };
  const SlotIndex lead1 = s.addSwoon("Night Lead 1", leadLine("A4! - - - G4 - E4 - - - C4~ D4 - - E4 -"));
  const SlotIndex lead2 = s.addSwoon("Night Lead 2", leadLine("F4! - - - E4 - D4 - - - A3~ C4 - - D4 -"));

  const auto bass = [&](int from, int to) {
    for (int m = from; m < to; ++m) s.play(kBass, onDm(m) ? bassDm : bassAm, m, m + 1, 54);
  };
  const auto pad = [&](int from, int to, int volume) {
    for (int m = from; m < to; m += 2) s.start(kPad, "Pad A Minor 9", m, volume, onDm(m) ? kDm : kAm);
  };

  s.pan(kPerc, 0, 24, 36);
  s.pan(kLead, 0, 24, -18);
  s.send(kTopPair, 0, 24, 24);

  // Intro: the pad alone, then the drums fade in.
  pad(0, 23, 38);
  s.play(kDrums, "Drums Hip-Hop 92", 2, 12, 62);
  s.mix(kDrumPair, 2, 3, 1);

  // Verse: percussion and bass; the loop is chopped at the end of every fourth measure.
  s.play(kPerc, percSlot, 4, 24, 44);
  bass(4, 12);
  s.variator(kDrums, 7, {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15}, "Chop Repeat");
  s.variator(kDrums, 11, {0, 1, 2, 3, 8, 9, 8, 9, 12, 13, 14, 15, 14, 15, 14, 15}, "Chop Stutter");
  // A big clap on the last beat of measure 8, thrown into the delay.
  s.start(kFx, "Clap Big", 7, 56, 1.0, 12);
  s.send(kTopPair, 7, 8, 60);
  // The lead comes in, fading up over its first measure with a custom mix.
  for (int m = 8; m < 12; ++m) s.play(kLead, onDm(m) ? lead2 : lead1, m, m + 1, 46);
  s.customMix(kLowPair, 8, 54, 54, 0, 46);
  s.send(kLowPair, 8, 24, 10);

  // Breakdown: drums gated, no bass, the pad is scratched back like a record.
  s.play(kDrums, "Drums Hip-Hop 92", 12, 16, 60);
  s.gate(kDrumPair, 12, 16, "x...x...x.x.x...", "Half Gate");
  s.start(kFx, "Down Sweep", 12, 40);
  for (int m = 12; m < 16; ++m) s.play(kLead, onDm(m) ? lead2 : lead1, m, m + 1, 44);
  s.scratch(kPad, 15, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                       30, -1, 28, -1, 31, 30, 27, -1, 25, -1, 29, -1, 24, -1, 20, -1},
            "Pad Rewind");

  // Everything together; the lead and bass swap smoothly in the last measures.
  s.start(kFx, "Impact", 16, 46);
  s.play(kDrums, "Drums Hip-Hop 92", 16, 24, 62);
  bass(16, 24);
  for (int m = 16; m < 24; ++m) s.play(kLead, onDm(m) ? lead2 : lead1, m, m + 1, 46);
  s.variator(kDrums, 19, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 8, 9, 10, 11}, "Chop Repeat");
  s.start(kFx, "Clap Big", 19, 52, 1.0, 12);
  s.send(kTopPair, 19, 20, 60);
  s.mix(kLowPair, 20, 22, 4);

  // Outro: the pad returns to A minor, everything fades.
  s.start(kPad, "Pad A Minor 9", 23, 44, kAm);
  s.mix(kDrumPair, 23, 24, 2);
  s.mix(kLowPair, 23, 24, 2);
}

}  // namespace vortel::demo
