#pragma once
// Whole-pattern edits of the song chain, as the Edit menu and the song grid make them: copy, cut,
// paste, insert, delete and clear, the song end, and the growth of the pattern table that keeps
// at least 15 allocated patterns after the grid's focus.
//
// Thread: UI. Every command builds the patterns it needs off the engine lock, then only moves
// pattern pointers (or copies the clipboard) while holding it, and frees what it replaced after
// unlocking, so the renderer never waits for an allocation. The pattern table itself is changed
// on the UI thread only, which is why it may be read here without the lock.
#include <mutex>
#include <string>
#include <vector>

#include "core/song/Song.h"

namespace vortel {

/// The pattern clipboard holds at most this many patterns (a selection counts at most 128).
constexpr int kClipboardPatterns = 128;

/// Song end E: the highest pattern 1..1023 with a channel naming a sample; 1 when there is none.
int SongEnd(const Project& p);
/// N: the allocated patterns (the highest allocated index + 1); the grid's column count.
int AllocatedPatterns(const Project& p);

/// What a paste or insert could not keep: measures of the song (or pasted ones) that would have
/// moved beyond the last pattern slot and were dropped.
struct PatternEditResult {
  int dropped = 0;
};

/// The notice for a paste or insert that dropped `dropped` measures at the end of the table.
std::string PatternsDroppedMessage(int dropped);

class PatternCommands {
 public:
  PatternCommands(Project& project, std::mutex& engineLock);

  /// "Set length to k": allocates every absent pattern 0..k as a cleared pattern and frees every
  /// pattern above k (k above 1023 counts as 1023).
  void setLength(int k);
  /// Selection reading: when fewer than 15 allocated patterns follow the larger of the song end
  /// and focus + 1 (T), the length becomes T + 15. True when the table grew.
  bool growForFocus(int focus);

  /// Copies patterns start .. start + count - 1 into the clipboard; its count becomes `count`.
  void copy(int start, int count);
  /// Moves the patterns after the selection left over it, up to the song end, and clears the
  /// patterns freed at the end; a selection wholly after the song end changes nothing.
  void deletePatterns(int start, int count);
  /// Copy, then delete, without a question.
  void cut(int start, int count);
  /// Inserts the clipboard at `start`: the chain from `start` moves right by the clipboard count
  /// and the copies fill the gap. Nothing happens with an empty clipboard.
  PatternEditResult paste(int start);
  /// Inserts `count` cleared patterns at `start`.
  PatternEditResult insert(int start, int count);
  /// Resets one pattern to a cleared pattern.
  void clear(int index);

  int clipboardCount() const { return clipboardCount_; }
  /// Forgets the clipboard's contents (New song, Open song).
  void clearClipboard();

 private:
  using PatternPtr = std::unique_ptr<TPattern>;
  PatternPtr clearedPattern() const;
  /// Paste and insert: the chain from `start` moves right by `fresh.size()` and `fresh` fills
  /// the gap; moves stop at the last slot.
  PatternEditResult shiftInsert(int start, std::vector<PatternPtr> fresh);
  void markChanged() { project_.song.changed = true; }

  Project& project_;
  std::mutex& lock_;
  std::vector<TPattern> clipboard_;
  int clipboardCount_ = 0;
};

}  // namespace vortel
