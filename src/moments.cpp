/*
 * Computes a mean and a sample standard deviation from plain sums, turning to scaled ones only
 * where those overflow. The mean comes first, because both ways of summing squares take their
 * deviations from it.
 */
#include "moments.h"

#include <cmath>

#include "rounded_product.h"

namespace vorel {

namespace {

bool allFinite(const double* x, R_xlen_t n) {
  for (R_xlen_t i = 0; i < n; ++i) {
    if (!std::isfinite(x[i])) return false;
  }
  return true;
}

bool anyNaN(const double* x, R_xlen_t n) {
  for (R_xlen_t i = 0; i < n; ++i) {
    if (std::isnan(x[i])) return true;
  }
  return false;
}

double meanOf(const double* x, R_xlen_t n) {
  const double count = static_cast<double>(n);
  double sum = 0;
  for (R_xlen_t i = 0; i < n; ++i) sum += x[i];
  double mean = sum / count;
  if (!std::isfinite(mean)) {
    // An infinite or NaN value settles the mean here; the residual pass below would turn Inf into
    // NaN through Inf - Inf.
    if (!allFinite(x, n)) return mean;
    mean = 0;
    // Dividing first keeps the sum in range: 1e308 twice adds up to Inf, but as two halves gives
    // 1e308.
    for (R_xlen_t i = 0; i < n; ++i) mean += x[i] / count;
  }
  double residual = 0;
  for (R_xlen_t i = 0; i < n; ++i) residual += x[i] - mean;
  return mean + residual / count;
}

// Squares scaled by the largest deviation, where plain squares overflow.
double scaledSd(const double* x, R_xlen_t n, double mean) {
  // Called only once the squares have overflowed, so largest is above zero. Deviations of 1e200
  // and -1e200 scale to 1 and -1, giving 1e200 * sqrt(2).
  double largest = 0;
  for (R_xlen_t i = 0; i < n; ++i) largest = std::fmax(largest, std::fabs(x[i] - mean));
  double squares = 0;
  for (R_xlen_t i = 0; i < n; ++i) {
    const double d = (x[i] - mean) / largest;
    squares += roundedProduct(d, d);
  }
  return largest * std::sqrt(squares / static_cast<double>(n - 1));
}

}  // namespace

Moments momentsOf(const double* x, R_xlen_t n) {
  if (n == 0) return {R_NaN, NA_REAL};
  const double mean = meanOf(x, n);
  if (n < 2 || anyNaN(x, n)) return {mean, NA_REAL};
  double squares = 0;
  for (R_xlen_t i = 0; i < n; ++i) {
    const double d = x[i] - mean;
    squares += roundedProduct(d, d);
  }
  if (std::isinf(squares) && std::isfinite(mean)) return {mean, scaledSd(x, n, mean)};
  return {mean, std::sqrt(squares / static_cast<double>(n - 1))};
}

}  // namespace vorel
