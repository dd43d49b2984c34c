// The steady-voice kernel with AVX2. This file alone is compiled with -mavx2 and is only called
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

int mixSteadyAvx2(SteadyVoice& voice, int32_t* mix, int n) {
  // An unsigned compare as a signed one: both sides with the sign bit flipped. It also stops a
  // position that is negative, too large for 32 bits (converted to 0x80000000) or not a number.
  const __m128i signBit = _mm_set1_epi32(int(0x80000000u));
  const __m128i end = _mm_xor_si128(_mm_set1_epi32(voice.endIndex), signBit);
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
    const __m128i inside = _mm_cmpgt_epi32(end, _mm_xor_si128(index, signBit));
    if (_mm_movemask_ps(_mm_castsi128_ps(inside)) != 15) break;
    // index < endIndex <= length - 1, so the frame after each read is inside the sample.
    __m128i s = gather16(voice.source, index);
    if (voice.drive != nullptr) {
      // Entry s / 16 (toward zero) of the signed curve, which spans -2048..2048.
      const __m128i bias = _mm_srli_epi32(_mm_srai_epi32(s, 31), 28);  // 15 for negative s
      s = gather16(voice.drive, _mm_srai_epi32(_mm_add_epi32(s, bias), 4));
    }
    const __m128i out = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(s), gain));
    __m128i* at = reinterpret_cast<__m128i*>(mix + k);
    _mm_storeu_si128(at, _mm_add_epi32(_mm_loadu_si128(at), out));
    position = p3 + increment;
  }
  voice.position = position;
  return k;
}

}  // namespace vortel::voicekernel
