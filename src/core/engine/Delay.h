#pragma once
// Feedback delay line: a ring of 65537 cells holding unsaturated 32-bit sums.
#include <algorithm>
#include <array>
#include <cstdint>

#include "core/base/Numbers.h"

namespace vortel {

/// Largest feedback of the song's delay lines: the feedback control stops at 68 steps of 1/72.
constexpr double kMaxSongFeedback = 68.0 / 72.0;

/// A stored feedback held to 0..limit, the range the editor that writes it can produce; NaN
/// gives 0. Only a damaged file holds more, and a feedback of 1 or more never decays: the tail
/// would ring for ever and the unsaturated cells overflow.
constexpr double heldFeedback(double feedback, double limit) {
  return feedback >= 0.0 ? (feedback < limit ? feedback : limit) : 0.0;
}

class TDelay {
 public:
  static constexpr int kCells = 65537;
  static constexpr int kMaxLength = 65535;
  static constexpr int kZeroStepsLength = 256;

  TDelay() { Clear(); }

  /// Length in frames of n sixteenths at `tempo`: round(661500 / tempo x n), 256 for n <= 0,
  /// capped at 65535 and at least 1. A tempo below 1 counts as 1.
  static int32_t lengthFor(int tempo, int sixteenths);

  /// Sets length and feedback; the current index stays where it is.
  /// Thread: whoever owns the line. Allocates: no.
  void Setup(int tempo, int sixteenths, double feedback);

  /// Returns the cell at the index (the input of `length` frames ago, with feedback) and stores
  /// round(y x feedback + x) there. Allocates: no.
  int32_t Process(int32_t x) {
    int32_t stored;
    const int32_t y = step(x, stored);
    quiet_ = 0;  // what was stored is not looked at: the line no longer counts as silent
    touched_ = true;
    return y;
  }

  /// Process for the frames of a run, in the caller's loop, keeping track of silence: each
  /// stored value is ORed into `stored` (0 before the run), which EndRun takes after the run.
  /// Allocates: no.
  int32_t ProcessInRun(int32_t x, int32_t& stored) {
    int32_t s;
    const int32_t y = step(x, s);
    stored |= s;
    return y;
  }
  void EndRun(int frames, int32_t stored) {
    if (stored != 0) {
      quiet_ = 0;
      touched_ = true;
    } else {
      quiet_ += uint64_t(frames);
    }
  }

  /// Process for the n frames of a run, for callers that work on many frames at once: calls
  /// stretch(cells, k, m) for consecutive stretches of frames [k, k + m) whose cells lie one
  /// after the other (cells[j] is read and then stored by frame k + j, and no cell twice), so
  /// the index wraps between stretches only. Allocates: no.
  template <class Stretch>
  void ProcessStretches(int n, Stretch&& stretch) {
    StretchesInRun(n, stretch);
    quiet_ = 0;
    touched_ = true;
  }
  /// The same for a run whose stored values the caller ORs together for EndRun. Allocates: no.
  template <class Stretch>
  void StretchesInRun(int n, Stretch&& stretch) {
    uint32_t i = index_;
    for (int k = 0; k < n;) {
      // Up to the wrap point: the end of the line, or 65536 above a shortened length.
      const uint32_t wrap = i < end_ ? end_ : 65536;
      const int m = int(std::min<uint32_t>(uint32_t(n - k), wrap - i));
      stretch(cells_.data() + i, k, m);
      i += uint32_t(m);
      k += m;
      if (i == wrap) i = 0;
    }
    index_ = i;
  }

  /// Whether every cell the line can read before the next Setup is 0, so that Process(0) returns
  /// 0 and stores 0: true when nothing but 0 was stored since Clear, and after a full turn of
  /// the ring (65536 frames cover every cell the index can reach at this length) of runs and
  /// skips in which every stored value was 0.
  bool silent() const { return !touched_ || quiet_ >= kCells; }

  /// Moves the index as `frames` calls of Process(0) would; only for a silent line, whose
  /// cells those calls would leave as they are. Allocates: no.
  void Skip(int frames) {
    quiet_ += uint64_t(frames);
    uint32_t n = uint32_t(frames);
    if (index_ >= end_) {  // above a shortened length: up to 65535, then 0
      const uint32_t toWrap = 65536 - index_;
      if (n < toWrap) {
        index_ += n;
        return;
      }
      n -= toWrap;
      index_ = 0;
    }
    index_ = (index_ + n) % end_;
  }

  /// All cells 0; length, feedback and index unchanged.
  void Clear() {
    cells_.fill(0);
    touched_ = false;
  }

  int32_t length() const { return int32_t(end_); }
  double feedback() const { return feedback_; }
  uint16_t index() const { return uint16_t(index_); }

 private:
  int32_t step(int32_t x, int32_t& stored) {
    const int32_t y = cells_[index_];
    stored = int32_t(roundHalfEven(double(y) * feedback_ + double(x)));
    cells_[index_] = stored;
    index_ = (index_ + 1) & 0xFFFF;  // a 16-bit index: above a shortened length it wraps at 65536
    if (index_ == end_) index_ = 0;
    return y;
  }

  std::array<int32_t, kCells> cells_;
  double feedback_ = 0.0;
  uint32_t index_ = 0;  // 0..65535 (kept in 32 bits so that 16-bit sample stores cannot alias it)
  uint32_t end_ = kZeroStepsLength;
  /// Frames in a row that stored 0 at this length (counted by EndRun and Skip).
  uint64_t quiet_ = 0;
  bool touched_ = false;  ///< a value other than 0 may have been stored since Clear
};

}  // namespace vortel
