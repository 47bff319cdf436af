// Entries of the analysis layer. Their R callers have checked the arguments;
// the checks here only make sure that no input can read out of range.
#include <Rcpp.h>

#include <stdexcept>

#include "resolved.h"
#include "routines.h"

namespace vorel {

namespace {

// A numeric vector or matrix read in place, column by column.
struct ValueMatrix {
  const double* real = nullptr;
  const int* integer = nullptr;  // integer and logical values
  R_xlen_t nrow = 0, ncol = 0;

  double at(R_xlen_t row, R_xlen_t col) const {
    const R_xlen_t i = row + col * nrow;
    if (real != nullptr) return real[i];
    return integer[i] == NA_INTEGER ? NA_REAL : static_cast<double>(integer[i]);
  }
};

ValueMatrix valueMatrixFrom(SEXP x) {
  ValueMatrix m;
  switch (TYPEOF(x)) {
    case REALSXP: m.real = REAL_RO(x); break;
    case INTSXP: m.integer = INTEGER_RO(x); break;
    case LGLSXP: m.integer = LOGICAL_RO(x); break;
    default: throw std::invalid_argument("logFC must be numeric");
  }
  SEXP dim = Rf_getAttrib(x, R_DimSymbol);
  if (Rf_isNull(dim)) {
    m.nrow = Rf_xlength(x);
    m.ncol = 1;
  } else {
    if (TYPEOF(dim) != INTSXP || Rf_xlength(dim) != 2) throw std::invalid_argument("logFC must be a matrix");
    m.nrow = INTEGER_RO(dim)[0];
    m.ncol = INTEGER_RO(dim)[1];
  }
  return m;
}

// The sign code of each node for one column: a node whose row is -1, or whose
// value is missing, takes the fill value.
void columnSigns(const ValueMatrix& m, R_xlen_t col, const int* rows, int n, bool fillZero,
                 signed char* sign) {
  for (int v = 0; v < n; ++v) {
    double x = rows[v] < 0 ? NA_REAL : m.at(rows[v], col);
    if (fillZero && std::isnan(x)) x = 0.0;
    sign[v] = signCode(x);
  }
}

const int* rowIndex(SEXP rows, int n, R_xlen_t nrow) {
  if (TYPEOF(rows) != INTSXP || Rf_xlength(rows) != n) throw std::invalid_argument("rows");
  const int* r = INTEGER_RO(rows);
  for (int v = 0; v < n; ++v) {
    if (r[v] < -1 || r[v] >= nrow) throw std::invalid_argument("rows out of range");
  }
  return r;
}

}  // namespace

}  // namespace vorel

RcppExport SEXP _Vorel_orderNodes(SEXP linkStart, SEXP linkTo, SEXP byRank) {
  BEGIN_RCPP
  const R_xlen_t n = Rf_xlength(linkStart) - 1;
  const vorel::Adjacency g = vorel::adjacencyFrom(linkStart, linkTo, n);
  if (TYPEOF(byRank) != INTSXP || Rf_xlength(byRank) != n) throw std::invalid_argument("byRank");
  // byRank must be a permutation of the node rows.
  const int* rank = INTEGER_RO(byRank);
  std::vector<char> seen(static_cast<std::size_t>(n), 0);
  for (R_xlen_t r = 0; r < n; ++r) {
    if (rank[r] < 0 || rank[r] >= n || seen[rank[r]]) throw std::invalid_argument("byRank");
    seen[rank[r]] = 1;
  }
  return vorel::orderNodes(g, rank);
  END_RCPP
}

RcppExport SEXP _Vorel_scoreResolved(SEXP resolved, SEXP logFC, SEXP rows, SEXP fillZero,
                                     SEXP perNode) {
  BEGIN_RCPP
  const vorel::ResolvedPathway p = vorel::resolvedFrom(resolved);
  const vorel::ValueMatrix m = vorel::valueMatrixFrom(logFC);
  const int n = p.links.n;
  const int* row = vorel::rowIndex(rows, n, m.nrow);
  const bool zero = Rcpp::as<bool>(fillZero);
  vorel::ColumnScorer scorer(p);
  std::vector<signed char> sign(static_cast<std::size_t>(n));
  if (Rcpp::as<bool>(perNode)) {
    if (m.ncol != 1) throw std::invalid_argument("one column");
    Rcpp::NumericVector nodeScore(n);
    vorel::columnSigns(m, 0, row, n, zero, sign.data());
    const double total = scorer.score(sign.data(), nodeScore.begin());
    return Rcpp::List::create(Rcpp::Named("score") = total, Rcpp::Named("nodeScore") = nodeScore);
  }
  Rcpp::NumericVector scores(m.ncol);
  for (R_xlen_t c = 0; c < m.ncol; ++c) {
    vorel::columnSigns(m, c, row, n, zero, sign.data());
    scores[c] = scorer.score(sign.data());
  }
  return scores;
  END_RCPP
}
