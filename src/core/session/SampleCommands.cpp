/*
 * Sample-table commands for the sample manager while the song may play. Records, names and copies
 * are built first, the engine lock is held only for swaps and small assignments, and replaced
 * contents die with a local after unlocking. ReplaceAudio goes through Session::replaceSlot and
 * then RerenderPatternsUsing, which uses blockUses to find the DRoX and SWooN blocks that play the
 * slot.
 */
#include "core/session/SampleCommands.h"

#include <algorithm>
#include <mutex>

#include "core/bank/SoundBank.h"
#include "core/generators/Prerender.h"
#include "core/song/SampleTable.h"

namespace vortel {

namespace {

std::string cut(std::string name) {
  if (name.size() > kNameChars) name.resize(kNameChars);
  return name;
}

// Any target kind other than skDroxPattern is read as a SWooN block; the result is true when one
// of its tracks or channels names the slot.
bool blockUses(const Project& p, const PrerenderTarget& t, int slot) {
  if (t.kind == skDroxPattern) {
    const TDroxPattern& b = (*p.drox)[size_t(t.block)];
    return std::any_of(std::begin(b.Tracks), std::end(b.Tracks), [slot](const TDroxTrack& tr) { return tr.Sample == slot; });
  }
  const TSwoonPattern& b = (*p.swoon)[size_t(t.block)];
  return std::any_of(std::begin(b.Channels), std::end(b.Channels),
                     [slot](const TSwoonChannel& c) { return c.Sample == slot; });
}

}  // namespace

ImportOutcome StoreImport(Session& s, const std::string& name, uint16_t rate, std::vector<MonoPart> parts,
                          uint8_t kind) {
  ImportOutcome out;
  // Without a first part, or with an empty one, nothing is stored and slot stays kNoSample.
  if (parts.empty() || parts[0].samples.empty()) return out;
  auto sample = [&](MonoPart& part, const std::string& sampleName) {
    Session::NewSample n;
    n.name = sampleName;
    n.rate = rate;
    n.kind = kind;
    n.data = std::move(part.samples);
    return n;
  };
  out.slot = s.fillNewSlot(sample(parts[0], name));
  // The rename after the second store is what gives the first part its suffix; it is skipped when
  // the second store fails.
  if (out.slot < 0 || parts.size() < 2) return out;
  out.second = s.fillNewSlot(sample(parts[1], name + parts[1].nameSuffix));
  if (out.second < 0)
    out.secondDropped = true;
  else
    RenameSample(s, out.slot, name + parts[0].nameSuffix);
  return out;
}

bool ReplaceAudio(Session& s, int slot, std::vector<int16_t> mono, uint16_t rate, const std::string& name) {
  Project& p = s.project();
  if (!IsUsedSlot(p.slots, slot) || !isAudioKind(p.slots[slot].kind)) return false;
  // The new record: the slot's fields (the song thread never writes them, so they are read
  // here without the lock) with the new audio, rate and name.
  const TSampleSlot& old = p.slots[slot];
  TSampleSlot fresh;
  fresh.inUse = old.inUse;
  fresh.isInternal = old.isInternal;
  fresh.kind = old.kind;
  fresh.kindExtra = old.kindExtra;
  fresh.loadedWord = old.loadedWord;
  fresh.generatorSlot = old.generatorSlot;
  fresh.rendered = old.rendered;
  fresh.createdHere = old.createdHere;
  fresh.sourceData = old.sourceData;
  fresh.sourceEditor = old.sourceEditor;
  // Length is the frame count capped at INT32_MAX; the old audio is not carried over, only the
  // plug-in document.
  fresh.length = int32_t(std::min<size_t>(mono.size(), size_t(INT32_MAX)));
  fresh.data = std::move(mono);
  fresh.rate = rate;
  fresh.name = cut(name);
  // replaceSlot silences the slot's channels and swaps under the lock, then frees the old record
  // after unlocking.
  s.replaceSlot(slot, std::move(fresh));
  p.song.changed = true;
  RerenderPatternsUsing(s, slot);
  return true;
}

void RerenderPatternsUsing(Session& s, int slot) {
  Project& p = s.project();
  std::vector<PrerenderTarget> targets = PrerenderTargets(p);
  // When no block plays the slot, the full render is skipped.
  if (std::none_of(targets.begin(), targets.end(), [&](const PrerenderTarget& t) { return blockUses(p, t, slot); }))
    return;
  // Every pattern is rendered (a pattern may play another pattern's sound, so the order of
  // renders matters); only those that play the slot are swapped in.
  PrerenderResult result = ComputePrerender(p);
  // Renders of other blocks are dropped, so only the slot's users get new audio.
  std::erase_if(result.renders, [&](const PatternRender& r) { return !blockUses(p, r.target, slot); });
  {
    std::lock_guard lock(s.engineLock());
    ApplyPrerender(p, result);
  }
  // `result` now holds the previous audio and is freed here, outside the lock.
}

void RenameSample(Session& s, int slot, const std::string& name) {
  Project& p = s.project();
  if (!IsUsedSlot(p.slots, slot)) return;
  std::string fresh = cut(name);
  if (fresh == p.slots[slot].name) return;
  {
    std::lock_guard lock(s.engineLock());
    // The swap leaves the old name in `fresh`, which is freed after unlocking.
    std::swap(p.slots[slot].name, fresh);
  }
  p.song.changed = true;
}

void SetSampleKind(Session& s, int slot, uint8_t kind) {
  Project& p = s.project();
  if (!IsUsedSlot(p.slots, slot) || p.slots[slot].isInternal || !isAudioKind(kind)) return;
  if (isAudioKind(p.slots[slot].kind)) {
    std::lock_guard lock(s.engineLock());
    p.slots[slot].kind = kind;
  }
  p.song.changed = true;
}

int DuplicateSample(Session& s, int slot, bool bounced, Status& message) {
  Project& p = s.project();
  if (!IsUsedSlot(p.slots, slot)) return kNoSample;
  const TSampleSlot& source = p.slots[slot];
  // When true, the copy needs its own block; a bounced pattern copy instead keeps the rendered
  // audio and becomes skLoop below.
  const bool pattern = IsPatternKind(source.kind) && !bounced;
  const int block = !pattern ? -1 : source.kind == skDroxPattern ? p.firstFreeDroxBlock() : p.firstFreeSwoonBlock();
  // Both limits are checked before anything is copied, so a failure creates nothing.
  if (FirstFreeSlot(p.slots) < 0 || (pattern && block < 0)) {
    message = Status::error(SampleLimitMessage(true));
    return kNoSample;
  }
  TSampleSlot copy = source;  // own copies of audio and document, made off the lock
  copy.isInternal = 0;
  copy.name = cut(source.name + " duped");
  // The copy owns no block unless the pattern branch below gives it one.
  copy.generatorSlot = -1;
  if (IsPatternKind(source.kind) && bounced) copy.kind = skLoop;
  int target;
  {
    std::lock_guard lock(s.engineLock());
    target = FirstFreeSlot(p.slots);
    if (pattern) {
      const int from = source.generatorSlot;
      // A source without a valid block yields a default pattern in the new block.
      const bool valid = from >= 0 && from < kGeneratorBlocks;
      if (source.kind == skDroxPattern) {
        TDroxPattern& b = (*p.drox)[size_t(block)];
        if (valid) b = (*p.drox)[size_t(from)]; else DroxDefaultPattern(b);
        b.InUse = 1;
      } else {
        TSwoonPattern& b = (*p.swoon)[size_t(block)];
        if (valid) b = (*p.swoon)[size_t(from)]; else SwoonDefaultPattern(b);
        b.InUse = 1;
      }
      copy.generatorSlot = block;
    }
    // The swap leaves the free slot's old contents in `copy`, which is freed on return after
    // unlocking.
    std::swap(p.slots[target], copy);
  }
  p.song.changed = true;
  return target;
}

}  // namespace vortel
