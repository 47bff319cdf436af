// Scoring over a resolved pathway: one pass in processing order per column,
// or per block of columns scored side by side.
#include <algorithm>
#include <cstring>

#include "edge_arithmetic.h"
#include "lanes.h"
#include "resolved.h"

namespace vorel {

PathwayScorer::PathwayScorer(const ResolvedPathway& p) : p_(p), kernel_(chosenKernel()) {}

PathwayScorer::PathwayScorer(const ResolvedPathway& p, Kernel kernel) : p_(p), kernel_(kernel) {}

bool PathwayScorer::worthPrefetching(std::size_t bytesPerNode) const {
  const std::size_t n = static_cast<std::size_t>(p_.links.n);
  const std::size_t links = static_cast<std::size_t>(p_.links.start[p_.links.n]);
  // Per node its position, link start and weight; per link its target and
  // multiplier.
  return n * (bytesPerNode + 16) + links * 8 > (std::size_t{4} << 20);
}

// Three stages, each reading only what the one before fetched: position
// p + 3 * ahead's node row and state, p + 2 * ahead's links, and the state of
// the nodes that p + ahead links to.
void PathwayScorer::prefetchAhead(int p, const void* state, std::size_t stateSize,
                                  const void* code, std::size_t codeSize) const {
  const int n = p_.links.n;
  const char* states = static_cast<const char*>(state);
  const char* codes = static_cast<const char*>(code);
  if (p + 3 * ahead < n) {
    const int u = p_.position[p + 3 * ahead];
    prefetch(p_.links.start + u);
    prefetch(p_.weight + u);
    prefetch(states + static_cast<std::size_t>(u) * stateSize);
    prefetch(codes + static_cast<std::size_t>(u) * codeSize);
  }
  if (p + 2 * ahead < n) {
    const int from = p_.links.start[p_.position[p + 2 * ahead]];
    prefetch(p_.links.to + from);
    prefetch(p_.multiplier + from);
  }
  if (p + ahead < n) {
    const int u = p_.position[p + ahead];
    for (int j = p_.links.start[u]; j < p_.links.start[u + 1]; ++j) {
      const std::size_t t = static_cast<std::size_t>(p_.links.to[j]);
      prefetch(states + t * stateSize);
      prefetch(codes + t * codeSize);
    }
  }
}

double PathwayScorer::score(const signed char* sign, double* nodeScore) {
  const int n = p_.links.n;
  const int* start = p_.links.start;
  const int* to = p_.links.to;
  const int* multiplier = p_.multiplier;
  const double* weight = p_.weight;
  value_.resize(static_cast<std::size_t>(n));
  double* value = value_.data();
  // A node not yet scored, or scored exactly zero, counts with its weight.
  std::copy_n(weight, n, value);  // no memcpy: an empty pathway has null pointers
  double scoreTotal = 0.0;
  const bool prefetching = worthPrefetching(sizeof(double) + 1);
  for (int p = 0; p < n; ++p) {
    if (prefetching) prefetchAhead(p, value, sizeof(double), sign, 1);
    const int v = p_.position[p];
    const signed char own = sign[v];
    double accumulator = weight[v];
    for (int j = start[v]; j < start[v + 1]; ++j) {
      const int t = to[j];
      // Both choices are computed and one is selected, so that the compiler
      // can avoid a branch on signs, which real pathways make unpredictable.
      const int k = multiplier[j];
      const int negated = negate32(k);
      const int m = sign[t] == own ? k : negated;
      accumulator = addProduct(accumulator, m, value[t]);
    }
    value[v] = accumulator == 0.0 ? weight[v] : accumulator;
    scoreTotal = scoreTotal + accumulator;
    if (nodeScore != nullptr) nodeScore[p] = accumulator;
  }
  return scaleTotal(scoreTotal, p_.miRNACount, static_cast<double>(n));
}

// A block as `block` passes of score(), one column at a time.
void PathwayScorer::blockScalar(const signed char* sign, double* totals) {
  const std::size_t n = static_cast<std::size_t>(p_.links.n);
  column_.resize(n);
  for (int c = 0; c < block; ++c) {
    for (std::size_t v = 0; v < n; ++v) column_[v] = sign[v * block + c];
    totals[c] = score(column_.data());
  }
}

// The same pass for four columns in two vectors of two lanes, reading the
// caller's codes where they are.
void PathwayScorer::blockPortable(const signed char* sign, double* totals) {
  const int n = p_.links.n;
  const int* start = p_.links.start;
  const int* to = p_.links.to;
  const int* multiplier = p_.multiplier;
  const double* weight = p_.weight;
  blockValues_.resize(static_cast<std::size_t>(n));
  BlockValues* values = blockValues_.data();
  for (int v = 0; v < n; ++v) {
    for (int c = 0; c < block; ++c) values[v].lane[c] = weight[v];
  }
  // Codes as unsigned bytes, widened to a lane each (see differentSigns()).
  auto codes = [&](int v, int h) {
    const unsigned char* code = reinterpret_cast<const unsigned char*>(sign) +
                                static_cast<std::size_t>(v) * block + 2 * h;
    const LaneBits bits = {code[0], code[1]};
    return bits;
  };
  auto lanes = [&](int v, int h) {
    Lanes l;
    std::memcpy(&l, values[v].lane + 2 * h, sizeof l);
    return l;
  };
  Lanes total[2] = {{0.0, 0.0}, {0.0, 0.0}};
  const bool prefetching = worthPrefetching(sizeof(BlockValues) + block);
  for (int p = 0; p < n; ++p) {
    if (prefetching) prefetchAhead(p, values, sizeof(BlockValues), sign, block);
    const int v = p_.position[p];
    const LaneBits own0 = codes(v, 0), own1 = codes(v, 1);
    const Lanes w = {weight[v], weight[v]};
    Lanes accumulator0 = w, accumulator1 = w;
    for (int j = start[v]; j < start[v + 1]; ++j) {
      const int t = to[j];
      const double m = static_cast<double>(multiplier[j]);
      const LaneBits k = asBits(Lanes{m, m});
      accumulator0 = accumulator0 +
                     roundedProduct(asLanes(k ^ differentSigns(codes(t, 0), own0)), lanes(t, 0));
      accumulator1 = accumulator1 +
                     roundedProduct(asLanes(k ^ differentSigns(codes(t, 1), own1)), lanes(t, 1));
    }
    const Lanes next0 = unlessZero(accumulator0, w), next1 = unlessZero(accumulator1, w);
    std::memcpy(values[v].lane, &next0, sizeof next0);
    std::memcpy(values[v].lane + 2, &next1, sizeof next1);
    total[0] = total[0] + accumulator0;
    total[1] = total[1] + accumulator1;
  }
  for (int c = 0; c < block; ++c) {
    totals[c] = scaleTotal(total[c / 2][c % 2], p_.miRNACount, static_cast<double>(n));
  }
}

void PathwayScorer::scoreTwoBlocks(const signed char* first, const signed char* second,
                                   double* totals) {
#if VOREL_X86_KERNELS
  if (kernel_ == Kernel::avx512) return twoBlocksAvx512(first, second, totals);
#endif
  scoreBlock(first, totals);
  scoreBlock(second, totals + block);
}

void PathwayScorer::scoreBlock(const signed char* sign, double* totals) {
  switch (kernel_) {
    case Kernel::scalar: return blockScalar(sign, totals);
    case Kernel::portable: return blockPortable(sign, totals);
    case Kernel::avx2:
    case Kernel::avx512:
#if VOREL_X86_KERNELS
      // AVX-512 scores pairs of blocks; a single one goes to AVX2.
      return blockAvx2(sign, totals);
#else
      break;
#endif
  }
  blockPortable(sign, totals);
}

}  // namespace vorel
