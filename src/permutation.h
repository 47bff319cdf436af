// Null scores by permutation: each draw gives every node a value from a pool
// (the nodes' own values, or a background), the same draw for every column,
// and four draws are scored side by side.
#ifndef VOREL_PERMUTATION_H
#define VOREL_PERMUTATION_H

#include <vector>

#include "logfc_columns.h"
#include "random.h"
#include "resolved.h"

namespace vorel {

// Ordered draws of n pool positions without replacement, `block` at a time:
// partial Fisher-Yates shuffles of `block` copies of the pool, taken a step
// each in turn so that the processor overlaps them. A shuffle is uniform
// whatever order its pool is in, so each draw starts where the last one of
// its lane left off. Position i of a shuffle is final once step i is done,
// so the draws are written, interleaved as the scorer reads them, on the way.
class BlockDraws {
 public:
  static constexpr int block = PathwayScorer::block;

  BlockDraws(int n, int poolSize);

  // drawn[v * block + k] is the pool position node v gets in lane k.
  void next(RandomStream& random, int* drawn);

 private:
  int n_, size_;
  std::vector<int> pool_;
};

// The null scores of nperm draws, written into null (nperm x columns, column
// major) and, when kept is given, each draw's 1-based pool positions into
// kept (n x nperm). Runs block by block, so that the caller can check for
// interrupts between calls of run().
class PermutationNull {
 public:
  static constexpr int block = PathwayScorer::block;

  PermutationNull(const ResolvedPathway& p, const ValueMatrix& pool, bool fillZero, int nperm,
                  RandomStream& random);

  // Draws [first, first + block) (those below nperm); with score false, the
  // draws are made and laid out but not scored, which times them alone.
  void run(int first, double* null, int* kept, bool score);

 private:
  int n_, nperm_;
  R_xlen_t columns_;
  std::size_t poolSize_;
  std::vector<signed char> codes_;  // each pool value's code, column by column
  RandomStream& random_;
  BlockDraws drawer_;
  PathwayScorer scorer_;
  std::vector<int> drawn_;
  std::vector<signed char> sign_;
};

}  // namespace vorel

#endif
