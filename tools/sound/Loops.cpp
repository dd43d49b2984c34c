// The one-measure loops of the bank, each rendered by the program's own DRoX or SWooN engine
// from the patches of the bank, exactly as a user would make them in the pattern editors.
#include <memory>
#include <string>

#include "core/generators/drox/DroxEngine.h"
#include "core/generators/swoon/SwoonEngine.h"
#include "sound/Bank.h"
#include "sound/Dsp.h"
#include "sound/Patterns.h"

namespace vortel::sound {

namespace {

/// The engine's render is normalised to full scale; free it of DC (drive on an uneven wave
/// leaves some) and bring it to the bank's common peak.
std::vector<int16_t> toBankLevel(const std::vector<int16_t>& audio) {
  // The engine's samples become doubles unscaled; toPcm rescales by the peak afterwards, so the
  // input level does not matter.
  Buffer b(audio.begin(), audio.end());
  // The looped variant lets the filter settle over one pass first, so the rendered end still meets
  // its start.
  removeDcLooped(b);
  return toPcm(b, kBankPeak);
}

void addDroxLoop(Project& p, std::string_view name, const TDroxPattern& pattern) {
  // The engine reads the patches from the project's own slots, which must already hold them. The
  // pattern is set before rendering.
  auto engine = std::make_unique<TDroxEngine>(p.slots);
  engine->setPattern(pattern);
  // Each render goes into the next free slot as kind skLoop, after the same DC and peak treatment
  // as the other loops.
  AddSound(p, name, skLoop, toBankLevel(engine->RenderDroxPattern()));
}

void addSwoonLoop(Project& p, std::string_view name, const TSwoonPattern& pattern) {
  auto engine = std::make_unique<TSwoonEngine>(p.slots);
  engine->setPattern(pattern);
  AddSound(p, name, skLoop, toBankLevel(engine->RenderSwoonPattern()));
}

// The two overloads set the same three delay fields on a drum and on a synth pattern.
void withDelay(TDroxPattern& d, int send, int steps, double feedback) {
  d.DelaySend = send;
  d.DelaySteps = steps;
  d.DelayFeedback = feedback;
}

void withDelay(TSwoonPattern& s, int send, int steps, double feedback) {
  s.DelaySend = send;
  s.DelaySteps = steps;
  s.DelayFeedback = feedback;
}

void addDrumLoops(Project& p) {
  // A missing patch name throws std::invalid_argument from SlotNamed and stops the whole bank.
  const auto slot = [&](std::string_view n) { return SlotNamed(p, n); };
  {
    // Each block starts from a dry pattern built with the number that also appears in the loop's
    // name, sets tracks, then renders.
    TDroxPattern d = dryDrox(124);
    d.Shuffle = 8;
    // Each step string has 16 characters, and the track index comes before the slot and the level
    // number.
    setTrack(d, 0, slot("Kick Deep"), 50, "X...X...X...X...");
    setTrack(d, 1, slot("Clap"), 40, "....X.......X...");
    setTrack(d, 2, slot("Hi-Hat Closed"), 30, "xg.gxg.gxg.gxg.g");
    setTrack(d, 3, slot("Hi-Hat Open"), 28, "..x...x...x...x.");
    setTrack(d, 4, slot("Shaker"), 20, "gogogogogogogogo");
    setTrack(d, 5, slot("Rimshot"), 22, "......o.....o..o");
    withDelay(d, 8, 3, 0.3);
    addDroxLoop(p, "Drums House 124", d);
  }
  {
    TDroxPattern d = dryDrox(130);
    setTrack(d, 0, slot("Kick Punchy"), 52, "X...X...X...X...");
    setTrack(d, 1, slot("Kick Long Boom"), 16, "..o...o...o...o.");
    // Only track 1 is flagged for distortion; the amount is set once on the pattern.
    d.Tracks[1].Distort = 1;
    d.Distortion = 24;
    setTrack(d, 2, slot("Hi-Hat Closed Short"), 32, "g.x.g.x.g.x.g.xg");
    setTrack(d, 3, slot("Ride"), 20, "x.o.x.o.x.o.x.o.");
    setTrack(d, 4, slot("Clap"), 34, "....X.......X...");
    setTrack(d, 5, slot("Rimshot"), 26, "..x..x....x..x..");
    withDelay(d, 12, 3, 0.35);
    addDroxLoop(p, "Drums Techno 130", d);
  }
  {
    TDroxPattern d = dryDrox(130);
    d.Shuffle = 12;
    setTrack(d, 0, slot("Kick Punchy"), 50, "X.X.......X..x..");
    setTrack(d, 1, slot("Snare Bright"), 46, "....X..g.g..X..g");
    setTrack(d, 2, slot("Hi-Hat Closed"), 28, "xgxgxgxgxgxgxg.g");
    setTrack(d, 3, slot("Hi-Hat Open"), 24, "..............x.");
    setTrack(d, 4, slot("Tom Mid"), 22, "...........o....");
    withDelay(d, 6, 3, 0.25);
    addDroxLoop(p, "Drums Breakbeat 130", d);
  }
  {
    TDroxPattern d = dryDrox(120);
    setTrack(d, 0, slot("Kick Long Boom"), 52, "X......X..X.....");
    setTrack(d, 1, slot("Snare Tight"), 44, "....X.......X...");
    setTrack(d, 2, slot("Clap"), 30, "....X.......X...");
    setTrack(d, 3, slot("Hi-Hat Closed"), 26, "x.x.x.x.x.x.x.xx");
    setTrack(d, 4, slot("Cowbell"), 20, "..x..x....x..x..");
    setTrack(d, 5, slot("Tom High"), 26, "..............x.");
    setTrack(d, 6, slot("Tom Low"), 28, "...............x");
    setTrack(d, 7, slot("Perc Zap"), 16, "......x.........");
    withDelay(d, 15, 3, 0.3);
    addDroxLoop(p, "Drums Electro 120", d);
  }
  {
    TDroxPattern d = dryDrox(92);
    d.Shuffle = 28;
    setTrack(d, 0, slot("Kick Deep"), 52, "X......x..X.....");
    setTrack(d, 1, slot("Snare Fat"), 48, "....X.......X...");
    setTrack(d, 2, slot("Hi-Hat Closed"), 28, "x.o.x.o.x.o.x.o.");
    setTrack(d, 3, slot("Hi-Hat Open"), 20, "..............o.");
    setTrack(d, 4, slot("Rimshot"), 18, "......g.......g.");
    withDelay(d, 6, 3, 0.25);
    addDroxLoop(p, "Drums Hip-Hop 92", d);
  }
  {
    TDroxPattern d = dryDrox(124);
    d.Shuffle = 10;
    setTrack(d, 0, slot("Conga High"), 40, "..o.x..x..o.x..x");
    setTrack(d, 1, slot("Conga Low"), 42, "x.....x...x.....");
    setTrack(d, 2, slot("Claves"), 28, "x..x..x...x.x...");
    setTrack(d, 3, slot("Shaker"), 26, "goxogoxogoxogoxo");
    setTrack(d, 4, slot("Cowbell"), 16, "o...o...o...o...");
    setTrack(d, 5, slot("Perc Blip"), 18, "...x.......x...x");
    d.Tracks[5].Pitch[6] = 1.5;
    d.Tracks[5].Pitch[22] = 0.75;
    // The ratio is 2^(5/12), five semitones.
    d.Tracks[5].Pitch[30] = 1.3348398541700344;  // a fourth up
    setTrack(d, 6, slot("Rimshot"), 20, ".....o.....o....");
    withDelay(d, 25, 3, 0.35);
    addDroxLoop(p, "Percussion Loop 124", d);
  }
}

void addMusicLoops(Project& p) {
  const auto slot = [&](std::string_view n) { return SlotNamed(p, n); };
  {
    TSwoonPattern s = drySwoon(130);
    // Each note line has 16 space-separated tokens, one per step; "-" fills the steps that have no
    // note.
    setChannel(s, 0, slot("Bass Acid Saw"), 60,
               "A2! A2 A3~ G3 A2 C3! A2 D#3~ E3 A2! G2 A2 C3~ D3 A3! E3");
    s.Channels[0].Distortion = 3;
    withDelay(s, 15, 3, 0.3);
    addSwoonLoop(p, "Bass Loop Acid 130", s);
  }
  {
    TSwoonPattern s = drySwoon(124);
    setChannel(s, 0, slot("Bass Pluck"), 55, "- - A2 - - A2! - A3 - - A2 - - G2 - C3");
    setChannel(s, 1, slot("Bass Sub"), 45, "A2 - - - - - - - F2 - - - G2 - - -");
    addSwoonLoop(p, "Bass Loop House 124", s);
  }
  {
    TSwoonPattern s = drySwoon(120);
    setChannel(s, 0, slot("Bass Acid Square"), 55, "A2! - A2 A3 - A2 G2~ A2 - A2! - C3 - A2 E3~ D3");
    s.Channels[0].Distortion = 2;
    // Detune on channel 0 comes on top of the distortion set above.
    s.Channels[0].Detune = 1.006;
    withDelay(s, 10, 3, 0.3);
    addSwoonLoop(p, "Bass Loop Electro 120", s);
  }
  {
    // Four channels of the stab patch make the chord: A minor 7, then F major 7.
    TSwoonPattern s = drySwoon(124);
    // Looked up once and shared by all four channels.
    const SlotIndex stab = slot("Stab Synth");
    // The four lines share one rhythm and differ only in their notes, so each stab sounds all four
    // notes at once.
    setChannel(s, 0, stab, 30, "- - A2! - - A2 - - - - F2! - - F2 - -");
    setChannel(s, 1, stab, 30, "- - C3! - - C3 - - - - A2! - - A2 - -");
    setChannel(s, 2, stab, 30, "- - E3! - - E3 - - - - C3! - - C3 - -");
    setChannel(s, 3, stab, 30, "- - G3! - - G3 - - - - E3! - - E3 - -");
    withDelay(s, 35, 3, 0.45);
    addSwoonLoop(p, "Chord Stabs 124", s);
  }
}

}  // namespace

void AddLoops(Project& p) {
  // Drum loops come before music loops, which fixes their slot order in the bank.
  addDrumLoops(p);
  addMusicLoops(p);
}

}  // namespace vortel::sound
