#pragma once
// Undo and redo for every change of the song, by snapshots that share what did not change.
//
// A state holds the song fields, the pattern table, the 200 slots and the DRoX and SWooN blocks
// as shared, immutable pieces. `checkpoint` compares the live project with the current state and,
// when anything differs, records a new state that reuses every piece found unchanged (a pattern
// that only moved, as after Delete or Insert, is found by its content), so a step costs the
// pieces it changed. The history is bounded by a step count and a memory budget; the oldest
// steps go first.
//
// Thread: UI. Pattern records are read under the engine lock, one at a time (the renderer writes
// the fields it computes at pattern set-up); slots, blocks and song fields are written only by
// the UI thread, so they are read without it. A restore builds everything off the lock, swaps it
// in under the lock and frees the replaced pieces after unlocking.
#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "core/song/Song.h"

namespace vortel {

class Sequencer;

/// True when two patterns hold the same song content: the fields the renderer computes at
/// pattern set-up (slice starts, scratch positions) are not compared.
bool SamePatternContent(const TPattern& a, const TPattern& b);

class UndoHistory {
 public:
  struct Limits {
    size_t steps = 100;                 ///< undo steps kept (states = steps + 1); 0: no history at all
    size_t bytes = size_t(512) << 20;   ///< memory the states may hold together
  };
  explicit UndoHistory(Limits limits);
  UndoHistory() : UndoHistory(Limits{}) {}
  ~UndoHistory();

  /// Forgets every step; the live project becomes the only state, and the saved one when
  /// `saved` (New song, Open song). Without steps nothing is kept.
  void reset(const Project& p, std::mutex& engineLock, bool saved = true);
  /// Records the live project as a new step when it differs from the current state; redo steps
  /// are dropped. Sets the song's changed flag from the position. True when a step was added.
  bool checkpoint(Project& p, std::mutex& engineLock);
  /// The live project, as just written to its file, replaces the current state (a save may
  /// have compacted the sample table) and becomes the saved state.
  void markSaved(Project& p, std::mutex& engineLock);

  bool canUndo() const { return position_ > 0; }
  bool canRedo() const { return position_ + 1 < states_.size(); }
  /// Puts the project back to the previous (next) state while the song may play, and refreshes
  /// the sequencer's view of it. The changed flag follows: clear exactly at the saved state.
  /// False when there is nothing to undo (redo).
  bool undo(Project& p, Sequencer& seq, std::mutex& engineLock);
  bool redo(Project& p, Sequencer& seq, std::mutex& engineLock);

  size_t steps() const { return states_.empty() ? 0 : states_.size() - 1; }
  /// Bytes held by the states (each shared piece counted once).
  size_t bytes() const { return bytes_; }

  struct State;

 private:
  std::shared_ptr<const State> capture(const Project& p, std::mutex& engineLock,
                                       const State* previous) const;
  void restore(Project& p, Sequencer& seq, std::mutex& engineLock, const State& target);
  void updateChangedFlag(Project& p) const;
  void trim();
  static size_t addedBytes(const State& s, const State* prev);
  /// Recounts what state `index` adds to the one before it, then the total.
  void account(size_t index);

  Limits limits_;
  std::vector<std::shared_ptr<const State>> states_;
  size_t position_ = 0;
  /// Index of the state that matches the file on disk; -1 when none does.
  long saved_ = -1;
  size_t bytes_ = 0;
};

}  // namespace vortel
