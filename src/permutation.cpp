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

// Ordered draws of n pool positions without replacement, `block` at a time:
// partial Fisher-Yates shuffles of `block` copies of the pool, taken a step
// each in turn so that the processor overlaps them. A shuffle is uniform
// whatever order its pool is in, so each draw starts where the last one of
// its lane left off. Position i of a shuffle is final once step i is done,
// so the draws are written, interleaved as the scorer reads them, on the way.
class BlockDraws {
 public:
  static constexpr int block = PathwayScorer::block;

  BlockDraws(int n, int poolSize) : n_(n), size_(poolSize) {
    pool_.resize(static_cast<std::size_t>(poolSize) * block);
    for (int k = 0; k < block; ++k) {
      for (int i = 0; i < poolSize; ++i) pool_[static_cast<std::size_t>(k) * poolSize + i] = i;
    }
  }

  // drawn[v * block + k] is the pool position node v gets in lane k.
  void next(RandomStream& random, int* drawn) {
    for (int i = 0; i < n_; ++i) {
      const std::uint32_t left = static_cast<std::uint32_t>(size_ - i);
      for (int k = 0; k < block; ++k) {
        int* pool = pool_.data() + static_cast<std::size_t>(k) * size_;
        if (left > 1) std::swap(pool[i], pool[i + static_cast<int>(random.below(left))]);
        drawn[static_cast<std::size_t>(i) * block + k] = pool[i];
      }
    }
  }

 private:
  int n_, size_;
  std::vector<int> pool_;
};

}  // namespace

}  // namespace vorel

// With score FALSE the draws are made and laid out but not scored, which
// times the draws on their own.
RcppExport SEXP _Vorel_permutationNull(SEXP resolved, SEXP pool, SEXP nperm, SEXP fillZero,
                                       SEXP keep, SEXP score) {
  BEGIN_RCPP
  // Declared before the scope, so that the result stays protected while the
  // scope's closing writes .Random.seed.
  Rcpp::RObject result;
  Rcpp::RNGScope scope;
  const vorel::ResolvedPathway p = vorel::resolvedFrom(resolved);
  const vorel::ValueMatrix values = vorel::valueMatrixFrom(pool);
  const int n = p.links.n;
  const int draws = Rcpp::as<int>(nperm);
  if (values.nrow < n || values.nrow > INT_MAX) throw std::invalid_argument("pool size");
  if (draws < 1) throw std::invalid_argument("nperm");
  const bool keepDraws = Rcpp::as<bool>(keep);
  const bool scoreDraws = Rcpp::as<bool>(score);
  const R_xlen_t columns = values.ncol;
  const std::vector<signed char> codes = vorel::poolCodes(values, Rcpp::as<bool>(fillZero));
  const std::size_t poolSize = static_cast<std::size_t>(values.nrow);

  Rcpp::NumericMatrix null(draws, static_cast<int>(columns));
  Rcpp::IntegerMatrix kept(keepDraws ? n : 0, keepDraws ? draws : 0);
  vorel::RandomStream random = vorel::RandomStream::fromR();
  vorel::BlockDraws drawer(n, static_cast<int>(poolSize));
  vorel::PathwayScorer scorer(p);
  constexpr int block = vorel::PathwayScorer::block;
  std::vector<int> drawn(static_cast<std::size_t>(n) * block);
  std::vector<signed char> sign(static_cast<std::size_t>(n) * block);
  double totals[block];

  for (int first = 0; first < draws; first += block) {
    // A last, short block draws all its lanes too, so that the first draws
    // do not depend on nperm.
    const int count = std::min(block, draws - first);
    drawer.next(random, drawn.data());
    if (keepDraws) {
      for (int k = 0; k < count; ++k) {
        for (int v = 0; v < n; ++v) kept(v, first + k) = drawn[static_cast<std::size_t>(v) * block + k] + 1;
      }
    }
    for (R_xlen_t c = 0; c < columns; ++c) {
      const signed char* code = codes.data() + c * poolSize;
      for (std::size_t i = 0; i < drawn.size(); ++i) sign[i] = code[drawn[i]];
      if (!scoreDraws) continue;
      scorer.scoreBlock(sign.data(), totals);
      for (int k = 0; k < count; ++k) null(first + k, static_cast<int>(c)) = totals[k];
    }
    if ((first / block) % 256 == 255) Rcpp::checkUserInterrupt();
  }
  result = Rcpp::List::create(Rcpp::Named("null") = null,
                              Rcpp::Named("permutations") = keepDraws ? Rcpp::RObject(kept)
                                                                       : Rcpp::RObject(R_NilValue));
  return result;
  END_RCPP
}
