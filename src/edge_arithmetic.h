// The integer arithmetic of a link and the scaling of a total, defined for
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

// The total scaled by the node count n and the share of microRNA nodes, one
// rounding per step in this order: (scoreTotal * ((1 - f / n) / n)).
inline double scaleTotal(double scoreTotal, double miRNACount, double n) {
  const double q = miRNACount / n;
  const double d = 1.0 - q;
  const double e = d / n;
  return scoreTotal * e;
}

}  // namespace vorel

#endif
