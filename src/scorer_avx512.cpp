// The block pass of scorer.cpp for two blocks in one 512-bit register per
// node: the same operations lane by lane, so the same bits, for eight columns
// in the instructions of four.
#include "lanes.h"

#if VOREL_AVX2_VARIANT

#include <immintrin.h>

#include <cstring>

#include "edge_arithmetic.h"
#include "resolved.h"

namespace vorel {

__attribute__((target("avx512f"))) void PathwayScorer::twoBlocksAvx512(const signed char* first,
                                                                       const signed char* second,
                                                                       double* totals) {
  const int n = p_.links.n;
  const int* start = p_.links.start;
  const int* to = p_.links.to;
  const std::uint64_t* multiplier = multiplierBits_.data();
  const double* weight = p_.weight;
  // Every node's eight codes, widened to a lane each, and its weight.
  state8_.resize(static_cast<std::size_t>(n));
  for (int v = 0; v < n; ++v) {
    std::int32_t lanes[2];
    std::memcpy(&lanes[0], first + static_cast<std::size_t>(v) * block, sizeof(std::int32_t));
    std::memcpy(&lanes[1], second + static_cast<std::size_t>(v) * block, sizeof(std::int32_t));
    std::int64_t eight;
    std::memcpy(&eight, lanes, sizeof eight);
    _mm512_store_si512(state8_[v].code, _mm512_maskz_cvtepu8_epi64(0xff, _mm_cvtsi64_si128(eight)));
    _mm512_store_pd(state8_[v].value, _mm512_set1_pd(weight[v]));
  }
  const NodeLanes8* state = state8_.data();
  const __m512i low = _mm512_set1_epi64(0x7fffffffffffffffLL);
  const __m512i top = _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ULL));
  const __m512d zero = _mm512_setzero_pd();
  __m512d total = zero;
  for (int p = 0; p < n; ++p) {
    const int v = p_.position[p];
    const __m512i own = _mm512_load_si512(state[v].code);
    const __m512d w = _mm512_set1_pd(weight[v]);
    __m512d accumulator = w;
    for (int j = start[v]; j < start[v + 1]; ++j) {
      const NodeLanes8& t = state[to[j]];
      // The sign bit where the codes differ (see differentSigns()).
      const __m512i flip =
          _mm512_and_si512(_mm512_add_epi64(_mm512_xor_si512(_mm512_load_si512(t.code), own), low), top);
      const __m512d m = _mm512_castsi512_pd(
          _mm512_xor_si512(_mm512_set1_epi64(static_cast<long long>(multiplier[j])), flip));
      __m512d product = _mm512_mul_pd(m, _mm512_load_pd(t.value));
      __asm__("" : "+v"(product));  // no FMA, as in roundedProduct()
      accumulator = _mm512_add_pd(accumulator, product);
    }
    const __mmask8 isZero = _mm512_cmp_pd_mask(accumulator, zero, _CMP_EQ_OQ);
    _mm512_store_pd(state8_[v].value, _mm512_mask_blend_pd(isZero, accumulator, w));
    total = _mm512_add_pd(total, accumulator);
  }
  double sum[2 * block];
  _mm512_storeu_pd(sum, total);
  for (int c = 0; c < 2 * block; ++c) {
    totals[c] = scaleTotal(sum[c], p_.miRNACount, static_cast<double>(n));
  }
}

}  // namespace vorel

#endif
