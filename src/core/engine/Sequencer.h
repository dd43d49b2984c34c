#pragma once
// The pattern sequencer and frame renderer: steps through the patterns of a song at its tempo,
// mixes the twelve channels pair by pair with their effects and the stereo delay, and produces
// 16-bit stereo frames at 44100 Hz. Real-time playback and the offline renderers drive it.
//
// Threads: the sequencer is not thread-safe. Rendering and every change of song or sequencer
// state must be serialised by the caller (the session's engine lock). The read-outs
// playPattern(), stepPosition(), runState() and stopFlag() are atomics published at the end
// of every render call and may be read from any thread without the lock.
#include <array>
#include <atomic>
#include <cstdint>

#include "core/engine/BlockKernel.h"
#include "core/engine/Delay.h"
#include "core/engine/Overdrive.h"
#include "core/engine/PairMixer.h"
#include "core/engine/Timing.h"
#include "core/engine/Voice.h"
#include "core/song/Song.h"

namespace vortel {

struct StereoFrame {
  int16_t left = 0;
  int16_t right = 0;
};

/// What the renderer reports while it runs. `frame` counts frames since playback started: the
/// event takes effect from that frame on.
struct SequencerEvent {
  enum Kind : uint8_t {
    PatternStarted,  ///< sequencer mode: a new play pattern (repaint the grid, refresh the strip)
    SongEnded,       ///< the stop flag was raised; the play pattern is the start pattern again
  };
  Kind kind;
  int32_t pattern;  ///< the play pattern after the event
  uint64_t frame;
};

/// Receives events on the rendering thread, inside renderFrame/renderBlock. Implementations must
/// return quickly without allocating, locking or doing I/O (e.g. push into a ring).
class SequencerObserver {
 public:
  virtual void onSequencerEvent(const SequencerEvent& event) noexcept = 0;

 protected:
  ~SequencerObserver() = default;
};

/// Pattern index that stands for "beyond the table": the silent pattern after slot 1023,
/// reached only when a song ending at 1023 plays its delay tail.
constexpr int kPastLastPattern = kMaxPatterns;

/// The tail after the song end counts a frame as quiet when both sides lie within -15..15.
constexpr int kTailQuietLevel = 15;

/// Which block kernel renderBlock uses. Every choice gives the same frames; the baseline one
/// runs on any x86-64 processor, the AVX2 one only where the processor has AVX2.
enum class BlockKernelChoice { Automatic, Baseline };

class Sequencer {
 public:
  /// Run state values.
  static constexpr int kRunning = 1;
  static constexpr int kSilent = 0;

  /// Works on `project`, which must outlive the sequencer. Builds the drive curves, initialises
  /// the filters, clears the delay lines, takes the song tempo and updates the timing.
  /// Thread: UI. Allocates: no (the object itself is large; keep it on the heap).
  explicit Sequencer(Project& project);

  Sequencer(const Sequencer&) = delete;
  Sequencer& operator=(const Sequencer&) = delete;

  // ---- Editing state and commands. Thread: UI, under the engine lock. Allocates: no,
  // ---- except startPlayback (pattern set-up, see setAllocateAbsentPatterns).

  void setObserver(SequencerObserver* observer) { observer_ = observer; }

  /// Sequencer mode (on: the chain plays from pattern to pattern) or loop mode (off).
  void setSequencerMode(bool on) { sequencerMode_ = on; }
  bool sequencerMode() const { return sequencerMode_; }

  /// Pattern taken at the next pattern boundary (0..1023).
  void setNextPattern(int index);
  int nextPattern() const { return next_; }
  /// Pattern played now; set it while stopped so that updateTiming() reads that pattern.
  void setPlayPattern(int index);
  int startPattern() const { return start_; }

  /// Current tempo (held to 30..303); call updateTiming() afterwards.
  void setCurrentTempo(int bpm) { tempo_ = clampTempo(bpm); }
  int currentTempo() const { return tempo_; }
  const SequencerTiming& timing() const { return timing_; }

  /// Timing from the current tempo; pair-mixer set-up for the six pairs of the play pattern;
  /// both delay lines from the play pattern's delay fields; channel rates recomputed without
  /// moving any position.
  void updateTiming();

  /// Pair-mixer set-up of `pair` from `pattern` (a volume or mixer-mode change while playing).
  void updatePairMixer(int pair, const TPattern& pattern);

  /// Master factor for the gains from the next step on (master volume / 100); pattern set-up
  /// takes it from the song again.
  void setMasterFactor(double factor) { master_ = factor; }

  /// Clocks, channels and gates reset, play = next = start = `startPattern`, run state 1; the
  /// tempo of the start pattern (or of the song) is taken and the timing updated when it
  /// differs; then the pattern is set up. The step countdown, tick countdown and tail reload
  /// are taken from the timing in force before that tempo is applied. Neither the delay lines
  /// nor the filters nor the stop flag are touched: callers clear what they need first.
  void startPlayback(int startPattern);

  /// New pitch for a channel of the play pattern: stored in the record and, for an active
  /// channel whose record names a sample, applied to its rate at once; a pitch that cannot be
  /// played (pitchedRate gives 0) silences the channel.
  void setChannelPitch(int channel, double pitch);

  /// Switches a channel off until a pattern set-up activates it again (its sample is deleted).
  void silenceChannel(int channel);

  /// Both delay lines to zero.
  void clearDelays();
  /// Every channel filter initialised (state 0, cutoff 127, resonance 0).
  void resetFilters();
  void clearStopFlag();

  /// Pattern set-up allocates an absent next pattern (patterns up to next + 16) when this is on
  /// (the default, as offline rendering wants). Off, an absent pattern plays as an empty one
  /// without allocating, which sounds the same; patternNeedingAllocation() then tells the UI
  /// thread what to allocate.
  void setAllocateAbsentPatterns(bool on) { allocateAbsent_ = on; }
  /// The play or next pattern when it is absent from the table (play first), else -1.
  /// Allocating up to it + 16 on the UI thread keeps the grid as the allocating set-up would.
  int patternNeedingAllocation() const;

  // ---- Rendering. Thread: audio (or the offline renderer), under the engine lock.
  // ---- Allocates: no (except the documented pattern allocation). Never throws.

  /// One frame, the straightforward way (the reference for renderBlock).
  StereoFrame renderFrame();
  /// `frames` frames, left then right, exactly as that many renderFrame() calls would give.
  void renderBlock(int16_t* interleavedStereo, int frames);

  /// Automatic (the default) takes AVX2 where the processor has it. For tests and benchmarks.
  void setBlockKernel(BlockKernelChoice choice);
  bool blockKernelIsAvx2() const { return kernelIsAvx2_; }

  // ---- Read-outs. Thread: any.

  int playPattern() const { return outPlay_.load(std::memory_order_relaxed); }
  int stepPosition() const { return outStep_.load(std::memory_order_relaxed); }
  /// 1 running, 0 silent (song over), negative: tail countdown.
  int runState() const { return outRun_.load(std::memory_order_relaxed); }
  bool stopFlag() const { return outStop_.load(std::memory_order_relaxed); }

  // ---- Inspection (UI thread under the lock, tests).

  const Project& project() const { return project_; }
  int songEnd() const { return songEnd_; }
  int tickPosition() const { return tickPos_; }
  int stepCountdown() const { return stepCountdown_; }
  int tickCountdown() const { return tickCountdown_; }
  int tailReload() const { return tailReload_; }
  const ChannelVoice& voice(int channel) const { return voices_[size_t(channel)]; }
  const TDelay& delayLine(int side) const { return side == 0 ? delayL_ : delayR_; }

 private:
  struct MixSums {
    int64_t dryL, dryR, sendL, sendR;
  };

  const TPattern& patternAt(int index) const;
  void refreshViews();
  void setupPattern(uint64_t eventFrame);
  void computeRates(bool resetPositions);
  void stepClock(uint64_t eventFrame);
  void tickClock();
  /// Delay, saturation and run state of one frame (frame steps 4 to 6).
  StereoFrame finishFrame(const MixSums& sums) {
    return endFrame(sums.dryL + delayL_.Process(int32_t(sums.sendL)),
                    sums.dryR + delayR_.Process(int32_t(sums.sendR)));
  }
  /// Saturation and run state of one frame's output sums.
  StereoFrame endFrame(int64_t outL, int64_t outR) {
    const int16_t l = int16_t(outL < -32768 ? -32768 : outL > 32767 ? 32767 : outL);
    const int16_t r = int16_t(outR < -32768 ? -32768 : outR > 32767 ? 32767 : outR);
    if (runState_ == kSilent) return {};
    if (runState_ < 0) {
      ++runState_;
      if (runState_ < 0 && (l > kTailQuietLevel || l < -kTailQuietLevel || r > kTailQuietLevel ||
                            r < -kTailQuietLevel))
        runState_ = tailReload_;
    }
    return {l, r};
  }
  void publish();
  void notify(SequencerEvent::Kind kind, uint64_t frame);
  bool recordNamesSample(int channel) const { return play_->channels[channel].sampleIndex >= 0; }

  // Block renderer (BlockRenderer.cpp).
  int runLength(int framesLeft) const;
  void renderRun(int frames);
  void mixFrames(const blockkernel::FrameSums* sums, int frames, int16_t* out);
  /// The mix of a run, with `addEchoes(sums, left, right)` adding the delay lines' outputs.
  template <class AddEchoes>
  void mixWith(const blockkernel::FrameSums* sums, int frames, int16_t* out, AddEchoes addEchoes);

  Project& project_;
  const OverdriveCurves& curves_;
  SequencerObserver* observer_ = nullptr;
  TPattern empty_;                 ///< plays where the table has no pattern
  const TPattern* play_ = nullptr;  ///< record of play pattern, re-fetched before each render

  // Editing state shared with the main window.
  int playIndex_ = 0, next_ = 0, start_ = 0, songEnd_ = 1;
  bool sequencerMode_ = false;
  bool allocateAbsent_ = true;

  int tempo_ = 120;
  SequencerTiming timing_;
  int stepPos_ = 0, stepCountdown_ = 0, tickPos_ = 0, tickCountdown_ = 0;
  int runState_ = kSilent, tailReload_ = 0;
  bool stopFlag_ = false;
  double master_ = 1.0;
  uint64_t frame_ = 0;  ///< frames rendered since playback started

  std::array<ChannelVoice, kChannels> voices_;
  std::array<PairMixerState, kPairs> mixers_;
  std::array<double, kPairs> send_{};
  std::array<bool, kPairs> gateClosed_{};
  TDelay delayL_, delayR_;

  std::atomic<int> outPlay_{0}, outStep_{0}, outRun_{0};
  std::atomic<bool> outStop_{false};

  // Block rendering: the kernel and the per-frame sums of a run (no allocation).
  static constexpr int kMaxRun = blockkernel::kMaxFrames;
  blockkernel::RunKernel kernel_ = blockkernel::renderRunSse2;
  bool kernelIsAvx2_ = false;
  blockkernel::FrameSums runSums_[kMaxRun];
  bool runSends_ = false;  ///< a playing channel of the run sends to the delay
};

}  // namespace vortel
