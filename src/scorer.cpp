// The scalar and portable kernels, and the choice among all four.
#include <cmath>
#include <cstring>
#include <vector>

#include "edge_arithmetic.h"
#include "nan_payload.h"
#include "resolved.h"
#include "scorer.h"
#include "sign_code.h"

#include "score_pass.h"

namespace vorel {

PathwayScorer::PathwayScorer(const ResolvedPathway& p) : p_(&p), kernel_(chosenKernel()) {}

PathwayScorer::PathwayScorer(const ResolvedPathway& p, Kernel kernel) : p_(&p), kernel_(kernel) {}

void PathwayScorer::renumber() {
  order_ = processingOrderOf(*p_);
  ordered_ = true;
}

double PathwayScorer::score(const signed char* sign, double* nodeScore, const ColumnScale* scale) {
  value_.resize(static_cast<std::size_t>(p_->links.n));
  double total;
  scoreLanes<ScalarLane>(*p_, order(), sign, value_.data(), &total, nodeScore, scale);
  if (std::isnan(total))
    scoreLanes<PayloadLane>(*p_, order(), sign, value_.data(), &total, nodeScore, scale);
  return total;
}

void PathwayScorer::takeColumn(const signed char* sign, int width, int c) {
  const std::size_t n = static_cast<std::size_t>(p_->links.n);
  column_.resize(n);
  for (std::size_t v = 0; v < n; ++v) column_[v] = sign[v * width + c];
}

void PathwayScorer::mendNaN(const signed char* sign, int width, double* totals,
                            const ColumnScale* scale) {
  for (int c = 0; c < width; ++c) {
    if (!std::isnan(totals[c])) continue;
    takeColumn(sign, width, c);
    value_.resize(static_cast<std::size_t>(p_->links.n));
    scoreLanes<PayloadLane>(*p_, order(), column_.data(), value_.data(), &totals[c], nullptr,
                            scale != nullptr ? scale + c : nullptr);
  }
}

// A block as `block` passes of score(), one column at a time.
void PathwayScorer::blockScalar(const signed char* sign, double* totals, const ColumnScale* scale) {
  for (int c = 0; c < block; ++c) {
    takeColumn(sign, block, c);
    totals[c] = score(column_.data(), nullptr, scale != nullptr ? scale + c : nullptr);
  }
}

// Four columns in two vectors of two lanes (SSE2 on x86-64, NEON on arm64,
// plain scalars elsewhere).
void PathwayScorer::blockPortable(const signed char* sign, double* totals,
                                  const ColumnScale* scale) {
  blockValues_.resize(static_cast<std::size_t>(p_->links.n));
  scoreLanes<VectorLanes<block, 2>>(*p_, order(), sign, blockValues_.data(), totals, nullptr,
                                    scale);
  mendNaN(sign, block, totals, scale);
}

void PathwayScorer::scoreTwoBlocks(const signed char* first, const signed char* second,
                                   double* totals, const ColumnScale* scale) {
#if VOREL_X86_KERNELS
  if (kernel_ == Kernel::avx512) return twoBlocksAvx512(first, second, totals, scale);
#endif
  scoreBlock(first, totals, scale);
  scoreBlock(second, totals + block, scale != nullptr ? scale + block : nullptr);
}

// One pass per wanted lane.
void PathwayScorer::drawnScalar(const DrawnCodes& codes, int used, double* totals) {
  value_.resize(static_cast<std::size_t>(p_->links.n));
  for (int c = 0; c < used; ++c) {
    scoreDrawnLanes<ScalarLane>(*p_, order(), codes.from(c), value_.data(), &totals[c]);
  }
}

// A block at a time, in two vectors of two lanes.
void PathwayScorer::drawnPortable(const DrawnCodes& codes, int lanes, double* totals) {
  blockValues_.resize(static_cast<std::size_t>(p_->links.n));
  for (int first = 0; first < lanes; first += block) {
    scoreDrawnLanes<VectorLanes<block, 2>>(*p_, order(), codes.from(first), blockValues_.data(),
                                           totals + first);
  }
}

void PathwayScorer::mendDrawnNaN(const DrawnCodes& codes, int used, double* totals) {
  const std::size_t n = static_cast<std::size_t>(p_->links.n);
  for (int c = 0; c < used; ++c) {
    if (!std::isnan(totals[c])) continue;
    const DrawnCodes lane = codes.from(c);
    column_.resize(n);
    for (std::size_t v = 0; v < n; ++v) column_[v] = *lane.at(static_cast<int>(v));
    value_.resize(n);
    scoreLanes<PayloadLane>(*p_, order(), column_.data(), value_.data(), &totals[c], nullptr,
                            nullptr);
  }
}

int PathwayScorer::lanesPerPass() const {
  switch (kernel_) {
    case Kernel::avx512:
      return VOREL_X86_KERNELS ? widest : block;
    case Kernel::avx2:
      return VOREL_X86_KERNELS ? 2 * block : block;
    default:
      return block;
  }
}

void PathwayScorer::scoreDrawn(const DrawnCodes& codes, int lanes, int used, double* totals) {
  switch (kernel_) {
    case Kernel::scalar:
      drawnScalar(codes, used, totals);
      break;
    case Kernel::portable:
      drawnPortable(codes, lanes, totals);
      break;
    case Kernel::avx2:
    case Kernel::avx512:
#if VOREL_X86_KERNELS
      // AVX-512 scores two blocks' lanes in one register; a single block
      // goes to AVX2.
      if (kernel_ == Kernel::avx512 && lanes >= 2 * block) {
        drawnAvx512(codes, lanes, totals);
      } else {
        drawnAvx2(codes, lanes, totals);
      }
#else
      drawnPortable(codes, lanes, totals);
#endif
      break;
  }
  mendDrawnNaN(codes, used, totals);
}

void PathwayScorer::scoreBlock(const signed char* sign, double* totals, const ColumnScale* scale) {
  switch (kernel_) {
    case Kernel::scalar:
      return blockScalar(sign, totals, scale);
    case Kernel::portable:
      return blockPortable(sign, totals, scale);
    case Kernel::avx2:
    case Kernel::avx512:
#if VOREL_X86_KERNELS
      // AVX-512 scores pairs of blocks; a single one goes to AVX2.
      return blockAvx2(sign, totals, scale);
#else
      break;
#endif
  }
  blockPortable(sign, totals, scale);
}

}  // namespace vorel
