// The integer arithmetic of a link and its one floating-point step, defined for
// every input: a plain cast of NaN, an infinity or 1e10 to int is undefined, and
// so is negating INT_MIN.
#ifndef VOREL_EDGE_ARITHMETIC_H
#define VOREL_EDGE_ARITHMETIC_H

#include <climits>
#include <cmath>

namespace vorel {

// Truncation toward zero to a 32-bit integer; NaN, infinities and values whose
// truncation does not fit give INT_MIN.
inline int edgeInteger(double x) {
  // Both bounds are exact doubles; NaN fails both comparisons.
  if (x > -2147483649.0 && x < 2147483648.0) return static_cast<int>(x);
  return INT_MIN;
}

// Two's complement negation: -INT_MIN is INT_MIN again.
inline int negate32(int k) { return k == INT_MIN ? INT_MIN : -k; }

// acc + m * v with the product rounded to double on its own. Storing it through
// a volatile keeps every compiler from fusing the two into one FMA, whatever
// -ffp-contract or the target says.
inline double addProduct(double acc, int m, double v) {
  volatile double product = static_cast<double>(m) * v;
  return acc + product;
}

// The total scaled by the node count n and the share of microRNA nodes, one
// rounding per step in this order: (scoreTotal * ((1 - f / n) / n)).
inline double scaleTotal(double scoreTotal, double miRNACount, double n) {
  const double q = miRNACount / n;
  const double d = 1.0 - q;
  const double e = d / n;
  return scoreTotal * e;
}

// Rcpp's sugar sign: NaN, R's NA included, gives NA_integer_ (INT_MIN).
inline int signOf(double x) {
  if (std::isnan(x)) return INT_MIN;
  if (x > 0) return 1;
  return x == 0 ? 0 : -1;
}

}  // namespace vorel

#endif
