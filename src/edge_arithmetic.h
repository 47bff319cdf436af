// The integer arithmetic of a link and its one floating-point step, defined for
// every input: a plain cast of NaN, an infinity or 1e10 to int is undefined, and
// so is negating INT_MIN.
#ifndef VOREL_EDGE_ARITHMETIC_H
#define VOREL_EDGE_ARITHMETIC_H

#include <climits>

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

}  // namespace vorel

#endif
