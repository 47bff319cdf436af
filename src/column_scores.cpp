#include "column_scores.h"

#include <vector>

#include "column_scale.h"

namespace vorel {

void scoreColumns(PathwayScorer& scorer, const ColumnSigns& signs, int n, R_xlen_t columns,
                  double* scores, double* coverage, int* counts, double* nodeScore,
                  const int* types) {
  constexpr int block = PathwayScorer::block;
  const bool eachNode = nodeScore != nullptr;
  std::vector<signed char> sign(static_cast<std::size_t>(n) * block);
  std::vector<signed char> second(static_cast<std::size_t>(n) * block);
  ColumnScale scale[2 * block];
  // A column that measures every node is scaled as the whole pathway, which
  // is counted once.
  const ColumnScale whole = types != nullptr ? fullScale(n, types) : ColumnScale();
  // Fills `width` columns from `from`, their codes `stride` apart; returns
  // the scales to mask them by, or nullptr when every node counts in each.
  auto fill = [&](R_xlen_t from, int width, signed char* codes, int stride,
                  ColumnScale* to) -> const ColumnScale* {
    bool masked = false;
    for (int k = 0; k < width; ++k) {
      const int measured = signs.fill(from + k, codes + k, stride);
      counts[from + k] = measured;
      coverage[from + k] = static_cast<double>(measured) / n;
      if (types == nullptr) continue;
      to[k] = measured < n ? columnScale(codes + k, stride, n, types, measured) : whole;
      masked |= measured < n;
    }
    return masked ? to : nullptr;
  };
  R_xlen_t c = 0;
  for (; !eachNode && c + 2 * block <= columns; c += 2 * block) {
    const bool first = fill(c, block, sign.data(), block, scale) != nullptr;
    const bool later = fill(c + block, block, second.data(), block, scale + block) != nullptr;
    scorer.scoreTwoBlocks(sign.data(), second.data(), &scores[c], first || later ? scale : nullptr);
  }
  for (; !eachNode && c + block <= columns; c += block) {
    const ColumnScale* masked = fill(c, block, sign.data(), block, scale);
    scorer.scoreBlock(sign.data(), &scores[c], masked);
  }
  for (; c < columns; ++c) {
    const ColumnScale* masked = fill(c, 1, sign.data(), 1, scale);
    scores[c] = scorer.score(sign.data(), nodeScore, masked);
  }
}

}  // namespace vorel
