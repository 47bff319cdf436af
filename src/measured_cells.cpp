/*
 * Picks the counting loop by the matrix's storage, real or integer, then goes column by column,
 * each column adding only to its own run of bins counters.
 */
#include "measured_cells.h"

#include <cmath>

namespace vorel {

namespace {

bool measured(double x) { return !std::isnan(x); }
bool measured(int x) { return x != NA_INTEGER; }

template <typename T>
void countColumns(const T* values, R_xlen_t nrow, R_xlen_t ncol, const int* rows, const int* bin,
                  int count, int bins, int* counts) {
  for (R_xlen_t c = 0; c < ncol; ++c) {
    const T* column = values + c * nrow;
    int* into = counts + c * bins;
    for (int i = 0; i < count; ++i) {
      // The row test comes first because a row of -1 would read before the column. With bins = 3,
      // bin 2 of column c = 1 is counts[4].
      if (rows[i] >= 0 && measured(column[rows[i]])) ++into[bin[i] - 1];  // bins count from 1
    }
  }
}

}  // namespace

std::vector<int> measuredCells(const ValueMatrix& m, const int* rows, const int* bin, int count,
                               int bins) {
  std::vector<int> counts(static_cast<std::size_t>(bins) * static_cast<std::size_t>(m.ncol), 0);
  if (m.real != nullptr) {
    countColumns(m.real, m.nrow, m.ncol, rows, bin, count, bins, counts.data());
  } else {
    countColumns(m.integer, m.nrow, m.ncol, rows, bin, count, bins, counts.data());
  }
  return counts;
}

}  // namespace vorel
