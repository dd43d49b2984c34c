#include "core/base/Numbers.h"

#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vortel {

void NormalizeSamples(int16_t* data, size_t count) {
  int m = 0;
  for (size_t i = 0; i < count; ++i) {
    const int a = std::abs(int(data[i]));
    if (a > m) m = a;
  }
  if (m == 0) return;
  size_t i = 0;
#if defined(__SSE2__)
  // Four samples at a time with the same multiply, divide and round to nearest even (the
  // conversion uses the rounding mode lrint uses); every result is within +-32767.
  const __m128d scale = _mm_set1_pd(32767.0);
  const __m128d peak = _mm_set1_pd(double(m));
  for (; i + 4 <= count; i += 4) {
    const __m128i s16 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + i));
    const __m128i s32 = _mm_srai_epi32(_mm_unpacklo_epi16(s16, s16), 16);
    const __m128d lo = _mm_div_pd(_mm_mul_pd(_mm_cvtepi32_pd(s32), scale), peak);
    const __m128d hi = _mm_div_pd(_mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(s32, 0xEE)), scale), peak);
    const __m128i r = _mm_unpacklo_epi64(_mm_cvtpd_epi32(lo), _mm_cvtpd_epi32(hi));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(data + i), _mm_packs_epi32(r, r));
  }
#endif
  for (; i < count; ++i) data[i] = int16_t(roundHalfEven(double(data[i]) * 32767.0 / double(m)));
}

}  // namespace vortel
