// The least a .Call routine of this shape costs: the four arguments in, a
// random-number scope opened and closed, a double out. Not part of the package.
#include <Rcpp.h>

// [[Rcpp::export]]
double emptyRoutine(SEXP nodeData, SEXP nodeOrder, SEXP neighborIds, SEXP edgeValues) {
  return 0.0;
}
