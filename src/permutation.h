// Null scores by permutation: each draw gives every node a value from a pool
// (the nodes' own values, or a background), the same draw for every column,
// and several draws, or several columns, are scored side by side.
#ifndef VOREL_PERMUTATION_H
#define VOREL_PERMUTATION_H

#include <climits>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "random.h"
#include "scorer.h"
#include "value_matrix.h"

namespace vorel {

// Ordered draws of n pool entries without replacement, `block` at a time:
// partial Fisher-Yates shuffles of `block` copies of the pool, stored lane by
// lane in each row (entry i of lane k at i * block + k), taken a step each in
// turn so that the processor overlaps them. A shuffle is uniform whatever
// order its pool is in, so each draw starts where the last one of its lane
// left off. After a draw, the first n rows are the draws, interleaved as the
// scorer reads them. Shuffling the entries' sign codes or their positions
// with the same random steps gives the same draws.
template <typename Entry>
class BlockDraws {
 public:
  static constexpr int block = PathwayScorer::block;
  static_assert(block == 4, "belowFour() draws four steps");

  // Lane k starts as entries[0 .. size - 1].
  BlockDraws(int n, const Entry* entries, int size) : n_(n), size_(size) {
    pool_.resize(static_cast<std::size_t>(size) * block);
    for (int i = 0; i < size; ++i) {
      for (int k = 0; k < block; ++k) pool_[static_cast<std::size_t>(i) * block + k] = entries[i];
    }
  }

  const Entry* next(RandomStream& stream) {
    // A copy in registers: stores into the pool may alias the stream's state
    // as far as the compiler knows.
    RandomStream random = stream;
    Entry* pool = pool_.data();
    for (int i = 0; i < n_; ++i) {
      const std::uint32_t left = static_cast<std::uint32_t>(size_ - i);
      if (left == 1) break;
      std::uint32_t step[block];
      random.belowFour(left, step);
      Entry* row = pool + static_cast<std::size_t>(i) * block;
      std::swap(row[0], row[static_cast<std::size_t>(step[0]) * block]);
      std::swap(row[1], row[static_cast<std::size_t>(step[1]) * block + 1]);
      std::swap(row[2], row[static_cast<std::size_t>(step[2]) * block + 2]);
      std::swap(row[3], row[static_cast<std::size_t>(step[3]) * block + 3]);
    }
    stream = random;
    return pool;
  }

  // The lanes' state between draws, to draw the same again from there.
  const std::vector<Entry>& state() const { return pool_; }
  void restore(const std::vector<Entry>& state) { pool_ = state; }

 private:
  int n_, size_;
  std::vector<Entry> pool_;
};

// The values one group of nodes draws from: `nodes` nodes take values from
// the rows of `pool` (one column per logFC column).
struct Stratum {
  int nodes;
  ValueMatrix pool;
};

// The null scores of nperm draws, written into null (nperm x columns, column
// major) and, when kept is given, each draw's 1-based pool positions into
// kept (drawn nodes x nperm). The pathway's node rows are laid out stratum by
// stratum: the first strata[0].nodes rows draw from the first pool, and so
// on; the rows after the last stratum's are not drawn and keep the code of a
// node without a value. Runs block by block, so that the caller can check
// for interrupts between calls of run().
//
// Every column takes the same draws. One column without kept draws shuffles
// its codes and scores a block of draws side by side. Otherwise the draws
// are of rows of a table of the pools' codes, and columns are scored in
// groups: a group of several columns (its codes side by side in each row)
// one draw at a time with a lane per column, which reads each node's codes
// at the drawn row; a group of one column gathers its codes for a block of
// draws and scores them side by side. Either gives each column and draw the
// bits of the one-column pass.
class PermutationNull {
 public:
  static constexpr int block = PathwayScorer::block;

  PermutationNull(const ResolvedPathway& p, const std::vector<Stratum>& strata, bool fillZero,
                  int nperm, bool keep, RandomStream& random);

  // Draws [first, first + block), or two blocks where nperm leaves room,
  // and scores those below nperm; returns how many it drew. The draws do not
  // depend on how many blocks a call takes.
  int run(int first, double* null, int* kept);

  // Where run() writes draw d of column c: null[d - origin + c * stride]
  // (0 and nperm unless told), so that a window of draws can be scored
  // into a buffer of its own.
  void writeWindow(int origin, R_xlen_t stride) {
    origin_ = origin;
    stride_ = stride;
  }

  // The draws' state between two calls of run(), and the same draws made
  // again from there: the random stream and each pool's lanes.
  struct Mark {
    RandomStream random;
    std::vector<std::vector<signed char>> codes;
    std::vector<std::vector<int>> positions;
  };
  Mark mark() const;
  void rewind(const Mark& mark);

 private:
  // One stratum's draws: of its codes, or of table rows from `row` on.
  struct Pool {
    int offset, nodes, row;
    std::vector<signed char> codes;
    std::unique_ptr<BlockDraws<signed char>> codeDraws;
    std::unique_ptr<BlockDraws<int>> positionDraws;
  };
  // Columns [first, first + used), scored `lanes` side by side, with their
  // codes in the table: the pools' rows, then one row of the fill code for
  // the nodes that are not drawn. A row holds a byte per column, wide_ bytes
  // for a group in lanes (those after `used` hold the fill code).
  struct ColumnGroup {
    R_xlen_t first;
    int lanes, used;
    std::vector<signed char> table;
  };

  void addPool(const Stratum& s, bool fillZero);
  void groupColumns(const std::vector<Stratum>& strata, bool fillZero);
  void drawCodes(signed char* sign);
  void drawPositions(int* positions);
  void keepDraws(const int* positions, int from, int* kept) const;
  void scoreBlocks(const ColumnGroup& group, int first, bool two, double* null);
  void scoreInLanes(int first, int count, double* null);

  int n_, drawn_, rows_, nperm_;
  R_xlen_t columns_;
  int origin_ = 0;
  R_xlen_t stride_;
  std::vector<Pool> pools_;
  std::vector<ColumnGroup> groups_;
  RandomStream& random_;
  bool shuffleCodes_;
  int wide_ = 1;             // bytes per table row of the groups in lanes
  bool inLanes_ = false;     // whether any group is
  std::vector<int> offset_;  // one draw's byte offset of each node's row
  PathwayScorer scorer_;
  std::vector<signed char> sign_, second_;  // one block's codes, and another's
  std::vector<int> positions_, next_;       // the two blocks' table rows
};

}  // namespace vorel

#endif
