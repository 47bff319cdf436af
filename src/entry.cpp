// The .Call entry and its registration, written by hand in the shape of Rcpp's
// generated exports. The generated entry converts the four arguments while it
// evaluates the arguments of its call to the core, in whatever order the
// compiler picks (g++ right to left, clang++ left to right); here they are
// converted explicitly, last to first. Nothing in the package carries an
// export attribute, so no generator run touches this file.
#include <Rcpp.h>

#include "api_refusal.h"
#include "convert.h"
#include "routines.h"
#include "score.h"

RcppExport SEXP _Vorel_computePathwayScore(SEXP nodeDataSEXP, SEXP nodeOrderSEXP,
                                           SEXP neighborIdsSEXP, SEXP edgeValuesSEXP) {
  vorel::PendingRefusal refusal;
  BEGIN_RCPP
  Rcpp::RObject rcpp_result_gen;
  try {
    Rcpp::RNGScope rcpp_rngScope_gen;
    Rcpp::List edgeValues = Rcpp::as<Rcpp::List>(edgeValuesSEXP);
    Rcpp::List neighborIds = Rcpp::as<Rcpp::List>(neighborIdsSEXP);
    Rcpp::NumericVector nodeOrder = vorel::asNumericVector(nodeOrderSEXP);
    Rcpp::DataFrame nodeData = Rcpp::as<Rcpp::DataFrame>(nodeDataSEXP);
    rcpp_result_gen =
        Rcpp::wrap(computePathwayScore(nodeData, nodeOrder, neighborIds, edgeValues));
  } catch (const vorel::ApiRefusal& caught) {
    // Leaving the block above released the handles and closed the scope; the
    // refused object stays protected until R's error resets the stack.
    refusal = vorel::keepRefusal(caught);
  }
  if (!refusal.raised()) return rcpp_result_gen;
  VOID_END_RCPP
  if (refusal.raised()) vorel::raiseRefusal(refusal);
  return R_NilValue;
}

static const R_CallMethodDef CallEntries[] = {
    {"_Vorel_computePathwayScore", (DL_FUNC)&_Vorel_computePathwayScore, 4},
    {"_Vorel_orderNodes", (DL_FUNC)&_Vorel_orderNodes, 3},
    {"_Vorel_scoreResolved", (DL_FUNC)&_Vorel_scoreResolved, 5},
    {"_Vorel_permutationNull", (DL_FUNC)&_Vorel_permutationNull, 6},
    {"_Vorel_sampleLabelNull", (DL_FUNC)&_Vorel_sampleLabelNull, 8},
    {"_Vorel_exactNull", (DL_FUNC)&_Vorel_exactNull, 5},
    {"_Vorel_kernels", (DL_FUNC)&_Vorel_kernels, 0},
    {NULL, NULL, 0}};

RcppExport void R_init_Vorel(DllInfo* dll) {
  R_registerRoutines(dll, NULL, CallEntries, NULL, NULL);
  R_useDynamicSymbols(dll, FALSE);
}
