// The block pass of score_pass.h for two blocks in one 512-bit register per
// node: the same operations lane by lane, so the same bits, for eight columns
// in the instructions of four; and 16 drawn columns through the intrinsics of
// avx512_lanes.h. Every header but those two comes before the target pragma,
// so that only this unit's own, internal functions are built for AVX-512.
#include "kernel.h"

#if VOREL_X86_KERNELS

#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "edge_arithmetic.h"
#include "nan_payload.h"
#include "resolved.h"
#include "scorer.h"
#include "sign_code.h"

#include "target_avx512_begin.h"

#include "score_pass.h"

// After the pass it plugs into (a blank line keeps the formatter from
// sorting the two).
#include "avx512_lanes.h"

namespace vorel {

void PathwayScorer::twoBlocksAvx512(const signed char* first, const signed char* second,
                                    double* totals, const ColumnScale* scale) {
  const std::size_t n = static_cast<std::size_t>(p_->links.n);
  // Every node's eight codes side by side.
  twoBlockCodes_.resize(n * 2 * block);
  signed char* codes = twoBlockCodes_.data();
  for (std::size_t v = 0; v < n; ++v) {
    std::memcpy(codes + v * 2 * block, first + v * block, block);
    std::memcpy(codes + v * 2 * block + block, second + v * block, block);
  }
  twoBlockValues_.resize(n);
  scoreLanes<VectorLanes<2 * block, 8>>(*p_, order(), codes, twoBlockValues_.data(), totals,
                                        nullptr, scale);
  mendNaN(codes, 2 * block, totals, scale);
}

void PathwayScorer::drawnAvx512(const DrawnCodes& codes, int lanes, double* totals) {
  const std::size_t n = static_cast<std::size_t>(p_->links.n);
  if (lanes == widest) {
    widestValues_.resize(n);
    return scoreDrawnLanes<Avx512Lanes>(*p_, order(), codes, widestValues_.data(), totals);
  }
  twoBlockValues_.resize(n);
  scoreDrawnLanes<VectorLanes<2 * block, 8>>(*p_, order(), codes, twoBlockValues_.data(), totals);
}

}  // namespace vorel

#include "target_end.h"

#endif
