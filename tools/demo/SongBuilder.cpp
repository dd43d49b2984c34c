/*
 * Implements SongBuilder: the constructor starts a fresh song, writes the delay settings and
 * initialises every pattern, and each setter then writes into one measure's pattern reached
 * through pattern(m), which rejects measures outside the song. Sounds are looked up by name in the
 * project's slot table. addDrox and addSwoon each claim a free generator block and a free slot,
 * copy the block in and mark it in use. Ranged setters loop over [from, to) and write the same
 * values into every measure, so an empty range changes nothing. saveProject renders the generator
 * patterns before writing the file.
 */
#include "demo/SongBuilder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/generators/Prerender.h"
#include "core/song/SampleTable.h"
#include "core/song/SongFile.h"

namespace vortel::demo {

namespace {

// Checked before any slot name, song title or curve, gate, variator or scratch name is stored.
void checkName(std::string_view name) {
  if (name.size() > 64) throw std::invalid_argument("name longer than 64 characters: " + std::string(name));
}

// A negative slot or block index means nothing was free; the name is checked and both indexes
// tested before the slot is reset to defaults and filled.
SlotIndex addGenerator(Project& p, std::string_view name, TSampleKind kind, int block) {
  checkName(name);
  const int i = FirstFreeSlot(p.slots);
  if (i < 0 || block < 0) throw std::runtime_error("no room for the pattern " + std::string(name));
  TSampleSlot& s = p.slots[i];
  s = {};
  s.inUse = 1;
  s.kind = kind;
  s.name = std::string(name);
  s.generatorSlot = block;
  s.loadedWord = 1;
  s.createdHere = 1;
  return i;
}

}  // namespace

SongBuilder::SongBuilder(Project& p, int measures, int tempo, int delayLeft, int delayRight, double feedback)
    : p_(p), measures_(measures) {
  p_.newSong({"Vortel", "", ""});
  // Patterns take their delay fields from the song's delay settings when initialised.
  p_.song.delayStepsLeft = uint8_t(delayLeft);
  p_.song.delayStepsRight = uint8_t(delayRight);
  p_.song.delayFeedback = feedback;
  // The argument is never below 31: 24 measures pass 31, and 40 measures pass 39.
  p_.allocatePatterns(std::max(measures, 32) - 1);
  // Runs after the delay fields are written, and skips empty pattern pointers.
  for (int m = 0; m < kMaxPatterns; ++m)
    if (p_.song.patterns[m]) p_.initialisePattern(*p_.song.patterns[m]);
  p_.song.tempo = tempo;
}

TPattern& SongBuilder::pattern(int m) {
  // The bound is measures_, not the allocated count, so with 24 measures pattern(24) throws.
  if (m < 0 || m >= measures_) throw std::out_of_range("measure " + std::to_string(m) + " is not in the song");
  return *p_.song.patterns[m];
}

void SongBuilder::setInfo(std::string title, std::string info) {
  checkName(title);
  if (info.size() > 255) throw std::invalid_argument("song info longer than 255 characters");
  p_.song.title = std::move(title);
  p_.song.info = std::move(info);
}

SlotIndex SongBuilder::sound(std::string_view name) const {
  // The first in-use slot with an exactly equal name wins, so a duplicate name resolves to the
  // lowest index.
  for (int i = 0; i < kSlots; ++i)
    if (p_.slots[i].inUse && p_.slots[i].name == name) return i;
  throw std::invalid_argument("no sound named " + std::string(name));
}

SlotIndex SongBuilder::addDrox(std::string_view name, const TDroxPattern& block) {
  // The block is found first; addGenerator throws on a negative index before the block array is
  // touched.
  const int b = p_.firstFreeDroxBlock();
  const SlotIndex i = addGenerator(p_, name, skDroxPattern, b);
  (*p_.drox)[size_t(b)] = block;
  (*p_.drox)[size_t(b)].InUse = 1;
  return i;
}

SlotIndex SongBuilder::addSwoon(std::string_view name, const TSwoonPattern& block) {
  const int b = p_.firstFreeSwoonBlock();
  const SlotIndex i = addGenerator(p_, name, skSwoonPattern, b);
  (*p_.swoon)[size_t(b)] = block;
  (*p_.swoon)[size_t(b)].InUse = 1;
  return i;
}

// Every measure goes through channel and pattern, so an out-of-song measure throws after the
// earlier ones have been written.
void SongBuilder::play(int c, SlotIndex slot, int from, int to, int volume) {
  for (int m = from; m < to; ++m) {
    TChannel& ch = channel(m, c);
    ch.sampleIndex = slot;
    ch.volume = volume;
  }
}

void SongBuilder::start(int c, SlotIndex slot, int m, int volume, double pitch, int fromSixteenth) {
  TChannel& ch = channel(m, c);
  ch.sampleIndex = slot;
  ch.volume = volume;
  ch.pitch = pitch;
  ch.triggerStart = int8_t(fromSixteenth);
}

void SongBuilder::mix(int pr, int from, int to, int mode) {
  for (int m = from; m < to; ++m) pair(m, pr).mixMode = mode;
}

// A mode of -1 marks the custom mix; unlike mix, this covers one measure only.
void SongBuilder::customMix(int pr, int m, int startA, int endA, int startB, int endB) {
  TPair& p = pair(m, pr);
  p.mixMode = -1;
  p.mixStartA = startA;
  p.mixEndA = endA;
  p.mixStartB = startB;
  p.mixEndB = endB;
}

void SongBuilder::gate(int pr, int from, int to, std::string_view mask, std::string_view name) {
  if (mask.size() != 16 && mask.size() != 32) throw std::invalid_argument("a gate mask needs 16 or 32 steps");
  checkName(name);
  // A 16-character mask is stretched over 32 steps: stride 2 makes steps 4 and 5 both read
  // mask[2].
  const size_t stride = mask.size() == 16 ? 2 : 1;
  for (int m = from; m < to; ++m) {
    TGateMask& g = pair(m, pr).gateMask;
    g.name.assign(std::string(name));
    for (size_t s = 0; s < 32; ++s) {
      const char c = mask[s / stride];
      // The check runs while writing, so a bad character throws after earlier steps and measures
      // have already changed.
      if (c != 'x' && c != '.') throw std::invalid_argument("a gate step is 'x' or '.'");
      g.gate[s] = c == 'x' ? 1 : 0;
    }
  }
}

void SongBuilder::send(int pr, int from, int to, int percent) {
  for (int m = from; m < to; ++m) pair(m, pr).delaySend = percent;
}

void SongBuilder::pan(int c, int from, int to, int value) {
  for (int m = from; m < to; ++m) {
    TPanoramaCurve& pc = channel(m, c).panorama;
    pc.name.assign("Demo Panorama");
    // All 33 points get the same pan, with their gains from panGains.
    for (int s = 0; s < 33; ++s) {
      pc.pan[s] = value;
      panGains(value, pc.leftGain[s], pc.rightGain[s]);
    }
  }
}

void SongBuilder::panSweep(int c, int m, int a, int b) {
  TPanoramaCurve& pc = channel(m, c).panorama;
  pc.name.assign("Demo Pan Sweep");
  for (int s = 0; s < 33; ++s) {
    // Point 32 is clamped to 31, so the last two points both equal b; with a = 30, b = -30 and s =
    // 13: 30 + (-780 / 31) = 30 - 25 = 5.
    const int v = a + (b - a) * std::min(s, 31) / 31;
    pc.pan[s] = v;
    panGains(v, pc.leftGain[s], pc.rightGain[s]);
  }
}

void SongBuilder::driveRamp(int c, int m, int a, int b, std::string_view name) {
  checkName(name);
  TDistortionCurve& d = channel(m, c).distortion;
  d.name.assign(std::string(name));
  // Tick 128 is clamped to 127 like the pan sweep; with a = 2, b = 8 and t = 64: 2 + 384 / 127 =
  // 5.
  for (int t = 0; t < 129; ++t) d.amount[t] = uint8_t(a + (b - a) * std::min(t, 127) / 127);
}

void SongBuilder::variator(int c, int m, const std::array<int, 16>& order, std::string_view name) {
  checkName(name);
  TVariatorSettings& v = channel(m, c).variator;
  v.name.assign(std::string(name));
  // The order is copied as given, with no range check.
  for (int i = 0; i < 16; ++i) v.order[i] = order[size_t(i)];
}

void SongBuilder::scratch(int c, int m, const std::array<int, 32>& targets, std::string_view name) {
  checkName(name);
  TScratchSettings& s = channel(m, c).scratch;
  s.name.assign(std::string(name));
  for (int i = 0; i < 32; ++i) s.target[i] = targets[size_t(i)];
}

void SongBuilder::saveProject(Project& p, const std::string& path) {
  // The generator patterns are rendered before saving; a failed Status becomes std::runtime_error
  // carrying its message and the path.
  PrerenderPatterns(p, {}, 1);
  if (const Status st = SaveSong(p, path); !st.ok())
    throw std::runtime_error(st.message + " (" + path + ")");
}

}  // namespace vortel::demo
