#pragma once
// The SWooN bassline engine: 4 monophonic channels x 16 steps of patch samples played at note
// pitches, with per-step velocity and "rubber" slides into the next note, per-channel volume,
// overdrive and a detuned second layer, and a tempo-synchronised feedback delay. It renders a
// pattern into one bar of normalised 16-bit mono audio at 44100 Hz, or runs sample by sample for
// the editor's live preview.
//
// Each engine object has its own voices, step clock and delay line. An object is used by one
// thread at a time: during preview the audio thread calls SwoonPreviewFill and the editor
// changes the pattern and calls the setters under the session's engine lock.
#include <array>
#include <cstdint>
#include <vector>

#include "core/engine/Delay.h"
#include "core/engine/Overdrive.h"
#include "core/generators/PatchSource.h"
#include "core/song/Records.h"

namespace vortel {

constexpr int kSwoonChannels = 4;  ///< channels played (the block stores 8)
constexpr int kSwoonSteps = 16;
/// Frames before the end of a step at which a note followed by a note starts fading.
constexpr int32_t kSwoonChokeFrames = 65;

/// Playback state of one channel.
struct TSwoonVoice {
  bool active = false;
  bool layer = false;          ///< the detuned second layer sounds
  bool slide = false;          ///< sliding towards the next note; the next note plays legato
  bool hasGain = false;        ///< a note has set the gain since the reset
  int32_t endIndex = 0;        ///< the voice stops when its read index reaches this
  int32_t fade = 1;            ///< 1 = not fading, 2..64 = fading
  int32_t choke = 99999999;    ///< frames after the step start at which the fade begins
  int32_t distortion = 0;      ///< overdrive curve 0..63, 0 = none
  double position = 0.0;
  double layerPosition = 0.0;
  double increment = 0.0;
  double layerIncrement = 0.0;
  double gain = 0.0;
  double slideStart = 0.0;     ///< increment at the start of the slide
  double slideRange = 0.0;     ///< target increment minus the start
  double slideProgress = 0.0;  ///< 0 .. about 1 over the slide
  double slideRate = 0.0;      ///< progress added every second frame
  /// Slide curve values progress^curve precomputed for this slide (renders only), and how many
  /// of them were used; past the table the curve is computed directly.
  const double* slideCurve = nullptr;
  int32_t slideCurveCount = 0;
  int32_t slideUpdates = 0;
  const int16_t* source = nullptr;
};

class TSwoonEngine {
 public:
  /// An engine playing the default pattern with every slot silent; the delay is set up for
  /// tempo 120, 3 sixteenths, feedback 0.5. Allocates: no (the object is large: keep it on the
  /// heap).
  TSwoonEngine();
  /// The same, reading sample audio from `slots`, which must outlive the engine.
  explicit TSwoonEngine(const SampleSlots& slots);

  TSwoonEngine(const TSwoonEngine&) = delete;
  TSwoonEngine& operator=(const TSwoonEngine&) = delete;

  /// The pattern the engine plays, read in place; it must outlive its use.
  void setPattern(const TSwoonPattern& pattern) { pattern_ = &pattern; }
  const TSwoonPattern& pattern() const { return *pattern_; }
  /// Where channel samples are read from.
  void setPatchSource(const PatchSource& source) { source_ = source; }

  /// Recomputes the 16 step lengths, `base` and the bar length from tempo and shuffle, then
  /// sets the delay up (SwoonSetupDelay); new lengths apply from the next step. Allocates: no.
  void SwoonComputeStepLengths();
  /// Delay time and feedback from the pattern; heard at once. Allocates: no.
  void SwoonSetupDelay();
  /// Resets the 4 voices, goes to step 0 with its full length and triggers it. Allocates: no.
  void SwoonResetVoices();
  /// Starts, slides or chokes the voices for the current step. Allocates: no (during a render
  /// it may extend the slide-curve tables).
  void SwoonTriggerStep();
  /// The next output sample; advances time by one frame. Thread: audio or a renderer.
  /// Allocates: no.
  int16_t SwoonNextSample();
  /// The next `frames` output samples, exactly as many SwoonNextSample calls would give them
  /// (the pattern is read once per run of frames instead of once per frame).
  /// Thread: audio or a renderer. Allocates: no.
  void SwoonNextSamples(int16_t* out, int frames);

  /// Renders one bar into `data` (its old content is dropped once the new audio is complete)
  /// and sets `length` to 16 x base: a silent pre-roll bar, then the bar, normalised to 32767.
  /// Every render starts from a fresh delay line. Allocates: the buffer and slide tables.
  void RenderSwoonPattern(std::vector<int16_t>& data, int32_t& length);
  std::vector<int16_t> RenderSwoonPattern();

  /// Preview start: a fresh delay line, the step lengths and delay from the pattern, voices
  /// reset to step 0. Allocates: no.
  void SwoonStartPreview();
  /// Fills `frames` interleaved stereo frames, each two copies of one SwoonNextSample value.
  /// Whether preview runs at all is the caller's decision. Thread: audio. Allocates: no.
  void SwoonPreviewFill(int16_t* interleavedStereo, int frames);

  /// Stops every voice whose channel plays slot k (before the slot's audio is replaced or
  /// freed). Allocates: no.
  void SwoonStopVoicesOf(SlotIndex k);

  // Read-outs for the editor and the tests.
  const std::array<int32_t, kSwoonSteps>& stepLengths() const { return SwoonStepLengths_; }
  /// One sixteenth in frames (even).
  int32_t base() const { return base_; }
  /// One bar in frames: 16 x base.
  int32_t patternLength() const { return length_; }
  const TDelay& delay() const { return delay_; }
  const TSwoonVoice& voice(int channel) const { return voices_[size_t(channel)]; }

 private:
  struct SlideTable {
    int32_t frames;  ///< slide length t the table was made for
    double curve;
    std::vector<double> values;  ///< entry k: (progress after k + 1 updates)^curve
  };

  /// Frames mixed at once: a run never crosses a step boundary and is at most this long.
  static constexpr int kRun = 512;

  void freshDelay();
  /// Mixes the next n (1..kRun) frames, none past the end of the current step; triggers the
  /// next step when the current one ends with them.
  void mixRun(int16_t* out, int n);
  /// The precomputed curve for a slide over t frames, or null outside renders.
  const SlideTable* slideTable(int32_t t, double curve);

  const TSwoonPattern* pattern_;
  TSwoonPattern defaultPattern_;
  PatchSource source_;
  const OverdriveCurves* curves_;

  std::array<TSwoonVoice, kSwoonChannels> voices_{};
  std::array<int32_t, kSwoonSteps> SwoonStepLengths_{};
  int32_t base_ = 0;
  int32_t length_ = 0;
  int step_ = 0;
  int32_t samplesLeft_ = 0;
  int32_t sinceStepStart_ = 0;
  double sendFactor_ = 0.0;

  /// During a render the pattern cannot change, so the curve values of each slide length are
  /// computed once and shared by all voices and steps; results are bit for bit those of the
  /// direct computation, which the preview uses.
  bool tabulateSlides_ = false;
  int32_t slideTableSize_ = 0;
  std::vector<SlideTable> slideTables_;

  TDelay delay_;
};

}  // namespace vortel
