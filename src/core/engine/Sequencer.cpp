/*
 * Steps through a project's patterns and mixes them into stereo frames. The constructor and
 * startPlayback set the clocks, the timing and the first pattern. Each renderFrame mixes the six
 * pairs at the current step, then runs the step and tick clocks, then adds the delay lines and
 * saturates. At every pattern boundary, stepClock calls setupPattern, which picks the next
 * pattern, runs the song-end tail and reloads every channel's voice state. play_ points into the
 * project's pattern table and is fetched again before use, because the table can change between
 * calls.
 */
#include "core/engine/Sequencer.h"

#include <algorithm>

#include "core/base/Numbers.h"
#include "core/engine/EngineMath.h"
#include "core/engine/Effects.h"

namespace vortel {

namespace {

/// The slot a record names, when it can be played: in 0..199 and in use.
const TSampleSlot* usableSlot(const Project& project, SlotIndex index) {
  // Records that name no sound carry a negative index, so the range check has to come before the
  // array access.
  if (index < 0 || index >= kSlots) return nullptr;
  const TSampleSlot& slot = project.slots[index];
  return slot.inUse ? &slot : nullptr;
}

}  // namespace

Sequencer::Sequencer(Project& project) : project_(project), curves_(OverdriveTable()) {
  setBlockKernel(BlockKernelChoice::Automatic);
  // empty_ has to be initialised before patternAt can return it as the play pattern.
  project_.initialisePattern(empty_);
  tempo_ = clampTempo(project_.song.tempo);
  master_ = double(project_.song.masterVolume) / 100.0;
  play_ = &patternAt(playIndex_);
  // The countdowns and the tail reload below copy timing_, so the timing has to be computed first.
  updateTiming();
  stepCountdown_ = timing_.samplesPerStep;
  tickCountdown_ = timing_.samplesPerTick;
  // The tail reload is minus a third of a pattern. At 120 bpm a step is 2756 frames and a pattern
  // 88192, giving -29397. endFrame counts it up to 0 one frame at a time.
  tailReload_ = -(timing_.samplesPerPattern / 3);
  publish();
}

// An out-of-range index (kPastLastPattern included) or an unallocated entry gives empty_, so play_
// is never null.
const TPattern& Sequencer::patternAt(int index) const {
  if (index >= 0 && index < kMaxPatterns) {
    const auto& p = project_.song.patterns[size_t(index)];
    if (p) return *p;
  }
  return empty_;
}

void Sequencer::setNextPattern(int index) { next_ = std::clamp(index, 0, kMaxPatterns - 1); }

void Sequencer::setPlayPattern(int index) {
  playIndex_ = std::clamp(index, 0, kMaxPatterns - 1);
  play_ = &patternAt(playIndex_);
  publish();
}

int Sequencer::patternNeedingAllocation() const {
  // next_ can be kPastLastPattern, which the range check rules out because it can never be
  // allocated.
  const auto absent = [this](int i) {
    return i >= 0 && i < kMaxPatterns && !project_.song.patterns[size_t(i)];
  };
  if (absent(playIndex_)) return playIndex_;
  if (absent(next_)) return next_;
  return -1;
}

// The slot audio a voice points at may have been replaced since the last render, so data and
// readLength are fetched again each frame. A slot that is unused or has no audio reads silence
// with length 0.
void Sequencer::refreshViews() {
  play_ = &patternAt(playIndex_);
  for (ChannelVoice& v : voices_) {
    if (v.slot < 0) continue;
    const TSampleSlot& slot = project_.slots[v.slot];
    if (slot.inUse && !slot.data.empty()) {
      v.data = slot.data.data();
      v.readLength = std::min(v.length, slot.playableLength());
    } else {
      v.data = kSilentAudio;
      v.readLength = 0;
    }
  }
}

void Sequencer::updateTiming() {
  // The pair mixers and the delay lines below read the play pattern, so play_ is refreshed first.
  play_ = &patternAt(playIndex_);
  timing_ = timingForTempo(tempo_);
  const TPattern& pat = *play_;
  for (int p = 0; p < kPairs; ++p)
    setupPairMixer(mixers_[size_t(p)], pat, p, pat.pairs[p].mixMode, timing_.samplesPerPattern);
  const double feedback = heldFeedback(pat.delayFeedback, kMaxSongFeedback);
  delayL_.Setup(tempo_, pat.delayStepsLeft, feedback);
  delayR_.Setup(tempo_, pat.delayStepsRight, feedback);
  // false keeps every voice's position, so a tempo change does not restart any sound.
  computeRates(false);
}

void Sequencer::updatePairMixer(int pair, const TPattern& pattern) {
  if (pair < 0 || pair >= kPairs) return;
  setupPairMixer(mixers_[size_t(pair)], pattern, pair, pattern.pairs[pair].mixMode,
                 timing_.samplesPerPattern);
}

void Sequencer::computeRates(bool resetPositions) {
  const TPattern& pat = *play_;
  const double stepFrames = double(timing_.samplesPerStep);
  for (int c = 0; c < kChannels; ++c) {
    ChannelVoice& v = voices_[size_t(c)];
    if (!v.active || !recordNamesSample(c)) continue;
    const TChannel& rec = pat.channels[c];
    const bool measure = isMeasureKind(v.kind);
    // A measure sound is stretched across one pattern. For example, a length of 88192 frames at
    // 120 bpm (88192 frames per pattern) gives a rate of 1.0.
    v.baseRate = measure ? double(v.length) / double(timing_.samplesPerPattern)
                         : pitchedRate(rec.pitch, v.sampleRate);
    // Only pitched sounds are switched off on a zero rate. A measure sound of length 0 stays
    // active at rate 0.
    if (v.baseRate == 0.0 && !measure) {
      v.active = false;  // a pitch that cannot be played: silence until a record names a sound again
      continue;
    }
    if (resetPositions)
      v.position = measure ? variatorSliceStart(v.sliceLength, rec.variator.order[0]) : 0.0;
    const int32_t target = rec.scratch.target[stepPos_];
    // When the current step has a scratch target, the rate is set to cover the distance from the
    // current position to the target in exactly one step.
    v.rate = !measure && target >= 0
                 ? (scratchTargetPosition(target, v.length) - v.position) / stepFrames
                 : v.baseRate;
  }
}

void Sequencer::startPlayback(int startPattern) {
  stepPos_ = 0;
  tickPos_ = 0;
  stepCountdown_ = timing_.samplesPerStep;
  tickCountdown_ = timing_.samplesPerTick;
  // Play, next and start all take the same pattern, so the setupPattern below keeps it as the play
  // pattern.
  start_ = playIndex_ = next_ = std::clamp(startPattern, 0, kMaxPatterns - 1);
  play_ = &patternAt(playIndex_);
  tailReload_ = -(timing_.samplesPerPattern / 3);
  runState_ = kRunning;
  for (ChannelVoice& v : voices_) v.active = false;
  gateClosed_.fill(false);
  const int32_t patternTempo = play_->patternTempo;
  // A positive pattern tempo overrides the song tempo.
  const int tempo = clampTempo(patternTempo > 0 ? patternTempo : project_.song.tempo);
  if (tempo != tempo_) {
    tempo_ = tempo;
    updateTiming();
  }
  frame_ = 0;
  setupPattern(0);
  publish();
}

void Sequencer::setupPattern(uint64_t eventFrame) {
  // 1. Sounds stretched to one measure end with the pattern that just ended.
  for (int c = 0; c < kChannels; ++c) {
    // This still reads the pattern that has just ended, so it must run before play_ moves on.
    const TSampleSlot* slot = usableSlot(project_, play_->channels[c].sampleIndex);
    if (slot && isMeasureKind(slot->kind)) voices_[size_t(c)].active = false;
  }
  // 2. After the tail has gone quiet: back to the start pattern, raise the stop flag.
  if (runState_ == kSilent) {
    playIndex_ = start_;
    play_ = &patternAt(playIndex_);
    stopFlag_ = true;
    notify(SequencerEvent::SongEnded, eventFrame);
    return;
  }
  // 3. Take the next pattern, allocating it (and 16 more) when absent.
  if (allocateAbsent_ && next_ < kMaxPatterns && !project_.song.patterns[size_t(next_)])
    project_.allocatePatterns(next_ + 16);
  playIndex_ = next_;
  play_ = &patternAt(playIndex_);
  // Held to at least 1, even when the project reports a smaller last used pattern.
  songEnd_ = std::max(1, project_.lastUsedPattern());
  // 4. Sequencer mode moves on; the pattern after the song end starts the tail.
  if (sequencerMode_) {
    const int following = playIndex_ + 1;
    // In loop mode next_ is left unchanged, so the same pattern repeats.
    next_ = std::min(following, kPastLastPattern);
    // With songEnd_ = 3, pattern 4 gives following = 5, which is greater than 4, so the tail
    // starts as the pattern after the song end begins. The check on kRunning keeps a tail that is
    // already counting from being restarted.
    if (following > songEnd_ + 1 && runState_ == kRunning) runState_ = tailReload_;
    notify(SequencerEvent::PatternStarted, eventFrame);
  }
  // 5.
  tickPos_ = 0;
  // This replaces any factor set through setMasterFactor.
  master_ = double(project_.song.masterVolume) / 100.0;
  const TPattern& pat = *play_;
  // 6. Pairs: mixer, delay send, gate of step 0.
  for (int p = 0; p < kPairs; ++p) {
    const TPair& rec = pat.pairs[p];
    setupPairMixer(mixers_[size_t(p)], pat, p, rec.mixMode, timing_.samplesPerPattern);
    send_[size_t(p)] = clampFactor(double(rec.delaySend) / 100.0);
    // A gate that is already closed is left to stepClock, which opens it again on a step whose
    // gate is set.
    if (!gateClosed_[size_t(p)]) {
      const int32_t fade = rec.gateMask.gate[0] != 0 ? kFadeOpen : kFadeStart;
      voices_[size_t(2 * p)].fade = voices_[size_t(2 * p + 1)].fade = fade;
      gateClosed_[size_t(p)] = fade != kFadeOpen;
    }
  }
  // 7. Channels: a named, usable sound activates the channel; a stream still sounding from the
  //    previous pattern stays active when the new record names none.
  for (int c = 0; c < kChannels; ++c) {
    ChannelVoice& v = voices_[size_t(c)];
    const TChannel& rec = pat.channels[c];
    const TSampleSlot* slot = nullptr;
    // A negative index leaves v.active as it was, which is what keeps the stream from the previous
    // pattern sounding.
    if (rec.sampleIndex >= 0) {
      slot = usableSlot(project_, rec.sampleIndex);
      v.active = slot != nullptr;  // a slot not in use plays nothing
    }
    if (!v.active) continue;
    // Trigger positions count in sixteenths of two steps each, so they are doubled to step units.
    v.startStep = 2 * int32_t(rec.triggerStart);
    v.stopStep = rec.triggerStop == -1 ? kNeverStop : 2 * int32_t(rec.triggerStop);
    v.gainL = clampFactor(rec.panorama.leftGain[0] * master_);
    v.gainR = clampFactor(rec.panorama.rightGain[0] * master_);
    v.drive = std::min<int32_t>(rec.distortion.amount[0], kMaxDrive);
    v.bypass = rec.filter.enabled == 0;
    if (slot) {
      v.slot = rec.sampleIndex;
      v.kind = slot->kind;
      v.sampleRate = slot->rate;
      // Rates, slices and scratch targets follow the length the slot states; reading stops at
      // the audio it actually holds.
      v.length = std::max(0, slot->length);
      v.data = slot->data.empty() ? kSilentAudio : slot->data.data();
      v.readLength = std::min(v.length, slot->playableLength());
    }
    v.sliceLength = variatorSliceLength(v.length);
  }
  // 8.
  computeRates(true);
}

void Sequencer::stepClock(uint64_t eventFrame) {
  // Returns on every frame except the last of a step. When the step wraps past the end of the
  // pattern, setupPattern runs first, so step 0 reads the new pattern.
  if (--stepCountdown_ > 0) return;
  if (++stepPos_ >= kSteps) {
    stepPos_ = 0;
    setupPattern(eventFrame);
  }
  const int s = stepPos_;
  const TPattern& pat = *play_;
  for (int p = 0; p < kPairs; ++p) {
    ChannelVoice& a = voices_[size_t(2 * p)];
    ChannelVoice& b = voices_[size_t(2 * p + 1)];
    if (pat.pairs[p].gateMask.gate[s] != 0) {
      a.fade = b.fade = kFadeOpen;
      gateClosed_[size_t(p)] = false;
    } else if (!gateClosed_[size_t(p)]) {
      a.fade = b.fade = kFadeStart;
      gateClosed_[size_t(p)] = true;
    }
  }
  for (int c = 0; c < kChannels; ++c) {
    ChannelVoice& v = voices_[size_t(c)];
    const TChannel& rec = pat.channels[c];
    // With kNeverStop, s is never reached, so the channel plays on.
    if (s >= v.stopStep) v.active = false;
    v.gainL = clampFactor(rec.panorama.leftGain[s] * master_);
    v.gainR = clampFactor(rec.panorama.rightGain[s] * master_);
    // The rate goes back to the base rate on every step; scratch targets below override it.
    v.rate = v.baseRate;
  }
  const double stepFrames = double(timing_.samplesPerStep);
  if (s % 2 == 0) {
    for (int c = 0; c < kChannels; ++c) {
      if (!recordNamesSample(c)) continue;
      ChannelVoice& v = voices_[size_t(c)];
      const TChannel& rec = pat.channels[c];
      if (isMeasureKind(v.kind)) {
        // Slices count from the channel's start step; before it there is no slice to jump to.
        const int slice = (s - v.startStep) / 2;
        if (slice >= 0 && slice < 16)
          v.position = variatorSliceStart(v.sliceLength, rec.variator.order[slice]);
      } else if (rec.scratch.target[s] >= 0) {
        v.rate = (scratchTargetPosition(rec.scratch.target[s], v.length) - v.position) / stepFrames;
      }
    }
  } else {
    for (int c = 0; c < kChannels; ++c) {
      ChannelVoice& v = voices_[size_t(c)];
      // On odd steps a scratched pitched channel stands still, so a scratch moves on the even step
      // and pauses on the odd one.
      if (!isMeasureKind(v.kind) && pat.channels[c].scratch.target[s] >= 0) v.rate = 0.0;
    }
  }
  // Reloaded from the current timing, so a tempo change takes effect at step boundaries.
  stepCountdown_ = timing_.samplesPerStep;
}

void Sequencer::tickClock() {
  if (--tickCountdown_ > 0) return;
  // Rounding can give more ticks than the pattern's tick entries, so the last entry is held until
  // setupPattern resets the position to 0.
  tickPos_ = std::min(tickPos_ + 1, kTicks - 1);
  const TPattern& pat = *play_;
  for (int c = 0; c < kChannels; ++c) {
    ChannelVoice& v = voices_[size_t(c)];
    const TChannel& rec = pat.channels[c];
    v.drive = std::min<int32_t>(rec.distortion.amount[tickPos_], kMaxDrive);
    v.bypass = rec.filter.enabled == 0;
    if (!v.bypass) v.filter.set(rec.filter.cutoff[tickPos_], rec.filter.resonance[tickPos_]);
  }
  tickCountdown_ = timing_.samplesPerTick;
}

void Sequencer::setChannelPitch(int channel, double pitch) {
  if (channel < 0 || channel >= kChannels) return;
  play_ = &patternAt(playIndex_);  // the table may have changed since the last render
  if (playIndex_ >= 0 && playIndex_ < kMaxPatterns) {
    // The record is updated even when the channel is silent, so later set-ups and updateTiming use
    // the new pitch.
    if (const auto& p = project_.song.patterns[size_t(playIndex_)]) p->channels[channel].pitch = pitch;
  }
  ChannelVoice& v = voices_[size_t(channel)];
  if (!v.active || !recordNamesSample(channel)) return;
  v.baseRate = pitchedRate(pitch, v.sampleRate);
  if (v.baseRate == 0.0) {
    v.active = false;
    return;
  }
  const int32_t target = play_->channels[channel].scratch.target[stepPos_];
  v.rate = target >= 0 ? (scratchTargetPosition(target, v.length) - v.position) /
                             double(timing_.samplesPerStep)
                       : v.baseRate;
}

void Sequencer::silenceChannel(int channel) {
  if (channel >= 0 && channel < kChannels) voices_[size_t(channel)].active = false;
}

void Sequencer::clearDelays() {
  delayL_.Clear();
  delayR_.Clear();
}

void Sequencer::resetFilters() {
  for (ChannelVoice& v : voices_) v.filter.initialise();
}

void Sequencer::clearStopFlag() {
  stopFlag_ = false;
  publish();
}

void Sequencer::notify(SequencerEvent::Kind kind, uint64_t frame) {
  if (observer_) observer_->onSequencerEvent(SequencerEvent{kind, playIndex_, frame});
}

void Sequencer::publish() {
  // Relaxed stores: each read-out is consistent on its own, but a reader may see values from
  // different frames together.
  outPlay_.store(playIndex_, std::memory_order_relaxed);
  outStep_.store(stepPos_, std::memory_order_relaxed);
  outRun_.store(runState_, std::memory_order_relaxed);
  outStop_.store(stopFlag_, std::memory_order_relaxed);
}

StereoFrame Sequencer::renderFrame() {
  refreshViews();
  MixSums sums{0, 0, 0, 0};
  // This is checked before stepClock decrements the countdown, so it is true exactly on a step's
  // first frame.
  const bool firstFrameOfStep = stepCountdown_ == timing_.samplesPerStep;
  for (int p = 0; p < kPairs; ++p) {
    const PairOutput o = renderPair(voices_[size_t(2 * p)], voices_[size_t(2 * p + 1)],
                                    mixers_[size_t(p)], stepPos_, firstFrameOfStep, curves_);
    sums.dryL += o.left;
    sums.dryR += o.right;
    // Each pair's send is rounded half-even before summing, which is how the block renderer is
    // expected to match these frames.
    sums.sendL += roundHalfEven(double(o.left) * send_[size_t(p)]);
    sums.sendR += roundHalfEven(double(o.right) * send_[size_t(p)]);
  }
  // Changes made by the clocks take effect from the next frame, so that frame's number is passed
  // as the event frame.
  stepClock(frame_ + 1);
  tickClock();
  const StereoFrame f = finishFrame(sums);
  ++frame_;
  publish();
  return f;
}

}  // namespace vortel
