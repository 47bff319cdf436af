#include "permutation.h"

#include <algorithm>
#include <cmath>

namespace vorel {

namespace {

std::vector<signed char> poolCodes(const ValueMatrix& pool, bool fillZero) {
  std::vector<signed char> codes(static_cast<std::size_t>(pool.nrow * pool.ncol));
  const signed char fill = fillCode(fillZero);
  for (R_xlen_t i = 0; i < pool.nrow * pool.ncol; ++i) {
    const double x = pool.real != nullptr ? pool.real[i] : valueOf(pool.integer[i]);
    codes[static_cast<std::size_t>(i)] = codeOr(x, fill);
  }
  return codes;
}

}  // namespace

PermutationNull::PermutationNull(const ResolvedPathway& p, const ValueMatrix& pool, bool fillZero,
                                 int nperm, bool keep, RandomStream& random)
    : n_(p.links.n),
      nperm_(nperm),
      columns_(pool.ncol),
      poolSize_(static_cast<std::size_t>(pool.nrow)),
      codes_(poolCodes(pool, fillZero)),
      random_(random),
      shuffleCodes_(pool.ncol == 1 && !keep),
      scorer_(p),
      sign_(static_cast<std::size_t>(p.links.n) * block),
      second_(static_cast<std::size_t>(p.links.n) * block),
      positions_(static_cast<std::size_t>(p.links.n) * block) {
  const int size = static_cast<int>(pool.nrow);
  if (shuffleCodes_) {
    codeDraws_.reset(new BlockDraws<signed char>(n_, codes_.data(), size));
  } else {
    std::vector<int> positions(poolSize_);
    for (int i = 0; i < size; ++i) positions[static_cast<std::size_t>(i)] = i;
    positionDraws_.reset(new BlockDraws<int>(n_, positions.data(), size));
  }
}

int PermutationNull::run(int first, double* null, int* kept, bool score) {
  // A last, short block draws all its lanes too, so that the first draws do
  // not depend on nperm.
  const bool two = first + block < nperm_;
  const std::size_t entries = static_cast<std::size_t>(n_) * block;
  auto keep = [&](const int* drawn, int from) {
    if (kept == nullptr) return;
    for (int k = 0; k < block && from + k < nperm_; ++k) {
      int* into = kept + static_cast<std::size_t>(from + k) * n_;
      for (int v = 0; v < n_; ++v) into[v] = drawn[static_cast<std::size_t>(v) * block + k] + 1;
    }
  };
  auto store = [&](const double* totals, R_xlen_t column, int count) {
    for (int k = 0; k < count && first + k < nperm_; ++k) null[first + k + column * nperm_] = totals[k];
  };
  double totals[2 * block];
  if (shuffleCodes_) {
    // The first block's codes move out of the pool before the second draw.
    const signed char* drawn = codeDraws_->next(random_);
    std::copy(drawn, drawn + entries, sign_.begin());
    if (two) drawn = codeDraws_->next(random_);
    if (score) {
      if (two) {
        scorer_.scoreTwoBlocks(sign_.data(), drawn, totals);
      } else {
        scorer_.scoreBlock(sign_.data(), totals);
      }
      store(totals, 0, two ? 2 * block : block);
    }
    return two ? 2 * block : block;
  }
  const int* drawn = positionDraws_->next(random_);
  keep(drawn, first);
  std::copy(drawn, drawn + entries, positions_.begin());
  const int* next = nullptr;
  if (two) {
    next = positionDraws_->next(random_);
    keep(next, first + block);
  }
  for (R_xlen_t c = 0; c < columns_; ++c) {
    const signed char* code = codes_.data() + c * poolSize_;
    for (std::size_t i = 0; i < entries; ++i) sign_[i] = code[positions_[i]];
    if (two) {
      for (std::size_t i = 0; i < entries; ++i) second_[i] = code[next[i]];
    }
    if (!score) continue;
    if (two) {
      scorer_.scoreTwoBlocks(sign_.data(), second_.data(), totals);
    } else {
      scorer_.scoreBlock(sign_.data(), totals);
    }
    store(totals, c, two ? 2 * block : block);
  }
  return two ? 2 * block : block;
}

}  // namespace vorel
