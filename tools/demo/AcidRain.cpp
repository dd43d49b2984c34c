// "Acid Rain": 40 measures at 130 BPM in A minor.
//
// Channels: 1 the song's own beat, 2 drum loops and rolls, 3 and 4 two acid lines sharing a
// pair, 5 noise, risers and hits, 6 lead.
#include "demo/DemoSongs.h"
#include "sound/Patterns.h"

namespace vortel::demo {

using namespace sound;

namespace {

constexpr int kTempo = 130;
enum Channel { kBeat, kLoops, kAcidA, kAcidB, kFx, kLead };
enum Pair { kDrumPair, kAcidPair, kTopPair };

TSwoonPattern acidLine(SlotIndex patch, const char* notes, int distortion) {
  TSwoonPattern s = drySwoon(kTempo);
  setChannel(s, 0, patch, 60, notes);
  s.Channels[0].Distortion = distortion;
  s.RubberCurve = 1.5;
  s.DelaySend = 14;
  s.DelaySteps = 3;
  s.DelayFeedback = 0.3;
  return s;
}

}  // namespace

void BuildAcidRain(Project& p) {
  SongBuilder s(p, 40, kTempo, 3, 6, 0.45);
  s.setMasterVolume(68);
  s.setInfo("Acid Rain",
            "Demo song: three acid lines slide, swap and cross-fade in one channel pair while their "
            "drive curves rise; gated and scratched noise, a lead with long echoes.");

  TDroxPattern beat = dryDrox(kTempo);
  setTrack(beat, 0, s.sound("Kick Punchy"), 52, "X...X...X...X...");
  beat.Tracks[0].Distort = 1;
  beat.Distortion = 6;
  setTrack(beat, 1, s.sound("Clap"), 34, "....X.......X...");
  setTrack(beat, 2, s.sound("Hi-Hat Closed Short"), 30, "g.x.g.x.g.x.g.xx");
  setTrack(beat, 3, s.sound("Hi-Hat Open"), 22, "..o...o...o...o.");
  setTrack(beat, 4, s.sound("Rimshot"), 20, "...x.....x....x.");
  beat.DelaySend = 10;
  beat.DelaySteps = 3;
  const SlotIndex beatSlot = s.addDrox("Rain Beat", beat);

  TDroxPattern roll = dryDrox(kTempo);
  setTrack(roll, 0, s.sound("Kick Punchy"), 50, "X...X...X...X...");
  setTrack(roll, 1, s.sound("Clap"), 36, "....x...x...x.x.xxxxxxxxXXXXXXXX");
  setTrack(roll, 2, s.sound("Snare Bright"), 30, "........o...o.o.oooxxxxxxxxXXXXX");
  const SlotIndex rollSlot = s.addDrox("Rain Roll", roll);

  const SlotIndex line1 = s.addSwoon(
      "Acid Line 1",
      acidLine(s.sound("Bass Acid Square"), "A2! A2 A3~ A2 C3 A2! D#3~ E3 A2 A2! G3~ A2 C3 A2 A3!~ G2", 3));
  TSwoonPattern l2 = acidLine(s.sound("Bass Acid Saw"), "A2 - A2! C3 A2 - A3~ G3 - A2! - D3~ D#3 E3 - A2", 0);
  l2.Channels[0].Detune = 1.01;
  const SlotIndex line2 = s.addSwoon("Acid Line 2", l2);
  const SlotIndex line3 = s.addSwoon(
      "Acid Line 3",
      acidLine(s.sound("Bass Acid Square"), "D3! D3 D4~ D3 F3 D3! G#3~ A3 D3 D3! C4~ D3 F3 D3 D4!~ C3", 4));

  TSwoonPattern lead = drySwoon(kTempo);
  setChannel(lead, 0, s.sound("Lead Short"), 44, "E4! - - C4 - A3 - - E4 - G4~ E4 - D4 - C4");
  setChannel(lead, 1, s.sound("Lead Short"), 20, "- - - - - - - - - - - - A4 - - -");
  lead.Channels[0].Detune = 1.004;
  lead.DelaySend = 40;
  lead.DelaySteps = 3;
  lead.DelayFeedback = 0.5;
  const SlotIndex leadSlot = s.addSwoon("Rain Lead", lead);

  s.pan(kLoops, 0, 40, 24);
  s.pan(kAcidB, 0, 40, -28);
  s.pan(kLead, 0, 40, 20);
  s.send(kAcidPair, 0, 40, 12);
  s.send(kTopPair, 0, 40, 30);

  // The first acid line alone, fading in, its drive rising measure by measure.
  s.play(kAcidA, line1, 0, 16, 40);
  s.mix(kAcidPair, 0, 1, 1);
  for (int m = 0; m < 4; ++m) s.driveRamp(kAcidA, m, 2 * m, 2 * m + 2, "Acid Drive Up");

  // The beat, and noise chopped by the gate.
  s.play(kBeat, beatSlot, 4, 15, 58);
  s.start(kFx, "Noise Sweep", 6, 38);
  s.gate(kTopPair, 6, 8, "x.xxx.xxx.xxx.x.", "Noise Chop");

  // A drum loop joins; the second line swaps with the first every eight steps, then takes over.
  s.play(kLoops, "Drums Techno 130", 8, 15, 42);
  s.play(kAcidB, line2, 8, 16, 40);
  s.mix(kAcidPair, 8, 12, 4);
  s.mix(kAcidPair, 12, 13, 3);
  s.play(kAcidA, line1, 12, 13, 40);
  s.start(kFx, "Riser", 14, 44);
  s.play(kBeat, beatSlot, 15, 16, 58);
  s.play(kLoops, rollSlot, 15, 16, 48);

  // Drop: own beat and the breakbeat loop alternate, the lead enters, the line moves to D.
  s.start(kFx, "Impact", 16, 48);
  s.play(kBeat, beatSlot, 16, 24, 58);
  s.play(kLoops, "Drums Breakbeat 130", 16, 20, 48);
  s.mix(kDrumPair, 16, 20, 6);
  s.play(kLoops, "Drums Techno 130", 20, 24, 40);
  for (int m = 16; m < 24; ++m) {
    s.play(kAcidA, m % 4 < 2 ? line1 : line3, m, m + 1, 38);
    s.driveRamp(kAcidA, m, 2, 2 + 3 * (m % 4), "Acid Drive Up");
  }
  s.play(kLead, leadSlot, 16, 24, 36);

  // Breakdown: the drums stop, the acid line thins out with a custom fade, the noise is
  // scratched, the lead echoes through a gate.
  s.play(kAcidA, line1, 24, 28, 40);
  s.customMix(kAcidPair, 24, 40, 25, 0, 0);
  s.customMix(kAcidPair, 25, 25, 15, 0, 0);
  s.customMix(kAcidPair, 26, 15, 15, 0, 0);
  s.customMix(kAcidPair, 27, 15, 40, 0, 0);
  s.start(kFx, "Noise Sweep", 24, 40);
  s.scratch(kFx, 25, {-1, -1, -1, -1, -1, -1, -1, -1, 33, -1, 31, -1, 34, 33, 31, -1,
                      -1, -1, -1, -1, -1, -1, -1, -1, 45, -1, 43, 44, 46, -1, 42, -1},
            "Noise Scratch");
  s.play(kLead, leadSlot, 24, 28, 36);
  s.gate(kTopPair, 24, 28, "xxx.xx.xxxx.x.x.", "Lead Gate");
  s.send(kTopPair, 24, 28, 55);
  s.start(kFx, "Down Sweep", 27, 38);

  // Build-up: the beat fades back in, a roll and a riser.
  s.play(kAcidA, line1, 28, 32, 40);
  s.play(kBeat, beatSlot, 28, 31, 58);
  s.mix(kDrumPair, 28, 29, 1);
  s.driveRamp(kAcidA, 30, 2, 8, "Acid Drive Up");
  s.driveRamp(kAcidA, 31, 8, 14, "Acid Drive Up");
  s.start(kFx, "Riser", 30, 44);
  s.play(kBeat, beatSlot, 31, 32, 58);
  s.play(kLoops, rollSlot, 31, 32, 48);

  // Final drop: both lines alternate every four steps, then play together; the lead on top.
  s.start(kFx, "Impact", 32, 48);
  s.play(kBeat, beatSlot, 32, 40, 58);
  s.play(kLoops, "Drums Techno 130", 32, 40, 40);
  for (int m = 32; m < 40; ++m) s.play(kAcidA, m % 4 < 2 ? line1 : line3, m, m + 1, 38);
  s.play(kAcidB, line2, 32, 40, 36);
  s.mix(kAcidPair, 32, 36, 7);
  s.play(kLead, leadSlot, 32, 40, 36);
  for (int m = 36; m < 40; ++m) s.driveRamp(kAcidA, m, 4, 8, "Acid Drive Up");

  // The last measure fades out into the echoes.
  s.mix(kDrumPair, 39, 40, 2);
  s.mix(kAcidPair, 39, 40, 2);
  s.mix(kTopPair, 39, 40, 2);
}

}  // namespace vortel::demo
