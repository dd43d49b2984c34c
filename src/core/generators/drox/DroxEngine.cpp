#include "core/generators/drox/DroxEngine.h"

#include <algorithm>
#include <memory>

#include "core/base/Numbers.h"
#include "core/engine/EngineMath.h"
#include "core/generators/GeneratorOutput.h"
#include "core/generators/GeneratorTiming.h"
#include "core/generators/VoiceKernel.h"

namespace vortel {

TDroxEngine::TDroxEngine() : pattern_(&defaultPattern_), curves_(&OverdriveTable()) {
  DroxDefaultPattern(defaultPattern_);
  DroxComputeStepLengths();
  // The line the engine starts with, until a render or preview sets it up from a pattern.
  delay_.Setup(120, 3, 0.5);
}

TDroxEngine::TDroxEngine(const SampleSlots& slots) : TDroxEngine() { source_ = PatchSource(slots); }

void TDroxEngine::freshDelay() {
  // A new line also starts writing at cell 0: a render must not depend on where an earlier,
  // longer line left its index.
  std::destroy_at(&delay_);
  std::construct_at(&delay_);
}

void TDroxEngine::DroxComputeStepLengths() {
  const TDroxPattern& p = *pattern_;
  const int32_t tempo = generatorTempo(p.Tempo);
  const int32_t shuffle = generatorShuffle(p.Shuffle);
  // A 32nd note at 44100 Hz, made even so that a sixteenth splits into two equal halves.
  base_ = evenRound(kFramesPerMinute / double(4 * tempo) / 2.0);
  length_ = kDroxSteps * base_;
  // Shuffle lengthens the first sixteenth of each pair of sixteenths and shortens the second;
  // both 32nd steps of a sixteenth get half of it. Rounding halves to even keeps the sum at
  // exactly 32 x base (long and short are both odd or both even).
  const int32_t pair = 2 * base_;
  const int32_t longer = int32_t(roundHalfEven(double(pair * shuffle) / 100.0 + double(pair)));
  const int32_t shorter = 2 * pair - longer;
  const int32_t longStep = int32_t(roundHalfEven(double(longer) / 2.0));
  const int32_t shortStep = int32_t(roundHalfEven(double(shorter) / 2.0));
  for (int k = 0; k < kDroxSteps / 2; ++k) {
    const int32_t n = (k % 2 == 0) ? longStep : shortStep;
    DroxStepLengths_[size_t(2 * k)] = n;
    DroxStepLengths_[size_t(2 * k + 1)] = n;
  }
  DroxSetupDelay();
}

void TDroxEngine::DroxSetupDelay() {
  const TDroxPattern& p = *pattern_;
  delay_.Setup(generatorTempo(p.Tempo), int(uint16_t(p.DelaySteps)),
               heldFeedback(p.DelayFeedback, kMaxDroxFeedback));
}

void TDroxEngine::DroxResetVoices() {
  for (TDroxVoice& v : voices_) v = TDroxVoice{};
  step_ = 0;
  samplesLeft_ = DroxStepLengths_[0];
  DroxTriggerStep();
}

void TDroxEngine::DroxTriggerStep() {
  const TDroxPattern& p = *pattern_;
  sendFactor_ = clampFactor(double(p.DelaySend) / 100.0);
  sinceStepStart_ = 0;
  const int step = step_;
  const int next = (step + 1) % kDroxSteps;
  // A voice retriggered on the next step fades out over the last 64 frames of this one, so
  // that the restart does not click.
  const int32_t chokeAt = DroxStepLengths_[size_t(step)] - kDroxChokeFrames;
  for (int t = 0; t < kDroxTracks; ++t) {
    const TDroxTrack& track = p.Tracks[t];
    const PatchAudio audio = source_.audio(track.Sample);
    if (audio.data == nullptr) continue;  // no sample, a damaged index, or nothing to play
    TDroxVoice& v = voices_[size_t(t)];
    const bool nextHits = track.Steps[next] >= 0;
    const int32_t velocity = track.Steps[step];
    if (velocity < 0) {
      // No hit: a sounding voice keeps sounding, unless the next step restarts it.
      if (nextHits) v.choke = chokeAt;
      continue;
    }
    v.increment = track.Pitch[step] * (double(audio.rate) / 44100.0);
    v.active = true;
    v.position = 0.0;
    v.endIndex = audio.length - 2;
    v.fade = 1;
    v.choke = nextHits ? chokeAt : 9999999;
    v.source = audio.data;
    v.distort = track.Distort != 0;
    v.gain = clampFactor(double(track.Volume) / 50.0 * (double(velocity) / 100.0));
  }
}

namespace {

/// One frame of a voice: the source frame at its rounded position, through the overdrive when
/// the voice uses it, times the gain (truncated). False when the voice has reached its end
/// index: one unsigned compare also stops a voice whose position went negative or was lost (a
/// damaged pitch), so nothing is ever read outside the sample.
template <bool Drive>
inline bool voiceFrame(TDroxVoice& v, const OverdriveCurve* curve, int32_t& out) {
  const long i = roundHalfEven(v.position);
  if (static_cast<unsigned long>(i) >= static_cast<unsigned long>(v.endIndex)) return false;
  v.position += v.increment;
  int32_t s = v.source[i];
  if (Drive) s = overdriveWith(*curve, s);
  out = int32_t(double(s) * v.gain);
  return true;
}

/// Adds frames [done, n) of a voice to `mix` (frames before `done` are in it already); from
/// frame `steady` on the voice is fading or may start to. Works on a local copy, so that the
/// stores into `mix` cannot make the compiler reload the voice's fields every frame.
template <bool Drive>
void mixVoice(TDroxVoice& voice, const OverdriveCurve* curve, const int16_t* signedCurve, int32_t* mix,
              int done, int steady, int n) {
  TDroxVoice v = voice;
  bool ended = false;
  int k = done;
  if (const voicekernel::SteadyKernel kernel = voicekernel::steadyKernel(); kernel && k < steady) {
    const int16_t* drive = Drive ? signedCurve : nullptr;
    voicekernel::SteadyVoice sv{v.source, drive, v.endIndex, v.position, v.increment, v.gain};
    k += kernel(&sv, 1, mix + k, steady - k);
    v.position = sv.position;
  }
  for (; k < steady; ++k) {
    int32_t out;
    if (!voiceFrame<Drive>(v, curve, out)) {
      ended = true;
      break;
    }
    mix[k] += out;
  }
  for (; !ended && k < n; ++k) {
    int32_t out;
    if (!voiceFrame<Drive>(v, curve, out)) {
      ended = true;
      break;
    }
    // The fade: the first frame passes unchanged, then 61/64 down to 0/64, then silence.
    if (v.fade == 1) {
      v.fade = 2;
    } else if (v.fade < 64) {
      ++v.fade;
      out = fadeValue(out, v.fade);
    } else {
      v.active = false;
      v.fade = 1;
      break;
    }
    mix[k] += out;
  }
  if (ended) v.active = false;
  voice = v;
}

}  // namespace

void TDroxEngine::mixSteadyTogether(const int* steady, const int16_t* signedCurve, int32_t* mix, int* done) {
  const voicekernel::SteadyKernel kernel = voicekernel::steadyKernel();
  if (kernel == nullptr) return;
  // The voices with steady frames ahead, up to four at a time, over the frames all of them have.
  voicekernel::SteadyVoice group[voicekernel::kMaxSteadyVoices];
  int track[voicekernel::kMaxSteadyVoices];
  int count = 0, frames = 0;
  auto flush = [&] {
    const int k = count > 1 ? kernel(group, count, mix, frames) : 0;
    for (int i = 0; i < count; ++i) {
      voices_[size_t(track[i])].position = group[i].position;
      done[track[i]] = k;
    }
    count = 0;
  };
  for (int t = 0; t < kDroxTracks; ++t) {
    if (steady[t] < 4) continue;
    const TDroxVoice& v = voices_[size_t(t)];
    const bool drive = signedCurve != nullptr && v.distort;
    group[count] = {v.source, drive ? signedCurve : nullptr, v.endIndex, v.position, v.increment, v.gain};
    track[count] = t;
    frames = count == 0 ? steady[t] : std::min(frames, steady[t]);
    if (++count == voicekernel::kMaxSteadyVoices) flush();
  }
  flush();
}

void TDroxEngine::mixRun(int16_t* out, int n) {
  int32_t mix[kRun];
  std::fill_n(mix, n, 0);
  const int drive = std::min(int(pattern_->Distortion), kMaxDrive);
  const OverdriveCurve* curve = drive > 0 ? &(*curves_)[size_t(drive)] : nullptr;
  const int16_t* signedCurve = drive > 0 ? OverdriveSignedCurve(drive) : nullptr;
  // Frame k of the run is frame first + k of the step.
  const int64_t first = int64_t(sinceStepStart_) + 1;
  int steady[kDroxTracks], done[kDroxTracks] = {};
  for (int t = 0; t < kDroxTracks; ++t) {
    const TDroxVoice& v = voices_[size_t(t)];
    // Frames before the choke point need no fade bookkeeping.
    steady[t] = !v.active || v.fade > 1 ? 0 : int(std::clamp(int64_t(v.choke) - first, int64_t(0), int64_t(n)));
  }
  mixSteadyTogether(steady, signedCurve, mix, done);
  for (int t = 0; t < kDroxTracks; ++t) {
    TDroxVoice& v = voices_[size_t(t)];
    if (!v.active) continue;
    if (curve != nullptr && v.distort) mixVoice<true>(v, curve, signedCurve, mix, done[t], steady[t], n);
    else mixVoice<false>(v, nullptr, nullptr, mix, done[t], steady[t], n);
  }
  generatorOutput(mix, n, sendFactor_, delay_, out);
  sinceStepStart_ += n;
  samplesLeft_ -= n;
  if (samplesLeft_ <= 0) {
    step_ = (step_ + 1) % kDroxSteps;
    samplesLeft_ = DroxStepLengths_[size_t(step_)];
    DroxTriggerStep();
  }
}

void TDroxEngine::DroxNextSamples(int16_t* out, int frames) {
  while (frames > 0) {
    const int n = std::min({frames, std::max(samplesLeft_, int32_t(1)), kRun});
    mixRun(out, n);
    out += n;
    frames -= n;
  }
}

int16_t TDroxEngine::DroxNextSample() {
  int16_t s;
  DroxNextSamples(&s, 1);
  return s;
}

std::vector<int16_t> TDroxEngine::RenderDroxPattern() {
  freshDelay();
  DroxComputeStepLengths();  // also sets the delay up from the pattern
  DroxResetVoices();
  std::vector<int16_t> data(static_cast<size_t>(length_));
  DroxNextSamples(data.data(), length_);  // the pre-roll bar, thrown away
  DroxNextSamples(data.data(), length_);
  NormalizeSamples(data.data(), data.size());
  return data;
}

void TDroxEngine::RenderDroxPattern(std::vector<int16_t>& data, int32_t& length) {
  // The old audio is dropped only once the new one is complete: a track may name the very slot
  // being rendered into, and then hears its previous audio.
  std::vector<int16_t> fresh = RenderDroxPattern();
  length = int32_t(fresh.size());
  data.swap(fresh);
}

void TDroxEngine::DroxStartPreview() {
  freshDelay();
  DroxComputeStepLengths();
  DroxResetVoices();
}

void TDroxEngine::DroxPreviewFill(int16_t* interleavedStereo, int frames) {
  // Mono into the front of the block, then spread from the back so nothing is overwritten
  // before it is copied.
  DroxNextSamples(interleavedStereo, frames);
  for (int f = frames - 1; f >= 0; --f) {
    const int16_t s = interleavedStereo[f];
    interleavedStereo[2 * f] = s;
    interleavedStereo[2 * f + 1] = s;
  }
}

void TDroxEngine::DroxApplyTrackVolume(int track) {
  if (track < 0 || track >= kDroxTracks) return;
  TDroxVoice& v = voices_[size_t(track)];
  if (v.active) v.gain = clampFactor(double(pattern_->Tracks[track].Volume) / 50.0);
}

void TDroxEngine::DroxStopVoicesOf(SlotIndex k) {
  const int16_t* audio = source_.audio(k).data;
  for (int t = 0; t < kDroxTracks; ++t) {
    TDroxVoice& v = voices_[size_t(t)];
    if (pattern_->Tracks[t].Sample != k && (audio == nullptr || v.source != audio)) continue;
    v.active = false;
    v.position = 0.0;
    v.source = nullptr;
  }
}

}  // namespace vortel
