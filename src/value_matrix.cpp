/*
 * Views an R vector or matrix through a typed pointer and a shape, and gathers its columns through
 * a row index into sign codes. valueMatrixFrom() makes the shape agree with the length, and
 * checkedRows() bounds the indices; fill() then reads with no bounds check of its own, so both
 * must come first. The view owns no memory, so the R object has to outlive it.
 */
#include "value_matrix.h"

#include <cmath>
#include <string>

#include "dim_rule.h"
#include "input_error.h"
#include "readable.h"
#include "sign_code.h"

namespace vorel {

namespace {

[[noreturn]] void refuseValues(const char* what, const std::string& why) {
  throw vorel_input_error(std::string(what) + " " + why);
}

// A dim must describe exactly the values there are (dim_rule.h): the scorer
// reads nrow * ncol of them.
void checkDim(SEXP dim, R_xlen_t length, ValueMatrix& m, const char* what) {
  if (TYPEOF(dim) != INTSXP || lengthOf(dim) != 2) {
    refuseValues(what, "must be a vector or a matrix: its dim attribute is not two whole numbers");
  }
  const int* d = readableIntegers(dim, std::string(what) + "'s dim");
  const DimReading r = readDim(d, 2, static_cast<double>(length));
  if (r.fault == DimFault::notCounts) {
    refuseValues(
        what,
        "is a damaged matrix: its dim attribute must be two non-negative counts; rebuild it with matrix()");
  }
  // Set before the cell count is judged, since the message below prints them: a 3 x 4 dim over 10
  // values reports 12 against 10.
  m.nrow = d[0];
  m.ncol = d[1];
  // Both are below 2^31, so the product fits.
  if (r.fault == DimFault::wrongCells) {
    refuseValues(what, "is a damaged matrix: its dim attribute says " + std::to_string(m.nrow) +
                           " x " + std::to_string(m.ncol) + " = " +
                           std::to_string(m.nrow * m.ncol) + " values but it holds " +
                           std::to_string(length) + "; rebuild it from its values with matrix()");
  }
}

}  // namespace

ValueMatrix valueMatrixFrom(SEXP x, const char* what) {
  ValueMatrix m;
  const int type = TYPEOF(x);
  if (type != REALSXP && type != INTSXP && type != LGLSXP) {
    refuseValues(what, std::string("must be numeric, not of type ") + Rf_type2char(type));
  }
  const R_xlen_t length = lengthOf(x);
  SEXP dim = dimOf(x);
  if (Rf_isNull(dim)) {
    m.nrow = length;
    m.ncol = 1;
  } else {
    checkDim(dim, length, m, what);
  }
  const void* data = readableData(x, what);
  if (type == REALSXP) {
    m.real = static_cast<const double*>(data);
  } else {
    // Logical vectors share integer storage and the same NA value, so one pointer serves both
    // types.
    m.integer = static_cast<const int*>(data);
  }
  return m;
}

ColumnSigns::ColumnSigns(const ValueMatrix& m, const int* rows, int n, bool fillZero)
    : ColumnSigns(m, rows, n, vorel::fillCode(fillZero)) {}

// The rows are copied, so the caller's array may go away; the values m points to may not.
ColumnSigns::ColumnSigns(const ValueMatrix& m, const int* rows, int n, signed char fill)
    : m_(m), rows_(rows, rows + n), fillCode_(fill) {}

ColumnSigns ColumnSigns::dropping(const ValueMatrix& m, const int* rows, int n) {
  return ColumnSigns(m, rows, n, absentCode);
}

namespace {

// Stores through `sign` may alias anything, so everything the loop reads is
// held in locals.
template <typename Value>
int fillFrom(const Value* column, const std::vector<int>& rows, signed char fill, signed char* sign,
             int stride) {
  int covered = 0;
  const std::size_t n = rows.size();
  const int* row = rows.data();
  for (std::size_t v = 0; v < n; ++v) {
    const int r = row[v];
    // A negative row must be caught before column[r] is evaluated, or the read would fall ahead of
    // the column.
    const double x = r < 0 ? NA_REAL : valueOf(column[r]);
    // NaN counts as missing just as NA does, while an infinite value counts as covered.
    covered += !std::isnan(x);
    // With stride 4, node 2 writes sign[8]; the entries between are left untouched, so several
    // columns can be interleaved in one buffer.
    sign[v * stride] = codeOr(x, fill);
  }
  return covered;
}

}  // namespace

int ColumnSigns::fill(R_xlen_t col, signed char* sign, int stride) const {
  // Columns lie end to end: with 5 rows, column 2 starts at value 10. The caller keeps col below
  // ncol.
  const R_xlen_t offset = col * m_.nrow;
  if (m_.real != nullptr) return fillFrom(m_.real + offset, rows_, fillCode_, sign, stride);
  return fillFrom(m_.integer + offset, rows_, fillCode_, sign, stride);
}

const int* checkedRows(SEXP rows, int n, R_xlen_t nrow, const char* what) {
  const std::string rowsName = std::string("the nodes' rows in ") + what;
  if (TYPEOF(rows) != INTSXP || lengthOf(rows) != n) {
    throw vorel_input_error(rowsName + " must be one integer per node (" + std::to_string(n) + ")");
  }
  const int* r = readableIntegers(rows, rowsName);
  for (int v = 0; v < n; ++v) {
    // With 5 rows, -1 to 4 pass. NA_INTEGER is the smallest int, so it is refused here too.
    if (r[v] < -1 || r[v] >= nrow) {
      throw vorel_input_error(rowsName + " must be -1 (no value) or one of the " +
                              std::to_string(nrow) + " rows of " + what + ", not " +
                              std::to_string(r[v]) + " (node " + std::to_string(v + 1) + ")");
    }
  }
  return r;
}

}  // namespace vorel
