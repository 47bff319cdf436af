/*
 * Builds the named R lists that carry results back, and finds the places in them where numeric
 * work writes. Graph orders and resolved pathways are copied in complete, whereas score and null
 * lists start as room to fill. For a null list, the allocator comes first, then the matching view
 * with the same keep flag, and writeMoments() last, once the null scores are in place.
 */
#include "result_lists.h"

#include <cstring>
#include <vector>

#include "moments.h"

namespace vorel {

namespace {

// A new integer (or logical, which INTEGER() also writes) vector holding
// `values`.
SEXP vectorOf(SEXPTYPE type, const std::vector<int>& values) {
  // The result is unprotected, so the caller must store it in a protected list before anything
  // else allocates. The size test keeps memcpy away from the pointer of an empty vector, which may
  // be null.
  SEXP x = Rf_allocVector(type, static_cast<R_xlen_t>(values.size()));
  if (!values.empty()) std::memcpy(INTEGER(x), values.data(), values.size() * sizeof(int));
  return x;
}

// A new double vector holding `values`.
SEXP doublesOf(const std::vector<double>& values) {
  SEXP x = Rf_allocVector(REALSXP, static_cast<R_xlen_t>(values.size()));
  if (!values.empty()) std::memcpy(REAL(x), values.data(), values.size() * sizeof(double));
  return x;
}

// A double vector of n zeros.
SEXP zeros(R_xlen_t n) {
  SEXP x = Rf_allocVector(REALSXP, n);
  // R leaves a new double vector's contents unset; all-zero bytes read as 0.0.
  if (n > 0) std::memset(REAL(x), 0, static_cast<std::size_t>(n) * sizeof(double));
  return x;
}

}  // namespace

SEXP orderList(const GraphOrder& order) {
  // The empty string ends the names for Rf_mkNamed, and the slot numbers below must follow the
  // order of the names.
  const char* names[] = {"position", "component", "level", "cyclic", "weak", ""};
  SEXP out = PROTECT(Rf_mkNamed(VECSXP, names));
  SET_VECTOR_ELT(out, 0, vectorOf(INTSXP, order.position));
  SET_VECTOR_ELT(out, 1, vectorOf(INTSXP, order.component));
  SET_VECTOR_ELT(out, 2, vectorOf(INTSXP, order.level));
  SET_VECTOR_ELT(out, 3, vectorOf(LGLSXP, order.cyclic));
  SET_VECTOR_ELT(out, 4, vectorOf(INTSXP, order.weak));
  UNPROTECT(1);
  return out;
}

SEXP resolvedList(const OwnedResolved& r) {
  const char* names[] = {"position", "linkStart",  "linkTo", "linkValue",
                         "weight",   "miRNACount", ""};
  SEXP out = PROTECT(Rf_mkNamed(VECSXP, names));
  SET_VECTOR_ELT(out, 0, vectorOf(INTSXP, r.position));
  SET_VECTOR_ELT(out, 1, vectorOf(INTSXP, r.linkStart));
  SET_VECTOR_ELT(out, 2, vectorOf(INTSXP, r.linkTo));
  SET_VECTOR_ELT(out, 3, vectorOf(INTSXP, r.linkValue));
  SET_VECTOR_ELT(out, 4, doublesOf(r.weight));
  SET_VECTOR_ELT(out, 5, Rf_ScalarReal(r.miRNACount));
  UNPROTECT(1);
  return out;
}

SEXP scoreList(R_xlen_t columns, R_xlen_t nodes) {
  const char* names[] = {"score", "coverage", "nodeScore", "measured", ""};
  SEXP out = PROTECT(Rf_mkNamed(VECSXP, names));
  SET_VECTOR_ELT(out, 0, zeros(columns));
  SET_VECTOR_ELT(out, 1, zeros(columns));
  SET_VECTOR_ELT(out, 2, zeros(nodes));
  // Unlike its neighbours this vector is not zeroed, so every count must be written before it is
  // read.
  SET_VECTOR_ELT(out, 3, Rf_allocVector(INTSXP, columns));
  UNPROTECT(1);
  return out;
}

SEXP nullList(int draws, int columns, int drawn, bool keep) {
  const char* names[] = {"null", "permutations", "mean", "sd", ""};
  SEXP out = PROTECT(Rf_mkNamed(VECSXP, names));
  SET_VECTOR_ELT(out, 0, Rf_allocMatrix(REALSXP, draws, columns));
  // Without keep the slot stays NULL, as the list was created.
  if (keep) SET_VECTOR_ELT(out, 1, Rf_allocMatrix(INTSXP, drawn, draws));
  SET_VECTOR_ELT(out, 2, Rf_allocVector(REALSXP, columns));
  SET_VECTOR_ELT(out, 3, Rf_allocVector(REALSXP, columns));
  UNPROTECT(1);
  return out;
}

SEXP labelNullList(int nodes, int draws, int samples, bool exact, bool keep) {
  const char* names[] = {"logFC", "null", "mean", "sd", "exact", "permutations", "t", "score", ""};
  SEXP list = PROTECT(Rf_mkNamed(VECSXP, names));
  SET_VECTOR_ELT(list, 0, Rf_allocVector(REALSXP, nodes));
  SET_VECTOR_ELT(list, 1, Rf_allocMatrix(REALSXP, draws, 1));
  SET_VECTOR_ELT(list, 2, Rf_allocVector(REALSXP, 1));
  SET_VECTOR_ELT(list, 3, Rf_allocVector(REALSXP, 1));
  SET_VECTOR_ELT(list, 4, Rf_ScalarLogical(exact));
  if (keep) SET_VECTOR_ELT(list, 5, Rf_allocMatrix(INTSXP, samples, draws));
  SET_VECTOR_ELT(list, 6, Rf_allocVector(REALSXP, nodes));
  SET_VECTOR_ELT(list, 7, Rf_allocVector(REALSXP, 1));
  UNPROTECT(1);
  return list;
}

NullOutputs nullOutputsOf(SEXP list, bool keep) {
  // These pointers last only while the list stays reachable by R. INTEGER() on a NULL slot is an
  // error, hence the test of keep.
  return {REAL(VECTOR_ELT(list, 0)), keep ? INTEGER(VECTOR_ELT(list, 1)) : nullptr,
          REAL(VECTOR_ELT(list, 2)), REAL(VECTOR_ELT(list, 3)), nullptr};
}

NullOutputs labelNullOutputsOf(SEXP list, bool keep) {
  return {REAL(VECTOR_ELT(list, 1)), keep ? INTEGER(VECTOR_ELT(list, 5)) : nullptr,
          REAL(VECTOR_ELT(list, 2)), REAL(VECTOR_ELT(list, 3)), REAL(VECTOR_ELT(list, 0))};
}

void writeMoments(const NullOutputs& out, int draws, int columns) {
  for (int c = 0; c < columns; ++c) {
    // Columns lie one after another: with 1000 draws, column 2 starts at element 2000. Widening c
    // first matters because 50000 draws put column 50000 at 2500000000, beyond int.
    const Moments m = momentsOf(out.null + static_cast<R_xlen_t>(c) * draws, draws);
    out.mean[c] = m.mean;
    out.sd[c] = m.sd;
  }
}

}  // namespace vorel
