#include "permutation.h"

#include <algorithm>
#include <cmath>

namespace vorel {

namespace {

std::vector<signed char> poolCodes(const ValueMatrix& pool, bool fillZero) {
  std::vector<signed char> codes(static_cast<std::size_t>(pool.nrow * pool.ncol));
  const signed char fill = signCode(fillZero ? 0.0 : NA_REAL);
  for (R_xlen_t i = 0; i < pool.nrow * pool.ncol; ++i) {
    const double x = pool.real != nullptr ? pool.real[i] : valueOf(pool.integer[i]);
    codes[static_cast<std::size_t>(i)] = std::isnan(x) ? fill : signCode(x);
  }
  return codes;
}

}  // namespace

BlockDraws::BlockDraws(int n, int poolSize) : n_(n), size_(poolSize) {
  pool_.resize(static_cast<std::size_t>(poolSize) * block);
  for (int k = 0; k < block; ++k) {
    for (int i = 0; i < poolSize; ++i) pool_[static_cast<std::size_t>(k) * poolSize + i] = i;
  }
}

void BlockDraws::next(RandomStream& random, int* drawn) {
  for (int i = 0; i < n_; ++i) {
    const std::uint32_t left = static_cast<std::uint32_t>(size_ - i);
    for (int k = 0; k < block; ++k) {
      int* pool = pool_.data() + static_cast<std::size_t>(k) * size_;
      if (left > 1) std::swap(pool[i], pool[i + static_cast<int>(random.below(left))]);
      drawn[static_cast<std::size_t>(i) * block + k] = pool[i];
    }
  }
}

PermutationNull::PermutationNull(const ResolvedPathway& p, const ValueMatrix& pool, bool fillZero,
                                 int nperm, RandomStream& random)
    : n_(p.links.n),
      nperm_(nperm),
      columns_(pool.ncol),
      poolSize_(static_cast<std::size_t>(pool.nrow)),
      codes_(poolCodes(pool, fillZero)),
      random_(random),
      drawer_(p.links.n, static_cast<int>(pool.nrow)),
      scorer_(p),
      drawn_(static_cast<std::size_t>(p.links.n) * block),
      sign_(static_cast<std::size_t>(p.links.n) * block) {}

void PermutationNull::run(int first, double* null, int* kept, bool score) {
  // A last, short block draws all its lanes too, so that the first draws do
  // not depend on nperm.
  const int count = std::min(block, nperm_ - first);
  drawer_.next(random_, drawn_.data());
  if (kept != nullptr) {
    for (int k = 0; k < count; ++k) {
      int* into = kept + static_cast<std::size_t>(first + k) * n_;
      for (int v = 0; v < n_; ++v) into[v] = drawn_[static_cast<std::size_t>(v) * block + k] + 1;
    }
  }
  double totals[block];
  for (R_xlen_t c = 0; c < columns_; ++c) {
    const signed char* code = codes_.data() + c * poolSize_;
    for (std::size_t i = 0; i < drawn_.size(); ++i) sign_[i] = code[drawn_[i]];
    if (!score) continue;
    scorer_.scoreBlock(sign_.data(), totals);
    for (int k = 0; k < count; ++k) null[first + k + c * nperm_] = totals[k];
  }
}

}  // namespace vorel
