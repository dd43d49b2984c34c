/*
 * Whole-pattern edits of the song's pattern table, done in two phases. First, new patterns and
 * placeholder vectors are allocated; then, under the engine lock, only pointers move or the
 * clipboard is copied. Whatever was replaced is freed with the local vectors after unlocking.
 * Paste and insert share shiftInsert, which first grows the table through setLength.
 */
#include "core/session/PatternCommands.h"

#include <algorithm>
#include <cstring>

namespace vortel {

namespace {
constexpr int kLastPattern = kMaxPatterns - 1;
}  // namespace

int SongEnd(const Project& p) { return std::max(1, p.lastUsedPattern()); }

int AllocatedPatterns(const Project& p) {
  // Scans down from the top, so holes below the highest allocated slot still count; an empty table
  // gives 0.
  for (int i = kLastPattern; i >= 0; --i)
    if (p.song.patterns[size_t(i)]) return i + 1;
  return 0;
}

std::string PatternsDroppedMessage(int dropped) {
  return "A song holds no more than " + std::to_string(kMaxPatterns) + " measures.\r\n" + std::to_string(dropped) +
         " measure(s) that would have moved beyond the last one were dropped.";
}

PatternCommands::PatternCommands(Project& project, std::mutex& engineLock) : project_(project), lock_(engineLock) {}

PatternCommands::PatternPtr PatternCommands::clearedPattern() const {
  auto p = std::make_unique<TPattern>();
  project_.initialisePattern(*p);
  return p;
}

void PatternCommands::setLength(int k) {
  k = std::clamp(k, 0, kLastPattern);
  auto& table = project_.song.patterns;
  std::vector<std::pair<int, PatternPtr>> fresh;
  std::vector<PatternPtr> released;
  for (int i = 0; i < kMaxPatterns; ++i) {
    if (i <= k && !table[size_t(i)]) fresh.emplace_back(i, clearedPattern());
    // Only an empty placeholder is added here, so the locked loop below just moves into existing
    // elements and allocates nothing.
    if (i > k && table[size_t(i)]) released.emplace_back();
  }
  {
    std::lock_guard lock(lock_);
    for (auto& [i, p] : fresh) table[size_t(i)] = std::move(p);
    size_t r = 0;
    for (int i = k + 1; i < kMaxPatterns; ++i)
      if (table[size_t(i)]) released[r++] = std::move(table[size_t(i)]);
  }
  // `released` frees the patterns above k here, after unlocking.
}

// Grows to T + 16 allocated patterns (setLength(T + 15)) only when fewer than T + 15 are
// allocated. Example: song end 4, focus 10, 20 allocated: T = 11, 20 - 15 = 5 < 11, so 27 are
// allocated and true is returned.
bool PatternCommands::growForFocus(int focus) {
  const int t = std::max(SongEnd(project_), focus + 1);
  const int before = AllocatedPatterns(project_);
  if (before - 15 >= t) return false;
  setLength(t + 15);
  return AllocatedPatterns(project_) != before;
}

void PatternCommands::copy(int start, int count) {
  count = std::clamp(count, 0, kClipboardPatterns);
  start = std::clamp(start, 0, kLastPattern);
  count = std::min(count, kMaxPatterns - start);
  // The clipboard only grows, and does so here off the lock; entries past clipboardCount_ are
  // stale.
  if (clipboard_.size() < size_t(count)) clipboard_.resize(size_t(count));
  const TPattern empty = *clearedPattern();
  {
    // The renderer writes the computed fields of the pattern it sets up: read under the lock.
    std::lock_guard lock(lock_);
    for (int i = 0; i < count; ++i) {
      const TPattern* p = project_.song.patterns[size_t(start + i)].get();
      std::memcpy(&clipboard_[size_t(i)], p ? p : &empty, sizeof(TPattern));
    }
  }
  clipboardCount_ = count;
}

void PatternCommands::clearClipboard() {
  clipboardCount_ = 0;
  // Swapping with an empty vector frees the capacity as well.
  std::vector<TPattern>().swap(clipboard_);
}

void PatternCommands::deletePatterns(int s, int n) {
  auto& table = project_.song.patterns;
  const int e = SongEnd(project_);
  // Set before the argument check, so even a rejected delete marks the song changed.
  markChanged();
  if (n < 1 || s < 0 || s > e) return;
  // Example: E = 10, s = 3, n = 4: patterns 3..6 are released, 7..10 move to 3..6, and 7..10 get
  // cleared patterns.
  const int clearFrom = std::max(s, e - n + 1);
  std::vector<PatternPtr> fresh;
  for (int j = clearFrom; j <= e; ++j) fresh.push_back(clearedPattern());
  std::vector<PatternPtr> released(size_t(std::min(s + n - 1, e) - s + 1));
  {
    std::lock_guard lock(lock_);
    // The selected patterns go; the ones after them up to the song end move left over them, and
    // the places left at the end receive cleared patterns.
    for (int j = s; j <= std::min(s + n - 1, e); ++j) released[size_t(j - s)] = std::move(table[size_t(j)]);
    for (int b = s; b + n <= e; ++b) table[size_t(b)] = std::move(table[size_t(b + n)]);
    for (int j = clearFrom; j <= e; ++j) table[size_t(j)] = std::move(fresh[size_t(j - clearFrom)]);
  }
}

void PatternCommands::cut(int start, int count) {
  copy(start, count);
  deletePatterns(start, count);
}

PatternEditResult PatternCommands::paste(int start) {
  if (clipboardCount_ == 0) return {};
  std::vector<PatternPtr> fresh;
  for (int i = 0; i < clipboardCount_; ++i) fresh.push_back(std::make_unique<TPattern>(clipboard_[size_t(i)]));
  return shiftInsert(start, std::move(fresh));
}

PatternEditResult PatternCommands::insert(int start, int count) {
  if (count < 1) return {};
  std::vector<PatternPtr> fresh;
  for (int i = 0; i < count; ++i) fresh.push_back(clearedPattern());
  return shiftInsert(start, std::move(fresh));
}

PatternEditResult PatternCommands::shiftInsert(int s, std::vector<PatternPtr> fresh) {
  const int n = int(fresh.size());
  s = std::clamp(s, 0, kLastPattern);
  const int e = SongEnd(project_);
  const int t = std::max(e + n, s + n + 1);
  if (t > AllocatedPatterns(project_) - 16) setLength(t + 15);

  // Nothing moves beyond the table: what would land past the last slot is dropped. Counted are
  // pasted patterns and patterns of the song (up to its end) that do not fit.
  PatternEditResult result;
  // With M = kMaxPatterns, this counts pasted patterns landing at M or beyond, plus song patterns
  // from max(s, M - n) to E that are pushed past the end. Example: s = M - 2, n = 3, E = M - 1
  // drops 1 + 2 = 3.
  result.dropped = std::max(0, s + n - kMaxPatterns) + std::max(0, e - std::max(s, kMaxPatterns - n) + 1);

  const int last = std::min(t, kLastPattern);
  auto& table = project_.song.patterns;
  // The top n slots up to last, not below s, are overwritten by the shift, so they are taken out
  // first.
  const int firstReleased = std::max(s, last - n + 1);
  std::vector<PatternPtr> released(size_t(last - firstReleased + 1));
  {
    std::lock_guard lock(lock_);
    for (int j = firstReleased; j <= last; ++j) released[size_t(j - firstReleased)] = std::move(table[size_t(j)]);
    // Descending, so each source is moved before its own slot is overwritten.
    for (int j = last; j >= s + n; --j) table[size_t(j)] = std::move(table[size_t(j - n)]);
    // Pasted patterns that would land past the last slot stay in `fresh` and are freed on return.
    for (int i = 0; i < n && s + i <= kLastPattern; ++i) table[size_t(s + i)] = std::move(fresh[size_t(i)]);
  }
  markChanged();
  return result;
}

void PatternCommands::clear(int index) {
  if (index < 0 || index > kLastPattern || !project_.song.patterns[size_t(index)]) return;
  PatternPtr fresh = clearedPattern();
  {
    std::lock_guard lock(lock_);
    // The old pattern ends up in `fresh` and is freed after unlocking.
    std::swap(project_.song.patterns[size_t(index)], fresh);
  }
  markChanged();
}

}  // namespace vortel
