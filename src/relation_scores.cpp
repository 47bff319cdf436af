#include "relation_scores.h"

#include <vector>

#include "kernel.h"
#include "scorer.h"

namespace vorel {

// The rebuilt pathway sorts a zeroed edge among its node's links to the same
// neighbour by value, where here it keeps its place. Its term, 0 times a
// finite score, is a zero: added among the other terms it leaves every
// nonzero partial sum as it is, and a zero one +0 as the rebuilt order does,
// so the sum's bits do not depend on where it stands. (A score that
// overflowed gives NaN either way.)
void relationScores(const ResolvedPathway& p, const signed char* sign, const ColumnScale* scale,
                    int relations, const int* start, const int* link, double* scores) {
  const int links = p.links.start[p.links.n];
  std::vector<int> multiplier(p.multiplier, p.multiplier + links);
  ResolvedPathway variant = p;
  variant.multiplier = multiplier.data();
  const Kernel kernel = chosenKernel();
  for (int r = 0; r < relations; ++r) {
    for (int k = start[r]; k < start[r + 1]; ++k) multiplier[link[k]] = 0;
    // A scorer of its own for each variant, so that whatever a scorer takes
    // from the multipliers when it is made is the variant's.
    PathwayScorer scorer(variant, kernel);
    scores[r] = scorer.score(sign, nullptr, scale);
    for (int k = start[r]; k < start[r + 1]; ++k) multiplier[link[k]] = p.multiplier[link[k]];
  }
}

}  // namespace vorel
