// Null scores by permutation, drawn and scored in compiled code: each draw
// gives every node a value from a pool (the nodes' own values, or a
// background), the same draw for every column, and four draws are scored side
// by side.
#include <Rcpp.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "logfc_columns.h"
#include "random.h"
#include "resolved.h"
#include "routines.h"

namespace vorel {

namespace {

// The sign code of every pool value, column by column.
std::vector<signed char> poolCodes(const ValueMatrix& pool, bool fillZero) {
  std::vector<signed char> codes(static_cast<std::size_t>(pool.nrow * pool.ncol));
  const signed char fill = signCode(fillZero ? 0.0 : NA_REAL);
  for (R_xlen_t i = 0; i < pool.nrow * pool.ncol; ++i) {
    const double x = pool.real != nullptr ? pool.real[i] : valueOf(pool.integer[i]);
    codes[static_cast<std::size_t>(i)] = std::isnan(x) ? fill : signCode(x);
  }
  return codes;
}

// Ordered draws of n pool positions without replacement: a partial
// Fisher-Yates shuffle, which is uniform whatever order the pool is in, so
// each draw starts where the last one left off.
class Draws {
 public:
  Draws(int n, int poolSize) : n_(n), pool_(static_cast<std::size_t>(poolSize)) {
    for (int i = 0; i < poolSize; ++i) pool_[i] = i;
  }

  const int* next(RandomStream& random) {
    const std::uint32_t size = static_cast<std::uint32_t>(pool_.size());
    for (int i = 0; i < n_; ++i) {
      const std::uint32_t j = static_cast<std::uint32_t>(i) + random.below(size - i);
      std::swap(pool_[i], pool_[j]);
    }
    return pool_.data();
  }

  const int* last() const { return pool_.data(); }

 private:
  int n_;
  std::vector<int> pool_;
};

}  // namespace

}  // namespace vorel

RcppExport SEXP _Vorel_permutationNull(SEXP resolved, SEXP pool, SEXP nperm, SEXP fillZero,
                                       SEXP keep) {
  BEGIN_RCPP
  Rcpp::RNGScope scope;
  const vorel::ResolvedPathway p = vorel::resolvedFrom(resolved);
  const vorel::ValueMatrix values = vorel::valueMatrixFrom(pool);
  const int n = p.links.n;
  const int draws = Rcpp::as<int>(nperm);
  if (values.nrow < n || values.nrow > INT_MAX) throw std::invalid_argument("pool size");
  if (draws < 1) throw std::invalid_argument("nperm");
  const bool keepDraws = Rcpp::as<bool>(keep);
  const R_xlen_t columns = values.ncol;
  const std::vector<signed char> codes = vorel::poolCodes(values, Rcpp::as<bool>(fillZero));
  const std::size_t poolSize = static_cast<std::size_t>(values.nrow);

  Rcpp::NumericMatrix null(draws, static_cast<int>(columns));
  Rcpp::IntegerMatrix kept(keepDraws ? n : 0, keepDraws ? draws : 0);
  vorel::RandomStream random = vorel::RandomStream::fromR();
  vorel::Draws drawer(n, static_cast<int>(poolSize));
  vorel::PathwayScorer scorer(p);
  constexpr int block = vorel::PathwayScorer::block;
  // The block's draws interleaved node by node, as the scorer reads codes.
  std::vector<int> drawn(static_cast<std::size_t>(n) * block);
  std::vector<signed char> sign(static_cast<std::size_t>(n) * block);
  double totals[block];

  for (int first = 0; first < draws; first += block) {
    const int count = std::min(block, draws - first);
    for (int k = 0; k < block; ++k) {
      // A last, short block repeats its final draw in the spare lanes.
      const int* draw = k < count ? drawer.next(random) : drawer.last();
      for (int v = 0; v < n; ++v) drawn[static_cast<std::size_t>(v) * block + k] = draw[v];
      if (keepDraws && k < count) {
        for (int v = 0; v < n; ++v) kept(v, first + k) = draw[v] + 1;
      }
    }
    for (R_xlen_t c = 0; c < columns; ++c) {
      const signed char* code = codes.data() + c * poolSize;
      for (std::size_t i = 0; i < drawn.size(); ++i) sign[i] = code[drawn[i]];
      scorer.scoreBlock(sign.data(), totals);
      for (int k = 0; k < count; ++k) null(first + k, static_cast<int>(c)) = totals[k];
    }
    if ((first / block) % 256 == 255) Rcpp::checkUserInterrupt();
  }
  return Rcpp::List::create(Rcpp::Named("null") = null,
                            Rcpp::Named("permutations") = keepDraws ? Rcpp::RObject(kept)
                                                                     : Rcpp::RObject(R_NilValue));
  END_RCPP
}
