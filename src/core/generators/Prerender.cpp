/*
 * Renders each DRoX and SWooN pattern block that a slot names into new audio, then swaps that
 * audio into the slots. A Pass first records, for each render, the earlier renders whose target
 * slot its pattern names. Workers then claim renders in index order from a shared counter and wait
 * on a condition variable until those earlier renders finish. Each render reads their new audio
 * through PatchSource. The first error is kept and rethrown once every thread has joined.
 */
#include "core/generators/Prerender.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/base/Numbers.h"
#include "core/generators/PatchSource.h"
#include "core/generators/drox/DroxEngine.h"
#include "core/generators/swoon/SwoonEngine.h"

namespace vortel {

namespace {

// Returns the lowest in-use slot with this kind and block, or kNoSample when there is none, so a
// block that no slot names gets no target.
SlotIndex firstSlotNaming(const Project& project, uint8_t kind, int block) {
  for (int k = 0; k < kSlots; ++k) {
    const TSampleSlot& s = project.slots[k];
    if (s.inUse && s.kind == kind && s.generatorSlot == block) return k;
  }
  return kNoSample;
}

/// Every slot index the pattern of `t` names (valid or not; the engines ignore invalid ones).
std::vector<SlotIndex> slotsNamed(const Project& project, const PrerenderTarget& t) {
  // Duplicates and invalid indices stay in the list; the Pass constructor filters them.
  std::vector<SlotIndex> named;
  if (t.kind == skDroxPattern) {
    for (const TDroxTrack& track : (*project.drox)[size_t(t.block)].Tracks) named.push_back(track.Sample);
  } else {
    const TSwoonPattern& p = (*project.swoon)[size_t(t.block)];
    for (int c = 0; c < kSwoonChannels; ++c) named.push_back(p.Channels[c].Sample);
  }
  return named;
}

/// A render, and the earlier renders whose slots its pattern reads: it must wait for them and
/// hear their new audio instead of what the slots hold now.
struct Job {
  // Each entry appears once and is lower than this render's own index.
  std::vector<int> after;
};

enum JobState : uint8_t { kPending, kDone, kFailed };

class Pass {
 public:
  Pass(const Project& project, PrerenderResult& result, const PrerenderProgress& progress)
      : project_(project), renders_(result.renders), progress_(progress) {
    const size_t n = renders_.size();
    jobs_.resize(n);
    state_.assign(n, kPending);
    std::array<int, kSlots> renderedBy;
    renderedBy.fill(-1);
    for (size_t j = 0; j < n; ++j) {
      for (SlotIndex k : slotsNamed(project_, renders_[j].target)) {
        // Indices outside the table are skipped, and so is a slot that no earlier render targets.
        if (k < 0 || k >= kSlots || renderedBy[size_t(k)] < 0) continue;
        std::vector<int>& after = jobs_[j].after;
        if (std::find(after.begin(), after.end(), renderedBy[size_t(k)]) == after.end())
          after.push_back(renderedBy[size_t(k)]);
      }
      // This runs only after render j's own names are checked, so a pattern naming its own slot
      // hears the old audio. Example: if renders 0 and 2 both target slot 5 and render 3 names
      // slot 5, render 3 waits for render 2 only.
      renderedBy[size_t(renders_[j].target.slot)] = int(j);
    }
  }

  /// Takes renders in order until none is left. Earlier renders are always taken first, so the
  /// lowest unfinished one never waits: no deadlock.
  void work() {
    std::unique_ptr<TDroxEngine> drox;
    std::unique_ptr<TSwoonEngine> swoon;
    try {
      drox = std::make_unique<TDroxEngine>();
      swoon = std::make_unique<TSwoonEngine>();
    } catch (...) {
      // Only the first exception of the pass is kept.
      fail(std::current_exception());
      return;  // the other workers (or none) take the renders
    }
    for (;;) {
      // Each index is handed out once and in ascending order, so every dependency has already been
      // claimed by a running worker.
      const size_t j = next_.fetch_add(1);
      if (j >= renders_.size()) return;
      // False when a dependency failed: this render is skipped and marked failed, and that failure
      // passes on to renders waiting on it.
      bool ok = waitFor(j);
      if (ok) {
        try {
          render(j, *drox, *swoon);
        } catch (...) {
          fail(std::current_exception());
          ok = false;
        }
      }
      finish(j, ok);
    }
  }

  void rethrow() {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  bool waitFor(size_t j) {
    std::unique_lock lock(mutex_);
    const std::vector<int>& after = jobs_[j].after;
    // The predicate is checked again after every notify_all from finish.
    changed_.wait(lock, [&] {
      return std::all_of(after.begin(), after.end(), [&](int m) { return state_[size_t(m)] != kPending; });
    });
    return std::all_of(after.begin(), after.end(), [&](int m) { return state_[size_t(m)] == kDone; });
  }

  void render(size_t j, TDroxEngine& drox, TSwoonEngine& swoon) {
    // The earlier renders' buffers are read straight from renders_. Their state became kDone under
    // mutex_, and nothing writes them again.
    PatchSource source(project_.slots);
    for (int m : jobs_[j].after) {
      const PatternRender& earlier = renders_[size_t(m)];
      source.standIn(earlier.target.slot,
                     {earlier.audio.data(), int32_t(earlier.audio.size()), uint16_t(44100)});
    }
    PatternRender& r = renders_[j];
    if (r.target.kind == skDroxPattern) {
      drox.setPatchSource(source);
      drox.setPattern((*project_.drox)[size_t(r.target.block)]);
      r.audio = drox.RenderDroxPattern();
    } else {
      swoon.setPatchSource(source);
      swoon.setPattern((*project_.swoon)[size_t(r.target.block)]);
      r.audio = swoon.RenderSwoonPattern();
    }
  }

  void finish(size_t j, bool ok) {
    {
      std::lock_guard lock(mutex_);
      state_[j] = ok ? kDone : kFailed;
      if (ok) {
        ++done_;
        try {
          // This runs under mutex_, so calls come one at a time with rising values. Example: with
          // 3 renders, after the second finishes this gives round(100 / 3 x 2) = 67.
          if (progress_) progress_(int(roundHalfEven(100.0 / double(renders_.size()) * double(done_))));
        } catch (...) {
          // Reported after the pass, like a failed render; the render itself is complete.
          if (!error_) error_ = std::current_exception();
        }
      }
    }
    changed_.notify_all();
  }

  void fail(std::exception_ptr e) {
    std::lock_guard lock(mutex_);
    if (!error_) error_ = e;
  }

  const Project& project_;
  std::vector<PatternRender>& renders_;
  const PrerenderProgress& progress_;
  std::vector<Job> jobs_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<JobState> state_;  // guarded by mutex_
  int done_ = 0;                 // guarded by mutex_
  std::exception_ptr error_;     // guarded by mutex_
  std::atomic<size_t> next_{0};
};

}  // namespace

std::vector<PrerenderTarget> PrerenderTargets(const Project& project) {
  std::vector<PrerenderTarget> targets;
  for (int b = 0; b < kGeneratorBlocks; ++b) {
    if (!(*project.drox)[size_t(b)].InUse) continue;
    const SlotIndex slot = firstSlotNaming(project, skDroxPattern, b);
    if (slot != kNoSample) targets.push_back({skDroxPattern, b, slot});
  }
  for (int b = 0; b < kGeneratorBlocks; ++b) {
    if (!(*project.swoon)[size_t(b)].InUse) continue;
    const SlotIndex slot = firstSlotNaming(project, skSwoonPattern, b);
    if (slot != kNoSample) targets.push_back({skSwoonPattern, b, slot});
  }
  return targets;
}

PrerenderResult ComputePrerender(const Project& project, const PrerenderProgress& progress,
                                 unsigned threads) {
  return ComputePrerender(project, PrerenderTargets(project), progress, threads);
}

PrerenderResult ComputePrerender(const Project& project, const std::vector<PrerenderTarget>& targets,
                                 const PrerenderProgress& progress, unsigned threads) {
  PrerenderResult result;
  for (const PrerenderTarget& t : targets) result.renders.push_back({t, {}});
  const size_t n = result.renders.size();
  if (progress) progress(n == 0 ? 100 : 0);
  if (n == 0) return result;

  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  // A threads value of 0 means one per hardware thread, at least one. There are never more workers
  // than renders, and the calling thread is itself one worker.
  const size_t workers = std::min<size_t>(threads, n);
  Pass pass(project, result, progress);
  std::vector<std::thread> helpers;
  for (size_t w = 1; w < workers; ++w) {
    try {
      helpers.emplace_back([&pass] { pass.work(); });
    } catch (const std::system_error&) {
      break;  // fewer threads: the calling thread still renders everything left
    }
  }
  pass.work();
  for (std::thread& t : helpers) t.join();
  // Runs after every join; a recorded exception propagates and discards the whole result.
  pass.rethrow();
  return result;
}

int ApplyPrerender(Project& project, PrerenderResult& result) {
  int applied = 0;
  for (PatternRender& r : result.renders) {
    const PrerenderTarget& t = r.target;
    if (t.slot < 0 || t.slot >= kSlots) continue;
    TSampleSlot& slot = project.slots[t.slot];
    // A slot that was freed, changed kind or now names another block since the compute phase is
    // left untouched, and its render stays in the result.
    if (!slot.inUse || slot.kind != t.kind || slot.generatorSlot != t.block) continue;
    // Swapping instead of moving leaves the slot's previous buffer in r.audio, so the caller can
    // free it outside the engine lock.
    slot.data.swap(r.audio);
    slot.length = int32_t(slot.data.size());
    slot.rate = 44100;
    slot.rendered = 1;
    ++applied;
  }
  return applied;
}

int PrerenderPatterns(Project& project, const PrerenderProgress& progress, unsigned threads) {
  PrerenderResult result = ComputePrerender(project, progress, threads);
  return ApplyPrerender(project, result);
}

}  // namespace vortel
