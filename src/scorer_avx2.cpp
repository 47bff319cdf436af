// The block pass of score_pass.h in one 256-bit register per node: the same
// operations lane by lane, so the same bits, in half the instructions of the
// portable kernel. Every header but score_pass.h comes before the target
// pragma, so that only this unit's own, internal functions are built for
// AVX2.
#include "kernel.h"

#if VOREL_X86_KERNELS

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "edge_arithmetic.h"
#include "nan_payload.h"
#include "resolved.h"
#include "scorer.h"
#include "sign_code.h"

#include "target_avx2_begin.h"

#include "score_pass.h"

namespace vorel {

void PathwayScorer::blockAvx2(const signed char* sign, double* totals, const ColumnScale* scale) {
  blockValues_.resize(static_cast<std::size_t>(p_->links.n));
  scoreLanes<VectorLanes<block, 4>>(*p_, order(), sign, blockValues_.data(), totals, nullptr,
                                    scale);
  mendNaN(sign, block, totals, scale);
}

// Two registers, two blocks, at a time: the links' reads and sign rule
// serve eight lanes.
void PathwayScorer::drawnAvx2(const DrawnCodes& codes, int lanes, double* totals) {
  const std::size_t n = static_cast<std::size_t>(p_->links.n);
  int first = 0;
  if (lanes >= 2 * block) twoBlockValues_.resize(n);
  for (; first + 2 * block <= lanes; first += 2 * block) {
    scoreDrawnLanes<VectorLanes<2 * block, 4>>(*p_, order(), codes.from(first),
                                               twoBlockValues_.data(), totals + first);
  }
  if (first == lanes) return;
  blockValues_.resize(n);
  scoreDrawnLanes<VectorLanes<block, 4>>(*p_, order(), codes.from(first), blockValues_.data(),
                                         totals + first);
}

}  // namespace vorel

#include "target_end.h"

#endif
