// The measured cells of chosen rows of a value matrix, counted by bin and
// column: the coverage by type of one pathway or of a whole collection, in
// one pass and without the copies of the cells that R's indexing makes.
#ifndef VOREL_MEASURED_CELLS_H
#define VOREL_MEASURED_CELLS_H

#include <vector>

#include "value_matrix.h"

namespace vorel {

// For every column c and i below count with rows[i] >= 0 whose value at row
// rows[i] of column c is not missing, one more in counts[bin[i] - 1 + bins * c]
// (bin from 1 to bins, as R numbers them); rows[i] = -1 counts nowhere. The
// counts have bins * ncol entries.
std::vector<int> measuredCells(const ValueMatrix& m, const int* rows, const int* bin, int count,
                               int bins);

}  // namespace vorel

#endif
