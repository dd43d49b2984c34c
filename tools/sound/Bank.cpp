/*
 * Synthesises every built-in sound, finishes it and stores it in the next free slot of a Project
 * as an internal sample. One-shot patches come from the drum and synth generators and pass through
 * finish: DC removal, tail trim, edge fades and scaling to kBankPeak. BuildBank fixes the order of
 * the bank. Loops are rendered from patches already in the project and looked up by name through
 * SlotNamed, so AddLoops has to run after the drum and instrument patches. Each AddSound call
 * takes the slot FirstFreeSlot returns, so a sound's slot follows the order of the calls.
 */
#include "sound/Bank.h"

#include <stdexcept>
#include <string>

#include "core/song/SampleTable.h"
#include "sound/Drums.h"
#include "sound/Synth.h"

namespace vortel::sound {

namespace {

/// Frames of the fade-in every one-shot gets: short enough to keep the attack, long enough
/// that the first frame is silent.
constexpr int kFadeIn = 24;

/// DC removed, the inaudible tail (below -80 dB of the peak) cut, the edges faded, scaled to
/// the bank's peak.
std::vector<int16_t> finish(Buffer b, double fadeOutSeconds) {
  // DC goes first so that a constant offset cannot hold the tail above the trim threshold or take
  // part in the peak.
  removeDc(b);
  // 1e-4 of the peak is -80 dB. The frames kept after the last louder sample equal the fade-out:
  // 0.008 s gives framesOf(0.008) = 353 frames.
  trimTail(b, 1e-4, framesOf(fadeOutSeconds));
  // The fade-out covers the same frame count trimTail kept, so it lies over the quiet tail and
  // ends on exactly 0.
  fadeEdges(b, kFadeIn, framesOf(fadeOutSeconds));
  // The loudest sample becomes 0.97 x 32767 = 31783.99, rounded to 31784.
  return toPcm(b, kBankPeak);
}

void addPatch(Project& p, std::string_view name, Buffer b, double fadeOut = 0.008) {
  AddSound(p, name, skPatch, finish(std::move(b), fadeOut));
}

void addDrums(Project& p) {
  // Kicks: start pitch, end pitch, pitch fall, body decay, click, drive, length.
  addPatch(p, "Kick Deep", kick({150.0, 46.0, 0.032, 0.75, 0.12, 1.3, 0.9}, 1));
  addPatch(p, "Kick Punchy", kick({240.0, 54.0, 0.017, 0.38, 0.35, 2.6, 0.5}, 2));
  addPatch(p, "Kick Long Boom", kick({112.0, 41.0, 0.055, 1.9, 0.10, 1.6, 2.2}, 3), 0.03);
  addPatch(p, "Kick Tight", kick({230.0, 62.0, 0.011, 0.2, 0.45, 3.0, 0.3}, 4));

  // Snares: tone, tone decay, noise decay, noise high-pass, noise band, levels, drive, length.
  addPatch(p, "Snare Tight", snare({198.0, 0.10, 0.16, 1800.0, 4200.0, 0.55, 0.8, 1.6, 0.25}, 11));
  addPatch(p, "Snare Fat", snare({168.0, 0.20, 0.32, 900.0, 2600.0, 0.8, 0.75, 2.2, 0.45}, 12));
  addPatch(p, "Snare Bright", snare({236.0, 0.09, 0.24, 2500.0, 6500.0, 0.4, 0.9, 1.4, 0.35}, 13));
  addPatch(p, "Clap", clap(1150.0, 0.16, 0.3, 21));
  addPatch(p, "Clap Big", clap(950.0, 0.42, 0.6, 22), 0.02);

  // Metal: pitch, high-pass, band, decay, noise, attack, length.
  addPatch(p, "Hi-Hat Closed", metal({1.0, 6800.0, 9500.0, 0.075, 0.35, 0.0, 0.12}, 31));
  addPatch(p, "Hi-Hat Closed Short", metal({1.08, 7500.0, 10500.0, 0.035, 0.3, 0.0, 0.06}, 32), 0.004);
  addPatch(p, "Hi-Hat Open", metal({1.0, 6200.0, 9000.0, 0.55, 0.35, 0.0, 0.65}, 33), 0.02);
  addPatch(p, "Ride", metal({1.37, 3200.0, 5200.0, 1.7, 0.15, 0.0, 1.9}, 34), 0.05);
  addPatch(p, "Crash", metal({1.21, 3600.0, 7000.0, 2.1, 0.9, 0.002, 2.4}, 35), 0.08);

  addPatch(p, "Tom Low", tom(88.0, 0.55, 0.6, 41));
  addPatch(p, "Tom Mid", tom(128.0, 0.45, 0.5, 42));
  addPatch(p, "Tom High", tom(178.0, 0.38, 0.42, 43));
  addPatch(p, "Rimshot", rimshot(51));
  // Cowbell, claves, blip and zap take no seed because their generators use no noise.
  addPatch(p, "Cowbell", cowbell());
  addPatch(p, "Shaker", shaker(52));
  addPatch(p, "Conga High", conga(330.0, 0.22, 53));
  addPatch(p, "Conga Low", conga(215.0, 0.3, 54));
  addPatch(p, "Claves", claves());
  addPatch(p, "Perc Blip", blip(1180.0));
  addPatch(p, "Perc Zap", zap());
}

void addInstruments(Project& p) {
  // Instrument patches fade out over 0.05 s or 0.03 s instead of the 0.008 s default, which keeps
  // a longer release.
  addPatch(p, "Bass Acid Saw", acidBass({Wave::Saw, 4500.0, 170.0, 0.09, 6.0, 2.6, 1.6, 1.4}), 0.05);
  addPatch(p, "Bass Acid Square", acidBass({Wave::Square, 2400.0, 150.0, 0.11, 5.0, 2.6, 1.5, 1.4}), 0.05);
  addPatch(p, "Bass Sub", subBass(), 0.05);
  addPatch(p, "Bass Pluck", pluckBass(), 0.05);
  addPatch(p, "Lead Short", shortLead(), 0.03);
  addPatch(p, "Stab Synth", stab(), 0.03);
}

// Finished like a patch but stored with kind skStream.
void addStream(Project& p, std::string_view name, Buffer b, double fadeOut) {
  AddSound(p, name, skStream, finish(std::move(b), fadeOut));
}

void addStreams(Project& p) {
  addStream(p, "Pad A Minor 9", padChord(61), 0.1);
  addStream(p, "Riser", riser(4.0, 62), 0.015);
  addStream(p, "Down Sweep", downSweep(63), 0.05);
  addStream(p, "Noise Sweep", noiseSweep(4.0, 64), 0.05);
  addStream(p, "Impact", impact(65), 0.1);
}

}  // namespace

SlotIndex AddSound(Project& p, std::string_view name, TSampleKind kind, std::vector<int16_t> audio) {
  // With no free slot the whole build stops with std::logic_error, and the error names the sound
  // that did not fit.
  const int i = FirstFreeSlot(p.slots);
  if (i < 0) throw std::logic_error("no free slot for " + std::string(name));
  TSampleSlot& s = p.slots[i];
  // Resetting the whole slot first keeps no field from a previous occupant.
  s = {};
  s.inUse = 1;
  s.isInternal = 1;
  s.kind = kind;
  s.name = std::string(name);
  // The length is the number of mono frames, taken before the vector is moved into the slot.
  s.length = int32_t(audio.size());
  s.data = std::move(audio);
  s.rate = 44100;
  s.loadedWord = 1;
  return i;
}

SlotIndex SlotNamed(const Project& p, std::string_view name) {
  // A linear scan that returns the lowest matching slot, so a duplicate name would always resolve
  // to its first occurrence.
  for (int i = 0; i < kSlots; ++i)
    if (p.slots[i].inUse && p.slots[i].name == name) return i;
  throw std::invalid_argument("no sound named " + std::string(name));
}

void BuildBank(Project& p) {
  addDrums(p);
  addInstruments(p);
  // Loops must follow the patches: their patterns find the patches by name and the engines render
  // from them.
  AddLoops(p);
  addStreams(p);
}

}  // namespace vortel::sound
