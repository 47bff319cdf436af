// Second phase: one pass over the nodes in processing order. Scores are read
// while the pass writes them, keyed by the identifier's first occurrence.
#include "api_refusal.h"
#include "convert.h"
#include "edge_arithmetic.h"
#include "score.h"

namespace vorel {

namespace {

// Node i's weight plus the contribution of each of its links.
double scoreNode(NodeTables& t, R_xlen_t i) {
  const std::size_t node = static_cast<std::size_t>(i);
  const NodeRecord& own = t.index.entry(i).value;
  const int ownSign = signOf(own.logFC);
  double accumulator = own.weight;
  const Rcpp::Shield<SEXP> ids(asCharacterVector(t.links[node]));
  const R_xlen_t length = Rf_xlength(ids);
  if (length == 0) return accumulator;
  const Rcpp::Shield<SEXP> values(asDoubleVector(t.linkValues[node]));
  // Read as a numeric vector, whose data pointer is taken as it is made.
  const double* edge = realPointer(values);
  // The edge values would be named by the neighbour identifiers.
  checkNamesFit(length, Rf_xlength(values));
  const SEXP* neighbours = stringPointer(ids);
  for (R_xlen_t j = 0; j < length; ++j) {
    const int k = edgeInteger(edge[j]);
    const auto* found = t.index.find(neighbours[j]);
    if (found == nullptr) throwUnknownKey(keyText(neighbours[j]));
    const NodeRecord& neighbour = found->value;
    // Both choices are computed and one is selected, so that the compiler can
    // avoid branches on signs and scores, which real pathways make unpredictable.
    const int negated = negate32(k);
    const int m = ownSign == signOf(neighbour.logFC) ? k : negated;
    // A neighbour not yet scored, or scored exactly zero, counts with its weight.
    const double score = neighbour.score;
    const double weight = neighbour.weight;
    const double v = score == 0.0 ? weight : score;
    accumulator = addProduct(accumulator, m, v);
  }
  return accumulator;
}

}  // namespace

double propagateScores(NodeTables& tables) {
  double scoreTotal = 0.0;
  for (R_xlen_t i = 0; i < tables.n; ++i) {
    const double score = scoreNode(tables, i);
    tables.index.entry(i).value.score = score;
    scoreTotal = scoreTotal + score;
  }
  return scoreTotal;
}

}  // namespace vorel
