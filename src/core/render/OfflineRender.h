#pragma once
// Offline rendering: a pattern or the whole song into a WAV-file, and a pattern bounced into new
// loop samples. All drive the same sequencer as real-time playback, faster than real time.
//
// Thread: UI, while the audio side is idle (the caller holds the engine lock or nothing plays).
// Allocates: yes (one block buffer per call).
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "core/base/Status.h"
#include "core/engine/Sequencer.h"
#include "core/song/Song.h"

namespace vortel {

extern const char* const kPatternFileFailedMessage;  // "Error: output file could not be created..."
extern const char* const kSongFileFailedMessage;     // "Error creating outputfile. Are you writing to a CD-Rom ?"
extern const char* const kRenderCancelledMessage;    // "The render was cancelled; no file was written."

/// What a song render says when it reaches SongFrameBound (SongBoundMessage, and that no file
/// was written).
std::string RenderBoundMessage(int64_t frames);

/// Bytes in one output block for the buffer setting 1..4 (24576 .. 36864).
constexpr int BlockBytes(int bufferSetting) { return 20480 + 4096 * bufferSetting; }

/// round((l + r) / 2), halves to even, without leaving integers.
constexpr int16_t MonoFold(int16_t l, int16_t r) {
  const int s = int(l) + int(r);
  int q = s >> 1;  // floor
  if ((s & 1) && (q & 1)) ++q;
  return int16_t(q);
}

struct RenderOptions {
  /// Write the true stereo frames instead of the mono fold (both channels round((L + R) / 2)).
  bool stereo = false;
  /// Write only the frames, without the WAV header (the song export for a plug-in); the size
  /// limit of a WAV-file still applies.
  bool headerless = false;
  /// Checked once per block: when it reads true the render stops, removes its partial file and
  /// returns a failed status saying it was cancelled (Ctrl+C in the command-line renderer, the
  /// Cancel button of the render window).
  const std::atomic<bool>* cancel = nullptr;
};

/// Renders edit pattern `pattern` as "Render pattern" does: loop mode, the pattern becomes the
/// play and next pattern, timing updated from it, delay lines cleared, one measure rendered and
/// discarded (so the delay tail of its end is present at its start), one more measure written as
/// a 16-bit stereo 44100 Hz WAV-file. The file replaces `path` only when completely written;
/// a cancel removes it. The sequencer mode is restored afterwards.
Status RenderPatternToWav(Sequencer& seq, int pattern, const std::string& path,
                          const RenderOptions& options = {});

/// Progress of a song render in percent: round(100 / song end x play pattern).
using RenderProgress = std::function<void(int percent)>;

/// Renders the song as "Render/export song" does without an export plug-in: sequencer mode from
/// pattern 0, delay lines cleared, whole blocks of block bytes / 4 frames until the sequencer
/// raises its stop flag, written as a WAV-file. The sequencer's mode and patterns are restored.
/// A song still sounding at SongFrameBound (RenderBoundMessage), a render outgrowing what a
/// WAV-file can hold (kWaveTooLargeMessage) and a cancel end it early: the partial file is
/// removed and the target left as it was.
Status RenderSongToWav(Sequencer& seq, const std::string& path, int blockBytes,
                       const RenderProgress& progress = {}, const RenderOptions& options = {});

/// Where a bounce went: the slot of the mono loop (or of the left loop) and of the right loop.
struct BounceResult {
  Status status;
  int left = -1;
  int right = -1;
};

/// Stores one measure of edit pattern `pattern` as a new loop sample named `name` (mono fold),
/// or, with `stereo`, as two loops "name (L)" and "name (R)". Without a free slot nothing is
/// stored and the sample-limit message returned; without a second free slot the bounce is mono
/// and the message returned as a notice. Each loop is normalised; the changed flag is set.
BounceResult BouncePattern(Project& p, Sequencer& seq, int pattern, const std::string& name, bool stereo);

/// The name the bounce dialog proposes: "Bounced pattern " and the pattern counted from 1.
std::string DefaultBounceName(int pattern);

}  // namespace vortel
