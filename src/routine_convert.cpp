#include "routine_convert.h"

#include <string>

#include "dim_rule.h"
#include "routine_api_refusal.h"

namespace vorel {

namespace {

// R's rule for complex to double: a part that is NaN gives NA, and otherwise a
// non-zero imaginary part is discarded with a warning.
bool discardsImaginaryParts(SEXP x) {
  const R_xlen_t n = XLENGTH(x);
  for (R_xlen_t i = 0; i < n; ++i) {
    const Rcomplex z = COMPLEX_ELT(x, i);
    if (!ISNAN(z.r) && !ISNAN(z.i) && z.i != 0) return true;
  }
  return false;
}

// The call that R names in a warning of a coercion made in this routine: that
// of the innermost closure, the one from which .Call was evaluated. Under the
// protected evaluation of the coercion, R itself would see the protection's
// context, which has no call, whenever the caller is not byte-compiled. The
// innermost closure's call is the one before that of a closure made here.
SEXP callersCall() {
  SEXP call = PROTECT(R_ParseEvalString("(function() sys.call(-1L))()", R_BaseEnv));
  // sys.call() adds the source reference that R's own call doesn't carry.
  if (call != R_NilValue) Rf_setAttrib(call, Rf_install("srcref"), R_NilValue);
  UNPROTECT(1);
  return call;
}

// The warning's text, translated as R translates it.
SEXP imaginaryPartsDiscarded() {
  return R_ParseEvalString("gettext(\"imaginary parts discarded in coercion\", domain = \"R\")",
                           R_BaseEnv);
}

// The coercion of x to double, with R's warning given the caller's call. The
// copy whose imaginary parts are zeroed (NaN ones kept) coerces to the same
// values and attributes without a warning of its own.
SEXP coerceNamingCaller(SEXP x) {
  SEXP call = PROTECT(callersCall());
  SEXP message = PROTECT(imaginaryPartsDiscarded());
  const R_xlen_t n = XLENGTH(x);
  SEXP zeroed = PROTECT(Rf_allocVector(CPLXSXP, n));
  Rcomplex* z = COMPLEX(zeroed);
  for (R_xlen_t i = 0; i < n; ++i) {
    z[i] = COMPLEX_ELT(x, i);
    if (!ISNAN(z[i].i)) z[i].i = 0;
  }
  SHALLOW_DUPLICATE_ATTRIB(zeroed, x);
  SEXP values = PROTECT(Rf_coerceVector(zeroed, REALSXP));
  Rf_warningcall(call, "%s", R_CHAR(STRING_ELT(message, 0)));
  UNPROTECT(4);
  return values;
}

SEXP coerceToDouble(void* data) {
  const SEXP x = static_cast<SEXP>(data);
  if (TYPEOF(x) == CPLXSXP && discardsImaginaryParts(x)) return coerceNamingCaller(x);
  return Rf_coerceVector(x, REALSXP);
}

SEXP evalAsCharacter(SEXP x) {
  Rcpp::Shield<SEXP> call(Rf_lang2(Rf_install("as.character"), x));
  return Rcpp::Rcpp_fast_eval(call, R_GlobalEnv);
}

[[noreturn]] void refuseAsString(SEXP x) {
  throw Rcpp::not_compatible("Not compatible with STRSXP: [type=%s].", Rf_type2char(TYPEOF(x)));
}

// Refuses x when its dim attribute (integers, as R makes it) breaks the dim
// rule (dim_rule.h).
void refuseDamagedDim(SEXP x, const char* what) {
  SEXP dim = Rf_getAttrib(x, R_DimSymbol);
  if (TYPEOF(dim) != INTSXP || XLENGTH(dim) == 0 || Rf_inherits(x, "data.frame")) return;
  const double held = static_cast<double>(Rf_xlength(x));
  const DimReading r = readDim(INTEGER(dim), XLENGTH(dim), held);
  if (r.fault == DimFault::notCounts) {
    throw Rcpp::not_compatible(
        "%s is a damaged matrix: its dim (%s) is not non-negative whole counts", what,
        r.shown.c_str());
  }
  if (r.fault == DimFault::wrongCells) {
    throw Rcpp::not_compatible(
        "%s is a damaged matrix: its dim says %s = %.0f values but it holds %.0f", what,
        r.shown.c_str(), r.cells, held);
  }
}

}  // namespace

Rcpp::DataFrame asDataFrame(SEXP x, const char* what) {
  refuseDamagedDim(x, what);
  return Rcpp::as<Rcpp::DataFrame>(x);
}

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
