/*
 * Scores one pathway from R's node table, order and links by gathering, resolving and scoring in
 * turn.
 */
#include "routine.h"

double computePathwayScore(const Rcpp::DataFrame& nodeData, const Rcpp::NumericVector& nodeOrder,
                           const Rcpp::List& neighborIds, const Rcpp::List& edgeValues) {
  vorel::RoutinePathway pathway;
  {
    // The tables are released before scoring; pathway stays, since its view points into its own
    // vectors.
    vorel::NodeTables tables = vorel::buildNodeTables(nodeData, nodeOrder, neighborIds, edgeValues);
    vorel::resolveNodeTables(tables, pathway);
  }
  // One column: the single-column pass, whatever kernel VOREL_KERNEL names.
  vorel::PathwayScorer scorer(pathway.view, vorel::Kernel::scalar);
  return scorer.score(pathway.sign.data());
}
