// The steady-voice kernel with AVX2. This file alone is compiled with -mavx2 and is only called
// when the processor has AVX2; it includes nothing with inline functions beyond the intrinsics.
#include <immintrin.h>

#include "core/generators/VoiceKernel.h"

namespace vortel::voicekernel {

namespace {

/// The low half of each 32-bit lane, sign-extended.
inline __m128i low16(__m128i pairs) { return _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16); }
/// The 16-bit values at table[index] for four indices. Each lane reads 32 bits, the value and
/// the one after it, so index + 1 must be inside the table too (a read index is below
/// endIndex <= length - 1; a curve index is at most 2047).
inline __m128i gather16(const int16_t* table, __m128i index) {
  return low16(_mm_i32gather_epi32(reinterpret_cast<const int*>(table), index, 2));
}

/// Entry s / 16 (toward zero) of a signed drive curve, which spans -2048..2048.
inline __m128i driven(const int16_t* curve, __m128i s) {
  const __m128i bias = _mm_srli_epi32(_mm_srai_epi32(s, 31), 28);  // 15 for negative s
  return gather16(curve, _mm_srai_epi32(_mm_add_epi32(s, bias), 4));
}

/// mix += trunc(s x gain) for four frames.
inline void addScaled(int32_t* mix, __m128i s, __m256d gain) {
  const __m128i out = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(s), gain));
  __m128i* at = reinterpret_cast<__m128i*>(mix);
  _mm_storeu_si128(at, _mm_add_epi32(_mm_loadu_si128(at), out));
}

// An unsigned compare as a signed one: both sides with the sign bit flipped. It also rejects a
// position that is negative, too large for 32 bits (converted to 0x80000000) or not a number.
inline __m128i signBit() { return _mm_set1_epi32(int(0x80000000u)); }
inline __m128i below(__m128i index, __m128i flippedEnd) {
  return _mm_cmpgt_epi32(flippedEnd, _mm_xor_si128(index, signBit()));
}

}  // namespace

void mixReadsAvx2(const VoiceReads& voice, const double* position, const double* layerPosition, int32_t* mix,
                  int n) {
  const __m128i end = _mm_xor_si128(_mm_set1_epi32(voice.endIndex), signBit());
  const __m256d gain = _mm256_set1_pd(voice.gain);
  alignas(16) int32_t tail[4];
  for (int k = 0; k < n; k += 4) {
    // A last group of fewer than four frames repeats its first position in the missing lanes
    // and adds into a copy of its mix values.
    const int lanes = n - k < 4 ? n - k : 4;
    double p[4], q[4];
    for (int l = 0; l < 4; ++l) {
      p[l] = position[k + (l < lanes ? l : 0)];
      if (layerPosition != nullptr) q[l] = layerPosition[k + (l < lanes ? l : 0)];
    }
    __m128i s = gather16(voice.source, _mm256_cvtpd_epi32(_mm256_loadu_pd(p)));
    if (layerPosition != nullptr) {
      // A layer frame outside the sample is not read: that lane averages s with itself.
      const __m128i j = _mm256_cvtpd_epi32(_mm256_loadu_pd(q));
      const __m128i t = _mm_mask_i32gather_epi32(s, reinterpret_cast<const int*>(voice.source), j, below(j, end), 2);
      const __m128i sum = _mm_add_epi32(s, low16(t));
      s = _mm_srai_epi32(_mm_add_epi32(sum, _mm_srli_epi32(sum, 31)), 1);  // / 2 toward zero
    }
    if (voice.drive != nullptr) s = driven(voice.drive, s);
    if (lanes == 4) {
      addScaled(mix + k, s, gain);
    } else {
      for (int l = 0; l < 4; ++l) tail[l] = l < lanes ? mix[k + l] : 0;
      addScaled(tail, s, gain);
      for (int l = 0; l < lanes; ++l) mix[k + l] = tail[l];
    }
  }
}

int mixSteadyAvx2(SteadyVoice& voice, int32_t* mix, int n) {
  const __m128i end = _mm_xor_si128(_mm_set1_epi32(voice.endIndex), signBit());
  const __m256d gain = _mm256_set1_pd(voice.gain);
  const double increment = voice.increment;
  double position = voice.position;
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    // The positions are summed one frame after the other, as the scalar mixer does.
    const double p1 = position + increment;
    const double p2 = p1 + increment;
    const double p3 = p2 + increment;
    // Rounded to nearest, ties to even (the rounding mode lrint uses).
    const __m128i index = _mm256_cvtpd_epi32(_mm256_set_pd(p3, p2, p1, position));
    if (_mm_movemask_ps(_mm_castsi128_ps(below(index, end))) != 15) break;
    __m128i s = gather16(voice.source, index);
    if (voice.drive != nullptr) s = driven(voice.drive, s);
    addScaled(mix + k, s, gain);
    position = p3 + increment;
  }
  voice.position = position;
  return k;
}

}  // namespace vortel::voicekernel
