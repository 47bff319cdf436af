// Entries of the analysis layer. Their R callers have checked the arguments;
// the checks here make sure that no input, however built, can read out of
// range. Each entry runs in guardedEntry() and asks R only through rCall()
// (boundary.h); only the permutation null reads R's random-number state.
#include "r_api.h"

#include <cstring>
#include <vector>

#include "arguments.h"
#include "boundary.h"
#include "exact.h"
#include "graph_order.h"
#include "input_error.h"
#include "logfc_columns.h"
#include "moments.h"
#include "permutation.h"
#include "random.h"
#include "readable.h"
#include "resolved.h"
#include "routines.h"

namespace {

// byRank's ranks: a permutation of the n node rows.
const int* checkedRanks(SEXP byRank, R_xlen_t n) {
  if (TYPEOF(byRank) != INTSXP || vorel::lengthOf(byRank) != n) {
    throw vorel_input_error("byRank must give an integer rank to each of the nodes");
  }
  const int* rank = vorel::readableIntegers(byRank, "byRank");
  std::vector<char> seen(static_cast<std::size_t>(n), 0);
  for (R_xlen_t r = 0; r < n; ++r) {
    if (rank[r] < 0 || rank[r] >= n || seen[rank[r]]) {
      throw vorel_input_error("byRank must be a permutation of the 0-based node rows");
    }
    seen[rank[r]] = 1;
  }
  return rank;
}

// A new integer (or logical) vector holding `values`. Calls the R API: run
// it under rCall().
SEXP vectorOf(SEXPTYPE type, const std::vector<int>& values) {
  SEXP x = Rf_allocVector(type, static_cast<R_xlen_t>(values.size()));
  if (!values.empty()) std::memcpy(DATAPTR(x), values.data(), values.size() * sizeof(int));
  return x;
}

SEXP orderList(const vorel::GraphOrder& order) {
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

// A double vector of n zeros.
SEXP zeros(R_xlen_t n) {
  SEXP x = Rf_allocVector(REALSXP, n);
  if (n > 0) std::memset(REAL(x), 0, static_cast<std::size_t>(n) * sizeof(double));
  return x;
}

// list(score, coverage, nodeScore), zeros to be filled in.
SEXP scoreList(R_xlen_t columns, R_xlen_t nodes) {
  const char* names[] = {"score", "coverage", "nodeScore", ""};
  SEXP out = PROTECT(Rf_mkNamed(VECSXP, names));
  SET_VECTOR_ELT(out, 0, zeros(columns));
  SET_VECTOR_ELT(out, 1, zeros(columns));
  SET_VECTOR_ELT(out, 2, zeros(nodes));
  UNPROTECT(1);
  return out;
}

// list(null, permutations, mean, sd): null scores (draws x columns), the kept
// draws (drawn nodes x draws, or NULL) and each column's mean and sd.
SEXP nullList(int draws, int columns, int drawn, bool keep) {
  const char* names[] = {"null", "permutations", "mean", "sd", ""};
  SEXP out = PROTECT(Rf_mkNamed(VECSXP, names));
  SET_VECTOR_ELT(out, 0, Rf_allocMatrix(REALSXP, draws, columns));
  if (keep) SET_VECTOR_ELT(out, 1, Rf_allocMatrix(INTSXP, drawn, draws));
  SET_VECTOR_ELT(out, 2, Rf_allocVector(REALSXP, columns));
  SET_VECTOR_ELT(out, 3, Rf_allocVector(REALSXP, columns));
  UNPROTECT(1);
  return out;
}

// Where nullList()'s vectors are written; fresh vectors of R's own, whose
// data pointers R gives without a call that could fail.
struct NullOutputs {
  double* null;
  int* kept;
  double* mean;
  double* sd;
};

NullOutputs outputsOf(SEXP list, bool keep) {
  return {REAL(VECTOR_ELT(list, 0)), keep ? INTEGER(VECTOR_ELT(list, 1)) : nullptr,
          REAL(VECTOR_ELT(list, 2)), REAL(VECTOR_ELT(list, 3))};
}

// Each column's mean and sd, in draw order.
void writeMoments(const NullOutputs& out, int draws, int columns) {
  for (int c = 0; c < columns; ++c) {
    const vorel::Moments m = vorel::momentsOf(out.null + static_cast<R_xlen_t>(c) * draws, draws);
    out.mean[c] = m.mean;
    out.sd[c] = m.sd;
  }
}

// The element of a list the R side built, or an error before anything reads
// out of range.
SEXP strataElement(SEXP list, R_xlen_t i) {
  if (TYPEOF(list) != VECSXP || i >= vorel::lengthOf(list)) {
    throw vorel_input_error("strata must be list(pools, sizes): each stratum's values and its node count");
  }
  return vorel::elementAt(list, i);
}

}  // namespace

extern "C" SEXP _Vorel_orderNodes(SEXP linkStart, SEXP linkTo, SEXP byRank) {
  return vorel::guardedEntry([&] {
    const R_xlen_t n = vorel::lengthOf(linkStart) - 1;
    const vorel::Adjacency g = vorel::adjacencyFrom(linkStart, linkTo, n);
    const vorel::GraphOrder order = vorel::orderNodes(g, checkedRanks(byRank, n));
    return vorel::rCall([&] { return orderList(order); });
  });
}

extern "C" SEXP _Vorel_scoreResolved(SEXP resolved, SEXP logFC, SEXP rows, SEXP fillZero,
                                     SEXP perNode) {
  return vorel::guardedEntry([&] {
    const vorel::ResolvedPathway p = vorel::resolvedFrom(resolved);
    const vorel::ValueMatrix m = vorel::valueMatrixFrom(logFC);
    const int n = p.links.n;
    const int* nodeRows = vorel::checkedRows(rows, n, m.nrow);
    const bool fill = vorel::flagArgument(fillZero, "fillZero");
    const bool eachNode = vorel::flagArgument(perNode, "perNode");
    if (eachNode && m.ncol != 1) throw vorel_input_error("node scores take one logFC column");
    const vorel::ColumnSigns signs(m, nodeRows, n, fill);
    vorel::PathwayScorer scorer(p);
    const vorel::Kept out([&] { return scoreList(m.ncol, eachNode ? n : 0); });
    double* scores = REAL(VECTOR_ELT(out.get(), 0));
    double* coverage = REAL(VECTOR_ELT(out.get(), 1));
    double* nodeScore = eachNode ? REAL(VECTOR_ELT(out.get(), 2)) : nullptr;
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
      scores[c] = scorer.score(sign.data(), nodeScore);
    }
    return out.get();
  });
}

// strata is list(pools, sizes): pools holds each stratum's values (a vector,
// or a matrix with a column per logFC column), sizes how many node rows draw
// from it, stratum by stratum from row 0; the rows after them are not drawn.
// With score FALSE the draws are made and laid out but not scored, which
// times the draws on their own.
extern "C" SEXP _Vorel_permutationNull(SEXP resolved, SEXP strata, SEXP nperm, SEXP fillZero,
                                       SEXP keep, SEXP score) {
  return vorel::guardedEntry([&] {
    const int draws = vorel::countArgument(nperm, "nperm");
    const bool keepDraws = vorel::flagArgument(keep, "keep");
    const bool scoreDraws = vorel::flagArgument(score, "score");
    const bool fill = vorel::flagArgument(fillZero, "fillZero");
    if (draws < 1) throw vorel_input_error("nperm must be at least 1");
    const vorel::ResolvedPathway p = vorel::resolvedFrom(resolved);
    SEXP poolList = strataElement(strata, 0), sizes = strataElement(strata, 1);
    const R_xlen_t count = TYPEOF(poolList) == VECSXP ? vorel::lengthOf(poolList) : 0;
    if (TYPEOF(sizes) != INTSXP || vorel::lengthOf(sizes) != count || count < 1) {
      throw vorel_input_error("strata must give an integer node count for each of its pools");
    }
    const int* size = vorel::readableIntegers(sizes, "strata's node counts");
    std::vector<vorel::Stratum> pools;
    int drawn = 0;
    for (R_xlen_t s = 0; s < count; ++s) {
      const int nodes = size[s];
      if (nodes < 1 || nodes > p.links.n - drawn) {
        throw vorel_input_error("strata's node counts must be at least 1 and add up to at most the pathway's nodes");
      }
      pools.push_back({nodes, vorel::valueMatrixFrom(vorel::elementAt(poolList, s))});
      drawn += nodes;
    }
    const int columns = static_cast<int>(pools.front().pool.ncol);
    const vorel::Kept out([&] { return nullList(draws, columns, drawn, keepDraws); });
    const NullOutputs to = outputsOf(out.get(), keepDraws);
    if (!scoreDraws) std::memset(to.null, 0, sizeof(double) * static_cast<std::size_t>(draws) * columns);
    vorel::RandomStream random = vorel::RandomStream::seededByR();
    vorel::PermutationNull permutations(p, pools, fill, draws, keepDraws, random);
    for (int first = 0, step = 0; first < draws; ++step) {
      first += permutations.run(first, to.null, to.kept, scoreDraws);
      if (step % 128 == 127) vorel::checkInterrupt();
    }
    writeMoments(to, draws, columns);
    return out.get();
  });
}

// strata holds one column's values of each stratum's nodes, laid out as for
// _Vorel_permutationNull; total is the number of distinct arrangements.
extern "C" SEXP _Vorel_exactNull(SEXP resolved, SEXP strata, SEXP total, SEXP fillZero,
                                 SEXP keep) {
  return vorel::guardedEntry([&] {
    const int count = vorel::countArgument(total, "total");
    const bool fill = vorel::flagArgument(fillZero, "fillZero");
    const bool keepDraws = vorel::flagArgument(keep, "keep");
    if (count < 1) throw vorel_input_error("total must be at least 1");
    const vorel::ResolvedPathway p = vorel::resolvedFrom(resolved);
    if (TYPEOF(strata) != VECSXP) throw vorel_input_error("strata must be a list of each stratum's values");
    std::vector<std::vector<signed char>> codes;
    int drawn = 0;
    const R_xlen_t strataCount = vorel::lengthOf(strata);
    for (R_xlen_t s = 0; s < strataCount; ++s) {
      const vorel::ValueMatrix m = vorel::valueMatrixFrom(vorel::elementAt(strata, s));
      if (m.nrow > p.links.n - drawn) {
        throw vorel_input_error("strata hold more values than the pathway has nodes");
      }
      std::vector<signed char> stratum(static_cast<std::size_t>(m.nrow));
      for (R_xlen_t i = 0; i < m.nrow; ++i) {
        const double x = m.real != nullptr ? m.real[i] : vorel::valueOf(m.integer[i]);
        stratum[static_cast<std::size_t>(i)] = vorel::codeOr(x, vorel::fillCode(fill));
      }
      drawn += static_cast<int>(m.nrow);
      codes.push_back(std::move(stratum));
    }
    const vorel::Kept out([&] { return nullList(count, 1, drawn, keepDraws); });
    const NullOutputs to = outputsOf(out.get(), keepDraws);
    vorel::ExactNull arrangements(p, std::move(codes), fill);
    int first = 0;
    while (!arrangements.done()) {
      first += arrangements.run(first, count, 128, to.null, to.kept);
      vorel::checkInterrupt();
    }
    if (first != count) throw vorel_input_error("total is not the number of distinct arrangements");
    writeMoments(to, count, 1);
    return out.get();
  });
}
