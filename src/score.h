// The pathway score: three phases over one call.
#ifndef VOREL_SCORE_H
#define VOREL_SCORE_H

#include <Rcpp.h>

#include <vector>

#include "name_index.h"

namespace vorel {

// What is known of one identifier: its row's values, and its score once a node
// with that identifier has been processed (0.0 until then).
struct NodeRecord {
  double logFC;
  double weight;
  double score;
};

// What the first phase gathers.
struct NodeTables {
  explicit NodeTables(SEXP ids) : nodeIds(ids), n(nodeIds.size()) {}

  Rcpp::CharacterVector nodeIds;
  R_xlen_t n;
  NameIndex<NodeRecord> index;  // every identifier of nodeIds and its record
  Rcpp::RObject typeColumn;     // keeps the strings of `type` alive
  // One entry per position of the processing order.
  std::vector<SEXP> type;        // CHARSXPs of typeColumn
  std::vector<SEXP> links;       // elements of neighborIds, unconverted
  std::vector<SEXP> linkValues;  // elements of edgeValues, unconverted
};

// The handles are the caller's objects as converted by the entry. They are
// taken by reference: copying a DataFrame handle re-runs its data-frame test,
// which could evaluate "as.data.frame" once more.
NodeTables buildNodeTables(const Rcpp::DataFrame& nodeData, const Rcpp::NumericVector& nodeOrder,
                           const Rcpp::List& neighborIds, const Rcpp::List& edgeValues);

double propagateScores(NodeTables& tables);

double normaliseScore(const NodeTables& tables, double scoreTotal);

}  // namespace vorel

double computePathwayScore(const Rcpp::DataFrame& nodeData, const Rcpp::NumericVector& nodeOrder,
                           const Rcpp::List& neighborIds, const Rcpp::List& edgeValues);

#endif
