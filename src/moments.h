// The mean and standard deviation of a column of null scores, in double
// arithmetic taken in index order. R's colMeans() and sd() accumulate in long
// double, whose width differs between platforms (and is emulated as double
// under valgrind), so their last bits would too.
#ifndef VOREL_MOMENTS_H
#define VOREL_MOMENTS_H

#include "r_api.h"

namespace vorel {

struct Moments {
  double mean, sd;
};

// As R's mean() and sd() define them: the mean refined by a second pass, the
// sample standard deviation (NA below two values, or when a value is NA or
// NaN). Where a plain sum would overflow, the values are scaled first, so a
// finite column has a finite mean.
Moments momentsOf(const double* x, R_xlen_t n);

// momentsOf() of n values that are shown again for each pass it asks for,
// in the same order and in pieces of any size, for values too many to keep:
// the same operations in the same order, so the same bits. momentsOf() is
// this over values in memory.
class MomentPasses {
 public:
  explicit MomentPasses(R_xlen_t n);

  bool wantsPass() const { return step_ != Step::done; }
  // The next `count` values of the current pass.
  void take(const double* x, R_xlen_t count);
  void endPass();
  Moments result() const { return {mean_, sd_}; }

 private:
  enum class Step { sum, scaledMean, residual, squares, largest, scaledSquares, done };

  // Once the mean is final: the sd, or the pass its squares need.
  void afterMean();

  R_xlen_t n_;
  Step step_;
  double count_;
  double sum_ = 0, mean_ = 0, residual_ = 0, squares_ = 0, largest_ = 0;
  double sd_;
  bool allFinite_ = true, anyNaN_ = false;
};

}  // namespace vorel

#endif
