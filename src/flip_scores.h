// The scores of one column with one node's sign flipped at a time: how far
// the pathway score hinges on each node. Each flipped variant is a column of
// its own, so blocks of variants go through the block kernels side by side.
#ifndef VOREL_FLIP_SCORES_H
#define VOREL_FLIP_SCORES_H

#include "r_api.h"

#include "scorer.h"
#include "value_matrix.h"

namespace vorel {

// scores[i] receives the pathway score of the column with the value of node
// flip[i] (a node row) negated, bit for bit what scoring that column would
// give. value is that node's value, as the column holds it.
void flipScores(PathwayScorer& scorer, const ColumnSigns& signs, int n, const int* flip,
                const double* value, int flips, signed char fill, double* scores);

}  // namespace vorel

#endif
