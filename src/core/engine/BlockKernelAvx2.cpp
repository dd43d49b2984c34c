// The block kernel with AVX2: two pairs per vector. This file alone is compiled with -mavx2 and
// is only called when processorHasAvx2(); it includes nothing with inline functions beyond the
// intrinsics, so no AVX2 code can be shared with the rest of the program.
#include <immintrin.h>

#include "core/engine/BlockKernel.h"

namespace vortel::blockkernel {

namespace {

struct Ops {
  static constexpr int kLanes = 4;
  static constexpr int kAllBits = 15;
  using V = __m256d;
  static V set1(double x) { return _mm256_set1_pd(x); }
  static V zero() { return _mm256_setzero_pd(); }
  static V load(const double* p) { return _mm256_load_pd(p); }
  static void store(double* p, V v) { _mm256_store_pd(p, v); }
  static V loadMask(const int64_t* p) {
    return _mm256_castsi256_pd(_mm256_load_si256(reinterpret_cast<const __m256i*>(p)));
  }
  static V add(V a, V b) { return _mm256_add_pd(a, b); }
  static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
  static V mul(V a, V b) { return _mm256_mul_pd(a, b); }
  static V min(V a, V b) { return _mm256_min_pd(a, b); }  // a < b ? a : b
  static V max(V a, V b) { return _mm256_max_pd(a, b); }  // a > b ? a : b
  static V cmplt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  static V band(V a, V b) { return _mm256_and_pd(a, b); }
  static V bandnot(V a, V b) { return _mm256_andnot_pd(a, b); }  // ~a & b
  static V bor(V a, V b) { return _mm256_or_pd(a, b); }
  static V select(V mask, V a, V b) { return _mm256_blendv_pd(b, a, mask); }
  static int mask(V v) { return _mm256_movemask_pd(v); }
  /// The 16-bit entries at `bases` + 2 x `offsets` (byte addresses) as 32-bit integers, by one
  /// gather of the aligned 32-bit words holding them: an aligned word lies in the same page as
  /// the entry it holds, so reading its other half never faults, whatever the allocator put
  /// around the sound. Lanes outside `mask` give `keep` shifted down 16 bits (signed).
  static __m128i entries(const int16_t* const* bases, __m256i offsets, __m128i keep, __m128i mask) {
    const __m256i addr = _mm256_add_epi64(_mm256_load_si256(reinterpret_cast<const __m256i*>(bases)),
                                          _mm256_add_epi64(offsets, offsets));
    const __m256i word = _mm256_andnot_si256(_mm256_set1_epi64x(3), addr);
    const __m128i w = _mm256_mask_i64gather_epi32(keep, static_cast<const int*>(nullptr), word, mask, 1);
    // An entry in the word's low half moves up 16 bits first; then every lane shifts down signed.
    const __m256i up = _mm256_slli_epi64(_mm256_andnot_si256(addr, _mm256_set1_epi64x(2)), 3);
    const __m128i up32 = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(up, _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0)));
    return _mm_srai_epi32(_mm_sllv_epi32(w, _mm_and_si128(up32, mask)), 16);
  }
  /// Frame i of each lane's audio as 32-bit integers, i the low 32 bits of the biased index.
  static __m128i samples(const int16_t* const* data, V biased) {
    const __m256i index = _mm256_and_si256(_mm256_castpd_si256(biased), _mm256_set1_epi64x(0xffffffff));
    return entries(data, index, _mm_setzero_si128(), _mm_set1_epi32(-1));
  }
  /// The same as doubles. `precededInPage`: no lane's audio begins at a page boundary (checked
  /// at 4096 bytes, which every page size is a multiple of), so the two bytes before any frame
  /// are in a readable page, and the words that end with the frames are gathered instead: no
  /// alignment and no shifts.
  static V readSamples(const int16_t* const* data, V biased, bool precededInPage) {
    if (!precededInPage) return _mm256_cvtepi32_pd(samples(data, biased));
    const __m256i index = _mm256_and_si256(_mm256_castpd_si256(biased), _mm256_set1_epi64x(0xffffffff));
    const __m256i addr = _mm256_add_epi64(_mm256_load_si256(reinterpret_cast<const __m256i*>(data)),
                                          _mm256_add_epi64(index, index));
    const __m128i w = _mm256_i64gather_epi32(reinterpret_cast<const int*>(-2), addr, 1);
    return _mm256_cvtepi32_pd(_mm_srai_epi32(w, 16));
  }
  /// The same through each lane's drive curve, entry s / 16 (toward zero), on the lanes of
  /// `driveOn`; the others keep their sample.
  static V readDriven(const int16_t* const* data, const int16_t* const* drive, const int32_t* driveOn, V biased) {
    const __m128i s = samples(data, biased);
    const __m128i q = _mm_srai_epi32(_mm_add_epi32(s, _mm_and_si128(_mm_srai_epi32(s, 31), _mm_set1_epi32(15))), 4);
    const __m128i on = _mm_load_si128(reinterpret_cast<const __m128i*>(driveOn));
    return _mm256_cvtepi32_pd(entries(drive, _mm256_cvtepi32_epi64(q), _mm_slli_epi32(s, 16), on));
  }
  /// Lanes (A0, B0, A1, B1) of l and r -> (left0, right0, left1, right1) of the two pairs.
  static V pairSums(V l, V r) { return _mm256_add_pd(_mm256_unpacklo_pd(l, r), _mm256_unpackhi_pd(l, r)); }
  static __m128d fold(V v) { return _mm_add_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1)); }
};

#include "core/engine/BlockKernel.inl"

}  // namespace

void renderRunAvx2(const LaneConfig* config, LaneState* state, int frames, FrameSums* sums) {
  renderRunImpl(config, state, frames, sums);
}

}  // namespace vortel::blockkernel
