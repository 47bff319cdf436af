/*
 * Folds a dim into its product and its text in one pass, then picks the fault.
 */
#include "dim_rule.h"

namespace vorel {

DimReading readDim(const int* d, R_xlen_t count, double held) {
  DimReading r;
  bool counts = true;
  for (R_xlen_t i = 0; i < count; ++i) {
    counts = counts && d[i] != NA_INTEGER && d[i] >= 0;
    if (d[i] != NA_INTEGER) r.cells *= d[i];
    r.shown += (i ? " x " : "") + (d[i] == NA_INTEGER ? std::string("NA") : std::to_string(d[i]));
  }
  // Tested before the product, since -2 x -3 on 6 values would match it.
  if (!counts) {
    r.fault = DimFault::notCounts;
  } else if (r.cells != held) {
    r.fault = DimFault::wrongCells;
  }
  return r;
}

}  // namespace vorel
