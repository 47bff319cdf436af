// Many logFC columns scored over one pathway: pairs of blocks of columns, a
// block, then the rest one at a time, each column's coverage beside its score.
#ifndef VOREL_COLUMN_SCORES_H
#define VOREL_COLUMN_SCORES_H

#include "r_api.h"

#include "scorer.h"
#include "value_matrix.h"

namespace vorel {

// scores, coverage and measured (the count of nodes with a value) take one
// value per column; nodeScore, when given (one
// column only), the score of each processing position. With types (the
// nodes' type codes, 1 for "miRNA"), signs are ColumnSigns::dropping() ones
// and each column is scored over its measured nodes alone, in the same call
// as columns that measure other nodes.
void scoreColumns(PathwayScorer& scorer, const ColumnSigns& signs, int n, R_xlen_t columns,
                  double* scores, double* coverage, int* measured, double* nodeScore,
                  const int* types = nullptr);

}  // namespace vorel

#endif
