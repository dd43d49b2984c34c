#pragma once
// The DRoX drum engine: 8 tracks x 32 steps of patch samples with per-step velocity and pitch,
// per-track volume and overdrive, and a tempo-synchronised feedback delay. It renders a pattern
// into one bar of normalised 16-bit mono audio at 44100 Hz, or runs sample by sample for the
// editor's live preview.
//
// Each engine object has its own voices, step clock and delay line, so one can serve the
// editor's preview while others render elsewhere. An object is used by one thread at a time:
// during preview the audio thread calls DroxPreviewFill and the editor changes the pattern and
// calls the setters under the session's engine lock.
#include <array>
#include <cstdint>
#include <vector>

#include "core/engine/Delay.h"
#include "core/engine/Overdrive.h"
#include "core/generators/PatchSource.h"
#include "core/song/Records.h"

namespace vortel {

constexpr int kDroxTracks = 8;
constexpr int kDroxSteps = 32;
/// Frames before the end of a step at which a voice retriggered by the next step starts fading.
constexpr int32_t kDroxChokeFrames = 64;

/// Playback state of one track.
struct TDroxVoice {
  bool active = false;
  bool distort = false;        ///< passes through the pattern's overdrive
  int32_t endIndex = 0;        ///< the voice stops when its read index reaches this
  int32_t fade = 1;            ///< 1 = not fading, 2..64 = fading
  int32_t choke = 9999999;     ///< frames after the step start at which the fade begins
  double position = 0.0;       ///< read position in source frames
  double increment = 0.0;      ///< source frames per output frame
  double gain = 0.0;
  const int16_t* source = nullptr;
};

class TDroxEngine {
 public:
  /// An engine playing the default pattern with every slot silent; the delay is set up for
  /// tempo 120, 3 sixteenths, feedback 0.5. Allocates: no (the object is large: keep it on the
  /// heap).
  TDroxEngine();
  /// The same, reading sample audio from `slots`, which must outlive the engine.
  explicit TDroxEngine(const SampleSlots& slots);

  TDroxEngine(const TDroxEngine&) = delete;
  TDroxEngine& operator=(const TDroxEngine&) = delete;

  /// The pattern the engine plays, read in place (the editor's working block, or a copy); it
  /// must outlive its use. Takes effect at the next step or render.
  void setPattern(const TDroxPattern& pattern) { pattern_ = &pattern; }
  const TDroxPattern& pattern() const { return *pattern_; }
  /// Where track samples are read from.
  void setPatchSource(const PatchSource& source) { source_ = source; }

  /// Recomputes the 32 step lengths, `base` and the bar length from the pattern's tempo and
  /// shuffle, then sets the delay up (DroxSetupDelay). The running step keeps its length; the
  /// new lengths apply from the next step. Allocates: no.
  void DroxComputeStepLengths();
  /// Delay time and feedback from the pattern; heard at once. Allocates: no.
  void DroxSetupDelay();
  /// Silences every voice, goes to step 0 with its full length and triggers it. Allocates: no.
  void DroxResetVoices();
  /// Starts or chokes the voices for the current step. Allocates: no.
  void DroxTriggerStep();
  /// The next output sample; advances time by one frame. Thread: audio or a renderer.
  /// Allocates: no.
  int16_t DroxNextSample();
  /// The next `frames` output samples, exactly as many DroxNextSample calls would give them
  /// (the pattern is read once per run of frames instead of once per frame).
  /// Thread: audio or a renderer. Allocates: no.
  void DroxNextSamples(int16_t* out, int frames);

  /// Renders one bar of the pattern into `data` (its old content is dropped) and sets `length`
  /// to 32 x base: one silent bar first, so that the sounds and the delay tail still ringing at
  /// the end of the bar are present at its start, then the bar itself, normalised to 32767.
  /// Every render starts from a fresh delay line, so the result depends only on the pattern and
  /// the sample audio. Allocates: the buffer.
  void RenderDroxPattern(std::vector<int16_t>& data, int32_t& length);
  std::vector<int16_t> RenderDroxPattern();

  /// Preview start: a fresh delay line, the step lengths and delay from the pattern, voices
  /// reset to step 0. Allocates: no.
  void DroxStartPreview();
  /// Fills `frames` interleaved stereo frames, each two copies of one DroxNextSample value.
  /// Whether preview runs at all is the caller's decision. Thread: audio. Allocates: no.
  void DroxPreviewFill(int16_t* interleavedStereo, int frames);

  /// The editor moved track t's volume: a sounding voice of that track takes gain Volume / 50
  /// at once. Allocates: no.
  void DroxApplyTrackVolume(int track);
  /// Stops every voice whose track plays slot k (before the slot's audio is replaced or freed).
  /// Allocates: no.
  void DroxStopVoicesOf(SlotIndex k);

  // Read-outs for the editor and the tests.
  const std::array<int32_t, kDroxSteps>& stepLengths() const { return DroxStepLengths_; }
  /// One 32nd note in frames (even).
  int32_t base() const { return base_; }
  /// One bar in frames: 32 x base.
  int32_t patternLength() const { return length_; }
  const TDroxVoice& voice(int track) const { return voices_[size_t(track)]; }
  const TDelay& delay() const { return delay_; }

 private:
  /// Frames mixed at once: a run never crosses a step boundary and is at most this long.
  static constexpr int kRun = 512;
  /// The steady frames of the voices that have them (steady[t] frames of track t), several
  /// voices side by side in the AVX2 kernel; done[t] receives the frames of track t it mixed.
  void mixSteadyTogether(const int* steady, const int16_t* signedCurve, int32_t* mix, int* done);

  void freshDelay();
  /// Mixes the next n (1..kRun) frames, none past the end of the current step; triggers the
  /// next step when the current one ends with them.
  void mixRun(int16_t* out, int n);

  const TDroxPattern* pattern_;
  TDroxPattern defaultPattern_;
  PatchSource source_;
  const OverdriveCurves* curves_;

  std::array<TDroxVoice, kDroxTracks> voices_{};
  std::array<int32_t, kDroxSteps> DroxStepLengths_{};
  int32_t base_ = 0;
  int32_t length_ = 0;
  int step_ = 0;
  int32_t samplesLeft_ = 0;
  int32_t sinceStepStart_ = 0;
  double sendFactor_ = 0.0;

  TDelay delay_;
};

}  // namespace vortel
