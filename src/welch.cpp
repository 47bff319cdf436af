#include "welch.h"

#include <cmath>

#include "kernel.h"
#include "welch_pass.h"

namespace vorel {

namespace {

Split splitOf(int k, int samples) {
  const double n1 = static_cast<double>(k), n2 = static_cast<double>(samples - k);
  return {n1, n2, n1 * (n1 - 1.0), n2 * (n2 - 1.0)};
}

void welchPlain(const WelchScreen& p) { welchPass<2, 4>(p); }

// A gene's values times the power of two that takes the largest magnitude
// into [1/2, 1). t does not depend on scale, and a power of two scales
// every sum, square, quotient and root exactly, so t keeps its bits
// wherever the unscaled arithmetic neither overflowed nor underflowed; at
// 1e200 or 1e-200 the squares would do one or the other, and every t
// would be Inf.
void scaleToUnit(std::vector<double>& x) {
  double largest = 0.0;
  for (double v : x) largest = std::fmax(largest, std::fabs(v));
  int exponent = 0;
  std::frexp(largest, &exponent);
  for (double& v : x) v = std::ldexp(v, -exponent);
}

// The pass of the kernel that VOREL_KERNEL names, as the scorer chooses
// its own (kernel.h); the plain one under "scalar", "portable" or a name it
// does not know, which the scorer refuses. The flags only choose which
// genes get the exact |t|, so every version counts the same genes.
WelchT::Pass chosenPass() {
  const int k = chosenKernelIndex();
#if VOREL_X86_KERNELS
  if (k == static_cast<int>(Kernel::avx512)) return welchAvx512;
  if (k == static_cast<int>(Kernel::avx2)) return welchAvx2;
#endif
  (void)k;
  return welchPlain;
}

}  // namespace

WelchT::WelchT(const ValueMatrix& expr, const int* rows, const std::vector<int>& nodes)
    : genes_(static_cast<int>(nodes.size())),
      samples_(static_cast<int>(expr.ncol)),
      pass_(chosenPass()) {
  // Whole chunks of sixteen vectors of the widest kind (welchPass).
  stride_ = (genes_ + 127) / 128 * 128;
  const std::size_t row = static_cast<std::size_t>(stride_);
  values_.assign(row * samples_, 0.0);
  total_.assign(static_cast<std::size_t>(stride_), 0.0);
  squares_.assign(static_cast<std::size_t>(stride_), 0.0);
  constant_.assign(static_cast<std::size_t>(genes_), 0);
  sums_.assign(row, 0.0);
  flags_.assign(static_cast<std::size_t>(stride_), 0);
  std::vector<double> x(static_cast<std::size_t>(samples_));
  for (int g = 0; g < genes_; ++g) {
    const R_xlen_t at = rows[nodes[g]];
    for (int j = 0; j < samples_; ++j) x[j] = valueAt(expr, at + j * expr.nrow);
    scaleToUnit(x);
    double mean = 0.0;
    bool constant = true;
    for (int j = 0; j < samples_; ++j) {
      mean += x[j];
      constant = constant && x[j] == x[0];
    }
    // Its centred values may be a rounding error off 0 and its t any size.
    constant_[g] = constant;
    mean /= samples_;
    // Centred on the gene's mean, the squares lose no digits to a large
    // level of expression.
    for (int j = 0; j < samples_; ++j) {
      const double c = x[j] - mean;
      const double c2 = roundedProduct(c, c);
      values_[j * row + g] = c;
      total_[g] += c;
      squares_[g] += c2;
    }
  }
}

void WelchT::sumsOver(const int* chosen, int k, double cutoff) const {
  k_ = k;
  chosen_ = chosen;
  const Split split = splitOf(k, samples_);
  const double larger = split.scale1 > split.scale2 ? split.scale1 : split.scale2;
  // 2^-20 below the square: far beyond the roundings of either side. W's
  // rounding is a few units in the last place of Q; absT()'s se^2 is off by
  // as much times (1 / scale1 + 1 / scale2) / least, at most the larger
  // scale over the smaller one plus 1, which the slack covers 2^10 times.
  const double bound = roundedProduct(cutoff, cutoff) * (1.0 - 0x1p-20);
  const double smaller = split.scale1 > split.scale2 ? split.scale2 : split.scale1;
  const double slack = 0x1p-42 * (larger / smaller + 1.0) * static_cast<double>(samples_ + 4);
  const WelchScreen p{values_.data(),
                      static_cast<std::size_t>(stride_),
                      stride_,
                      chosen,
                      k,
                      split,
                      1.0 / larger,
                      slack,
                      bound,
                      total_.data(),
                      squares_.data(),
                      sums_.data(),
                      flags_.data()};
  pass_(p);
}

double WelchT::absT(int g) const {
  if (constant_[g]) return NA_REAL;
  const Split split = splitOf(k_, samples_);
  // The chosen group's squares, added in sample order from 0 as the
  // totals were.
  const double* values = values_.data() + g;
  const std::size_t row = static_cast<std::size_t>(stride_);
  double q1 = 0.0;
  for (int t = 0; t < k_; ++t) {
    const double c = values[chosen_[t] * row];
    q1 = q1 + roundedProduct(c, c);
  }
  const double s1 = sums_[g];
  const double s2 = total_[g] - s1, q2 = squares_[g] - q1;
  const double m1 = s1 / split.n1, m2 = s2 / split.n2;
  const double se2 =
      shareOf(s1, q1, m1, split.scale1, 0.0) + shareOf(s2, q2, m2, split.scale2, 0.0);
  return std::fabs(m1 - m2) / std::sqrt(se2);
}

}  // namespace vorel
