// The block pass of scorer.cpp in one 256-bit register per node: the same
// operations lane by lane, so the same bits, in half the instructions.
#include "lanes.h"

#if VOREL_X86_KERNELS

#include <immintrin.h>

#include <cstring>

#include "edge_arithmetic.h"
#include "resolved.h"

namespace vorel {

namespace {

// A node's four codes, straight from the caller's interleaved bytes.
__attribute__((target("avx2"))) inline __m128i fourCodes(const signed char* sign, int v) {
  std::int32_t four;
  std::memcpy(&four, sign + static_cast<std::size_t>(v) * PathwayScorer::block, sizeof four);
  return _mm_cvtsi32_si128(four);
}

// The product of a link's multiplier, its sign flipped in each lane whose
// codes differ from the node's own, and the linked node's value; before the
// barrier that keeps it from an FMA.
__attribute__((target("avx2"))) inline __m256d linkTerm(__m128i code, __m128i own, int multiplier,
                                                        const double* value, __m256d top) {
  // All ones where the codes are equal, widened from bytes to lanes.
  const __m256d equal = _mm256_castsi256_pd(_mm256_cvtepi8_epi64(_mm_cmpeq_epi8(code, own)));
  const __m256d m = _mm256_xor_pd(_mm256_set1_pd(static_cast<double>(multiplier)),
                                  _mm256_andnot_pd(equal, top));
  return _mm256_mul_pd(m, _mm256_load_pd(value));
}

}  // namespace

__attribute__((target("avx2"))) void PathwayScorer::blockAvx2(const signed char* sign,
                                                              double* totals) {
  const int n = p_.links.n;
  const int* start = p_.links.start;
  const int* to = p_.links.to;
  const int* multiplier = p_.multiplier;
  const double* weight = p_.weight;
  blockValues_.resize(static_cast<std::size_t>(n));
  BlockValues* values = blockValues_.data();
  for (int v = 0; v < n; ++v) _mm256_store_pd(values[v].lane, _mm256_set1_pd(weight[v]));
  const __m256d top = _mm256_castsi256_pd(_mm256_set1_epi64x(static_cast<long long>(0x8000000000000000ULL)));
  const __m256d zero = _mm256_setzero_pd();
  __m256d total = zero;
  const bool prefetching = worthPrefetching(sizeof(BlockValues) + block);
  for (int p = 0; p < n; ++p) {
    if (prefetching) prefetchAhead(p, values, sizeof(BlockValues), sign, block);
    const int v = p_.position[p];
    const __m128i own = fourCodes(sign, v);
    const __m256d w = _mm256_set1_pd(weight[v]);
    __m256d accumulator = w;
    for (int j = start[v]; j < start[v + 1]; ++j) {
      const int t = to[j];
      __m256d product = linkTerm(fourCodes(sign, t), own, multiplier[j], values[t].lane, top);
      __asm__("" : "+x"(product));  // no FMA, as in roundedProduct()
      accumulator = _mm256_add_pd(accumulator, product);
    }
    const __m256d isZero = _mm256_cmp_pd(accumulator, zero, _CMP_EQ_OQ);
    _mm256_store_pd(values[v].lane, _mm256_blendv_pd(accumulator, w, isZero));
    total = _mm256_add_pd(total, accumulator);
  }
  double sum[block];
  _mm256_storeu_pd(sum, total);
  for (int c = 0; c < block; ++c) {
    totals[c] = scaleTotal(sum[c], p_.miRNACount, static_cast<double>(n));
  }
}

}  // namespace vorel

#endif
