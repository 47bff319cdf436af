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

}  // namespace vorel

#endif
