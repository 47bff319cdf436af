#include "resolved.h"

#include <stdexcept>
#include <string>

#include "edge_arithmetic.h"

namespace vorel {

namespace {

[[noreturn]] void corrupt(const std::string& what) {
  throw std::invalid_argument("the pathway's resolved structure is inconsistent (" + what +
                              "); rebuild it with vorelPathway()");
}

SEXP element(SEXP list, const char* name) {
  if (TYPEOF(list) != VECSXP) corrupt("not a list");
  SEXP names = Rf_getAttrib(list, R_NamesSymbol);
  for (R_xlen_t i = 0; i < Rf_xlength(names); ++i) {
    if (std::string(CHAR(STRING_ELT(names, i))) == name) return VECTOR_ELT(list, i);
  }
  corrupt(std::string("no ") + name);
}

const int* integers(SEXP x, R_xlen_t length, const char* name) {
  if (TYPEOF(x) != INTSXP || Rf_xlength(x) != length) corrupt(name);
  return INTEGER_RO(x);
}

}  // namespace

Adjacency adjacencyFrom(SEXP linkStart, SEXP linkTo, R_xlen_t n) {
  if (n < 0 || n > INT_MAX - 1) corrupt("node count");
  Adjacency g;
  g.n = static_cast<int>(n);
  g.start = integers(linkStart, n + 1, "linkStart");
  if (TYPEOF(linkTo) != INTSXP) corrupt("linkTo");
  const R_xlen_t links = Rf_xlength(linkTo);
  g.to = INTEGER_RO(linkTo);
  if (g.start[0] != 0 || g.start[n] != links) corrupt("linkStart");
  for (R_xlen_t v = 0; v < n; ++v) {
    if (g.start[v + 1] < g.start[v]) corrupt("linkStart");
  }
  for (R_xlen_t j = 0; j < links; ++j) {
    if (g.to[j] < 0 || g.to[j] >= n) corrupt("linkTo");
  }
  return g;
}

ResolvedPathway resolvedFrom(SEXP resolved) {
  SEXP weight = element(resolved, "weight");
  if (TYPEOF(weight) != REALSXP) corrupt("weight");
  const R_xlen_t n = Rf_xlength(weight);
  ResolvedPathway p;
  p.links = adjacencyFrom(element(resolved, "linkStart"), element(resolved, "linkTo"), n);
  p.weight = REAL_RO(weight);
  p.multiplier = integers(element(resolved, "linkValue"), p.links.start[n], "linkValue");
  // The scorer negates multipliers as doubles, which INT_MIN would not survive.
  for (R_xlen_t j = 0; j < p.links.start[n]; ++j) {
    if (p.multiplier[j] == INT_MIN) corrupt("linkValue");
  }
  p.position = integers(element(resolved, "position"), n, "position");
  for (R_xlen_t i = 0; i < n; ++i) {
    if (p.position[i] < 0 || p.position[i] >= n) corrupt("position");
  }
  SEXP miRNA = element(resolved, "miRNACount");
  if (TYPEOF(miRNA) != REALSXP || Rf_xlength(miRNA) != 1) corrupt("miRNACount");
  p.miRNACount = REAL_RO(miRNA)[0];
  return p;
}

}  // namespace vorel
