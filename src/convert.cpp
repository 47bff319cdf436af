#include "convert.h"

namespace vorel {

namespace {

SEXP coerceToDouble(void* x) { return Rf_coerceVector(static_cast<SEXP>(x), REALSXP); }

}  // namespace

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

SEXP asCharacterVector(SEXP x) {
  switch (TYPEOF(x)) {
    case STRSXP:
      return x;
    case LGLSXP:
    case INTSXP:
    case REALSXP:
    case CPLXSXP:
    case RAWSXP: {
      Rcpp::Shield<SEXP> call(Rf_lang2(Rf_install("as.character"), x));
      return Rcpp::Rcpp_fast_eval(call, R_GlobalEnv);
    }
    case SYMSXP:
      return Rf_ScalarString(PRINTNAME(x));
    default:
      throw Rcpp::not_compatible("Not compatible with STRSXP: [type=%s].",
                                 Rf_type2char(TYPEOF(x)));
  }
}

}  // namespace vorel
