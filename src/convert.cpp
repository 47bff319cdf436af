/*
 * Converts R values by switching on their type: a vector already of the wanted type passes through
 * uncopied, others are coerced or sent to R's as.character, and the rest throw.
 */
#include "convert.h"

#include "api_refusal.h"

namespace vorel {

namespace {

SEXP coerceToDouble(void* x) { return Rf_coerceVector(static_cast<SEXP>(x), REALSXP); }

// Evaluated as an R call so that as.character dispatches on x's class; the call is shielded
// because evaluating it allocates.
SEXP evalAsCharacter(SEXP x) {
  Rcpp::Shield<SEXP> call(Rf_lang2(Rf_install("as.character"), x));
  return Rcpp::Rcpp_fast_eval(call, R_GlobalEnv);
}

[[noreturn]] void refuseAsString(SEXP x) {
  throw Rcpp::not_compatible("Not compatible with STRSXP: [type=%s].", Rf_type2char(TYPEOF(x)));
}

}  // namespace

// A coerced result is a new, unprotected vector, so the caller must shield it before anything else
// allocates.
SEXP asDoubleVector(SEXP x) {
  switch (TYPEOF(x)) {
    case REALSXP:
      return x;
    case LGLSXP:
    case INTSXP:
    case CPLXSXP:
    case RAWSXP:
      return Rcpp::unwindProtect(coerceToDouble, x);
    default:
      throw Rcpp::not_compatible("Not compatible with requested type: [type=%s; target=%s].",
                                 Rf_type2char(TYPEOF(x)), Rf_type2char(REALSXP));
  }
}

Rcpp::NumericVector asNumericVector(SEXP x) {
  const Rcpp::Shield<SEXP> values(asDoubleVector(x));
  return Rcpp::NumericVector(withDataPointer(values));
}

SEXP asCharacterVector(SEXP x) {
  switch (TYPEOF(x)) {
    case STRSXP:
      return x;
    case LGLSXP:
    case INTSXP:
    case REALSXP:
    case CPLXSXP:
    case RAWSXP:
      return evalAsCharacter(x);
    case SYMSXP:
      return Rf_ScalarString(PRINTNAME(x));
    default:
      refuseAsString(x);
  }
}

// Converts a second time when the first result is not a character vector, as a class's own
// as.character method may return another type. The shield keeps that first result alive meanwhile.
SEXP asCharacterColumn(SEXP x) {
  const Rcpp::Shield<SEXP> once(asCharacterVector(x));
  switch (TYPEOF(once)) {
    case STRSXP:
      return once;
    case LGLSXP:
    case INTSXP:
    case REALSXP:
    case CPLXSXP:
    case RAWSXP:
      return evalAsCharacter(once);
    case CHARSXP:
      return Rf_ScalarString(once);
    case SYMSXP:
      return Rf_ScalarString(PRINTNAME(once));
    default:
      refuseAsString(once);
  }
}

}  // namespace vorel
