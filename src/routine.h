// The pathway score: the node tables gathered by name, resolved into the
// scorer's rows, and scored by the pass that scores the analysis layer's
// pathways (scorer.h).
#ifndef VOREL_ROUTINE_H
#define VOREL_ROUTINE_H

#include <Rcpp.h>

#include <vector>

#include "name_index.h"
#include "scorer.h"

namespace vorel {

// What is known of one identifier: its row's values, and the scorer row that
// a link to it reads (see resolveNodeTables()).
struct NodeRecord {
  double logFC;
  double weight;
  int row;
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

// The tables as the scorer reads them. Every processing position is a row of
// its own, in processing order; a link reads the row of its neighbour's latest
// occurrence before the linking position, or of its first occurrence when none
// has been processed yet, which holds the weight until it is scored. A
// repeated identifier is thereby scored once per occurrence, each occurrence
// reading the scores as they stand at its position.
struct RoutinePathway {
  std::vector<int> linkStart, linkTo, multiplier, position;
  std::vector<double> weight;
  std::vector<signed char> sign;  // sign codes by row
  ResolvedPathway view;           // points into the vectors above
};

// Converts each node's links and values and finds its neighbours, node by
// node in processing order, then takes the census of types: the failures come
// as the name-keyed pass would meet them.
void resolveNodeTables(NodeTables& tables, RoutinePathway& pathway);

}  // namespace vorel

double computePathwayScore(const Rcpp::DataFrame& nodeData, const Rcpp::NumericVector& nodeOrder,
                           const Rcpp::List& neighborIds, const Rcpp::List& edgeValues);

#endif
