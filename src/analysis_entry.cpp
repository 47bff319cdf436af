// Entries of the analysis layer. Their R callers have checked the arguments;
// the checks here only make sure that no input can read out of range.
#include <Rcpp.h>

#include <stdexcept>

#include "input_error.h"
#include "exact.h"
#include "graph_order.h"
#include "logfc_columns.h"
#include "moments.h"
#include "permutation.h"
#include "random.h"
#include "resolved.h"
#include "routines.h"
#include "unwind.h"

RcppExport SEXP _Vorel_orderNodes(SEXP linkStart, SEXP linkTo, SEXP byRank) {
  BEGIN_RCPP
  const R_xlen_t n = Rf_xlength(linkStart) - 1;
  const vorel::Adjacency g = vorel::adjacencyFrom(linkStart, linkTo, n);
  if (TYPEOF(byRank) != INTSXP || Rf_xlength(byRank) != n) {
    throw vorel_input_error("byRank must give an integer rank to each of the nodes");
  }
  // byRank must be a permutation of the node rows.
  const int* rank = INTEGER_RO(byRank);
  std::vector<char> seen(static_cast<std::size_t>(n), 0);
  for (R_xlen_t r = 0; r < n; ++r) {
    if (rank[r] < 0 || rank[r] >= n || seen[rank[r]]) {
      throw vorel_input_error("byRank must be a permutation of the 0-based node rows");
    }
    seen[rank[r]] = 1;
  }
  const vorel::GraphOrder order = vorel::orderNodes(g, rank);
  return Rcpp::List::create(
      Rcpp::Named("position") = order.position, Rcpp::Named("component") = order.component,
      Rcpp::Named("level") = order.level,
      Rcpp::Named("cyclic") = Rcpp::LogicalVector(order.cyclic.begin(), order.cyclic.end()),
      Rcpp::Named("weak") = order.weak);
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
  if (eachNode && m.ncol != 1) throw vorel_input_error("node scores take one logFC column");
  Rcpp::NumericVector scores(m.ncol), coverage(m.ncol), nodeScore(eachNode ? n : 0);
  vorel::PathwayScorer scorer(p);
  constexpr int block = vorel::PathwayScorer::block;
  std::vector<signed char> sign(static_cast<std::size_t>(n) * block);
  std::vector<signed char> second(static_cast<std::size_t>(n) * block);
  R_xlen_t c = 0;
  // Pairs of blocks of columns, a block, then the rest one at a time.
  auto fillBlock = [&](R_xlen_t from, signed char* codes) {
    for (int k = 0; k < block; ++k) {
      coverage[from + k] = static_cast<double>(signs.fill(from + k, codes + k, block)) / n;
    }
  };
  for (; !eachNode && c + 2 * block <= m.ncol; c += 2 * block) {
    fillBlock(c, sign.data());
    fillBlock(c + block, second.data());
    scorer.scoreTwoBlocks(sign.data(), second.data(), &scores[c]);
  }
  for (; !eachNode && c + block <= m.ncol; c += block) {
    fillBlock(c, sign.data());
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

namespace {

// list(null, permutations, mean, sd): each column's mean and sd, in draw
// order. Calls the R API: run it under unwinding().
SEXP withMoments(SEXP null, SEXP permutations) {
  const int draws = Rf_nrows(null), columns = Rf_ncols(null);
  SEXP mean = PROTECT(Rf_allocVector(REALSXP, columns));
  SEXP sd = PROTECT(Rf_allocVector(REALSXP, columns));
  for (int c = 0; c < columns; ++c) {
    const vorel::Moments m = vorel::momentsOf(REAL(null) + static_cast<R_xlen_t>(c) * draws, draws);
    REAL(mean)[c] = m.mean;
    REAL(sd)[c] = m.sd;
  }
  const char* names[] = {"null", "permutations", "mean", "sd", ""};
  SEXP out = PROTECT(Rf_mkNamed(VECSXP, names));
  SET_VECTOR_ELT(out, 0, null);
  SET_VECTOR_ELT(out, 1, permutations);
  SET_VECTOR_ELT(out, 2, mean);
  SET_VECTOR_ELT(out, 3, sd);
  UNPROTECT(3);
  return out;
}

// The element of a list the R side built, or an error before anything reads
// out of range.
SEXP listElement(SEXP list, R_xlen_t i) {
  if (TYPEOF(list) != VECSXP || i >= Rf_xlength(list)) {
    throw vorel_input_error("strata must be list(pools, sizes): each stratum's values and its node count");
  }
  return VECTOR_ELT(list, i);
}

}  // namespace

// strata is list(pools, sizes): pools holds each stratum's values (a vector,
// or a matrix with a column per logFC column), sizes how many node rows draw
// from it, stratum by stratum from row 0; the rows after them are not drawn.
// With score FALSE the draws are made and laid out but not scored, which
// times the draws on their own.
RcppExport SEXP _Vorel_permutationNull(SEXP resolved, SEXP strata, SEXP nperm, SEXP fillZero,
                                       SEXP keep, SEXP score) {
  BEGIN_RCPP
  const int draws = Rcpp::as<int>(nperm);
  const bool keepDraws = Rcpp::as<bool>(keep);
  const bool scoreDraws = Rcpp::as<bool>(score);
  const bool fill = Rcpp::as<bool>(fillZero);
  if (draws < 1) throw vorel_input_error("nperm must be at least 1");
  // Declared before the scope, so that the result stays protected while the
  // scope's closing writes .Random.seed.
  Rcpp::RObject result, null, kept;
  Rcpp::RNGScope scope;
  const vorel::ResolvedPathway p = vorel::resolvedFrom(resolved);
  SEXP poolList = listElement(strata, 0), sizes = listElement(strata, 1);
  const R_xlen_t count = Rf_xlength(poolList);
  if (TYPEOF(sizes) != INTSXP || Rf_xlength(sizes) != count || count < 1) {
    throw vorel_input_error("strata must give an integer node count for each of its pools");
  }
  std::vector<vorel::Stratum> pools;
  int drawn = 0;
  for (R_xlen_t s = 0; s < count; ++s) {
    const int nodes = INTEGER(sizes)[s];
    if (nodes < 1 || nodes > p.links.n - drawn) {
      throw vorel_input_error("strata's node counts must be at least 1 and add up to at most the pathway's nodes");
    }
    pools.push_back({nodes, vorel::valueMatrixFrom(listElement(poolList, s))});
    drawn += nodes;
  }
  vorel::unwinding([&] {
    null = Rf_allocMatrix(REALSXP, draws, static_cast<int>(pools.front().pool.ncol));
    kept = keepDraws ? Rf_allocMatrix(INTSXP, drawn, draws) : R_NilValue;
  });
  vorel::RandomStream random = vorel::RandomStream::fromR();
  vorel::PermutationNull permutations(p, pools, fill, draws, keepDraws, random);
  for (int first = 0, step = 0; first < draws; ++step) {
    first += permutations.run(first, REAL(null), keepDraws ? INTEGER(kept) : nullptr, scoreDraws);
    if (step % 128 == 127) vorel::checkInterrupt();
  }
  vorel::unwinding([&] { result = withMoments(null, kept); });
  return result;
  END_RCPP
}

// strata holds one column's values of each stratum's nodes, laid out as for
// _Vorel_permutationNull; total is the number of distinct arrangements.
RcppExport SEXP _Vorel_exactNull(SEXP resolved, SEXP strata, SEXP total, SEXP fillZero,
                                 SEXP keep) {
  BEGIN_RCPP
  const int count = Rcpp::as<int>(total);
  const bool fill = Rcpp::as<bool>(fillZero);
  const bool keepDraws = Rcpp::as<bool>(keep);
  if (count < 1) throw vorel_input_error("total must be at least 1");
  Rcpp::RObject result, null, kept;
  const vorel::ResolvedPathway p = vorel::resolvedFrom(resolved);
  if (TYPEOF(strata) != VECSXP) throw vorel_input_error("strata must be a list of each stratum's values");
  std::vector<std::vector<signed char>> codes;
  int drawn = 0;
  for (R_xlen_t s = 0; s < Rf_xlength(strata); ++s) {
    const vorel::ValueMatrix m = vorel::valueMatrixFrom(VECTOR_ELT(strata, s));
    std::vector<signed char> stratum(static_cast<std::size_t>(m.nrow));
    for (R_xlen_t i = 0; i < m.nrow; ++i) {
      const double x = m.real != nullptr ? m.real[i] : vorel::valueOf(m.integer[i]);
      stratum[static_cast<std::size_t>(i)] = vorel::codeOr(x, vorel::fillCode(fill));
    }
    drawn += static_cast<int>(m.nrow);
    codes.push_back(std::move(stratum));
  }
  vorel::unwinding([&] {
    null = Rf_allocMatrix(REALSXP, count, 1);
    kept = keepDraws ? Rf_allocMatrix(INTSXP, drawn, count) : R_NilValue;
  });
  vorel::ExactNull arrangements(p, std::move(codes), fill);
  int first = 0;
  while (!arrangements.done()) {
    first += arrangements.run(first, count, 128, REAL(null), keepDraws ? INTEGER(kept) : nullptr);
    vorel::checkInterrupt();
  }
  if (first != count) throw vorel_input_error("total is not the number of distinct arrangements");
  vorel::unwinding([&] { result = withMoments(null, kept); });
  return result;
  END_RCPP
}
