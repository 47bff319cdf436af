// Entries of the analysis layer. Their R callers have checked the arguments;
// the checks here only make sure that no input can read out of range.
#include <Rcpp.h>

#include <stdexcept>

#include "logfc_columns.h"
#include "resolved.h"
#include "routines.h"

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
  const vorel::ColumnSigns signs(m, vorel::checkedRows(rows, n, m.nrow), n,
                                Rcpp::as<bool>(fillZero));
  const bool eachNode = Rcpp::as<bool>(perNode);
  if (eachNode && m.ncol != 1) throw std::invalid_argument("one column");
  Rcpp::NumericVector scores(m.ncol), coverage(m.ncol), nodeScore(eachNode ? n : 0);
  vorel::PathwayScorer scorer(p);
  constexpr int block = vorel::PathwayScorer::block;
  std::vector<signed char> sign(static_cast<std::size_t>(n) * block);
  R_xlen_t c = 0;
  // Whole blocks of columns, then the rest one at a time.
  for (; !eachNode && c + block <= m.ncol; c += block) {
    for (int k = 0; k < block; ++k) {
      coverage[c + k] = static_cast<double>(signs.fill(c + k, sign.data() + k, block)) / n;
    }
    scorer.scoreBlock(sign.data(), &scores[c]);
  }
  for (; c < m.ncol; ++c) {
    coverage[c] = static_cast<double>(signs.fill(c, sign.data(), 1)) / n;
    scores[c] = scorer.score(sign.data(), eachNode ? nodeScore.begin() : nullptr);
  }
  return Rcpp::List::create(Rcpp::Named("score") = scores, Rcpp::Named("coverage") = coverage,
                            Rcpp::Named("nodeScore") = nodeScore);
  END_RCPP
}
