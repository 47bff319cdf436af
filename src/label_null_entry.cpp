// The entry of the sample-label null, on R's C API alone (Rcpp's headers would
// add most of an object's size). Its R caller (R/sampleNull.R) has checked
// the arguments; the checks here only make sure that no input can read out of
// range. It runs in guardedEntry() and asks R only through rCall()
// (boundary.h): R's own conditions (an interrupt, the error of a time limit)
// and C++ failures reach the caller after everything has been released.
#include "r_api.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "arguments.h"
#include "boundary.h"
#include "input_error.h"
#include "label_null.h"
#include "logfc_columns.h"
#include "moments.h"
#include "random.h"
#include "readable.h"
#include "resolved.h"

namespace {

// The checked arguments.
struct Request {
  vorel::ResolvedPathway pathway;
  vorel::ValueMatrix expr;
  const int* rows;
  const int* group;
  int samples, count;
  bool exact, keep, fillZero;
};

// Where the results go: vectors of the result list, fresh vectors of R's own.
struct Outputs {
  double* logFC;
  double* null;
  double* mean;
  double* sd;
  int* kept;
};

// Group codes 1 and 2, one per sample, both groups present.
const int* checkedGroup(SEXP group, R_xlen_t samples) {
  if (TYPEOF(group) != INTSXP || vorel::lengthOf(group) != samples) {
    throw vorel_input_error("group must give each of expr's samples an integer code");
  }
  const int* g = vorel::readableIntegers(group, "group");
  R_xlen_t second = 0;
  for (R_xlen_t j = 0; j < samples; ++j) {
    if (g[j] != 1 && g[j] != 2) throw vorel_input_error("group codes must be 1 or 2");
    second += g[j] == 2;
  }
  if (second == 0 || second == samples) {
    throw vorel_input_error("group must give both groups at least one sample");
  }
  return g;
}

Request readRequest(SEXP resolved, SEXP expr, SEXP rows, SEXP group, SEXP nperm,
                    SEXP enumerateUpTo, SEXP fillZero, SEXP keep) {
  Request r{};
  const int draws = vorel::countArgument(nperm, "nperm");
  if (draws < 1) throw vorel_input_error("nperm must be at least 1");
  // Every assignment is scored once where there are no more than
  // enumerateUpTo (nperm for the test; 0 draws always, which times the draws).
  const int limit = vorel::countArgument(enumerateUpTo, "enumerateUpTo");
  r.keep = vorel::flagArgument(keep, "keep");
  r.fillZero = vorel::flagArgument(fillZero, "fillZero");
  r.pathway = vorel::resolvedFrom(resolved);
  r.expr = vorel::valueMatrixFrom(expr);
  if (r.expr.ncol < 2 || r.expr.ncol > INT_MAX || r.expr.nrow > INT_MAX) {
    throw vorel_input_error("expr must have at least 2 samples, and fewer than 2^31 rows and samples");
  }
  r.rows = vorel::checkedRows(rows, r.pathway.links.n, r.expr.nrow);
  r.group = checkedGroup(group, r.expr.ncol);
  r.samples = static_cast<int>(r.expr.ncol);
  int second = 0;
  for (int j = 0; j < r.samples; ++j) second += r.group[j] == 2;
  const std::int64_t assignments = vorel::assignmentsUpTo(r.samples, second, limit);
  r.exact = assignments <= limit;
  r.count = r.exact ? static_cast<int>(assignments) : draws;
  return r;
}

// list(logFC, null, mean, sd, exact, permutations). Calls the R API: run it
// under rCall().
SEXP outputList(const Request& r) {
  const char* names[] = {"logFC", "null", "mean", "sd", "exact", "permutations", ""};
  SEXP list = PROTECT(Rf_mkNamed(VECSXP, names));
  SET_VECTOR_ELT(list, 0, Rf_allocVector(REALSXP, r.pathway.links.n));
  SET_VECTOR_ELT(list, 1, Rf_allocMatrix(REALSXP, r.count, 1));
  SET_VECTOR_ELT(list, 2, Rf_allocVector(REALSXP, 1));
  SET_VECTOR_ELT(list, 3, Rf_allocVector(REALSXP, 1));
  SET_VECTOR_ELT(list, 4, Rf_ScalarLogical(r.exact));
  if (r.keep) SET_VECTOR_ELT(list, 5, Rf_allocMatrix(INTSXP, r.samples, r.count));
  UNPROTECT(1);
  return list;
}

Outputs outputsOf(SEXP list, bool keep) {
  return {REAL(VECTOR_ELT(list, 0)), REAL(VECTOR_ELT(list, 1)), REAL(VECTOR_ELT(list, 2)),
          REAL(VECTOR_ELT(list, 3)), keep ? INTEGER(VECTOR_ELT(list, 5)) : nullptr};
}

}  // namespace

extern "C" SEXP _Vorel_sampleLabelNull(SEXP resolved, SEXP expr, SEXP rows, SEXP group,
                                       SEXP nperm, SEXP enumerateUpTo, SEXP fillZero,
                                       SEXP keep) {
  return vorel::guardedEntry([&] {
    const Request r = readRequest(resolved, expr, rows, group, nperm, enumerateUpTo, fillZero, keep);
    const vorel::Kept result([&] { return outputList(r); });
    const Outputs out = outputsOf(result.get(), r.keep);
    // Enumeration draws nothing, and leaves R's generator as it was.
    std::optional<vorel::RandomStream> random;
    if (!r.exact) random.emplace(vorel::RandomStream::seededByR());
    vorel::LabelNull null(r.pathway, r.expr, r.rows, r.group, r.fillZero, r.count, r.exact,
                          random ? &*random : nullptr);
    null.observed(out.logFC);
    for (int first = 0, step = 0; first < r.count; ++step) {
      first += null.run(first, out.null, out.kept);
      if (step % 128 == 127) vorel::checkInterrupt();
    }
    const vorel::Moments m = vorel::momentsOf(out.null, r.count);
    *out.mean = m.mean;
    *out.sd = m.sd;
    return result.get();
  });
}
