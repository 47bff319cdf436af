// The entry of the sample-label null. Its R caller (R/sampleNull.R) has
// checked the arguments; the checks here only make sure that no input can
// read out of range. Every R API call that can raise is made before any C++
// object with a destructor exists, or under Rcpp::unwindProtect.
#include <Rcpp.h>

#include <optional>
#include <stdexcept>

#include "label_null.h"
#include "logfc_columns.h"
#include "moments.h"
#include "random.h"
#include "resolved.h"
#include "routines.h"

namespace {

// What the entry asks of R, and where the results go: the result list and
// pointers into its vectors, and the stream seeded from R's generator for
// drawn assignments. Trivially destructible.
struct Outputs {
  R_xlen_t nodes;
  int samples, count;
  bool exact, keep;
  double* logFC;
  double* null;
  double* mean;
  double* sd;
  int* kept;
  std::optional<vorel::RandomStream> random;
};

// Allocates the results and seeds the stream, under Rcpp::unwindProtect: an
// R error here (memory, or a damaged .Random.seed) unwinds the C++ frames.
// The random-number scope closes before the call returns, so nothing of it
// is left open while the draws run; an enumeration leaves R's generator as
// it was.
SEXP prepareOutputs(void* data) {
  Outputs& o = *static_cast<Outputs*>(data);
  const char* names[] = {"logFC", "null", "mean", "sd", "exact", "permutations", ""};
  SEXP list = PROTECT(Rf_mkNamed(VECSXP, names));
  SET_VECTOR_ELT(list, 0, Rf_allocVector(REALSXP, o.nodes));
  SET_VECTOR_ELT(list, 1, Rf_allocMatrix(REALSXP, o.count, 1));
  SET_VECTOR_ELT(list, 2, Rf_allocVector(REALSXP, 1));
  SET_VECTOR_ELT(list, 3, Rf_allocVector(REALSXP, 1));
  SET_VECTOR_ELT(list, 4, Rf_ScalarLogical(o.exact));
  if (o.keep) SET_VECTOR_ELT(list, 5, Rf_allocMatrix(INTSXP, o.samples, o.count));
  o.logFC = REAL(VECTOR_ELT(list, 0));
  o.null = REAL(VECTOR_ELT(list, 1));
  o.mean = REAL(VECTOR_ELT(list, 2));
  o.sd = REAL(VECTOR_ELT(list, 3));
  o.kept = o.keep ? INTEGER(VECTOR_ELT(list, 5)) : nullptr;
  if (!o.exact) {
    Rcpp::RNGScope scope;
    o.random.emplace(vorel::RandomStream::fromR());
  }
  UNPROTECT(1);
  return list;
}

int scalarInteger(SEXP x, const char* what) {
  if (TYPEOF(x) != INTSXP || Rf_xlength(x) != 1 || INTEGER_RO(x)[0] == NA_INTEGER) {
    throw std::invalid_argument(what);
  }
  return INTEGER_RO(x)[0];
}

bool scalarFlag(SEXP x, const char* what) {
  if (TYPEOF(x) != LGLSXP || Rf_xlength(x) != 1 || LOGICAL_RO(x)[0] == NA_LOGICAL) {
    throw std::invalid_argument(what);
  }
  return LOGICAL_RO(x)[0] != 0;
}

// Group codes 1 and 2, one per sample, both groups present.
const int* checkedGroup(SEXP group, R_xlen_t samples) {
  if (TYPEOF(group) != INTSXP || Rf_xlength(group) != samples) throw std::invalid_argument("group");
  const int* g = INTEGER_RO(group);
  R_xlen_t second = 0;
  for (R_xlen_t j = 0; j < samples; ++j) {
    if (g[j] != 1 && g[j] != 2) throw std::invalid_argument("group codes");
    second += g[j] == 2;
  }
  if (second == 0 || second == samples) throw std::invalid_argument("group sizes");
  return g;
}

}  // namespace

RcppExport SEXP _Vorel_sampleLabelNull(SEXP resolved, SEXP expr, SEXP rows, SEXP group,
                                       SEXP nperm, SEXP enumerateUpTo, SEXP fillZero,
                                       SEXP keep) {
  BEGIN_RCPP
  const int draws = scalarInteger(nperm, "nperm");
  if (draws < 1) throw std::invalid_argument("nperm");
  Outputs outputs{};
  outputs.keep = scalarFlag(keep, "keep");
  const bool zero = scalarFlag(fillZero, "fillZero");
  const vorel::ResolvedPathway p = vorel::resolvedFrom(resolved);
  const vorel::ValueMatrix values = vorel::valueMatrixFrom(expr);
  if (values.ncol < 2 || values.ncol > INT_MAX || values.nrow > INT_MAX) {
    throw std::invalid_argument("expr size");
  }
  const int* row = vorel::checkedRows(rows, p.links.n, values.nrow);
  const int* labels = checkedGroup(group, values.ncol);
  const int samples = static_cast<int>(values.ncol);
  int second = 0;
  for (int j = 0; j < samples; ++j) second += labels[j] == 2;
  // Every assignment is scored once where there are no more than
  // enumerateUpTo (nperm for the test; 0 draws always, which times the draws).
  const int limit = scalarInteger(enumerateUpTo, "enumerateUpTo");
  const std::int64_t assignments = vorel::assignmentsUpTo(samples, second, limit);
  outputs.exact = assignments <= limit;
  outputs.count = outputs.exact ? static_cast<int>(assignments) : draws;
  outputs.nodes = p.links.n;
  outputs.samples = samples;
  // Nothing with a destructor exists before this call; afterwards R is only
  // asked about interrupts, which cannot jump.
  Rcpp::Shield<SEXP> result(Rcpp::unwindProtect(prepareOutputs, &outputs));
  vorel::LabelNull null(p, values, row, labels, zero, outputs.count, outputs.exact,
                        outputs.random ? &*outputs.random : nullptr);
  null.observed(outputs.logFC);
  for (int first = 0, step = 0; first < outputs.count; ++step) {
    first += null.run(first, outputs.null, outputs.kept);
    if (step % 128 == 127) Rcpp::checkUserInterrupt();
  }
  const vorel::Moments m = vorel::momentsOf(outputs.null, outputs.count);
  *outputs.mean = m.mean;
  *outputs.sd = m.sd;
  return result;
  END_RCPP
}
