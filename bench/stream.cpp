// The bound for scoring one column: a plain pass that reads every byte the
// scorer reads (a pathway's resolved vectors and the column's rows and
// values) front to back, once. Not part of the package.
#include <Rcpp.h>

#include <cstdint>

namespace {

// Four independent sums, so that the pass runs at the speed of the loads.
template <typename T>
double sumOf(const T* x, R_xlen_t n) {
  T s[4] = {0, 0, 0, 0};
  R_xlen_t i = 0;
  for (; i + 4 <= n; i += 4) {
    s[0] += x[i];
    s[1] += x[i + 1];
    s[2] += x[i + 2];
    s[3] += x[i + 3];
  }
  for (; i < n; ++i) s[0] += x[i];
  return static_cast<double>(s[0]) + s[1] + s[2] + s[3];
}

double sumOf(SEXP x) {
  if (TYPEOF(x) == REALSXP) return sumOf(REAL(x), XLENGTH(x));
  return sumOf(reinterpret_cast<const unsigned*>(INTEGER(x)), XLENGTH(x));
}

}  // namespace

// [[Rcpp::export]]
double plainPass(Rcpp::List vectors) {
  double total = 0.0;
  for (R_xlen_t i = 0; i < vectors.size(); ++i) total += sumOf(vectors[i]);
  return total;
}
