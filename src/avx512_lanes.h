// Sixteen columns in two 512-bit registers, written with AVX-512 intrinsics:
// the lanes of score_pass.h with each node's sixteen codes compared in one
// byte instruction into a mask register, and every selection a blend under
// that mask. The operations on the doubles are those of VectorLanes (one
// IEEE operation per lane, rounded one at a time), so the bits are theirs.
//
// Internal linkage, and included by scorer_avx512.cpp alone, after its
// target pragma and after score_pass.h, whose pass it plugs into.
#ifndef VOREL_AVX512_LANES_H
#define VOREL_AVX512_LANES_H

#ifndef VOREL_SCORE_PASS_H
#error "include avx512_lanes.h after score_pass.h, whose pass it plugs into"
#endif

#include <immintrin.h>

namespace vorel {

namespace {

struct Avx512Lanes {
  static constexpr int width = 16;
  struct V {
    __m512d low, high;
  };
  typedef __mmask16 Mask;
  typedef __m128i Codes;

  static V splat(double x) {
    const __m512d s = _mm512_set1_pd(x);
    return {s, s};
  }
  static V load(const double* x) { return {_mm512_loadu_pd(x), _mm512_loadu_pd(x + 8)}; }
  static void store(double* to, const V& x) {
    _mm512_storeu_pd(to, x.low);
    _mm512_storeu_pd(to + 8, x.high);
  }
  static Codes codes(const signed char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  }
  static Mask same(Codes a, Codes b) { return _mm_cmpeq_epi8_mask(a, b); }
  static Mask present(Codes a) { return _mm_cmpneq_epi8_mask(a, _mm_set1_epi8(absentCode)); }
  // a where m, else b.
  static V select(Mask m, const V& a, const V& b) {
    return {_mm512_mask_blend_pd(static_cast<__mmask8>(m), b.low, a.low),
            _mm512_mask_blend_pd(static_cast<__mmask8>(m >> 8), b.high, a.high)};
  }
  // The link's multiplier k where m, else k negated (edge_arithmetic.h).
  static V choose(Mask m, int k) {
    return select(m, splat(static_cast<double>(k)), splat(static_cast<double>(negate32(k))));
  }
  static V choose(Mask m, const LinkFactor& f) { return select(m, splat(f.own), splat(f.negated)); }
  static Mask isZero(const V& x) {
    const __m512d zero = _mm512_setzero_pd();
    const unsigned low = _mm512_cmp_pd_mask(x.low, zero, _CMP_EQ_OQ);
    const unsigned high = _mm512_cmp_pd_mask(x.high, zero, _CMP_EQ_OQ);
    return static_cast<Mask>(low | (high << 8));
  }
  static V add(const V& a, const V& b) {
    return {_mm512_add_pd(a.low, b.low), _mm512_add_pd(a.high, b.high)};
  }
  static V accumulate(const V& score, const V& term) { return add(score, term); }
  static V product(const V& a, const V& b) {
    return {roundedProduct(a.low, b.low), roundedProduct(a.high, b.high)};
  }
};

}  // namespace

}  // namespace vorel

#endif
