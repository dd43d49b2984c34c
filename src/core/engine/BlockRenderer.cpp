// The block renderer: the same frames as renderFrame, computed faster.
//
// Between two events (step end, tick end, the first frame of a step where stepped mixer levels
// load) every per-step and per-tick value is fixed, so a block is cut into runs up to the next
// event; each run hands the channels' fixed configuration to a block kernel (BlockKernel.inl),
// then the events of the run's last frame are handled exactly as renderFrame handles them.
#include <emmintrin.h>

#include "core/engine/Overdrive.h"
#include "core/engine/Sequencer.h"

namespace vortel {

void Sequencer::setBlockKernel(BlockKernelChoice choice) {
  const bool avx2 = choice != BlockKernelChoice::Baseline && blockkernel::processorHasAvx2();
  kernel_ = avx2 ? blockkernel::renderRunAvx2 : blockkernel::renderRunSse2;
  kernelIsAvx2_ = avx2;
}

int Sequencer::runLength(int framesLeft) const {
  int n = framesLeft < kMaxRun ? framesLeft : kMaxRun;
  if (stepCountdown_ < n) n = stepCountdown_;
  if (tickCountdown_ < n) n = tickCountdown_;
  // Stepped mixer levels load after the frame whose countdown equals the step length: let it
  // end the run.
  const int untilLoad = stepCountdown_ - timing_.samplesPerStep + 1;
  if (untilLoad >= 1 && untilLoad < n) n = untilLoad;
  return n < 1 ? 1 : n;
}

void Sequencer::renderRun(int frames) {
  using blockkernel::LaneConfig;
  using blockkernel::LaneState;
  LaneConfig config[kChannels];
  LaneState state[kChannels];
  runSends_ = false;
  for (int c = 0; c < kChannels; ++c) {
    const ChannelVoice& v = voices_[size_t(c)];
    const PairMixerState& mixer = mixers_[size_t(c / 2)];
    const bool a = c % 2 == 0;
    LaneConfig& lc = config[c];
    lc.data = v.data;
    lc.drive = v.drive > 0 ? OverdriveSignedCurve(v.drive) : nullptr;
    lc.rate = v.rate;
    lc.readLength = double(v.readLength);
    lc.k = v.filter.k;
    lc.f = v.filter.f;
    lc.feedback = v.filter.feedback;
    lc.gainL = v.gainL;
    lc.gainR = v.gainR;
    lc.ramp = mixer.ramp;
    lc.increment = mixer.ramp ? (a ? mixer.tableA : mixer.tableB)[stepPos_] : 0.0;
    lc.send = send_[size_t(c / 2)];
    lc.on = v.active && stepPos_ >= v.startStep;
    lc.filterOn = !v.bypass;
    runSends_ = runSends_ || (lc.on && lc.send != 0.0);
    LaneState& ls = state[c];
    ls.position = v.position;
    ls.level = a ? mixer.levelA : mixer.levelB;
    ls.b0 = v.filter.b0;
    ls.b1 = v.filter.b1;
    ls.fade = v.fade;
  }

  kernel_(config, state, frames, runSums_);

  // Stepped levels load when the run's last frame began a step.
  const bool loadLevels = stepCountdown_ - (frames - 1) == timing_.samplesPerStep;
  for (int c = 0; c < kChannels; ++c) {
    ChannelVoice& v = voices_[size_t(c)];
    PairMixerState& mixer = mixers_[size_t(c / 2)];
    const LaneState& ls = state[c];
    v.position = ls.position;
    v.filter.b0 = ls.b0;
    v.filter.b1 = ls.b1;
    v.fade = ls.fade;
    double& level = c % 2 == 0 ? mixer.levelA : mixer.levelB;
    level = !mixer.ramp && loadLevels ? (c % 2 == 0 ? mixer.tableA : mixer.tableB)[stepPos_] : ls.level;
  }
}

namespace {

// The dry sums clipped to 16 bits, four frames at a time. The sums are whole numbers well inside
// 32 bits (twelve channels of at most 2^17 each), so a conversion and a saturating pack give
// exactly ClipSample of each.
void clipDry(const blockkernel::FrameSums* sums, int frames, int16_t* out) {
  int j = 0;
  for (; j + 4 <= frames; j += 4) {
    const __m128i a = _mm_unpacklo_epi64(_mm_cvtpd_epi32(_mm_load_pd(&sums[j].dryL)),
                                         _mm_cvtpd_epi32(_mm_load_pd(&sums[j + 1].dryL)));
    const __m128i b = _mm_unpacklo_epi64(_mm_cvtpd_epi32(_mm_load_pd(&sums[j + 2].dryL)),
                                         _mm_cvtpd_epi32(_mm_load_pd(&sums[j + 3].dryL)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * j), _mm_packs_epi32(a, b));
  }
  for (; j < frames; ++j) {
    out[2 * j] = ClipSample(int64_t(sums[j].dryL));
    out[2 * j + 1] = ClipSample(int64_t(sums[j].dryR));
  }
}

// One delay line over the frames of a run: frame j reads its echo from the line into echo[j] and
// stores round(echo x feedback + send) in its place, two frames at a time (the conversion rounds
// halves to even, as lrint). `side` 0 takes the left sends, 1 the right. Returns the stored
// values ORed together, for the line's silence count.
int32_t feedLine(TDelay& line, const blockkernel::FrameSums* sums, int side, int frames, int32_t* echo) {
  const __m128d feedback = _mm_set1_pd(line.feedback());
  __m128i stored = _mm_setzero_si128();
  line.StretchesInRun(frames, [&](int32_t* cells, int k, int m) {
    const double* send = &sums[k].sendL + side;  // FrameSums are 4 doubles apart
    int32_t* out = echo + k;
    int j = 0;
    for (; j + 2 <= m; j += 2) {
      const __m128i y = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cells + j));
      const __m128d x = _mm_setr_pd(send[4 * j], send[4 * j + 4]);
      const __m128i s = _mm_cvtpd_epi32(_mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(y), feedback), x));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(cells + j), s);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), y);
      stored = _mm_or_si128(stored, s);
    }
    for (; j < m; ++j) {
      out[j] = cells[j];
      const int32_t s = int32_t(roundHalfEven(double(cells[j]) * line.feedback() + send[4 * j]));
      cells[j] = s;
      stored = _mm_or_si128(stored, _mm_cvtsi32_si128(s));
    }
  });
  return _mm_cvtsi128_si32(_mm_or_si128(stored, _mm_srli_si128(stored, 4)));
}

// The dry sums plus the echoes, clipped to 16 bits, two frames at a time. Still whole numbers
// well inside 32 bits: with the feedback held below 68/72 a cell holds at most 18 times the
// largest send sum (itself at most that of twelve channels), as feedLine's roundings rely on too.
void clipWithEchoes(const blockkernel::FrameSums* sums, const int32_t* echoL, const int32_t* echoR, int frames,
                    int16_t* out) {
  int j = 0;
  for (; j + 2 <= frames; j += 2) {
    const __m128d e0 = _mm_cvtepi32_pd(_mm_setr_epi32(echoL[j], echoR[j], 0, 0));
    const __m128d e1 = _mm_cvtepi32_pd(_mm_setr_epi32(echoL[j + 1], echoR[j + 1], 0, 0));
    const __m128i a = _mm_unpacklo_epi64(_mm_cvtpd_epi32(_mm_add_pd(_mm_load_pd(&sums[j].dryL), e0)),
                                         _mm_cvtpd_epi32(_mm_add_pd(_mm_load_pd(&sums[j + 1].dryL), e1)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2 * j), _mm_packs_epi32(a, a));
  }
  for (; j < frames; ++j) {
    out[2 * j] = ClipSample(int64_t(sums[j].dryL) + echoL[j]);
    out[2 * j + 1] = ClipSample(int64_t(sums[j].dryR) + echoR[j]);
  }
}

}  // namespace

void Sequencer::mixFrames(const blockkernel::FrameSums* sums, int frames, int16_t* out) {
  // A silent delay line fed nothing gives nothing and is only moved on: the usual case for songs
  // without delay sends, and once their echoes have died away.
  if ((!delayL_.silent() || !delayR_.silent() || runSends_) && runState_ == kRunning) {
    int32_t echoL[kMaxRun], echoR[kMaxRun];
    delayL_.EndRun(frames, feedLine(delayL_, sums, 0, frames, echoL));
    delayR_.EndRun(frames, feedLine(delayR_, sums, 1, frames, echoR));
    clipWithEchoes(sums, echoL, echoR, frames, out);
  } else if (!delayL_.silent() || !delayR_.silent() || runSends_) {
    int32_t storedL = 0, storedR = 0;
    mixWith(sums, frames, out, [&](const blockkernel::FrameSums& s, int64_t& l, int64_t& r) {
      l += delayL_.ProcessInRun(int32_t(s.sendL), storedL);
      r += delayR_.ProcessInRun(int32_t(s.sendR), storedR);
    });
    delayL_.EndRun(frames, storedL);
    delayR_.EndRun(frames, storedR);
  } else if (runState_ == kRunning) {
    clipDry(sums, frames, out);
    delayL_.Skip(frames);
    delayR_.Skip(frames);
  } else {
    mixWith(sums, frames, out, [](const blockkernel::FrameSums&, int64_t&, int64_t&) {});
    delayL_.Skip(frames);
    delayR_.Skip(frames);
  }
}

template <class AddEchoes>
void Sequencer::mixWith(const blockkernel::FrameSums* sums, int frames, int16_t* out, AddEchoes addEchoes) {
  if (runState_ == kRunning) {  // stays so: only a pattern set-up changes it from 1
    for (int j = 0; j < frames; ++j) {
      int64_t l = int64_t(sums[j].dryL), r = int64_t(sums[j].dryR);
      addEchoes(sums[j], l, r);
      out[2 * j] = ClipSample(l);
      out[2 * j + 1] = ClipSample(r);
    }
    return;
  }
  for (int j = 0; j < frames; ++j) {
    int64_t l = int64_t(sums[j].dryL), r = int64_t(sums[j].dryR);
    addEchoes(sums[j], l, r);
    const StereoFrame f = endFrame(l, r);
    out[2 * j] = f.left;
    out[2 * j + 1] = f.right;
  }
}

void Sequencer::renderBlock(int16_t* out, int frames) {
  refreshViews();
  for (int done = 0; done < frames;) {
    const int n = runLength(frames - done);
    renderRun(n);
    mixFrames(runSums_, n - 1, out + 2 * done);
    // The run's last frame carries the events: step and tick clocks, then its mix.
    stepCountdown_ -= n - 1;
    tickCountdown_ -= n - 1;
    stepClock(frame_ + uint64_t(n));
    tickClock();
    mixFrames(runSums_ + (n - 1), 1, out + 2 * (done + n - 1));
    frame_ += uint64_t(n);
    done += n;
  }
  publish();
}

}  // namespace vortel
