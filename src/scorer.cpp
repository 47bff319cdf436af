// Scoring over a resolved pathway: one pass in processing order per column,
// or per block of columns scored side by side.
#include <cstring>

#include "edge_arithmetic.h"
#include "lanes.h"
#include "resolved.h"

namespace vorel {

PathwayScorer::PathwayScorer(const ResolvedPathway& p) : p_(p) {
  const int links = p.links.start[p.links.n];
  multiplier_.assign(p.multiplier, p.multiplier + links);
  multiplierBits_.resize(static_cast<std::size_t>(links));
  for (std::size_t j = 0; j < multiplier_.size(); ++j) {
    std::memcpy(&multiplierBits_[j], &multiplier_[j], sizeof(double));
  }
}

double PathwayScorer::score(const signed char* sign, double* nodeScore) {
  const int n = p_.links.n;
  const int* start = p_.links.start;
  const int* to = p_.links.to;
  const double* multiplier = multiplier_.data();
  const double* weight = p_.weight;
  value_.resize(static_cast<std::size_t>(n));
  double* value = value_.data();
  // A node not yet scored, or scored exactly zero, counts with its weight.
  for (int v = 0; v < n; ++v) value[v] = weight[v];
  double scoreTotal = 0.0;
  for (int p = 0; p < n; ++p) {
    const int v = p_.position[p];
    const signed char own = sign[v];
    double accumulator = weight[v];
    for (int j = start[v]; j < start[v + 1]; ++j) {
      const int t = to[j];
      const double m = signedMultiplier(multiplier[j], sign[t] != own);
      accumulator = accumulator + roundedProduct(m, value[t]);
    }
    value[v] = accumulator == 0.0 ? weight[v] : accumulator;
    scoreTotal = scoreTotal + accumulator;
    if (nodeScore != nullptr) nodeScore[p] = accumulator;
  }
  return scaleTotal(scoreTotal, p_.miRNACount, static_cast<double>(n));
}

// Every node's codes and weight, as the block passes read them.
void PathwayScorer::fillState(const signed char* sign) {
  const int n = p_.links.n;
  state_.resize(static_cast<std::size_t>(n));
  for (int v = 0; v < n; ++v) {
    for (int c = 0; c < block; ++c) {
      state_[v].code[c] = static_cast<unsigned char>(sign[static_cast<std::size_t>(v) * block + c]);
      state_[v].value[c] = p_.weight[v];
    }
  }
}

// The same pass for four columns in two vectors of two lanes. A node's codes
// and values share one cache line, so a link costs one line whatever the
// block.
void PathwayScorer::blockPortable(const signed char* sign, double* totals) {
  const int n = p_.links.n;
  const int* start = p_.links.start;
  const int* to = p_.links.to;
  const std::uint64_t* multiplier = multiplierBits_.data();
  const double* weight = p_.weight;
  fillState(sign);
  NodeLanes* state = state_.data();
  auto codes = [&](int v, int h) {
    LaneBits b;
    std::memcpy(&b, state[v].code + 2 * h, sizeof b);
    return b;
  };
  auto values = [&](int v, int h) {
    Lanes l;
    std::memcpy(&l, state[v].value + 2 * h, sizeof l);
    return l;
  };
  Lanes total[2] = {{0.0, 0.0}, {0.0, 0.0}};
  for (int p = 0; p < n; ++p) {
    const int v = p_.position[p];
    const LaneBits own0 = codes(v, 0), own1 = codes(v, 1);
    const Lanes w = {weight[v], weight[v]};
    Lanes accumulator0 = w, accumulator1 = w;
    for (int j = start[v]; j < start[v + 1]; ++j) {
      const int t = to[j];
      const LaneBits k = {multiplier[j], multiplier[j]};
      accumulator0 = accumulator0 +
                     roundedProduct(asLanes(k ^ differentSigns(codes(t, 0), own0)), values(t, 0));
      accumulator1 = accumulator1 +
                     roundedProduct(asLanes(k ^ differentSigns(codes(t, 1), own1)), values(t, 1));
    }
    const Lanes next0 = unlessZero(accumulator0, w), next1 = unlessZero(accumulator1, w);
    std::memcpy(state[v].value, &next0, sizeof next0);
    std::memcpy(state[v].value + 2, &next1, sizeof next1);
    total[0] = total[0] + accumulator0;
    total[1] = total[1] + accumulator1;
  }
  for (int c = 0; c < block; ++c) {
    totals[c] = scaleTotal(total[c / 2][c % 2], p_.miRNACount, static_cast<double>(n));
  }
}

void PathwayScorer::scoreTwoBlocks(const signed char* first, const signed char* second,
                                   double* totals) {
#if VOREL_AVX2_VARIANT
  static const bool avx512 = __builtin_cpu_supports("avx512f");
  if (avx512) return twoBlocksAvx512(first, second, totals);
#endif
  scoreBlock(first, totals);
  scoreBlock(second, totals + block);
}

void PathwayScorer::scoreBlock(const signed char* sign, double* totals) {
#if VOREL_AVX2_VARIANT
  // Decided once; both variants give the same bits.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return blockAvx2(sign, totals);
#endif
  blockPortable(sign, totals);
}

}  // namespace vorel
