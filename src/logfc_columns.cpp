/*
 * Reads R numeric data as sign codes, one column at a time. valueMatrixFrom() points into R's own
 * storage without copying it, so the R object must outlive the matrix. checkedRows() bounds the
 * row numbers; ColumnSigns::fill() indexes with them unchecked, so they must pass through it
 * first.
 */
#include "logfc_columns.h"

#include <cmath>
#include <stdexcept>

#include "resolved.h"

namespace vorel {

ValueMatrix valueMatrixFrom(SEXP x) {
  ValueMatrix m;
  switch (TYPEOF(x)) {
    case REALSXP: m.real = REAL_RO(x); break;
    case INTSXP: m.integer = INTEGER_RO(x); break;
    case LGLSXP: m.integer = LOGICAL_RO(x); break;
    default: throw std::invalid_argument("logFC must be numeric");
  }
  SEXP dim = Rf_getAttrib(x, R_DimSymbol);
  if (Rf_isNull(dim)) {
    m.nrow = Rf_xlength(x);
    m.ncol = 1;
  } else {
    if (TYPEOF(dim) != INTSXP || Rf_xlength(dim) != 2) {
      throw std::invalid_argument("logFC must be a matrix");
    }
    m.nrow = INTEGER_RO(dim)[0];
    m.ncol = INTEGER_RO(dim)[1];
  }
  return m;
}

ColumnSigns::ColumnSigns(const ValueMatrix& m, const int* rows, int n, bool fillZero)
    : m_(m), rows_(rows, rows + n), fillCode_(vorel::fillCode(fillZero)) {}

namespace {

// Stores through `sign` may alias anything, so everything the loop reads is
// held in locals.
template <typename Value>
int fillFrom(const Value* column, const std::vector<int>& rows, signed char fill,
             signed char* sign, int stride) {
  int covered = 0;
  const std::size_t n = rows.size();
  const int* row = rows.data();
  for (std::size_t v = 0; v < n; ++v) {
    const int r = row[v];
    // A negative row stands for a node without a value: it reads as NA and is not counted as
    // covered.
    const double x = r < 0 ? NA_REAL : valueOf(column[r]);
    covered += !std::isnan(x);
    // With stride 2, nodes 0, 1 and 2 write to sign[0], sign[2] and sign[4].
    sign[v * stride] = codeOr(x, fill);
  }
  return covered;
}

}  // namespace

int ColumnSigns::fill(R_xlen_t col, signed char* sign, int stride) const {
  // Storage is column by column: with 100 rows, column 2 starts at element 200.
  const R_xlen_t offset = col * m_.nrow;
  if (m_.real != nullptr) return fillFrom(m_.real + offset, rows_, fillCode_, sign, stride);
  return fillFrom(m_.integer + offset, rows_, fillCode_, sign, stride);
}

const int* checkedRows(SEXP rows, int n, R_xlen_t nrow) {
  if (TYPEOF(rows) != INTSXP || Rf_xlength(rows) != n) throw std::invalid_argument("rows");
  const int* r = INTEGER_RO(rows);
  for (int v = 0; v < n; ++v) {
    // NA_integer_ is the smallest int, so the lower bound refuses it too.
    if (r[v] < -1 || r[v] >= nrow) throw std::invalid_argument("rows out of range");
  }
  return r;
}

}  // namespace vorel
