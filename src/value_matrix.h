// Value matrices read in place from an R vector or matrix (logFC values,
// backgrounds, expression matrices), and logFC columns turned into the sign
// codes the scorer reads, one column at a time.
#ifndef VOREL_VALUE_MATRIX_H
#define VOREL_VALUE_MATRIX_H

#include "r_api.h"

#include <vector>

namespace vorel {

// A double, integer or logical vector or matrix; a vector is one column.
struct ValueMatrix {
  const double* real = nullptr;
  const int* integer = nullptr;  // integer and logical values
  R_xlen_t nrow = 0, ncol = 0;
};

inline double valueOf(double x) { return x; }
inline double valueOf(int x) { return x == NA_INTEGER ? NA_REAL : static_cast<double>(x); }

// Value i of the matrix, column major, as a double.
inline double valueAt(const ValueMatrix& m, R_xlen_t i) {
  return m.real != nullptr ? m.real[i] : valueOf(m.integer[i]);
}

// The argument the scorer's values come from unless a caller names another:
// logFC in a score, the pool of a permutation test (background, or logFC
// itself).
inline constexpr const char* scoredValuesName = "logFC (or background)";

// Throws vorel_input_error, naming the values `what`, unless x is a numeric
// vector, or a matrix whose dim fits its length.
ValueMatrix valueMatrixFrom(SEXP x, const char* what = scoredValuesName);

// Each node's sign code in one column. rows[v] is node v's row, or -1 for a
// node the data do not cover; such a node, and one whose value is missing,
// is scored as NA or as 0 (fillZero).
class ColumnSigns {
 public:
  ColumnSigns(const ValueMatrix& m, const int* rows, int n, bool fillZero);

  // The codes of missing = "drop": a node without a value is absentCode,
  // left out of its column's pathway.
  static ColumnSigns dropping(const ValueMatrix& m, const int* rows, int n);

  // Writes node v's code at sign[v * stride]; returns the number of nodes
  // with a value.
  int fill(R_xlen_t col, signed char* sign, int stride) const;

 private:
  ColumnSigns(const ValueMatrix& m, const int* rows, int n, signed char fill);

  ValueMatrix m_;  // a few words viewing R's memory, held by value
  // The rows in node order: a column is gathered in the order its codes are
  // written, and no sort by row is paid per call (at 100 000 nodes one took
  // longer than the gather it ordered).
  std::vector<int> rows_;
  signed char fillCode_;
};

// Throws vorel_input_error unless rows holds n rows below nrow, or -1; the
// rows are rows of the argument `what`.
const int* checkedRows(SEXP rows, int n, R_xlen_t nrow, const char* what = "logFC");

}  // namespace vorel

#endif
