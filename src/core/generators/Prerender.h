#pragma once
// Prerender: turns every DRoX and SWooN block in use back into audio for the slot that names it,
// after a song is loaded and on "Refresh DRoX / SWooN".
//
// It works in two phases so that playback can go on meanwhile:
//  1. ComputePrerender renders every pattern from a const project into new buffers, in parallel,
//     touching nothing in the project. The project must not change while it runs (playback may
//     read it).
//  2. ApplyPrerender swaps the new audio into the slots (a few pointer swaps: the session does it
//     under its engine lock) and hands the slots' previous audio back in the result, to be freed
//     by the caller after unlocking.
// PrerenderPatterns does both, for callers that need no lock.
//
// The result is exactly that of rendering the patterns one by one in order (DRoX blocks
// ascending, then SWooN blocks ascending), each render going into its slot before the next one
// starts: a pattern whose track names the slot of a pattern rendered before it hears that fresh
// render, and one naming its own slot or a later one hears the audio the slot had before.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/song/Song.h"

namespace vortel {

/// One pattern to render: its block and the slot that receives the audio.
struct PrerenderTarget {
  TSampleKind kind = skDroxPattern;  ///< skDroxPattern or skSwoonPattern
  int block = 0;                     ///< index into the project's DRoX or SWooN table
  SlotIndex slot = kNoSample;

  bool operator==(const PrerenderTarget&) const = default;
};

/// One finished render.
struct PatternRender {
  PrerenderTarget target;
  /// One bar of 16-bit mono audio at 44100 Hz. After ApplyPrerender: the audio the slot held
  /// before (possibly empty), to be freed by the caller.
  std::vector<int16_t> audio;
};

struct PrerenderResult {
  std::vector<PatternRender> renders;  ///< in render order
};

/// Receives the progress gauge: 0 (or 100 when there is nothing to render) before the first
/// render, then round(100 / count x done) after each finished one. Called from the worker
/// threads, one call at a time, with rising values; keep it short.
using PrerenderProgress = std::function<void(int percent)>;

/// The renders a prerender does, in order: every DRoX block whose InUse is set, ascending, then
/// every such SWooN block, each with the first in-use slot of the matching kind whose
/// generatorSlot names it. A block that no slot names is skipped (there is nowhere to put it).
/// Thread: any, while the project does not change. Allocates: the list.
std::vector<PrerenderTarget> PrerenderTargets(const Project& project);

/// Phase 1: renders every target into new buffers on up to `threads` threads (0: one per
/// hardware thread). The project is only read. Exceptions of a worker (out of memory) are
/// rethrown here. Thread: UI or a worker of the session. Allocates: the audio.
PrerenderResult ComputePrerender(const Project& project, const PrerenderProgress& progress = {},
                                 unsigned threads = 0);
/// The same for the given targets only, in their order (e.g. the patterns a package brought in).
PrerenderResult ComputePrerender(const Project& project, const std::vector<PrerenderTarget>& targets,
                                 const PrerenderProgress& progress = {}, unsigned threads = 0);

/// Phase 2: moves each render into its slot (length = the bar, rate 44100, `rendered` set) and
/// leaves the slot's previous audio in the result. A render whose slot no longer names its block
/// (the project changed meanwhile) is left out. Returns the number of slots updated.
/// Thread: UI, under the engine lock. Allocates: no.
int ApplyPrerender(Project& project, PrerenderResult& result);

/// Both phases, for a single-threaded caller (no playback running). Returns the number of
/// slots updated. Allocates: the audio.
int PrerenderPatterns(Project& project, const PrerenderProgress& progress = {}, unsigned threads = 0);

}  // namespace vortel
