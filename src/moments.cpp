/*
 * Computes the mean and standard deviation as a small state machine: the caller loops while
 * wantsPass(), shows all n values to take(), then calls endPass(), which picks the next pass. A
 * plain finite column goes through sum, residual and squares. An overflowing sum detours through
 * scaledMean, and overflowing squares through largest and scaledSquares.
 */
#include "moments.h"

#include <cmath>

#include "rounded_product.h"

namespace vorel {

MomentPasses::MomentPasses(R_xlen_t n)
    : n_(n), step_(n == 0 ? Step::done : Step::sum), count_(static_cast<double>(n)), sd_(NA_REAL) {
  if (n == 0) mean_ = R_NaN;
}

void MomentPasses::take(const double* x, R_xlen_t count) {
  switch (step_) {
    case Step::sum:
      // Finiteness and NaN are read in the same pass; what the second pass
      // of a column in memory would find.
      for (R_xlen_t i = 0; i < count; ++i) {
        sum_ += x[i];
        allFinite_ = allFinite_ && std::isfinite(x[i]);
        anyNaN_ = anyNaN_ || std::isnan(x[i]);
      }
      break;
    case Step::scaledMean:
      for (R_xlen_t i = 0; i < count; ++i) mean_ += x[i] / count_;
      break;
    case Step::residual:
      for (R_xlen_t i = 0; i < count; ++i) residual_ += x[i] - mean_;
      break;
    case Step::squares:
      for (R_xlen_t i = 0; i < count; ++i) {
        const double d = x[i] - mean_;
        squares_ += roundedProduct(d, d);
      }
      break;
    case Step::largest:
      for (R_xlen_t i = 0; i < count; ++i) largest_ = std::fmax(largest_, std::fabs(x[i] - mean_));
      break;
    case Step::scaledSquares:
      // Squares scaled by the largest deviation, where plain squares overflow.
      for (R_xlen_t i = 0; i < count; ++i) {
        const double d = (x[i] - mean_) / largest_;
        squares_ += roundedProduct(d, d);
      }
      break;
    case Step::done:
      break;
  }
}

void MomentPasses::endPass() {
  switch (step_) {
    case Step::sum:
      mean_ = sum_ / count_;
      if (std::isfinite(mean_)) {
        step_ = Step::residual;
      } else if (allFinite_) {
        // Finite values whose sum overflowed, such as 1e308 twice: mean_ restarts at 0 and gathers
        // 5e307 + 5e307 = 1e308.
        mean_ = 0;
        step_ = Step::scaledMean;
      } else {
        // With an Inf or NaN present the mean stands as it is; a residual pass would turn an
        // infinite mean into NaN through Inf - Inf.
        afterMean();
      }
      break;
    case Step::scaledMean:
      step_ = Step::residual;
      break;
    case Step::residual:
      mean_ = mean_ + residual_ / count_;
      afterMean();
      break;
    case Step::squares:
      if (std::isinf(squares_) && std::isfinite(mean_)) {
        // Cleared because scaledSquares adds to it again. For -1e200 and 1e200, largest_ is 1e200,
        // the scaled squares sum to 2, and sd_ is 1e200 * sqrt(2).
        squares_ = 0;
        step_ = Step::largest;
      } else {
        sd_ = std::sqrt(squares_ / static_cast<double>(n_ - 1));
        step_ = Step::done;
      }
      break;
    case Step::largest:
      step_ = Step::scaledSquares;
      break;
    case Step::scaledSquares:
      sd_ = largest_ * std::sqrt(squares_ / static_cast<double>(n_ - 1));
      step_ = Step::done;
      break;
    case Step::done:
      break;
  }
}

// Where no squares pass follows, sd_ keeps the constructor's NA_REAL.
void MomentPasses::afterMean() { step_ = n_ < 2 || anyNaN_ ? Step::done : Step::squares; }

Moments momentsOf(const double* x, R_xlen_t n) {
  MomentPasses passes(n);
  while (passes.wantsPass()) {
    passes.take(x, n);
    passes.endPass();
  }
  return passes.result();
}

}  // namespace vorel
