#include "column_scores.h"

#include <vector>

namespace vorel {

void scoreColumns(PathwayScorer& scorer, const ColumnSigns& signs, int n, R_xlen_t columns,
                  double* scores, double* coverage, double* nodeScore) {
  constexpr int block = PathwayScorer::block;
  const bool eachNode = nodeScore != nullptr;
  std::vector<signed char> sign(static_cast<std::size_t>(n) * block);
  std::vector<signed char> second(static_cast<std::size_t>(n) * block);
  auto fillBlock = [&](R_xlen_t from, signed char* codes) {
    for (int k = 0; k < block; ++k) {
      coverage[from + k] = static_cast<double>(signs.fill(from + k, codes + k, block)) / n;
    }
  };
  R_xlen_t c = 0;
  for (; !eachNode && c + 2 * block <= columns; c += 2 * block) {
    fillBlock(c, sign.data());
    fillBlock(c + block, second.data());
    scorer.scoreTwoBlocks(sign.data(), second.data(), &scores[c]);
  }
  for (; !eachNode && c + block <= columns; c += block) {
    fillBlock(c, sign.data());
    scorer.scoreBlock(sign.data(), &scores[c]);
  }
  for (; c < columns; ++c) {
    coverage[c] = static_cast<double>(signs.fill(c, sign.data(), 1)) / n;
    scores[c] = scorer.score(sign.data(), nodeScore);
  }
}

}  // namespace vorel
