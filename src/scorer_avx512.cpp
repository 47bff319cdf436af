// The block pass of scorer.cpp for two blocks in one 512-bit register per
// node: the same operations lane by lane, so the same bits, for eight columns
// in the instructions of four.
#include "lanes.h"

#if VOREL_X86_KERNELS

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
  const int* multiplier = p_.multiplier;
  const double* weight = p_.weight;
  // Every node's eight codes in one word, and its weight in every lane.
  twoBlockValues_.resize(static_cast<std::size_t>(n));
  twoBlockCodes_.resize(static_cast<std::size_t>(n));
  TwoBlockValues* values = twoBlockValues_.data();
  std::uint64_t* codes = twoBlockCodes_.data();
  for (int v = 0; v < n; ++v) {
    const std::size_t at = static_cast<std::size_t>(v) * block;
    unsigned char eight[2 * block];
    std::memcpy(eight, first + at, block);
    std::memcpy(eight + block, second + at, block);
    std::memcpy(&codes[v], eight, sizeof eight);
    _mm512_store_pd(values[v].lane, _mm512_set1_pd(weight[v]));
  }
  const __m512i top = _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ULL));
  const __m512d zero = _mm512_setzero_pd();
  __m512d total = zero;
  const bool prefetching = worthPrefetching(sizeof(TwoBlockValues) + sizeof(std::uint64_t));
  for (int p = 0; p < n; ++p) {
    if (prefetching) {
      prefetchAhead(p, values, sizeof(TwoBlockValues), codes, sizeof(std::uint64_t));
    }
    const int v = p_.position[p];
    const __m128i own = _mm_cvtsi64_si128(static_cast<long long>(codes[v]));
    const __m512d w = _mm512_set1_pd(weight[v]);
    __m512d accumulator = w;
    for (int j = start[v]; j < start[v + 1]; ++j) {
      const int t = to[j];
      // All ones where the codes are equal, widened from bytes to lanes; the
      // multiplier's sign bit flipped in the others.
      const __m512i equal = _mm512_cvtepi8_epi64(
          _mm_cmpeq_epi8(_mm_cvtsi64_si128(static_cast<long long>(codes[t])), own));
      const __m512i k = _mm512_castpd_si512(_mm512_set1_pd(static_cast<double>(multiplier[j])));
      const __m512d m = _mm512_castsi512_pd(_mm512_xor_si512(k, _mm512_andnot_si512(equal, top)));
      __m512d product = _mm512_mul_pd(m, _mm512_load_pd(values[t].lane));
      __asm__("" : "+v"(product));  // no FMA, as in roundedProduct()
      accumulator = _mm512_add_pd(accumulator, product);
    }
    const __mmask8 isZero = _mm512_cmp_pd_mask(accumulator, zero, _CMP_EQ_OQ);
    _mm512_store_pd(values[v].lane, _mm512_mask_blend_pd(isZero, accumulator, w));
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
