/*
 * Scores variants of one column, each with a single node's sign taken from its negated value. The
 * column's codes are read once into a base that fillVariants() copies into every lane, so one flip
 * never carries into the next.
 */
#include "flip_scores.h"

#include <vector>

#include "sign_code.h"

namespace vorel {

namespace {

// The column's codes repeated in `width` lanes, lane k with node flip[k]'s
// code taken from its negated value. `base` is the column's own codes.
void fillVariants(const std::vector<signed char>& base, int n, const int* flip, const double* value,
                  int count, int width, signed char fill, signed char* sign) {
  for (int v = 0; v < n; ++v) {
    for (int k = 0; k < width; ++k) sign[static_cast<std::size_t>(v) * width + k] = base[v];
  }
  for (int k = 0; k < count; ++k) {
    // The value is negated, not its code, because 2 stands for missing and -2 is no code. At width
    // 8, node 3 in lane 2 is cell 3 * 8 + 2 = 26.
    sign[static_cast<std::size_t>(flip[k]) * width + k] = codeOr(-value[k], fill);
  }
}

}  // namespace

void flipScores(PathwayScorer& scorer, const ColumnSigns& signs, int n, const int* flip,
                const double* value, int flips, signed char fill, double* scores) {
  constexpr int block = PathwayScorer::block;
  std::vector<signed char> base(static_cast<std::size_t>(n));
  signs.fill(0, base.data(), 1);
  std::vector<signed char> first(static_cast<std::size_t>(n) * block);
  std::vector<signed char> second(static_cast<std::size_t>(n) * block);
  int i = 0;
  // With blocks of 8, 29 flips would go as 16 here, 8 in a single block and 5 one by one.
  for (; i + 2 * block <= flips; i += 2 * block) {
    fillVariants(base, n, flip + i, value + i, block, block, fill, first.data());
    fillVariants(base, n, flip + i + block, value + i + block, block, block, fill, second.data());
    scorer.scoreTwoBlocks(first.data(), second.data(), &scores[i]);
  }
  for (; i + block <= flips; i += block) {
    fillVariants(base, n, flip + i, value + i, block, block, fill, first.data());
    scorer.scoreBlock(first.data(), &scores[i]);
  }
  for (; i < flips; ++i) {
    fillVariants(base, n, flip + i, value + i, 1, 1, fill, first.data());
    scores[i] = scorer.score(first.data());
  }
}

}  // namespace vorel
