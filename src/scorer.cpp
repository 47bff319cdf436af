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
  std::memcpy(multiplierBits_.data(), multiplier_.data(), sizeof(double) * multiplier_.size());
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

// The same pass for four columns in two vector registers. A node's codes and
// values share one cache line, so a link costs one line whatever the block.
void PathwayScorer::scoreBlock(const signed char* sign, double* totals) {
  const int n = p_.links.n;
  const int* start = p_.links.start;
  const int* to = p_.links.to;
  const std::uint64_t* multiplier = multiplierBits_.data();
  const double* weight = p_.weight;
  state_.resize(static_cast<std::size_t>(n));
  NodeLanes* state = state_.data();
  for (int v = 0; v < n; ++v) {
    const signed char* code = sign + static_cast<std::size_t>(v) * block;
    for (int c = 0; c < block; ++c) state[v].code[c / 2][c % 2] = static_cast<unsigned char>(code[c]);
    state[v].value[0] = state[v].value[1] = Lanes{weight[v], weight[v]};
  }
  Lanes total[2] = {{0.0, 0.0}, {0.0, 0.0}};
  for (int p = 0; p < n; ++p) {
    const int v = p_.position[p];
    const LaneBits own0 = state[v].code[0], own1 = state[v].code[1];
    const Lanes w = {weight[v], weight[v]};
    Lanes accumulator0 = w, accumulator1 = w;
    for (int j = start[v]; j < start[v + 1]; ++j) {
      const NodeLanes& t = state[to[j]];
      const LaneBits k = {multiplier[j], multiplier[j]};
      accumulator0 = accumulator0 +
                     roundedProduct(asLanes(k ^ differentSigns(t.code[0], own0)), t.value[0]);
      accumulator1 = accumulator1 +
                     roundedProduct(asLanes(k ^ differentSigns(t.code[1], own1)), t.value[1]);
    }
    state[v].value[0] = unlessZero(accumulator0, w);
    state[v].value[1] = unlessZero(accumulator1, w);
    total[0] = total[0] + accumulator0;
    total[1] = total[1] + accumulator1;
  }
  for (int c = 0; c < block; ++c) {
    totals[c] = scaleTotal(total[c / 2][c % 2], p_.miRNACount, static_cast<double>(n));
  }
}

}  // namespace vorel
