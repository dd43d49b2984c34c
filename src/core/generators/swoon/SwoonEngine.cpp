#include "core/generators/swoon/SwoonEngine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

#include "core/base/Numbers.h"
#include "core/engine/EngineMath.h"
#include "core/engine/SemitoneTable.h"
#include "core/generators/GeneratorOutput.h"
#include "core/generators/GeneratorTiming.h"
#include "core/generators/VoiceKernel.h"

namespace vortel {

namespace {

/// A stored note the engine can play; anything else (-1, or a damaged value) is a rest.
constexpr bool isNote(int32_t n) { return n >= 0 && n < kSemitones; }

/// The overdrive curve a channel asks for: 0 (none) for zero or less, at most 63.
constexpr int32_t driveCurve(int32_t d) { return std::clamp(d, 0, kMaxDrive); }

}  // namespace

TSwoonEngine::TSwoonEngine() : pattern_(&defaultPattern_), curves_(&OverdriveTable()) {
  SwoonDefaultPattern(defaultPattern_);
  SwoonComputeStepLengths();
  // The line the engine starts with, until a render or preview sets it up from a pattern.
  delay_.Setup(120, 3, 0.5);
}

TSwoonEngine::TSwoonEngine(const SampleSlots& slots) : TSwoonEngine() { source_ = PatchSource(slots); }

void TSwoonEngine::freshDelay() {
  // A new line also starts writing at cell 0: a render must not depend on where an earlier,
  // longer line left its index.
  std::destroy_at(&delay_);
  std::construct_at(&delay_);
}

void TSwoonEngine::SwoonComputeStepLengths() {
  const TSwoonPattern& p = *pattern_;
  const int32_t tempo = generatorTempo(p.Tempo);
  const int32_t shuffle = generatorShuffle(p.Shuffle);
  base_ = evenRound(kFramesPerMinute / double(4 * tempo));  // one sixteenth, made even
  length_ = kSwoonSteps * base_;
  // Every step swings by itself: even steps long, odd steps short, each pair one eighth.
  const int32_t longer = int32_t(roundHalfEven(double(base_ * shuffle) / 100.0 + double(base_)));
  const int32_t shorter = 2 * base_ - longer;
  for (int k = 0; k < kSwoonSteps; ++k) SwoonStepLengths_[size_t(k)] = (k % 2 == 0) ? longer : shorter;
  SwoonSetupDelay();
}

void TSwoonEngine::SwoonSetupDelay() {
  const TSwoonPattern& p = *pattern_;
  delay_.Setup(generatorTempo(p.Tempo), int(uint16_t(p.DelaySteps)),
               heldFeedback(p.DelayFeedback, kMaxSwoonFeedback));
}

void TSwoonEngine::SwoonResetVoices() {
  sinceStepStart_ = 0;
  // A voice holds no gain until its first note; a channel whose first note is a rubber step
  // takes that step's velocity (see SwoonTriggerStep).
  for (TSwoonVoice& v : voices_) v = TSwoonVoice{};
  step_ = 0;
  samplesLeft_ = SwoonStepLengths_[0];
  SwoonTriggerStep();
}

const TSwoonEngine::SlideTable* TSwoonEngine::slideTable(int32_t t, double curve) {
  if (!tabulateSlides_) return nullptr;
  const auto curveBits = std::bit_cast<uint64_t>(curve);
  for (const SlideTable& s : slideTables_)
    if (s.frames == t && std::bit_cast<uint64_t>(s.curve) == curveBits) return &s;
  SlideTable s{t, curve, std::vector<double>(size_t(slideTableSize_))};
  // The same additions and powers a voice makes, in the same order.
  const double rate = 2.0 / double(t);
  double progress = 0.0;
  for (double& v : s.values) {
    progress += rate;
    v = std::pow(progress, curve);
  }
  slideTables_.push_back(std::move(s));
  return &slideTables_.back();
}

void TSwoonEngine::SwoonTriggerStep() {
  const TSwoonPattern& p = *pattern_;
  sendFactor_ = clampFactor(double(p.DelaySend) / 100.0);
  sinceStepStart_ = 0;
  const int step = step_;
  const int next = (step + 1) % kSwoonSteps;
  const int32_t stepLength = SwoonStepLengths_[size_t(step)];
  // A note followed by a note fades out over the last 65 frames of its step.
  const int32_t chokeAt = stepLength - kSwoonChokeFrames;
  for (int c = 0; c < kSwoonChannels; ++c) {
    const TSwoonChannel& ch = p.Channels[c];
    TSwoonVoice& v = voices_[size_t(c)];
    const PatchAudio audio = source_.audio(ch.Sample);
    const bool playable = audio.data != nullptr;
    const int32_t note = ch.Notes[step];
    const int32_t nextNote = ch.Notes[next];
    const bool nextIsNote = playable && isNote(nextNote);

    if (!playable || !isNote(note)) {
      // A rest: a sounding voice rings on, unless the next note chokes it.
      v.slide = false;
      if (nextIsNote) v.choke = chokeAt;
      continue;
    }

    if (!v.slide) {
      v.position = 0.0;
      v.layerPosition = 0.0;
    }  // else legato: the previous step slid into this note and the sample plays on
    const double ratio = double(audio.rate) / 44100.0;
    v.increment = SemitoneTable[size_t(note)] * ratio;
    v.active = true;
    v.endIndex = audio.length - 1;
    v.choke = 1048575;
    v.fade = 1;
    v.slide = false;
    v.slideCurve = nullptr;
    v.slideCurveCount = 0;

    if (ch.Rubber[step] != 0) {
      // Slide from this note to the next (or stay on it before a rest) over t frames. Gain,
      // overdrive and choke stay: the slide plays on with the previous note's gain, unchoked.
      v.slide = true;
      const int32_t t = std::min(v.endIndex, stepLength);
      v.slideRate = 2.0 / double(t);
      const int32_t target = nextIsNote ? nextNote : note;
      v.slideStart = v.increment;
      v.slideRange = SemitoneTable[size_t(target)] * ratio - v.slideStart;
      v.slideProgress = 0.0;
      v.slideUpdates = 0;
      if (const SlideTable* table = slideTable(t, p.RubberCurve)) {
        v.slideCurve = table->values.data();
        v.slideCurveCount = int32_t(table->values.size());
      }
      if (!v.hasGain) {
        v.gain = clampFactor(double(ch.Volume) / 50.0 * (double(ch.Velocities[step]) / 100.0));
        v.hasGain = true;
      }
    } else {
      v.gain = clampFactor(double(ch.Volume) / 50.0 * (double(ch.Velocities[step]) / 100.0));
      v.hasGain = true;
      v.distortion = driveCurve(ch.Distortion);
      if (nextIsNote) v.choke = chokeAt;
    }

    v.source = audio.data;
    v.layer = ch.Detune > 1.0;
    if (v.layer) v.layerIncrement = v.increment * ch.Detune;
  }
}

namespace {

/// What a run of frames shares for one voice.
struct RunContext {
  const OverdriveCurve* curve;  ///< the voice's overdrive, null for none
  const int16_t* signedCurve;   ///< the same as a signed curve (OverdriveSignedCurve)
  double rubberCurve;           ///< exponent of the slide curve
  double detune;                ///< rate factor of the second layer
  int32_t leftAtStart;          ///< frames left in the step at the run's first frame
};

/// One frame of a voice at frame k of the run. False when the voice has reached its end index:
/// one unsigned compare also stops a voice whose position went negative or was lost (a damaged
/// curve or detune), so nothing is ever read outside the sample.
template <bool Slide, bool Layer>
inline bool voiceFrame(TSwoonVoice& v, const RunContext& r, int k, int32_t& out) {
  const long i = roundHalfEven(v.position);
  if (static_cast<unsigned long>(i) >= static_cast<unsigned long>(v.endIndex)) return false;
  // Slides move on every second frame: when the frames left in the step are odd.
  if (Slide && ((r.leftAtStart - k) & 1) != 0) {
    v.slideProgress += v.slideRate;
    const double shaped = v.slideUpdates < v.slideCurveCount ? v.slideCurve[v.slideUpdates]
                                                             : std::pow(v.slideProgress, r.rubberCurve);
    ++v.slideUpdates;
    v.increment = shaped * v.slideRange + v.slideStart;
    if (Layer) v.layerIncrement = v.increment * r.detune;
  }
  v.position += v.increment;
  int32_t s = v.source[i];
  if (Layer) {
    const long j = roundHalfEven(v.layerPosition);
    if (static_cast<unsigned long>(j) < static_cast<unsigned long>(v.endIndex)) {
      v.layerPosition += v.layerIncrement;
      s = (s + v.source[j]) / 2;  // both layers at half level, truncating toward zero
    }
  }
  if (r.curve != nullptr) s = overdriveWith(*r.curve, s);
  out = int32_t(double(s) * v.gain);
  return true;
}

/// Adds frames [0, n) of a voice to `mix`; from frame `steady` on the voice is fading or may
/// start to. Works on a local copy, so that the stores into `mix` cannot make the compiler
/// reload the voice's fields every frame.
template <bool Slide, bool Layer>
void mixVoice(TSwoonVoice& voice, const RunContext& r, int32_t* mix, int steady, int n) {
  TSwoonVoice v = voice;
  bool ended = false;
  int k = 0;
  // A voice that neither slides nor plays a second layer has a fixed increment: the AVX2 kernel
  // takes its steady frames. (Sliding voices stay scalar: their frames are dearer to sum than
  // to read, and gathering them was no faster.)
  const voicekernel::SteadyKernel kernel = voicekernel::steadyKernel();
  if (!Slide && !Layer && kernel != nullptr) {
    voicekernel::SteadyVoice sv{v.source, r.signedCurve, v.endIndex, v.position, v.increment, v.gain};
    k = kernel(&sv, 1, mix, steady);
    v.position = sv.position;
  }
  for (; k < steady; ++k) {
    int32_t out;
    if (!voiceFrame<Slide, Layer>(v, r, k, out)) {
      ended = true;
      break;
    }
    mix[k] += out;
  }
  for (; !ended && k < n; ++k) {
    int32_t out;
    if (!voiceFrame<Slide, Layer>(v, r, k, out)) {
      ended = true;
      break;
    }
    // The fade: 62/64 down to 0/64 over 63 frames, then silence.
    if (v.fade >= 64) {
      v.fade = 1;
      v.active = false;
      break;
    }
    ++v.fade;
    mix[k] += fadeValue(out, v.fade);
  }
  if (ended) {
    v.active = false;
    v.slide = false;
  }
  voice = v;
}

}  // namespace

void TSwoonEngine::mixRun(int16_t* out, int n) {
  int32_t mix[kRun];
  std::fill_n(mix, n, 0);
  const TSwoonPattern& p = *pattern_;
  // Frame k of the run is frame first + k of the step.
  const int64_t first = int64_t(sinceStepStart_) + 1;
  for (int ch = 0; ch < kSwoonChannels; ++ch) {
    TSwoonVoice& v = voices_[size_t(ch)];
    if (!v.active) continue;
    const RunContext r{v.distortion > 0 ? &(*curves_)[size_t(v.distortion)] : nullptr,
                       v.distortion > 0 ? OverdriveSignedCurve(v.distortion) : nullptr, p.RubberCurve,
                       p.Channels[ch].Detune, samplesLeft_};
    // Frames before the choke point need no fade bookkeeping.
    const int steady = v.fade > 1 ? 0 : int(std::clamp(int64_t(v.choke) - first, int64_t(0), int64_t(n)));
    if (v.slide) {
      if (v.layer) mixVoice<true, true>(v, r, mix, steady, n);
      else mixVoice<true, false>(v, r, mix, steady, n);
    } else {
      if (v.layer) mixVoice<false, true>(v, r, mix, steady, n);
      else mixVoice<false, false>(v, r, mix, steady, n);
    }
  }
  generatorOutput(mix, n, sendFactor_, delay_, out);
  sinceStepStart_ += n;
  samplesLeft_ -= n;
  if (samplesLeft_ <= 0) {
    step_ = (step_ + 1) % kSwoonSteps;
    samplesLeft_ = SwoonStepLengths_[size_t(step_)];
    SwoonTriggerStep();
  }
}

void TSwoonEngine::SwoonNextSamples(int16_t* out, int frames) {
  while (frames > 0) {
    const int n = std::min({frames, std::max(samplesLeft_, int32_t(1)), kRun});
    mixRun(out, n);
    out += n;
    frames -= n;
  }
}

int16_t TSwoonEngine::SwoonNextSample() {
  int16_t s;
  SwoonNextSamples(&s, 1);
  return s;
}

std::vector<int16_t> TSwoonEngine::RenderSwoonPattern() {
  freshDelay();
  SwoonComputeStepLengths();  // also sets the delay up from the pattern
  // No step of this render is longer than the longest step now, so a slide never outgrows its
  // table.
  const int32_t longest = *std::max_element(SwoonStepLengths_.begin(), SwoonStepLengths_.end());
  slideTables_.clear();
  slideTableSize_ = (longest + 1) / 2;
  // Tables only while this render runs, also when it fails: a preview must never allocate.
  struct TableMode {
    bool& on;
    explicit TableMode(bool& flag) : on(flag) { on = true; }
    ~TableMode() { on = false; }
  } tables(tabulateSlides_);
  SwoonResetVoices();
  std::vector<int16_t> data(static_cast<size_t>(length_));
  SwoonNextSamples(data.data(), length_);  // the pre-roll bar, thrown away
  SwoonNextSamples(data.data(), length_);
  NormalizeSamples(data.data(), data.size());
  return data;
}

void TSwoonEngine::RenderSwoonPattern(std::vector<int16_t>& data, int32_t& length) {
  // The old audio is dropped only once the new one is complete: a channel may name the very
  // slot being rendered into, and then hears its previous audio.
  std::vector<int16_t> fresh = RenderSwoonPattern();
  length = int32_t(fresh.size());
  data.swap(fresh);
}

void TSwoonEngine::SwoonStartPreview() {
  freshDelay();
  SwoonComputeStepLengths();
  SwoonResetVoices();
}

void TSwoonEngine::SwoonPreviewFill(int16_t* interleavedStereo, int frames) {
  // Mono into the front of the block, then spread from the back so nothing is overwritten
  // before it is copied.
  SwoonNextSamples(interleavedStereo, frames);
  for (int f = frames - 1; f >= 0; --f) {
    const int16_t s = interleavedStereo[f];
    interleavedStereo[2 * f] = s;
    interleavedStereo[2 * f + 1] = s;
  }
}

void TSwoonEngine::SwoonStopVoicesOf(SlotIndex k) {
  const int16_t* audio = source_.audio(k).data;
  for (int c = 0; c < kSwoonChannels; ++c) {
    TSwoonVoice& v = voices_[size_t(c)];
    if (pattern_->Channels[c].Sample != k && (audio == nullptr || v.source != audio)) continue;
    v.active = false;
    v.slide = false;
    v.position = 0.0;
    v.layerPosition = 0.0;
    v.source = nullptr;
  }
}

}  // namespace vortel
