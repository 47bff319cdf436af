// The integer arithmetic of a link and its one floating-point step, defined for
// every input: a plain cast of NaN, an infinity or 1e10 to int is undefined, and
// so is negating INT_MIN.
#ifndef VOREL_EDGE_ARITHMETIC_H
#define VOREL_EDGE_ARITHMETIC_H

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// m * v rounded to double on its own, never fused with a following addition
// into one FMA, whatever -ffp-contract or the target says: the empty asm
// statement turns the product into a register value the compiler cannot see
// through. Elsewhere a volatile store does the same, at the cost of a memory
// round trip. For a double, or a vector of two (lanes.h).
template <typename Value>
inline Value roundedProduct(Value m, Value v) {
  Value product = m * v;
#if defined(__GNUC__) && defined(__x86_64__)
  __asm__("" : "+x"(product));
#elif defined(__GNUC__) && defined(__aarch64__)
  __asm__("" : "+w"(product));
#else
  volatile Value stored = product;
  product = stored;
#endif
  return product;
}

// acc + m * v, one rounding per operation.
inline double addProduct(double acc, int m, double v) {
  return acc + roundedProduct(static_cast<double>(m), v);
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
