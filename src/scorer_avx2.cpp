// The block pass of scorer.cpp in one 256-bit register per node: the same
// operations lane by lane, so the same bits, in half the instructions.
#include "lanes.h"

#if VOREL_AVX2_VARIANT

#include <immintrin.h>

#include <cstring>

#include "edge_arithmetic.h"
#include "resolved.h"

namespace vorel {

namespace {

// The product of a link's signed multiplier and its node's value, before the
// barrier that keeps it from an FMA.
__attribute__((target("avx2"))) inline __m256d linkTerm(const PathwayScorer::NodeLanes& t,
                                                        __m256i own, std::uint64_t multiplier,
                                                        __m256i low, __m256i top) {
  const __m256i code = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.code));
  // The sign bit where the codes differ (see differentSigns()).
  const __m256i flip = _mm256_and_si256(_mm256_add_epi64(_mm256_xor_si256(code, own), low), top);
  const __m256d m = _mm256_castsi256_pd(
      _mm256_xor_si256(_mm256_set1_epi64x(static_cast<long long>(multiplier)), flip));
  return _mm256_mul_pd(m, _mm256_load_pd(t.value));
}

}  // namespace

__attribute__((target("avx2"))) void PathwayScorer::blockAvx2(const signed char* sign,
                                                              double* totals) {
  const int n = p_.links.n;
  const int* start = p_.links.start;
  const int* to = p_.links.to;
  const std::uint64_t* multiplier = multiplierBits_.data();
  const double* weight = p_.weight;
  // Every node's four codes, widened to a lane each, and its weight.
  state_.resize(static_cast<std::size_t>(n));
  for (int v = 0; v < n; ++v) {
    std::int32_t four;
    std::memcpy(&four, sign + static_cast<std::size_t>(v) * block, sizeof four);
    _mm256_store_si256(reinterpret_cast<__m256i*>(state_[v].code),
                       _mm256_cvtepu8_epi64(_mm_cvtsi32_si128(four)));
    _mm256_store_pd(state_[v].value, _mm256_set1_pd(weight[v]));
  }
  const NodeLanes* state = state_.data();
  const __m256i low = _mm256_set1_epi64x(0x7fffffffffffffffLL);
  const __m256i top = _mm256_set1_epi64x(static_cast<long long>(0x8000000000000000ULL));
  const __m256d zero = _mm256_setzero_pd();
  __m256d total = zero;
  for (int p = 0; p < n; ++p) {
    const int v = p_.position[p];
    const __m256i own = _mm256_load_si256(reinterpret_cast<const __m256i*>(state[v].code));
    const __m256d w = _mm256_set1_pd(weight[v]);
    __m256d accumulator = w;
    for (int j = start[v]; j < start[v + 1]; ++j) {
      __m256d product = linkTerm(state[to[j]], own, multiplier[j], low, top);
      __asm__("" : "+x"(product));  // no FMA, as in roundedProduct()
      accumulator = _mm256_add_pd(accumulator, product);
    }
    const __m256d isZero = _mm256_cmp_pd(accumulator, zero, _CMP_EQ_OQ);
    _mm256_store_pd(state_[v].value, _mm256_blendv_pd(accumulator, w, isZero));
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
