// Second phase: one pass over the nodes in processing order. Scores are read
// while the pass writes them, keyed by the first occurrence of an identifier.
#include <cmath>

#include "convert.h"
#include "edge_arithmetic.h"
#include "names_refusal.h"
#include "score.h"

namespace vorel {

namespace {

// What a link reads of the node at the other end, kept together so that a
// link touches one place.
struct NodeState {
  double score;
  double weight;
  int sign;
};

// Rcpp's sugar sign: NaN, R's NA included, gives NA_integer_.
int signOf(double x) {
  if (std::isnan(x)) return NA_INTEGER;
  if (x > 0) return 1;
  return x == 0 ? 0 : -1;
}

std::vector<NodeState> initialStates(const NodeTables& t) {
  std::vector<NodeState> states(static_cast<std::size_t>(t.n));
  for (std::size_t i = 0; i < states.size(); ++i) {
    states[i] = NodeState{0.0, t.weight[i], signOf(t.logFC[i])};
  }
  return states;
}

// Node i's weight plus the contribution of each of its links.
double scoreNode(const NodeTables& t, const std::vector<NodeState>& states, R_xlen_t i) {
  const std::size_t node = static_cast<std::size_t>(i);
  const NodeState& own = states[static_cast<std::size_t>(t.index.first(i))];
  double accumulator = own.weight;
  const Rcpp::Shield<SEXP> ids(asCharacterVector(t.links[node]));
  const R_xlen_t length = Rf_xlength(ids);
  if (length == 0) return accumulator;
  const Rcpp::Shield<SEXP> values(asDoubleVector(t.linkValues[node]));
  // The edge values would be named by the neighbour identifiers.
  checkNamesFit(length, Rf_xlength(values));

  const SEXP* neighbours = STRING_PTR_RO(ids);
  const double* edge = REAL_RO(values);
  for (R_xlen_t j = 0; j < length; ++j) {
    const int k = edgeInteger(edge[j]);
    const R_xlen_t other = t.index.find(neighbours[j]);
    if (other == NameIndex::none) throwUnknownKey(keyText(neighbours[j]));
    const NodeState& neighbour = states[static_cast<std::size_t>(other)];
    const int m = own.sign == neighbour.sign ? k : negate32(k);
    // A neighbour not yet scored, or scored exactly zero, counts with its weight.
    const double v = neighbour.score == 0.0 ? neighbour.weight : neighbour.score;
    accumulator = addProduct(accumulator, m, v);
  }
  return accumulator;
}

}  // namespace

double propagateScores(const NodeTables& tables) {
  std::vector<NodeState> states = initialStates(tables);
  double scoreTotal = 0.0;
  for (R_xlen_t i = 0; i < tables.n; ++i) {
    const double score = scoreNode(tables, states, i);
    states[static_cast<std::size_t>(tables.index.first(i))].score = score;
    scoreTotal = scoreTotal + score;
  }
  return scoreTotal;
}

}  // namespace vorel
