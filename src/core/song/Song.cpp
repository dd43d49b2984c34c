/*
 * Implements the Project's song model: the new-song reset, pattern allocation with per-channel
 * defaults, and the bookkeeping that keeps sample indices stored in patterns and generator blocks
 * on the right slots. forEachReference is the one walk over every such index.
 * removeSampleReferences, repointSampleReferences and compactSampleTable build on it, so any new
 * place that stores a sample index must be added there. Patterns live on the heap in a fixed array
 * of unique_ptrs, where a null entry means the pattern is absent.
 */
#include "core/song/Song.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/song/SampleTable.h"

namespace vortel {

// The first 11 bytes are the song magic without its terminator, and 1024 is stored little-endian
// in bytes 18 and 19; the other bytes are fixed constants.
std::array<uint8_t, 22> newSongHeader() {
  std::array<uint8_t, 22> h{};
  std::memcpy(h.data(), kSongMagic, sizeof kSongMagic - 1);
  h[11] = 0x1A;
  h[12] = 1;
  h[13] = 5;
  h[14] = 1;
  h[15] = 0;
  h[16] = 12;
  h[17] = 0;
  h[18] = uint8_t(1024 & 0xFF);
  h[19] = uint8_t(1024 >> 8);
  h[20] = 200;
  h[21] = 0;
  return h;
}

Project::Project() {
  // Every block is filled with its defaults before any file or song touches it.
  for (TDroxPattern& b : *drox) DroxDefaultPattern(b);
  for (TSwoonPattern& b : *swoon) SwoonDefaultPattern(b);
  song.header = newSongHeader();
}

void Project::initialisePattern(TPattern& p) const {
  // Zeroing first covers every field not set explicitly below.
  std::memset(&p, 0, sizeof p);
  for (TChannel& c : p.channels) {
    defaultVariator(c.variator);
    defaultPanorama(c.panorama);
    defaultScratch(c.scratch);
    defaultDistortion(c.distortion);
    c.sampleIndex = kNoSample;
    c.triggerStart = 0;
    c.triggerStop = -1;
    c.pitch = 1.0;
    c.volume = 65;
    defaultFilter(c.filter);
  }
  for (TPair& q : p.pairs) {
    defaultGateMask(q.gateMask);
    q.delaySend = 0;
    q.mixMode = 0;
    q.mixStartA = 0;
    q.mixStartB = 100;
    q.mixEndA = 100;
    q.mixEndB = 0;
  }
  p.patternTempo = -1;
  // The delay values are copied when the pattern is initialised, so later changes to the song's
  // settings do not reach existing patterns.
  p.delayStepsLeft = song.delayStepsLeft;
  p.delayStepsRight = song.delayStepsRight;
  p.delayFeedback = song.delayFeedback;
}

void Project::allocatePatterns(int n) {
  // The cap keeps n a valid index: 5000 allocates every pattern and frees none, while a negative n
  // frees them all.
  n = std::min(n, kMaxPatterns - 1);
  for (int i = 0; i < kMaxPatterns; ++i) {
    auto& slot = song.patterns[size_t(i)];
    if (i <= n) {
      // Existing patterns keep their contents; only absent ones are created and initialised.
      if (!slot) {
        slot = std::make_unique<TPattern>();
        initialisePattern(*slot);
      }
    } else {
      slot.reset();
    }
  }
}

void Project::newSong(const Owner& owner) {
  // Slots and blocks are cleared first; then every pattern is freed, so allocatePatterns(31)
  // rebuilds 0..31 from the defaults instead of keeping old contents.
  ClearUserSlots(*this);
  for (auto& p : song.patterns) p.reset();
  allocatePatterns(31);
  // The owner strings are cut to the widths of the song file's text fields.
  song.author = owner.author.substr(0, std::min<size_t>(owner.author.size(), 64));
  song.title.clear();
  song.info.clear();
  song.tribe = owner.tribe.substr(0, std::min<size_t>(owner.tribe.size(), 64));
  song.webpage = owner.webpage.substr(0, std::min<size_t>(owner.webpage.size(), 127));
  song.tempo = 120;
  song.reservedByte = 16;
  song.reservedWord = 0;
  song.masterVolume = 100;
  song.header = newSongHeader();
  song.fileName.clear();
  song.changed = false;
}

bool Project::patternUsed(int index) const {
  if (index < 0 || index >= kMaxPatterns) return false;
  const auto& p = song.patterns[size_t(index)];
  return p && p->used();
}

int Project::lastUsedPattern() const {
  // Pattern 0 is never tested, so 0 is returned both when only pattern 0 is used and when none is.
  for (int i = kMaxPatterns - 1; i >= 1; --i)
    if (patternUsed(i)) return i;
  return 0;
}

namespace {

// Each stored index is passed by reference so the callback can rewrite it in place; generator
// blocks with InUse zero are skipped.
template <class F>
void forEachReference(Project& p, F&& visit) {
  for (auto& pat : p.song.patterns)
    if (pat)
      for (TChannel& c : pat->channels) visit(c.sampleIndex);
  for (TDroxPattern& b : *p.drox)
    if (b.InUse)
      for (TDroxTrack& t : b.Tracks) visit(t.Sample);
  for (TSwoonPattern& b : *p.swoon)
    if (b.InUse)
      for (TSwoonChannel& c : b.Channels) visit(c.Sample);
}

}  // namespace

void Project::removeSampleReferences(SlotIndex k) {
  forEachReference(*this, [k](int32_t& ref) {
    if (ref == k) ref = kNoSample;
  });
}

void Project::repointSampleReferences(SlotIndex from, SlotIndex to) {
  forEachReference(*this, [from, to](int32_t& ref) {
    if (ref == from) ref = to;
  });
}

int Project::firstFreeDroxBlock() const {
  for (int i = 0; i < kGeneratorBlocks; ++i)
    if ((*drox)[size_t(i)].InUse == 0) return i;
  return -1;
}

int Project::firstFreeSwoonBlock() const {
  for (int i = 0; i < kGeneratorBlocks; ++i)
    if ((*swoon)[size_t(i)].InUse == 0) return i;
  return -1;
}

// The first pass drops slots whose inUse is exactly 1 but that hold no audio and have length 0,
// unlinking their references; the second fills each gap with the nearest used slot above it.
void Project::compactSampleTable() {
  for (int i = 0; i < kSlots; ++i) {
    TSampleSlot& s = slots[i];
    if (s.inUse == 1 && s.data.empty() && s.length == 0) {
      removeSampleReferences(i);
      ClearSlot(slots, i);
      song.changed = true;
    }
  }
  for (int i = 0; i < kSlots - 2; ++i) {
    if (slots[i].inUse) continue;
    int j = i + 1;
    while (j < kSlots && !slots[j].inUse) ++j;
    // No used slot remains above i, so the rest of the table is already free.
    if (j >= kSlots) break;
    // Repointing before the swap keeps every reference on the same sound; used slots 0, 3 and 5
    // end up as 0, 1 and 2.
    repointSampleReferences(j, i);
    std::swap(slots[i], slots[j]);
    song.changed = true;
  }
}

}  // namespace vortel
