#include "permutation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "input_error.h"
#include "sign_code.h"

namespace vorel {

namespace {

std::vector<signed char> poolCodes(const ValueMatrix& pool, bool fillZero) {
  std::vector<signed char> codes(static_cast<std::size_t>(pool.nrow * pool.ncol));
  const signed char fill = fillCode(fillZero);
  for (R_xlen_t i = 0; i < pool.nrow * pool.ncol; ++i) {
    codes[static_cast<std::size_t>(i)] = codeOr(valueAt(pool, i), fill);
  }
  return codes;
}

}  // namespace

PermutationNull::PermutationNull(const ResolvedPathway& p, const std::vector<Stratum>& strata,
                                 bool fillZero, int nperm, bool keep, RandomStream& random)
    : n_(p.links.n),
      drawn_(0),
      nperm_(nperm),
      columns_(strata.empty() ? 1 : strata.front().pool.ncol),
      random_(random),
      shuffleCodes_(columns_ == 1 && !keep),
      scorer_(p),
      // Rows that are not drawn keep the code of a node without a value.
      sign_(static_cast<std::size_t>(p.links.n) * block, fillCode(fillZero)),
      second_(static_cast<std::size_t>(p.links.n) * block, fillCode(fillZero)),
      positions_(static_cast<std::size_t>(p.links.n) * block),
      next_(static_cast<std::size_t>(p.links.n) * block) {
  for (const Stratum& s : strata) {
    if (s.nodes < 1 || s.pool.nrow < s.nodes || s.pool.nrow > INT_MAX ||
        s.pool.ncol != columns_ || s.nodes > n_ - drawn_) {
      throw vorel_input_error(
          "each stratum must draw at least 1 node from a pool of at least as many values, with one column per logFC column");
    }
    Pool pool;
    pool.offset = drawn_;
    pool.nodes = s.nodes;
    pool.size = static_cast<std::size_t>(s.pool.nrow);
    pool.codes = poolCodes(s.pool, fillZero);
    const int size = static_cast<int>(s.pool.nrow);
    if (shuffleCodes_) {
      pool.codeDraws.reset(new BlockDraws<signed char>(s.nodes, pool.codes.data(), size));
    } else {
      std::vector<int> positions(pool.size);
      for (int i = 0; i < size; ++i) positions[static_cast<std::size_t>(i)] = i;
      pool.positionDraws.reset(new BlockDraws<int>(s.nodes, positions.data(), size));
    }
    drawn_ += s.nodes;
    pools_.push_back(std::move(pool));
  }
}

// One block of draws, each stratum's into its rows.
void PermutationNull::drawCodes(signed char* sign) {
  for (Pool& pool : pools_) {
    const signed char* drawn = pool.codeDraws->next(random_);
    std::copy(drawn, drawn + static_cast<std::size_t>(pool.nodes) * block,
              sign + static_cast<std::size_t>(pool.offset) * block);
  }
}

void PermutationNull::drawPositions(int* positions) {
  for (Pool& pool : pools_) {
    const int* drawn = pool.positionDraws->next(random_);
    std::copy(drawn, drawn + static_cast<std::size_t>(pool.nodes) * block,
              positions + static_cast<std::size_t>(pool.offset) * block);
  }
}

void PermutationNull::keepDraws(const int* positions, int from, int* kept) const {
  if (kept == nullptr) return;
  for (int k = 0; k < block && from + k < nperm_; ++k) {
    int* into = kept + static_cast<std::size_t>(from + k) * drawn_;
    for (int v = 0; v < drawn_; ++v) into[v] = positions[static_cast<std::size_t>(v) * block + k] + 1;
  }
}

int PermutationNull::run(int first, double* null, int* kept) {
  // A last, short block draws all its lanes too, so that the first draws do
  // not depend on nperm.
  const bool two = first + block < nperm_;
  const int count = two ? 2 * block : block;
  double totals[2 * block];
  auto scoreAndStore = [&](R_xlen_t column) {
    if (two) {
      scorer_.scoreTwoBlocks(sign_.data(), second_.data(), totals);
    } else {
      scorer_.scoreBlock(sign_.data(), totals);
    }
    for (int k = 0; k < count && first + k < nperm_; ++k) {
      null[first + k + column * nperm_] = totals[k];
    }
  };
  if (shuffleCodes_) {
    drawCodes(sign_.data());
    if (two) drawCodes(second_.data());
    scoreAndStore(0);
    return count;
  }
  drawPositions(positions_.data());
  keepDraws(positions_.data(), first, kept);
  if (two) {
    drawPositions(next_.data());
    keepDraws(next_.data(), first + block, kept);
  }
  for (R_xlen_t c = 0; c < columns_; ++c) {
    for (const Pool& pool : pools_) {
      const signed char* code = pool.codes.data() + c * pool.size;
      const std::size_t from = static_cast<std::size_t>(pool.offset) * block;
      const std::size_t to = from + static_cast<std::size_t>(pool.nodes) * block;
      for (std::size_t i = from; i < to; ++i) sign_[i] = code[positions_[i]];
      if (two) {
        for (std::size_t i = from; i < to; ++i) second_[i] = code[next_[i]];
      }
    }
    scoreAndStore(c);
  }
  return count;
}

}  // namespace vorel
