// The voice and output kernels with AVX2. This file alone is compiled with -mavx2 and is only called
// when the processor has AVX2; it includes nothing with inline functions beyond the intrinsics.
#include <immintrin.h>

#include "core/generators/VoiceKernel.h"

namespace vortel::voicekernel {

namespace {

/// The 16-bit values at table[index] for four indices. Each lane reads 32 bits, the value and
/// the one after it, so index + 1 must be inside the table too.
inline __m128i gather16(const int16_t* table, __m128i index) {
  const __m128i pairs = _mm_i32gather_epi32(reinterpret_cast<const int*>(table), index, 2);
  return _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16);  // the low half, sign-extended
}

}  // namespace

namespace {

/// One voice's state in the loop of mixSteady.
struct Lane {
  const int16_t* source;
  const int16_t* drive;
  __m128i end;  ///< endIndex with the sign bit flipped
  __m256d gain;
  double increment, position;
};

/// Four frames of one voice: false (nothing done) when a read position is outside.
inline bool steadyGroup(Lane& v, __m128i& sum) {
  // An unsigned compare as a signed one: both sides with the sign bit flipped. It also stops a
  // position that is negative, too large for 32 bits (converted to 0x80000000) or not a number.
  const __m128i signBit = _mm_set1_epi32(int(0x80000000u));
  // The positions are summed one frame after the other, as the scalar mixer does.
  const double p1 = v.position + v.increment;
  const double p2 = p1 + v.increment;
  const double p3 = p2 + v.increment;
  // Rounded to nearest, ties to even (the rounding mode lrint uses).
  const __m128i index = _mm256_cvtpd_epi32(_mm256_set_pd(p3, p2, p1, v.position));
  const __m128i inside = _mm_cmpgt_epi32(v.end, _mm_xor_si128(index, signBit));
  if (_mm_movemask_ps(_mm_castsi128_ps(inside)) != 15) return false;
  // index < endIndex <= length - 1, so the frame after each read is inside the sample.
  __m128i s = gather16(v.source, index);
  if (v.drive != nullptr) {
    // Entry s / 16 (toward zero) of the signed curve, which spans -2048..2048.
    const __m128i bias = _mm_srli_epi32(_mm_srai_epi32(s, 31), 28);  // 15 for negative s
    s = gather16(v.drive, _mm_srai_epi32(_mm_add_epi32(s, bias), 4));
  }
  sum = _mm_add_epi32(sum, _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(s), v.gain)));
  v.position = p3 + v.increment;
  return true;
}

template <int V>
int mixSteady(SteadyVoice* voices, int32_t* mix, int n) {
  Lane lane[V];
  for (int i = 0; i < V; ++i) {
    const SteadyVoice& sv = voices[i];
    lane[i] = {sv.source, sv.drive, _mm_xor_si128(_mm_set1_epi32(sv.endIndex), _mm_set1_epi32(int(0x80000000u))),
               _mm256_set1_pd(sv.gain), sv.increment, sv.position};
  }
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    Lane next[V];
    __m128i sum = _mm_setzero_si128();
    bool all = true;
    for (int i = 0; i < V; ++i) {
      next[i] = lane[i];
      all = steadyGroup(next[i], sum) && all;
    }
    if (!all) break;  // the group is left to the caller, for every voice
    for (int i = 0; i < V; ++i) lane[i].position = next[i].position;
    __m128i* at = reinterpret_cast<__m128i*>(mix + k);
    _mm_storeu_si128(at, _mm_add_epi32(_mm_loadu_si128(at), sum));
  }
  for (int i = 0; i < V; ++i) voices[i].position = lane[i].position;
  return k;
}

}  // namespace

int mixSteadyAvx2(SteadyVoice* voices, int count, int32_t* mix, int n) {
  switch (count) {
    case 1: return mixSteady<1>(voices, mix, n);
    case 2: return mixSteady<2>(voices, mix, n);
    case 3: return mixSteady<3>(voices, mix, n);
    case 4: return mixSteady<4>(voices, mix, n);
    default: return 0;
  }
}

namespace {

/// round(x) as a 32-bit value the way the scalar code has it: lrint to 64 bits, then the low 32.
inline int32_t rounded32(double x) { return int32_t(_mm_cvtsd_si64(_mm_set_sd(x))); }

/// Frame by frame, as the scalar loop.
inline void outputFrame(int32_t mix, int32_t& cell, double send, double feedback, int16_t& out) {
  const int32_t y = cell;
  cell = rounded32(double(y) * feedback + double(rounded32(double(mix) * send)));
  const long long sum = (static_cast<long long>(mix) + y) / 3;
  out = int16_t(sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum);
}

}  // namespace

void outputAvx2(const int32_t* mix, int32_t* cells, int m, double send, double feedback, int16_t* out) {
  const __m256d sendV = _mm256_set1_pd(send);
  const __m256d feedbackV = _mm256_set1_pd(feedback);
  const __m256d three = _mm256_set1_pd(3.0);
  // 0x80000000 is what the conversion gives for a value outside 32 bits, where the scalar code
  // keeps the low 32 bits of a 64-bit result instead: such a group is done frame by frame.
  const __m128i outside = _mm_set1_epi32(int(0x80000000u));
  int k = 0;
  for (; k + 4 <= m; k += 4) {
    const __m128i mixI = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mix + k));
    __m128i* cellAt = reinterpret_cast<__m128i*>(cells + k);
    const __m128i yI = _mm_loadu_si128(cellAt);
    const __m256d mixD = _mm256_cvtepi32_pd(mixI);
    const __m256d yD = _mm256_cvtepi32_pd(yI);
    const __m128i x = _mm256_cvtpd_epi32(_mm256_mul_pd(mixD, sendV));
    const __m128i stored =
        _mm256_cvtpd_epi32(_mm256_add_pd(_mm256_mul_pd(yD, feedbackV), _mm256_cvtepi32_pd(x)));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi32(x, outside), _mm_cmpeq_epi32(stored, outside))) != 0) {
      for (int j = k; j < k + 4; ++j) outputFrame(mix[j], cells[j], send, feedback, out[j]);
      continue;
    }
    _mm_storeu_si128(cellAt, stored);
    // mix + y is exact in a double, and so is its quotient by 3 after truncation: a quotient
    // below 2^32 lies at least 1/3 from the next integer unless it is one.
    const __m128i q = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_add_pd(mixD, yD), three));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packs_epi32(q, q));  // saturates
  }
  for (; k < m; ++k) outputFrame(mix[k], cells[k], send, feedback, out[k]);
}

}  // namespace vortel::voicekernel
