// The block kernel for the baseline instruction set: one pair per SSE2 vector.
#include <emmintrin.h>

#include "core/engine/BlockKernel.h"

namespace vortel::blockkernel {

namespace {

struct Ops {
  static constexpr int kLanes = 2;
  static constexpr int kAllBits = 3;
  using V = __m128d;
  static V set1(double x) { return _mm_set1_pd(x); }
  static V zero() { return _mm_setzero_pd(); }
  static V load(const double* p) { return _mm_load_pd(p); }
  static void store(double* p, V v) { _mm_store_pd(p, v); }
  static V loadMask(const int64_t* p) { return _mm_castsi128_pd(_mm_load_si128(reinterpret_cast<const __m128i*>(p))); }
  static V add(V a, V b) { return _mm_add_pd(a, b); }
  static V sub(V a, V b) { return _mm_sub_pd(a, b); }
  static V mul(V a, V b) { return _mm_mul_pd(a, b); }
  static V min(V a, V b) { return _mm_min_pd(a, b); }  // a < b ? a : b
  static V max(V a, V b) { return _mm_max_pd(a, b); }  // a > b ? a : b
  static V cmplt(V a, V b) { return _mm_cmplt_pd(a, b); }
  static V band(V a, V b) { return _mm_and_pd(a, b); }
  static V bandnot(V a, V b) { return _mm_andnot_pd(a, b); }  // ~a & b
  static V bor(V a, V b) { return _mm_or_pd(a, b); }
  static V select(V mask, V a, V b) { return bor(band(mask, a), bandnot(mask, b)); }
  static int mask(V v) { return _mm_movemask_pd(v); }
  static void lowWords(V v, uint32_t* out) {
    const __m128i b = _mm_castpd_si128(v);
    out[0] = uint32_t(_mm_cvtsi128_si32(b));
    out[1] = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(b, 2)));
  }
  static V fromInts(const int32_t* s) {
    return _mm_cvtepi32_pd(_mm_unpacklo_epi32(_mm_cvtsi32_si128(s[0]), _mm_cvtsi32_si128(s[1])));
  }
  /// Frame i of each lane's audio, i the low 32 bits of the lane's biased index.
  static V readSamples(const int16_t* const* data, V biased, bool) {
    uint32_t i[2];
    lowWords(biased, i);
    const int32_t s[2] = {data[0][i[0]], data[1][i[1]]};
    return fromInts(s);
  }
  /// The same through each lane's drive curve (lanes with a null curve are read plainly).
  static V readDriven(const int16_t* const* data, const int16_t* const* drive, const int32_t*, V biased) {
    uint32_t i[2];
    lowWords(biased, i);
    int32_t s[2] = {data[0][i[0]], data[1][i[1]]};
    for (int k = 0; k < 2; ++k)
      if (drive[k]) s[k] = drive[k][s[k] / 16];
    return fromInts(s);
  }
  /// Lanes (A, B) of l and r -> (left, right) of the pair.
  static V pairSums(V l, V r) { return _mm_add_pd(_mm_unpacklo_pd(l, r), _mm_unpackhi_pd(l, r)); }
  static __m128d fold(V v) { return v; }
};

#include "core/engine/BlockKernel.inl"

}  // namespace

void renderRunSse2(const LaneConfig* config, LaneState* state, int frames, FrameSums* sums) {
  renderRunImpl(config, state, frames, sums);
}

bool processorHasAvx2() {
  __builtin_cpu_init();  // harmless when already done; needed if called before main
  return __builtin_cpu_supports("avx2");
}

}  // namespace vortel::blockkernel
