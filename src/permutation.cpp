#include "permutation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "input_error.h"
#include "sign_code.h"

namespace vorel {

namespace {

// The codes of one column of a pool.
std::vector<signed char> columnCodes(const ValueMatrix& pool, R_xlen_t column, bool fillZero) {
  std::vector<signed char> codes(static_cast<std::size_t>(pool.nrow));
  const signed char fill = fillCode(fillZero);
  for (R_xlen_t i = 0; i < pool.nrow; ++i) {
    codes[static_cast<std::size_t>(i)] = codeOr(valueAt(pool, i + column * pool.nrow), fill);
  }
  return codes;
}

// The lanes of the next group of columns, `left` of them still to group,
// with passes of at most `wide` lanes. A pass costs about the same however
// few of its lanes are wanted, and a pass of 4 about as much as 4 columns
// gathered and scored on their own (bench/layer.R): a group takes the
// narrowest pass that holds it while it fills more than half of it, and the
// last 1 to 3 columns go one by one.
int groupLanes(R_xlen_t left, int wide) {
  constexpr int block = PathwayScorer::block;
  for (int lanes = wide; lanes > block; lanes /= 2) {
    if (left > lanes / 2) return lanes;
  }
  return left >= block ? block : 1;
}

// The pools' rows in all, kept below this so that a row's offset in a table
// of the widest pass fits in an int.
constexpr R_xlen_t maxTableRows = INT_MAX / PathwayScorer::widest;

// The fewest draws for which the scorer renumbers the links: a one-column
// null scores eight draws a pass, and the copy costs about a pass.
constexpr int minRenumbered = 64;

}  // namespace

PermutationNull::PermutationNull(const ResolvedPathway& p, const std::vector<Stratum>& strata,
                                 bool fillZero, int nperm, bool keep, RandomStream& random)
    : n_(p.links.n),
      drawn_(0),
      rows_(0),
      nperm_(nperm),
      columns_(strata.empty() ? 1 : strata.front().pool.ncol),
      stride_(nperm),
      random_(random),
      shuffleCodes_(columns_ == 1 && !keep),
      scorer_(p),
      // Rows that are not drawn keep the code of a node without a value.
      sign_(static_cast<std::size_t>(p.links.n) * block, fillCode(fillZero)),
      second_(static_cast<std::size_t>(p.links.n) * block, fillCode(fillZero)) {
  // Many passes follow: the copy in processing order pays for itself.
  if (nperm >= minRenumbered) scorer_.renumber();
  for (const Stratum& s : strata) addPool(s, fillZero);
  if (shuffleCodes_) return;
  // The rows that are not drawn read the fill row after the pools'.
  positions_.assign(static_cast<std::size_t>(n_) * block, rows_);
  next_ = positions_;
  offset_.resize(static_cast<std::size_t>(n_));
  groupColumns(strata, fillZero);
}

void PermutationNull::addPool(const Stratum& s, bool fillZero) {
  if (s.nodes < 1 || s.pool.nrow < s.nodes || s.pool.nrow > INT_MAX || s.pool.ncol != columns_ ||
      s.nodes > n_ - drawn_) {
    throw vorel_input_error(
        "each stratum must draw at least 1 node from a pool of at least as many values, with one column per logFC column");
  }
  // A row's byte offset in the widest table, fill row included, is an int.
  if (s.pool.nrow >= maxTableRows - rows_) {
    throw vorel_input_error("the strata's pools must hold fewer than " +
                            std::to_string(maxTableRows) + " values in all");
  }
  Pool pool;
  pool.offset = drawn_;
  pool.nodes = s.nodes;
  pool.row = rows_;
  const int size = static_cast<int>(s.pool.nrow);
  if (shuffleCodes_) {
    pool.codes = columnCodes(s.pool, 0, fillZero);
    pool.codeDraws.reset(new BlockDraws<signed char>(s.nodes, pool.codes.data(), size));
  } else {
    // Shuffling table rows takes the same steps as shuffling pool positions.
    std::vector<int> rows(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) rows[static_cast<std::size_t>(i)] = rows_ + i;
    pool.positionDraws.reset(new BlockDraws<int>(s.nodes, rows.data(), size));
  }
  drawn_ += s.nodes;
  rows_ += size;
  pools_.push_back(std::move(pool));
}

void PermutationNull::groupColumns(const std::vector<Stratum>& strata, bool fillZero) {
  const signed char fill = fillCode(fillZero);
  wide_ = scorer_.lanesPerPass();
  for (R_xlen_t first = 0; first < columns_;) {
    ColumnGroup group;
    group.first = first;
    group.lanes = groupLanes(columns_ - first, wide_);
    group.used = static_cast<int>(std::min<R_xlen_t>(group.lanes, columns_ - first));
    inLanes_ = inLanes_ || group.lanes > 1;
    // Every group in lanes has rows of wide_ bytes, so that all read a draw
    // through the same offsets.
    const std::size_t lanes = static_cast<std::size_t>(group.lanes > 1 ? wide_ : 1);
    group.table.assign((static_cast<std::size_t>(rows_) + 1) * lanes, fill);
    for (int c = 0; c < group.used; ++c) {
      for (std::size_t s = 0; s < strata.size(); ++s) {
        const std::vector<signed char> codes = columnCodes(strata[s].pool, first + c, fillZero);
        const std::size_t row = static_cast<std::size_t>(pools_[s].row);
        for (std::size_t i = 0; i < codes.size(); ++i)
          group.table[(row + i) * lanes + c] = codes[i];
      }
    }
    first += group.used;
    groups_.push_back(std::move(group));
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
    for (const Pool& pool : pools_) {
      for (int v = pool.offset; v < pool.offset + pool.nodes; ++v) {
        into[v] = positions[static_cast<std::size_t>(v) * block + k] - pool.row + 1;
      }
    }
  }
}

// One column: its codes gathered for the block (or two) of draws, scored
// side by side.
void PermutationNull::scoreBlocks(const ColumnGroup& group, int first, bool two, double* null) {
  const signed char* code = group.table.data();
  const std::size_t drawnCodes = static_cast<std::size_t>(drawn_) * block;
  for (std::size_t i = 0; i < drawnCodes; ++i) sign_[i] = code[positions_[i]];
  double totals[2 * block];
  if (two) {
    for (std::size_t i = 0; i < drawnCodes; ++i) second_[i] = code[next_[i]];
    scorer_.scoreTwoBlocks(sign_.data(), second_.data(), totals);
  } else {
    scorer_.scoreBlock(sign_.data(), totals);
  }
  const int count = two ? 2 * block : block;
  for (int k = 0; k < count && first + k < nperm_; ++k) {
    null[first + k - origin_ + group.first * stride_] = totals[k];
  }
}

// The groups of several columns, a lane each, one draw at a time: each
// node's offset into the tables found once for the draw.
void PermutationNull::scoreInLanes(int first, int count, double* null) {
  double totals[PathwayScorer::widest];
  for (int k = 0; k < count && first + k < nperm_; ++k) {
    const int* rows = (k < block ? positions_ : next_).data() + k % block;
    for (std::size_t v = 0; v < offset_.size(); ++v) offset_[v] = rows[v * block] * wide_;
    for (const ColumnGroup& group : groups_) {
      if (group.lanes == 1) continue;
      scorer_.scoreDrawn({group.table.data(), offset_.data()}, group.lanes, group.used, totals);
      for (int c = 0; c < group.used; ++c)
        null[first + k - origin_ + (group.first + c) * stride_] = totals[c];
    }
  }
}

int PermutationNull::run(int first, double* null, int* kept) {
  // A last, short block draws all its lanes too, so that the first draws do
  // not depend on nperm.
  const bool two = first + block < nperm_;
  const int count = two ? 2 * block : block;
  if (shuffleCodes_) {
    drawCodes(sign_.data());
    if (two) drawCodes(second_.data());
    double totals[2 * block];
    if (two) {
      scorer_.scoreTwoBlocks(sign_.data(), second_.data(), totals);
    } else {
      scorer_.scoreBlock(sign_.data(), totals);
    }
    for (int k = 0; k < count && first + k < nperm_; ++k) null[first + k - origin_] = totals[k];
    return count;
  }
  drawPositions(positions_.data());
  keepDraws(positions_.data(), first, kept);
  if (two) {
    drawPositions(next_.data());
    keepDraws(next_.data(), first + block, kept);
  }
  if (inLanes_) scoreInLanes(first, count, null);
  for (const ColumnGroup& group : groups_) {
    if (group.lanes == 1) scoreBlocks(group, first, two, null);
  }
  return count;
}

PermutationNull::Mark PermutationNull::mark() const {
  Mark m{random_, {}, {}};
  for (const Pool& pool : pools_) {
    if (pool.codeDraws) m.codes.push_back(pool.codeDraws->state());
    if (pool.positionDraws) m.positions.push_back(pool.positionDraws->state());
  }
  return m;
}

void PermutationNull::rewind(const Mark& m) {
  random_ = m.random;
  std::size_t codes = 0, positions = 0;
  for (Pool& pool : pools_) {
    if (pool.codeDraws) pool.codeDraws->restore(m.codes[codes++]);
    if (pool.positionDraws) pool.positionDraws->restore(m.positions[positions++]);
  }
}

}  // namespace vorel
