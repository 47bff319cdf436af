// The R lists the layer's entries return, allocated before the work fills
// them in. Each allocates: call them under rCall() (boundary.h).
#ifndef VOREL_RESULT_LISTS_H
#define VOREL_RESULT_LISTS_H

#include "r_api.h"

#include "column_scale.h"
#include "graph_order.h"

namespace vorel {

// list(position, component, level, cyclic, weak) of the graph order.
SEXP orderList(const GraphOrder& order);

// list(score, coverage, nodeScore, measured): zeros to be filled in, and
// each column's count of measured nodes.
SEXP scoreList(R_xlen_t columns, R_xlen_t nodes);

// list(position, linkStart, linkTo, linkValue, weight, miRNACount): a
// resolved pathway as R/resolve.R lays it out.
SEXP resolvedList(const OwnedResolved& r);

// list(null, permutations, mean, sd): null scores (draws x columns), the kept
// draws (drawn nodes x draws, or NULL) and each column's mean and sd.
SEXP nullList(int draws, int columns, int drawn, bool keep);

// list(logFC, null, mean, sd, exact, permutations, t, score) of the sample-label null:
// nodes observed logFC values, draws x 1 null scores, and samples x draws
// kept labels when keep, the nodes' observed t (welch.h) and the observed
// assignment's score.
SEXP labelNullList(int nodes, int draws, int samples, bool exact, bool keep);

// Where a null list's vectors are written; fresh vectors of R's own, whose
// data pointers R gives without a call that could fail.
struct NullOutputs {
  double* null;
  int* kept;
  double* mean;
  double* sd;
  double* logFC;  // the sample-label null's observed values only
};

NullOutputs nullOutputsOf(SEXP list, bool keep);
NullOutputs labelNullOutputsOf(SEXP list, bool keep);

// Each column's mean and sd, in draw order.
void writeMoments(const NullOutputs& out, int draws, int columns);

}  // namespace vorel

#endif
