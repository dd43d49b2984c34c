/*
 * Keeps a list of project snapshots with a cursor. Each snapshot shares every pattern, slot and
 * generator block that did not change with the snapshot before it, through shared pointers, so a
 * step costs only what changed. checkpoint captures the live project against the current state,
 * drops the redo states, appends the new state, recounts bytes and trims the oldest states; undo
 * first checkpoints pending edits, then moves the cursor back and restores. restore copies live
 * patterns in place under the engine lock, builds new pieces before locking, swaps slots, blocks
 * and song fields in under one lock, and frees what it replaced after unlocking. saved_ marks the
 * state that matches the file and drives the song's changed flag.
 */
#include "core/session/UndoHistory.h"

#include <cstddef>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/engine/Sequencer.h"

namespace vortel {

namespace {

// The song fields a step can change (the file name and changed flag are editing state).
struct SongFields {
  std::array<uint8_t, 22> header{};
  std::string author, title, info, tribe, webpage;
  int32_t tempo = 120;
  uint8_t reservedByte = 0;
  int32_t reservedWord = 0;
  int32_t masterVolume = 100;
  uint8_t delayStepsLeft = 0, delayStepsRight = 0;
  double delayFeedback = 0;
  // Defaulted equality compares every field, so an edit to any of them makes checkpoint record a
  // step.
  bool operator==(const SongFields&) const = default;
};

// The braced list follows the member order of SongFields; a field added to the struct needs the
// same place here and in swapFieldsInto.
SongFields fieldsOf(const TSong& s) {
  return {s.header,       s.author,       s.title,        s.info,
          s.tribe,        s.webpage,      s.tempo,        s.reservedByte,
          s.reservedWord, s.masterVolume, s.delayStepsLeft, s.delayStepsRight,
          s.delayFeedback};
}

// Swaps rather than assigns, so the song's old strings end up in f and are freed wherever f is
// destroyed; restore relies on this to free them after unlocking.
void swapFieldsInto(TSong& s, SongFields& f) {
  std::swap(s.header, f.header);
  s.author.swap(f.author);
  s.title.swap(f.title);
  s.info.swap(f.info);
  s.tribe.swap(f.tribe);
  s.webpage.swap(f.webpage);
  std::swap(s.tempo, f.tempo);
  std::swap(s.reservedByte, f.reservedByte);
  std::swap(s.reservedWord, f.reservedWord);
  std::swap(s.masterVolume, f.masterVolume);
  std::swap(s.delayStepsLeft, f.delayStepsLeft);
  std::swap(s.delayStepsRight, f.delayStepsRight);
  std::swap(s.delayFeedback, f.delayFeedback);
}

// Byte ranges of a channel record around the two fields the renderer computes.
constexpr size_t kSliceStarts = offsetof(TChannel, variator) + offsetof(TVariatorSettings, sliceStarts);
// Within a channel the first skipped range is bytes 140..204 (8 + 132, plus sixteen 4-byte starts)
// and the second is bytes 864..1128 (728 + 136, plus 33 doubles), out of 1944.
constexpr size_t kSliceStartsEnd = kSliceStarts + sizeof(TVariatorSettings::sliceStarts);
constexpr size_t kPositions = offsetof(TChannel, scratch) + offsetof(TScratchSettings, position);
constexpr size_t kPositionsEnd = kPositions + sizeof(TScratchSettings::position);
// Keeps the three ranges that SamePatternContent compares in order, with non-negative lengths, and
// inside the record.
static_assert(kSliceStartsEnd <= kPositions && kPositionsEnd <= sizeof(TChannel));

// The per-thread buffer spares an allocation of a 24088-byte pattern on each call. It zeroes
// exactly the fields that SamePatternContent skips, so patterns it calls equal also hash alike.
size_t contentHash(const TPattern& p) {
  // Hash a copy with the computed fields zeroed, so patterns equal by content hash alike.
  static thread_local std::unique_ptr<TPattern> scratch = std::make_unique<TPattern>();
  std::memcpy(scratch.get(), &p, sizeof(TPattern));
  for (TChannel& c : scratch->channels) {
    std::memset(c.variator.sliceStarts, 0, sizeof c.variator.sliceStarts);
    std::memset(c.scratch.position, 0, sizeof c.scratch.position);
  }
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(scratch.get()), sizeof(TPattern)));
}

// A null b stands for a free slot, and only a slot not in use matches it; otherwise every field is
// compared by value, the sample data included.
bool sameSlot(const TSampleSlot& a, const TSampleSlot* b) {
  if (!b) return !a.inUse;
  return a.inUse == b->inUse && a.isInternal == b->isInternal && a.length == b->length &&
         a.rate == b->rate && a.name == b->name && a.kind == b->kind && a.kindExtra == b->kindExtra &&
         a.loadedWord == b->loadedWord && a.generatorSlot == b->generatorSlot &&
         a.rendered == b->rendered && a.createdHere == b->createdHere &&
         a.sourceEditor == b->sourceEditor && a.data == b->data && a.sourceData == b->sourceData;
}

// A null pointer never matches, so with no previous state every block gets its own copy.
template <class T>
bool sameBytes(const T& a, const T* b) {
  return b && std::memcmp(&a, b, sizeof(T)) == 0;
}

}  // namespace

// Each channel is compared in three byte ranges around its two computed arrays: [0,140), [204,864)
// and [1128,1944). The twelve channels end exactly where pairs begins, so one last compare covers
// everything from pairs through delayFeedback.
bool SamePatternContent(const TPattern& a, const TPattern& b) {
  for (int c = 0; c < kChannels; ++c) {
    const auto* x = reinterpret_cast<const unsigned char*>(&a.channels[c]);
    const auto* y = reinterpret_cast<const unsigned char*>(&b.channels[c]);
    if (std::memcmp(x, y, kSliceStarts) != 0 ||
        std::memcmp(x + kSliceStartsEnd, y + kSliceStartsEnd, kPositions - kSliceStartsEnd) != 0 ||
        std::memcmp(x + kPositionsEnd, y + kPositionsEnd, sizeof(TChannel) - kPositionsEnd) != 0)
      return false;
  }
  constexpr size_t kRest = offsetof(TPattern, pairs);
  return std::memcmp(reinterpret_cast<const unsigned char*>(&a) + kRest,
                     reinterpret_cast<const unsigned char*>(&b) + kRest, sizeof(TPattern) - kRest) == 0;
}

struct UndoHistory::State {
  SongFields fields;
  std::array<std::shared_ptr<const TPattern>, kMaxPatterns> patterns;  ///< null: not allocated
  std::array<std::shared_ptr<const TSampleSlot>, kSlots> slots;      ///< null: free slot
  std::array<std::shared_ptr<const TDroxPattern>, kGeneratorBlocks> drox;
  std::array<std::shared_ptr<const TSwoonPattern>, kGeneratorBlocks> swoon;

  // Mutable because states_ holds pointers to const State, and account writes this field through
  // them.
  mutable size_t added = 0;  ///< bytes of the pieces this state holds and the one before does not

  bool operator==(const State& o) const {
    // Capture shares every unchanged piece, so equal pointers mean equal content.
    return fields == o.fields && patterns == o.patterns && slots == o.slots && drox == o.drox &&
           swoon == o.swoon;
  }
};

UndoHistory::UndoHistory(Limits limits) : limits_(limits) {}
UndoHistory::~UndoHistory() = default;

// With previous null every piece is copied. Otherwise a piece whose content matches the previous
// state at the same index reuses that pointer, which is what lets State::operator== compare
// pointers.
std::shared_ptr<const UndoHistory::State> UndoHistory::capture(const Project& p, std::mutex& engineLock,
                                                               const State* previous) const {
  auto s = std::make_shared<State>();
  s->fields = fieldsOf(p.song);

  // Patterns: the same index unchanged, else a new copy. When many changed at once (a delete,
  // insert or paste moved them), each is first looked up by content among the known ones.
  std::vector<std::pair<int, std::shared_ptr<const TPattern>>> changed;
  // The copy is taken into this one reused buffer under the lock, so the kept copy is allocated
  // after unlocking.
  auto live = std::make_unique<TPattern>();
  for (int i = 0; i < kMaxPatterns; ++i) {
    const TPattern* src = p.song.patterns[size_t(i)].get();
    if (!src) continue;
    const auto& before = previous ? previous->patterns[size_t(i)] : nullptr;
    {
      // The lock is taken per pattern, so the renderer waits for at most one compare or copy, not
      // the whole table.
      std::lock_guard lock(engineLock);
      if (before && SamePatternContent(*before, *src)) {
        s->patterns[size_t(i)] = before;
        continue;
      }
      std::memcpy(live.get(), src, sizeof(TPattern));
    }
    changed.emplace_back(i, std::make_shared<const TPattern>(*live));
  }
  // With 16 or fewer changed patterns, each gets its own copy. Above that, each changed pattern is
  // looked up by content: an insert that shifts 40 patterns up by one lets each of them find its
  // old copy one index lower.
  constexpr size_t kMoveThreshold = 16;
  // Holds the previous state's patterns and, through the emplace below, the changed ones already
  // handled, so two changed indices with equal content share one copy.
  std::unordered_multimap<size_t, std::shared_ptr<const TPattern>> known;
  if (changed.size() > kMoveThreshold && previous)
    for (const auto& q : previous->patterns)
      if (q) known.emplace(contentHash(*q), q);
  for (auto& [i, q] : changed) {
    if (changed.size() > kMoveThreshold) {
      const size_t h = contentHash(*q);
      for (auto [it, end] = known.equal_range(h); it != end; ++it)
        if (SamePatternContent(*it->second, *q)) {
          q = it->second;
          break;
        }
      known.emplace(h, q);
    }
    s->patterns[size_t(i)] = std::move(q);
  }

  for (int i = 0; i < kSlots; ++i) {
    const TSampleSlot& t = p.slots[i];
    if (!t.inUse) continue;
    const auto& before = previous ? previous->slots[size_t(i)] : nullptr;
    s->slots[size_t(i)] = sameSlot(t, before.get()) ? before : std::make_shared<const TSampleSlot>(t);
  }
  // Every block is captured whether it is in use or not, so the first capture copies all 200 of
  // each kind.
  for (size_t i = 0; i < kGeneratorBlocks; ++i) {
    const auto& d = previous ? previous->drox[i] : nullptr;
    s->drox[i] = sameBytes((*p.drox)[i], d.get()) ? d : std::make_shared<const TDroxPattern>((*p.drox)[i]);
    const auto& w = previous ? previous->swoon[i] : nullptr;
    s->swoon[i] = sameBytes((*p.swoon)[i], w.get()) ? w : std::make_shared<const TSwoonPattern>((*p.swoon)[i]);
  }
  return s;
}

void UndoHistory::reset(const Project& p, std::mutex& engineLock, bool saved) {
  states_.clear();
  position_ = 0;
  saved_ = -1;
  bytes_ = 0;
  // With zero steps the history stays empty, and undo and redo then always return false.
  if (limits_.steps == 0) return;
  states_.push_back(capture(p, engineLock, nullptr));
  position_ = 0;
  saved_ = saved ? 0 : -1;
  account(0);
}

bool UndoHistory::checkpoint(Project& p, std::mutex& engineLock) {
  if (limits_.steps == 0) return false;
  // The first checkpoint only records a baseline, marked saved when the song is not flagged
  // changed, and reports no step.
  if (states_.empty()) {
    reset(p, engineLock, !p.song.changed);
    return false;
  }
  auto next = capture(p, engineLock, states_[position_].get());
  // An identical capture is discarded, so the cursor and the redo states stay as they were.
  if (*next == *states_[position_]) return false;
  states_.resize(position_ + 1);
  // The saved state was a redo state that has just been discarded. For example, position 2 with
  // saved 4 leaves three states and no state that matches the file.
  if (saved_ > long(position_)) saved_ = -1;
  states_.push_back(std::move(next));
  ++position_;
  account(position_);
  trim();
  updateChangedFlag(p);
  return true;
}

void UndoHistory::markSaved(Project& p, std::mutex& engineLock) {
  if (limits_.steps == 0) {
    p.song.changed = false;
    return;
  }
  if (states_.empty()) return reset(p, engineLock, true);
  states_[position_] = capture(p, engineLock, states_[position_].get());
  saved_ = long(position_);
  // The replaced state's added changes, and the following state, if there is one, now follows a
  // different predecessor, so both are recounted.
  account(position_);
  account(position_ + 1);
  updateChangedFlag(p);
}

bool UndoHistory::undo(Project& p, Sequencer& seq, std::mutex& engineLock) {
  // Edits made since the last checkpoint are a step of their own, undone first.
  checkpoint(p, engineLock);
  // Checked after the checkpoint, so a pending edit made at position 0 can still be undone back to
  // the baseline.
  if (!canUndo()) return false;
  --position_;
  restore(p, seq, engineLock, *states_[position_]);
  updateChangedFlag(p);
  return true;
}

bool UndoHistory::redo(Project& p, Sequencer& seq, std::mutex& engineLock) {
  if (!canRedo()) return false;
  ++position_;
  restore(p, seq, engineLock, *states_[position_]);
  updateChangedFlag(p);
  return true;
}

void UndoHistory::restore(Project& p, Sequencer& seq, std::mutex& engineLock, const State& target) {
  using PatternPtr = std::unique_ptr<TPattern>;
  // Patterns present on both sides are copied over in place, one lock at a time (the renderer
  // may hold a pointer to any of them); added ones are built here and removed ones freed below.
  std::vector<std::pair<int, PatternPtr>> added;
  std::vector<int> removed;
  for (int i = 0; i < kMaxPatterns; ++i) {
    TPattern* live = p.song.patterns[size_t(i)].get();
    const TPattern* want = target.patterns[size_t(i)].get();
    if (!live && want) added.emplace_back(i, std::make_unique<TPattern>(*want));
    if (live && !want) removed.push_back(i);
    if (!live || !want) continue;
    std::lock_guard lock(engineLock);
    // Unchanged patterns are left alone and keep the fields the renderer computed for them.
    if (!SamePatternContent(*live, *want)) std::memcpy(live, want, sizeof(TPattern));
  }

  std::vector<std::pair<int, TSampleSlot>> slots;
  for (int i = 0; i < kSlots; ++i) {
    const TSampleSlot* want = target.slots[size_t(i)].get();
    // Slots that already match are skipped, so voices playing them go on.
    if (sameSlot(p.slots[i], want)) continue;
    TSampleSlot fresh;
    if (want) fresh = *want;
    slots.emplace_back(i, std::move(fresh));
  }
  // Copied before locking, so the swap under the lock allocates nothing.
  SongFields fields = target.fields;
  std::vector<PatternPtr> released;
  released.reserve(removed.size());
  {
    std::lock_guard lock(engineLock);
    for (auto& [i, q] : added) p.song.patterns[size_t(i)] = std::move(q);
    // Removed patterns move into released and are freed after unlocking.
    for (int i : removed) released.push_back(std::move(p.song.patterns[size_t(i)]));
    for (auto& [i, t] : slots) {
      // A voice reading the old sound stops before the sound is freed.
      for (int c = 0; c < kChannels; ++c)
        if (seq.voice(c).slot == i) seq.silenceChannel(c);
      // The swap leaves the old slot in slots, freed when that vector is destroyed after
      // unlocking.
      std::swap(p.slots[i], t);
    }
    for (size_t i = 0; i < kGeneratorBlocks; ++i) {
      if (!sameBytes((*p.drox)[i], target.drox[i].get())) (*p.drox)[i] = *target.drox[i];
      if (!sameBytes((*p.swoon)[i], target.swoon[i].get())) (*p.swoon)[i] = *target.swoon[i];
    }
    // Compared before the swap, since afterwards fields holds the old values.
    const bool tempoChanged = p.song.tempo != fields.tempo;
    swapFieldsInto(p.song, fields);
    if (tempoChanged) seq.setCurrentTempo(p.song.tempo);
    // The sequencer looks up its play pattern again (it may have been freed) and its timing.
    seq.updateTiming();
  }
  // `released`, the old slots and the old song fields are freed here, after unlocking.
}

// A saved_ of -1 never equals a position, so the song stays changed until the next save.
void UndoHistory::updateChangedFlag(Project& p) const { p.song.changed = saved_ != long(position_); }

void UndoHistory::trim() {
  // Removing the front state shifts every index down by one. A saved state at index 0 is lost,
  // leaving -1, and the new front state is recounted with no predecessor.
  auto dropOldest = [this] {
    states_.erase(states_.begin());
    --position_;
    saved_ = saved_ > 0 ? saved_ - 1 : -1;
    account(0);
  };
  while (states_.size() > limits_.steps + 1 && position_ > 0) dropOldest();
  while (bytes_ > limits_.bytes && states_.size() > 2 && position_ > 0) dropOldest();
}

size_t UndoHistory::addedBytes(const State& s, const State* prev) {
  // Each state is captured from the one before it, so each of its pieces is either shared with
  // that state or new in it; only patterns move between indices.
  size_t total = sizeof(State);
  std::unordered_set<const void*> before, counted;
  for (size_t i = 0; i < kMaxPatterns; ++i) {
    const TPattern* q = s.patterns[i].get();
    if (!q || (prev && prev->patterns[i].get() == q)) continue;
    // The set of the previous state's patterns is built only once some pattern differs at its
    // index.
    if (prev && before.empty())
      for (const auto& b : prev->patterns) before.insert(b.get());
    // A pattern found anywhere in the previous state only moved and is not counted; counted stops
    // a copy shared by several indices of this state from being counted twice.
    if (!before.count(q) && counted.insert(q).second) total += sizeof(TPattern);
  }
  for (size_t i = 0; i < kSlots; ++i) {
    const TSampleSlot* q = s.slots[i].get();
    if (q && !(prev && prev->slots[i].get() == q))
      total += sizeof(TSampleSlot) + q->data.capacity() * sizeof(int16_t) + q->sourceData.capacity();
  }
  for (size_t i = 0; i < kGeneratorBlocks; ++i) {
    // With no predecessor every block counts: 200 × (3240 + 1392) = 926400 bytes for the blocks
    // alone.
    if (!(prev && prev->drox[i] == s.drox[i])) total += sizeof(TDroxPattern);
    if (!(prev && prev->swoon[i] == s.swoon[i])) total += sizeof(TSwoonPattern);
  }
  return total;
}

void UndoHistory::account(size_t index) {
  if (index < states_.size())
    states_[index]->added = addedBytes(*states_[index], index ? states_[index - 1].get() : nullptr);
  // The total is summed again over all states, since a trim or a replacement can change several of
  // them.
  bytes_ = 0;
  for (const auto& st : states_) bytes_ += st->added;
}

}  // namespace vortel
