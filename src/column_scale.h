// What a column's total is scaled by when the column leaves out the nodes it
// does not measure (missing = "drop"): its own count of nodes and of
// microRNAs among them, counted as the pathway rebuilt without the left-out
// nodes counts them (restrictResolved() in R/restrict.R).
#ifndef VOREL_COLUMN_SCALE_H
#define VOREL_COLUMN_SCALE_H

#include "r_api.h"

namespace vorel {

struct ColumnScale {
  double nodes = 0.0;
  double miRNACount = 0.0;
};

// The scale of a column whose node v has its code at sign[v * stride], of
// which `measured` are not absentCode; types[v] is node v's type as a code,
// 1 for "miRNA". Fewer than two types among the kept nodes count no
// microRNA.
ColumnScale columnScale(const signed char* sign, int stride, int n, const int* types,
                        int measured);

// The scale of a column that measures all n nodes.
ColumnScale fullScale(int n, const int* types);

// Throws vorel_input_error unless types holds one integer type code per node
// (n of them).
const int* checkedTypeCodes(SEXP types, int n);

}  // namespace vorel

#endif
