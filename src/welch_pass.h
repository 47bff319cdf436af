// The per-draw pass of the Welch t (welch.h): one group's sums of the
// centred values and their squares, and the screen for the genes whose |t|
// may reach the cut-off. Included by welch.cpp for the plain build and by
// welch_avx2.cpp and welch_avx512.cpp after their target pragmas, so that
// each unit builds its own, internal copy for its instruction set.
#ifndef VOREL_WELCH_PASS_H
#define VOREL_WELCH_PASS_H

#include <cstddef>
#include <cstring>

#include "rounded_product.h"

namespace vorel {

// The constants of one split of the samples.
struct Split {
  double n1, n2;          // the chosen group's size, the other's
  double scale1, scale2;  // n * (n - 1), exact
};

// What one pass reads and writes.
struct WelchScreen {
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

// The pass built for AVX2 and for AVX-512 (welch_avx2.cpp, welch_avx512.cpp).
void welchAvx2(const WelchScreen& p);
void welchAvx512(const WelchScreen& p);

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

// One pass over the chosen samples' rows, then a screen for the genes that
// may reach the cut-off: d^2 >= bound * se^2, the bound 2^-20 below the
// cut-off's square, so that rounding cannot leave out a gene whose |t| as
// absT() computes it reaches the cut-off. (On the centred values d does
// not cancel, the two means being of opposite signs, and se^2's rounding
// error is below a few units of its last place times the cut-off's square
// where |t| is near the cut-off.) flags[g] is nonzero for such a gene.
template <int width, int vectors>
__attribute__((always_inline)) inline void welchPass(const WelchScreen& p) {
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

}  // namespace

}  // namespace vorel

#endif
