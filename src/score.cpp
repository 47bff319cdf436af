/*
 * Gathers the node tables by name, then propagates and normalises a score over them.
 */
#include "score.h"

double computePathwayScore(const Rcpp::DataFrame& nodeData, const Rcpp::NumericVector& nodeOrder,
                           const Rcpp::List& neighborIds, const Rcpp::List& edgeValues) {
  vorel::NodeTables tables =
      vorel::buildNodeTables(nodeData, nodeOrder, neighborIds, edgeValues);
  // Takes the tables mutable; normaliseScore() only reads them.
  const double scoreTotal = vorel::propagateScores(tables);
  return vorel::normaliseScore(tables, scoreTotal);
}
