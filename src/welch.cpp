#include "welch.h"

#include <cmath>
#include <cstring>

#include "rounded_product.h"

namespace vorel {

namespace {

// Up to eight entries to a vector, as wide as the processor's registers.
template <int Width>
struct Vectors {
  typedef double Wide __attribute__((vector_size(8 * Width)));
  typedef long Mask __attribute__((vector_size(8 * Width)));
};

template <typename V>
__attribute__((always_inline)) inline V load(const double* x) {
  V v;
  std::memcpy(&v, x, sizeof v);
  return v;
}

template <typename V>
__attribute__((always_inline)) inline void store(double* x, V v) {
  std::memcpy(x, &v, sizeof v);
}

// A group's share of se^2, var / size = (squares - sum * mean) / (size *
// (size - 1)), from the sums of its centred values and of their squares;
// rounding can leave a constant group slightly below 0.
template <typename V>
__attribute__((always_inline)) inline V shareOf(V sum, V squares, V mean, V scale, V zero) {
  const V v = (squares - roundedProduct(sum, mean)) / scale;
  return v > zero ? v : zero;
}

// The constants of one split of the samples.
struct Split {
  double n1, n2;          // the chosen group's size, the other's
  double scale1, scale2;  // n * (n - 1), exact
};

Split splitOf(int k, int samples) {
  const double n1 = static_cast<double>(k), n2 = static_cast<double>(samples - k);
  return {n1, n2, n1 * (n1 - 1.0), n2 * (n2 - 1.0)};
}

// One pass over the chosen samples' rows, then a screen for the genes that
// may reach the cut-off: d^2 >= bound * se^2, the bound 2^-20 below the
// cut-off's square, so that rounding cannot leave out a gene whose |t| as
// absT() computes it reaches the cut-off. (On the centred values d does
// not cancel, the two means being of opposite signs, and se^2's rounding
// error is below a few units of its last place times the cut-off's square
// where |t| is near the cut-off.) flags[g] is nonzero for such a gene.
struct Pass {
  const double* values;
  std::size_t row;
  int stride;
  const int* chosen;
  int k;
  Split split;
  double bound;
  const double* total;
  const double* squares;
  double* sums;
  long* flags;
};

template <int width, int vectors>
__attribute__((always_inline)) inline void welchPass(const Pass& p) {
  typedef typename Vectors<width>::Wide Wide;
  typedef typename Vectors<width>::Mask WideMask;
  // A chunk of vectors of genes at a time, their sums and sums of squares in
  // registers over the chosen samples: every sum still adds its samples one
  // at a time in sample order, as scalar code would. A square is rounded
  // on its own, as when the totals were made.
  constexpr int chunk = vectors * width;
  double* sums = p.sums;
  for (int g = 0; g < p.stride; g += chunk) {
    Wide s[vectors] = {}, q[vectors] = {};
    for (int t = 0; t < p.k; ++t) {
      const double* x = p.values + p.chosen[t] * p.row + g;
      // The next chunk of this row, read after the other rows of this one.
#pragma GCC unroll 8
      for (int i = 0; i < vectors * width; i += 64 / sizeof(double)) {
        __builtin_prefetch(x + chunk + i);
      }
#pragma GCC unroll 8
      for (int i = 0; i < vectors; ++i) {
        const Wide v = load<Wide>(x + i * width);
        s[i] = s[i] + v;
        q[i] = q[i] + roundedProduct(v, v);
      }
    }
#pragma GCC unroll 8
    for (int i = 0; i < vectors; ++i) {
      store(sums + g + i * width, s[i]);
      store(sums + p.stride + g + i * width, q[i]);
    }
  }
  // The screen multiplies by reciprocals where absT() divides: a few
  // roundings apart, which the bound's margin covers many times over.
  const Wide zero = {};
  const Wide r1 = zero + 1.0 / p.split.n1, r2 = zero + 1.0 / p.split.n2;
  const Wide rs1 = zero + 1.0 / p.split.scale1, rs2 = zero + 1.0 / p.split.scale2;
  const Wide bound = zero + p.bound;
  for (int g = 0; g < p.stride; g += width) {
    const Wide s1 = load<Wide>(sums + g), q1 = load<Wide>(sums + p.stride + g);
    const Wide s2 = load<Wide>(p.total + g) - s1, q2 = load<Wide>(p.squares + g) - q1;
    const Wide m1 = roundedProduct(s1, r1), m2 = roundedProduct(s2, r2);
    const Wide d = m1 - m2;
    Wide w1 = roundedProduct(q1 - roundedProduct(s1, m1), rs1);
    Wide w2 = roundedProduct(q2 - roundedProduct(s2, m2), rs2);
    w1 = w1 > zero ? w1 : zero;
    w2 = w2 > zero ? w2 : zero;
    const WideMask reach = roundedProduct(d, d) >= roundedProduct(bound, w1 + w2);
    std::memcpy(p.flags + g, &reach, sizeof reach);
  }
}

#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__)
__attribute__((target("avx512f"))) void welchAvx512(const Pass& p) { welchPass<8, 8>(p); }
__attribute__((target("avx2"))) void welchAvx2(const Pass& p) { welchPass<4, 4>(p); }
#endif
void welchPlain(const Pass& p) { welchPass<2, 4>(p); }

typedef void (*WelchPass)(const Pass&);

// The flags only choose which genes get the exact |t|, so every version
// counts the same genes.
WelchPass chosenPass() {
#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__)
  if (__builtin_cpu_supports("avx512f")) return welchAvx512;
  if (__builtin_cpu_supports("avx2")) return welchAvx2;
#endif
  return welchPlain;
}

}  // namespace

WelchT::WelchT(const ValueMatrix& expr, const int* rows, const std::vector<int>& nodes)
    : genes_(static_cast<int>(nodes.size())), samples_(static_cast<int>(expr.ncol)) {
  // Whole chunks of eight vectors of the widest kind (welchPass), and one
  // chunk more that the prefetches may reach.
  stride_ = (genes_ + 63) / 64 * 64;
  const std::size_t row = static_cast<std::size_t>(stride_);
  values_.assign(row * samples_ + 64, 0.0);
  total_.assign(static_cast<std::size_t>(stride_), 0.0);
  squares_.assign(static_cast<std::size_t>(stride_), 0.0);
  constant_.assign(static_cast<std::size_t>(genes_), 0);
  sums_.assign(2 * row, 0.0);
  flags_.assign(static_cast<std::size_t>(stride_), 0);
  for (int g = 0; g < genes_; ++g) {
    const R_xlen_t at = rows[nodes[g]];
    double mean = 0.0;
    const double first = valueAt(expr, at);
    bool constant = true;
    for (int j = 0; j < samples_; ++j) {
      const double x = valueAt(expr, at + j * expr.nrow);
      mean += x;
      constant = constant && x == first;
    }
    // Its centred values may be a rounding error off 0 and its t any size.
    constant_[g] = constant;
    mean /= samples_;
    // Centred on the gene's mean, the squares lose no digits to a large
    // level of expression.
    for (int j = 0; j < samples_; ++j) {
      const double c = valueAt(expr, at + j * expr.nrow) - mean;
      const double c2 = roundedProduct(c, c);
      values_[j * row + g] = c;
      total_[g] += c;
      squares_[g] += c2;
    }
  }
}

void WelchT::sumsOver(const int* chosen, int k, double cutoff) const {
  static const WelchPass pass = chosenPass();
  k_ = k;
  // 2^-20 below the square: far beyond the roundings of either side.
  const double bound = roundedProduct(cutoff, cutoff) * (1.0 - 0x1p-20);
  const Pass p{values_.data(), static_cast<std::size_t>(stride_), stride_, chosen, k,
               splitOf(k, samples_), bound, total_.data(), squares_.data(), sums_.data(),
               flags_.data()};
  pass(p);
}

double WelchT::absT(int g) const {
  if (constant_[g]) return NA_REAL;
  const Split split = splitOf(k_, samples_);
  const double s1 = sums_[g], q1 = sums_[stride_ + g];
  const double s2 = total_[g] - s1, q2 = squares_[g] - q1;
  const double m1 = s1 / split.n1, m2 = s2 / split.n2;
  const double se2 = shareOf(s1, q1, m1, split.scale1, 0.0) + shareOf(s2, q2, m2, split.scale2, 0.0);
  return std::fabs(m1 - m2) / std::sqrt(se2);
}

}  // namespace vorel
