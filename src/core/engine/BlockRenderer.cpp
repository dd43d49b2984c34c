// The block renderer: the same frames as renderFrame, computed faster.
//
// Between two events (step end, tick end, the first frame of a step where stepped mixer levels
// load) every per-step and per-tick value is fixed, so a block is cut into runs up to the next
// event and each run is rendered with its configuration hoisted out of the frame loop. Inside a
// run the two channels of a pair travel together as one two-lane vector, and the six pairs of a
// frame are independent until summed, so their filter recursions overlap.
//
// Every rounding is done in the double domain: (x + 1.5 * 2^52) - 1.5 * 2^52 rounds x to the
// nearest integer, halves to even, exactly like lrint in the default rounding mode for
// |x| < 2^51. The sound path keeps every value far below that (factors are held to
// +-kFactorLimit and filter output is saturated before it is rounded), and every sum of
// integers stays exact in a double, so the results are bit-identical to the reference.
#include "core/engine/Sequencer.h"

#include <emmintrin.h>

namespace vortel {

namespace {

constexpr double kRoundMagic = 6755399441055744.0;  // 1.5 * 2^52

inline __m128d roundVec(__m128d x) {
  const __m128d m = _mm_set1_pd(kRoundMagic);
  return _mm_sub_pd(_mm_add_pd(x, m), m);
}
/// mask ? a : b, lane by lane (mask lanes all ones or all zeros).
inline __m128d select(__m128d mask, __m128d a, __m128d b) {
  return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}
inline __m128d laneMask(bool a, bool b) {
  return _mm_castsi128_pd(_mm_set_epi64x(b ? -1LL : 0LL, a ? -1LL : 0LL));
}
inline double lane(__m128d v, int i) {
  alignas(16) double d[2];
  _mm_store_pd(d, v);
  return d[i];
}

/// A pair during one run: the fixed configuration of both channels (lane 0 = A, 1 = B) and the
/// state that changes frame by frame.
/// What changes frame by frame; kept in registers while a group renders.
struct PairState {
  __m128d position, level, b0, b1;
};

struct alignas(16) PairLanes {
  PairState state;
  // Changing rarely (gate fades).
  /// Frames that may be read, 0 for a lane that does not play at this step or whose fade state
  /// is 0 (positions are never negative, so nothing passes the test against 0).
  __m128d readable;
  int32_t fade[2];
  bool fading;  ///< a gate fade is in progress on either lane
  // Fixed for the run.
  bool bothOn, filterAll, filterAny, sendOn, rampMoves;
  __m128d on, filterOn;
  __m128d rate, readLength, k, f, feedback, gainL, gainR, increment, send;
  const int16_t* data[2];
  const int16_t* drive[2];  ///< signed drive curve, nullptr: no drive stage
};

/// Fade stage of lanes that are fading (rare: 49 frames after a gate closes).
inline __m128d fadeLanes(PairLanes& P, __m128d level, __m128d s, __m128d x, int validBits) {
  alignas(16) double xs[2], ss[2], ls[2];
  _mm_store_pd(xs, x);
  _mm_store_pd(ss, s);
  _mm_store_pd(ls, level);
  bool still = false;
  for (int i = 0; i < 2; ++i) {
    int32_t& fade = P.fade[i];
    if (fade > kFadeOpen && (validBits >> i & 1)) {
      const double r = (ss[i] * ls[i] / 50.0 + kRoundMagic) - kRoundMagic;
      xs[i] = double(kFadeLast - fade) * r;
      if (++fade > kFadeLast) fade = kFadeSilent;
    }
    still = still || fade > kFadeOpen;
  }
  P.fading = still;
  P.readable = _mm_and_pd(_mm_and_pd(P.on, P.readLength),
                          laneMask(P.fade[0] > kFadeSilent, P.fade[1] > kFadeSilent));
  return _mm_load_pd(xs);
}

/// One frame of one pair, adding (left, right) to `dry` and the rounded sends to `send`.
/// Mirrors renderPair exactly.
inline void pairFrame(PairLanes& P, PairState& S, __m128d& dry, __m128d& send) {
  const __m128d zero = _mm_setzero_pd();
  __m128d pos = _mm_add_pd(S.position, P.rate);
  pos = _mm_andnot_pd(_mm_cmplt_pd(pos, zero), pos);  // negative -> 0 (NaN stays)
  if (!P.bothOn) pos = select(P.on, pos, S.position);
  S.position = pos;

  const __m128d m = _mm_set1_pd(kRoundMagic);
  const __m128d biased = _mm_add_pd(pos, m);
  const __m128d index = _mm_sub_pd(biased, m);  // round(position); NaN and huge fail below
  const __m128d valid = _mm_cmplt_pd(index, P.readable);
  const int validBits = _mm_movemask_pd(valid);
  // The low 32 bits of the biased value are the index; lanes that read nothing read frame 0.
  const __m128i bits = _mm_castpd_si128(_mm_and_pd(biased, valid));
  const uint32_t iA = uint32_t(_mm_cvtsi128_si32(bits));
  const uint32_t iB = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(bits, 2)));

  int32_t sA = P.data[0][iA], sB = P.data[1][iB];
  if (P.drive[0]) sA = P.drive[0][sA / 16];
  if (P.drive[1]) sB = P.drive[1][sB / 16];
  const __m128d s = _mm_cvtepi32_pd(_mm_unpacklo_epi32(_mm_cvtsi32_si128(sA), _mm_cvtsi32_si128(sB)));

  __m128d x = roundVec(_mm_mul_pd(s, S.level));
  if (P.fading) x = fadeLanes(P, S.level, s, x, validBits);

  if (P.filterAny) {
    const __m128d nb0 = _mm_add_pd(
        _mm_mul_pd(P.k, S.b0),
        _mm_mul_pd(P.f, _mm_add_pd(x, _mm_mul_pd(P.feedback, _mm_sub_pd(S.b0, S.b1)))));
    const __m128d nb1 = _mm_add_pd(_mm_mul_pd(P.k, S.b1), _mm_mul_pd(P.f, nb0));
    // round(b1) saturated: max/min keep the reference's order (NaN gives -32768).
    const __m128d y = roundVec(
        _mm_min_pd(_mm_max_pd(nb1, _mm_set1_pd(-32768.0)), _mm_set1_pd(32767.0)));
    if (validBits == 3 && P.filterAll) {
      S.b0 = nb0;
      S.b1 = nb1;
      x = y;
    } else {
      const __m128d use = _mm_and_pd(valid, P.filterOn);
      S.b0 = select(use, nb0, S.b0);
      S.b1 = select(use, nb1, S.b1);
      x = select(P.filterOn, y, x);
    }
  }

  __m128d l = roundVec(_mm_mul_pd(x, P.gainL));
  __m128d r = roundVec(_mm_mul_pd(x, P.gainR));
  if (validBits != 3) {
    l = _mm_and_pd(l, valid);
    r = _mm_and_pd(r, valid);
  }
  const __m128d lr = _mm_add_pd(_mm_unpacklo_pd(l, r), _mm_unpackhi_pd(l, r));  // (L, R) of pair
  dry = _mm_add_pd(dry, lr);
  if (P.sendOn) send = _mm_add_pd(send, roundVec(_mm_mul_pd(lr, P.send)));

  if (P.rampMoves) {
    const __m128d lv = _mm_max_pd(_mm_add_pd(S.level, P.increment), zero);
    S.level = _mm_min_pd(lv, _mm_set1_pd(1.0));
  }
}

/// Frames of a group of G pairs (their state kept in locals), adding each frame's dry and send
/// sums into `dry` and `send` (or storing them, for the first group). A fixed G lets the compiler
/// unroll the pairs, so every configuration branch is the same on every frame of the run.
template <int G>
__attribute__((noinline)) void renderGroup(PairLanes* const* group, int frames, bool first, __m128d* dry, __m128d* send) {
  PairState S[G];
#pragma GCC unroll 4
  for (int g = 0; g < G; ++g) S[g] = group[g]->state;
  for (int j = 0; j < frames; ++j) {
    __m128d d = _mm_setzero_pd(), e = _mm_setzero_pd();
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) pairFrame(*group[g], S[g], d, e);
    if (first) {
      dry[j] = d;
      send[j] = e;
    } else {
      dry[j] = _mm_add_pd(dry[j], d);
      send[j] = _mm_add_pd(send[j], e);
    }
  }
#pragma GCC unroll 4
  for (int g = 0; g < G; ++g) group[g]->state = S[g];
}

}  // namespace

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

void Sequencer::renderRun(int frames, MixSums* sums) {
  PairLanes lanes[kPairs];
  PairLanes* playing[kPairs];
  int playingCount = 0;

  for (int p = 0; p < kPairs; ++p) {
    PairLanes& P = lanes[p];
    const ChannelVoice& a = voices_[size_t(2 * p)];
    const ChannelVoice& b = voices_[size_t(2 * p + 1)];
    const PairMixerState& mixer = mixers_[size_t(p)];
    const bool onA = a.active && stepPos_ >= a.startStep, onB = b.active && stepPos_ >= b.startStep;
    P.state.position = _mm_set_pd(b.position, a.position);
    P.state.level = _mm_set_pd(mixer.levelB, mixer.levelA);
    P.state.b0 = _mm_set_pd(b.filter.b0, a.filter.b0);
    P.state.b1 = _mm_set_pd(b.filter.b1, a.filter.b1);
    P.fade[0] = a.fade;
    P.fade[1] = b.fade;
    P.fading = a.fade > kFadeOpen || b.fade > kFadeOpen;
    P.on = laneMask(onA, onB);
    P.readLength = _mm_set_pd(double(b.readLength), double(a.readLength));
    P.readable = _mm_and_pd(_mm_and_pd(P.on, P.readLength),
                            laneMask(a.fade > kFadeSilent, b.fade > kFadeSilent));
    P.bothOn = onA && onB;
    P.filterOn = laneMask(!a.bypass, !b.bypass);
    P.filterAll = !a.bypass && !b.bypass;
    P.filterAny = !a.bypass || !b.bypass;
    P.rate = _mm_set_pd(b.rate, a.rate);
    P.k = _mm_set_pd(b.filter.k, a.filter.k);
    P.f = _mm_set_pd(b.filter.f, a.filter.f);
    P.feedback = _mm_set_pd(b.filter.feedback, a.filter.feedback);
    P.gainL = _mm_set_pd(b.gainL, a.gainL);
    P.gainR = _mm_set_pd(b.gainR, a.gainR);
    P.increment = _mm_set_pd(mixer.tableB[stepPos_], mixer.tableA[stepPos_]);
    P.data[0] = a.data;
    P.data[1] = b.data;
    P.drive[0] = a.drive > 0 ? OverdriveSignedCurve(a.drive) : nullptr;
    P.drive[1] = b.drive > 0 ? OverdriveSignedCurve(b.drive) : nullptr;
    P.send = _mm_set1_pd(send_[size_t(p)]);
    P.sendOn = send_[size_t(p)] != 0.0;
    // A ramp with nothing to add and levels already in 0..1 stays where it is.
    const bool still = mixer.tableA[stepPos_] == 0.0 && mixer.tableB[stepPos_] == 0.0 &&
                       mixer.levelA >= 0.0 && mixer.levelA <= 1.0 && mixer.levelB >= 0.0 &&
                       mixer.levelB <= 1.0;
    P.rampMoves = mixer.ramp && !still;
    if (onA || onB) playing[playingCount++] = &P;
  }

  // Pairs in groups of at most three: enough independent filter recursions to keep the
  // arithmetic units busy, few enough to keep their state in registers.
  alignas(16) __m128d dry[kMaxRun], send[kMaxRun];
  int done = 0;
  while (done < playingCount) {
    const int left = playingCount - done;
    const int g = left == 4 ? 2 : left < 3 ? left : 3;
    const bool first = done == 0;
    if (g == 3) renderGroup<3>(playing + done, frames, first, dry, send);
    else if (g == 2) renderGroup<2>(playing + done, frames, first, dry, send);
    else renderGroup<1>(playing + done, frames, first, dry, send);
    done += g;
  }
  for (int j = 0; j < frames; ++j) {
    alignas(16) double d[2] = {0.0, 0.0}, e[2] = {0.0, 0.0};
    if (playingCount > 0) {
      _mm_store_pd(d, dry[j]);
      _mm_store_pd(e, send[j]);
    }
    sums[j] = MixSums{int64_t(d[0]), int64_t(d[1]), int64_t(e[0]), int64_t(e[1])};
  }

  // Write the state back. Pairs that play nothing still move their ramps every frame; stepped
  // levels load when the run's last frame began a step.
  const bool loadLevels = stepCountdown_ - (frames - 1) == timing_.samplesPerStep;
  for (int p = 0; p < kPairs; ++p) {
    PairLanes& P = lanes[p];
    if (P.rampMoves && _mm_movemask_pd(P.on) == 0) {
      for (int j = 0; j < frames; ++j) {
        const __m128d lv = _mm_max_pd(_mm_add_pd(P.state.level, P.increment), _mm_setzero_pd());
        P.state.level = _mm_min_pd(lv, _mm_set1_pd(1.0));
      }
    }
    PairMixerState& mixer = mixers_[size_t(p)];
    mixer.levelA = lane(P.state.level, 0);
    mixer.levelB = lane(P.state.level, 1);
    if (!mixer.ramp && loadLevels) {
      mixer.levelA = mixer.tableA[stepPos_];
      mixer.levelB = mixer.tableB[stepPos_];
    }
    for (int i = 0; i < 2; ++i) {
      ChannelVoice& c = voices_[size_t(2 * p + i)];
      c.position = lane(P.state.position, i);
      c.filter.b0 = lane(P.state.b0, i);
      c.filter.b1 = lane(P.state.b1, i);
      c.fade = P.fade[i];
    }
  }
}

void Sequencer::mixFrames(const MixSums* sums, int frames, int16_t* out) {
  for (int j = 0; j < frames; ++j) {
    const StereoFrame f = finishFrame(sums[j]);
    out[2 * j] = f.left;
    out[2 * j + 1] = f.right;
  }
}

void Sequencer::renderBlock(int16_t* out, int frames) {
  refreshViews();
  for (int done = 0; done < frames;) {
    const int n = runLength(frames - done);
    renderRun(n, runSums_);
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
