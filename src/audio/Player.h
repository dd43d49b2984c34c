#pragma once
// Real-time playback of the session's song: the transport (play, stop) and the block request
// that the output calls on its own thread.
//
// Sharing with the UI thread: the block request renders under the session's engine lock, taken
// with a time budget (a miss renders a silent block and is counted); the play/stop transport and
// every song edit take the same lock. The sequencer's read-outs are atomics; pattern-started and
// song-ended events travel to the UI thread through a fixed-size ring drained by service().
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "audio/AudioOutput.h"
#include "audio/EventRing.h"
#include "core/session/Session.h"

namespace vortel {

/// A pattern generator's live preview, served by the block request while its editor previews.
class PreviewSource {
 public:
  /// Fills `frames` interleaved stereo frames. Thread: audio. Must not block or allocate.
  virtual void previewFill(int16_t* interleavedStereo, int frames) noexcept = 0;

 protected:
  ~PreviewSource() = default;
};

class Player final : private SequencerObserver {
 public:
  /// The program's one block buffer: room for the largest block (buffer setting 4).
  static constexpr int kBlockBufferBytes = 37888;

  explicit Player(Session& session);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  /// Uses `output` (owned by the caller, opened or not) and registers the block request.
  /// Thread: UI, while stopped.
  void setOutput(AudioOutput* output);
  AudioOutput* output() const { return output_; }
  /// Opens the output on list position `device` with blocks of `blockBytes`, remembering both
  /// for reopening. Not opened: `message` says why (busy: the Retry/Ignore question).
  AudioDevice::OpenResult openOutput(int device, int blockBytes, std::string& message);
  /// Opens the output again with the device and block size last asked for.
  AudioDevice::OpenResult reopenOutput(std::string& message);

  /// "Play": clear the stop request and both delay lines, start the sequencer at the edit
  /// pattern, silence the block buffer, prime the output and start it. Thread: UI.
  Status play();
  /// "Stop": the output stops and drops what is queued; the stop request is cleared.
  void stop();
  bool playing() const { return playing_.load(std::memory_order_acquire); }

  /// Serves this preview instead of the song while set (null: none). Thread: UI.
  void setPreview(PreviewSource* preview) { preview_.store(preview, std::memory_order_release); }
  /// An editor's Play: serves `preview` from now on, with the block buffer silenced and the
  /// output primed and started as for play(). The song must be stopped. Thread: UI.
  Status startPreview(PreviewSource* preview);
  /// An editor's Stop: the output stops and no preview is served. Thread: UI.
  void stopPreview();

  /// UI timer work: allocates patterns the sequencer is about to reach (off the lock, swapped in
  /// under it), then hands over the events that arrived. Returns false when no event is left.
  bool service(SequencerEvent& event);

  /// The application lost or regained the focus: release the device when nothing plays; on
  /// return, reopen a closed device with the last settings. Thread: UI.
  void applicationDeactivated();
  AudioDevice::OpenResult applicationActivated(std::string& message);

  /// Silent blocks the device plays after play() before the song's first frame: the block queue
  /// gets two and then submits the silent "last rendered" block; the double buffer submits only
  /// that one.
  int primedBlocks() const { return output_ && output_->type() == OutputType::Alsa ? 3 : 1; }

  /// Blocks whose render missed the engine lock and went out silent.
  uint64_t missedBlocks() const { return missed_.load(std::memory_order_relaxed); }
  uint64_t blocksRendered() const { return rendered_.load(std::memory_order_relaxed); }
  /// Set when the sequencer has raised its stop flag during playback; the caller stops.
  bool songEnded() const { return songEnded_.load(std::memory_order_acquire); }

 private:
  static bool tryLockFor(std::mutex& m, std::chrono::microseconds budget) noexcept;
  static void blockRequest(void* self);
  void onBlockRequest() noexcept;
  /// Hands the block filled last time to the output, then fills the next one under the engine
  /// lock; when the lock is not had within the budget the next block is silence (counted).
  template <class Fill>
  void submitAndFill(int frames, Fill fill) noexcept;
  void onSequencerEvent(const SequencerEvent& event) noexcept override;
  void allocateAhead();
  int blockFrames() const;
  /// Silences the block buffer, primes the output and starts it.
  Status primeAndStart();

  Session& session_;
  AudioOutput* output_ = nullptr;
  std::array<int16_t, kBlockBufferBytes / 2> block_{};
  std::atomic<bool> playing_{false};
  std::atomic<bool> songEnded_{false};
  std::atomic<PreviewSource*> preview_{nullptr};
  std::atomic<uint64_t> missed_{0}, rendered_{0};
  SpscRing<SequencerEvent, 256> events_;
  // The last device asked for, reopened on activation.
  int device_ = 0, blockBytes_ = 0;

  /// How long the block request waits for the engine lock before rendering silence.
  static constexpr std::chrono::milliseconds kLockBudget{5};
};

}  // namespace vortel
