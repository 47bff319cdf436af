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

namespace {

// Each order's own view of the pathway: the same links and weights, its own
// processing order. None for a pathway of one order.
std::vector<ResolvedPathway> orderViews(const ResolvedPathway& p) {
  std::vector<ResolvedPathway> views;
  if (p.orderCount < 2) return views;
  const std::size_t n = static_cast<std::size_t>(p.links.n);
  views.reserve(static_cast<std::size_t>(p.orderCount));
  for (int k = 0; k < p.orderCount; ++k) {
    ResolvedPathway view = p;
    view.position = p.orders + static_cast<std::size_t>(k) * n;
    view.orders = view.position;
    view.orderCount = 1;
    views.push_back(view);
  }
  return views;
}

// a + b and a / b under the NaN rule of nan_payload.h, the running sum first.
double meanStep(double sum, double term) { return payloadResult(sum, term, sum + term); }
double meanOf(double sum, double count) { return payloadResult(sum, count, sum / count); }

}  // namespace

PathwayScorer::PathwayScorer(const ResolvedPathway& p)
    : base_(&p), p_(&p), views_(orderViews(p)), kernel_(chosenKernel()) {}

PathwayScorer::PathwayScorer(const ResolvedPathway& p, Kernel kernel)
    : base_(&p), p_(&p), views_(orderViews(p)), kernel_(kernel) {}

void PathwayScorer::renumber() {
  order_.clear();
  if (views_.empty()) {
    order_.push_back(processingOrderOf(*base_));
  } else {
    for (const ResolvedPathway& view : views_) order_.push_back(processingOrderOf(view));
  }
  ordered_ = true;
}

void PathwayScorer::atOrder(std::size_t k) {
  p_ = &views_[k];
  current_ = k;
}

template <class Pass>
void PathwayScorer::meanOverOrders(int width, double* totals, Pass pass) {
  const FirstOrderAgain restore{this};
  const std::size_t lanes = static_cast<std::size_t>(width);
  for (std::size_t k = 0; k < views_.size(); ++k) {
    atOrder(k);
    if (k == 0) {
      pass(totals);
      continue;
    }
    pass(orderTotals_.data());
    for (std::size_t c = 0; c < lanes; ++c) totals[c] = meanStep(totals[c], orderTotals_[c]);
  }
  const double count = static_cast<double>(views_.size());
  for (std::size_t c = 0; c < lanes; ++c) totals[c] = meanOf(totals[c], count);
}

double PathwayScorer::score(const signed char* sign, double* nodeScore, const ColumnScale* scale) {
  if (views_.empty()) return scoreOnce(sign, nodeScore, scale);
  double total = 0.0;
  orderTotals_.resize(1);
  if (nodeScore == nullptr) {
    meanOverOrders(1, &total, [&](double* out) { *out = scoreOnce(sign, nullptr, scale); });
    return total;
  }
  // Each order's node scores taken back to node rows, then averaged by node.
  const std::size_t n = static_cast<std::size_t>(base_->links.n);
  nodeSum_.resize(n);
  orderNodeScore_.resize(n);
  meanOverOrders(1, &total, [&](double* out) {
    *out = scoreOnce(sign, orderNodeScore_.data(), scale);
    const bool first = current_ == 0;
    for (std::size_t at = 0; at < n; ++at) {
      double& sum = nodeSum_[static_cast<std::size_t>(p_->position[at])];
      sum = first ? orderNodeScore_[at] : meanStep(sum, orderNodeScore_[at]);
    }
  });
  const double count = static_cast<double>(views_.size());
  for (std::size_t at = 0; at < n; ++at) {
    const int v = base_->position[at];
    // A node the mask leaves out keeps R's NA, as each order gives it.
    nodeScore[at] = scale != nullptr && sign[v] == absentCode
                        ? NA_REAL
                        : meanOf(nodeSum_[static_cast<std::size_t>(v)], count);
  }
  return total;
}

void PathwayScorer::scoreEachOrder(const signed char* sign, double* totals,
                                   const ColumnScale* scale) {
  if (views_.empty()) {
    totals[0] = scoreOnce(sign, nullptr, scale);
    return;
  }
  const FirstOrderAgain restore{this};
  for (std::size_t k = 0; k < views_.size(); ++k) {
    atOrder(k);
    totals[k] = scoreOnce(sign, nullptr, scale);
  }
}

void PathwayScorer::scoreBlock(const signed char* sign, double* totals, const ColumnScale* scale) {
  if (views_.empty()) return blockOnce(sign, totals, scale);
  orderTotals_.resize(block);
  meanOverOrders(block, totals, [&](double* out) { blockOnce(sign, out, scale); });
}

void PathwayScorer::scoreTwoBlocks(const signed char* first, const signed char* second,
                                   double* totals, const ColumnScale* scale) {
  if (views_.empty()) return twoBlocksOnce(first, second, totals, scale);
  orderTotals_.resize(2 * block);
  meanOverOrders(2 * block, totals, [&](double* out) { twoBlocksOnce(first, second, out, scale); });
}

void PathwayScorer::scoreDrawn(const DrawnCodes& codes, int lanes, int used, double* totals) {
  if (views_.empty()) return drawnOnce(codes, lanes, used, totals);
  // A pass writes every lane, or only the wanted ones; the mean reads those.
  orderTotals_.resize(static_cast<std::size_t>(lanes));
  meanOverOrders(used, totals, [&](double* out) { drawnOnce(codes, lanes, used, out); });
}

double PathwayScorer::scoreOnce(const signed char* sign, double* nodeScore,
                                const ColumnScale* scale) {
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
    totals[c] = scoreOnce(column_.data(), nullptr, scale != nullptr ? scale + c : nullptr);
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

void PathwayScorer::twoBlocksOnce(const signed char* first, const signed char* second,
                                  double* totals, const ColumnScale* scale) {
#if VOREL_X86_KERNELS
  if (kernel_ == Kernel::avx512) return twoBlocksAvx512(first, second, totals, scale);
#endif
  blockOnce(first, totals, scale);
  blockOnce(second, totals + block, scale != nullptr ? scale + block : nullptr);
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

void PathwayScorer::drawnOnce(const DrawnCodes& codes, int lanes, int used, double* totals) {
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

void PathwayScorer::blockOnce(const signed char* sign, double* totals, const ColumnScale* scale) {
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
