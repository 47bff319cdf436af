// The per-draw pass of the Welch t (welch.h): one group's sums of the
// centred values and their squares, and the screen for the genes whose |t|
// may reach the cut-off. Included by welch.cpp for the plain build and by
// welch_avx2.cpp and welch_avx512.cpp after their target pragmas, so that
// each unit builds its own, internal copy for its instruction set.
#ifndef VOREL_WELCH_PASS_H
#define VOREL_WELCH_PASS_H

#include <cstddef>
#include <cstdint>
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
  double least;  // 1 / max(n1 (n1 - 1), n2 (n2 - 1))
  double slack;  // W's allowance for rounding, as a share of Q
  double bound;
  const double* total;
  const double* squares;
  double* sums;
  std::int64_t* flags;  // one 8-byte flag per gene, as wide as a lane
};

// The pass built for AVX2 and for AVX-512 (welch_avx2.cpp, welch_avx512.cpp).
void welchAvx2(const WelchScreen& p);
void welchAvx512(const WelchScreen& p);

namespace {

// Up to eight entries to a vector, as wide as the processor's registers.
template <int Width>
struct Vectors {
  typedef double Wide __attribute__((vector_size(8 * Width)));
  // What comparing two Wide vectors gives: an 8-byte lane each, on every
  // platform (long is 4 bytes on Windows).
  typedef std::int64_t Mask __attribute__((vector_size(8 * Width)));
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

// One pass over the chosen samples' rows for the sums of the centred
// values, then a screen for the genes that may reach the cut-off without
// the sums of squares: the groups' squared deviations add up to W = Q -
// s1 m1 - s2 m2 however they are shared between the groups, so se^2 is at
// least W / max(n1 (n1 - 1), n2 (n2 - 1)). A gene passes when d^2 >= bound
// times that, d computed as absT() computes it, the bound 2^-20 below the
// cut-off's square and W less a slack of its rounding error many times
// over, so that rounding cannot leave out a gene whose |t| as absT()
// computes it reaches the cut-off. flags[g] is nonzero for such a gene.
template <int width, int vectors>
__attribute__((always_inline)) inline void welchPass(const WelchScreen& p) {
  typedef typename Vectors<width>::Wide Wide;
  typedef typename Vectors<width>::Mask WideMask;
  // A chunk of vectors of genes at a time, their sums in registers over the
  // chosen samples: every sum still adds its samples one at a time in
  // sample order, as scalar code would.
  constexpr int chunk = vectors * width;
  double* sums = p.sums;
  for (int g = 0; g < p.stride; g += chunk) {
    Wide s[vectors] = {};
    for (int t = 0; t < p.k; ++t) {
      const double* x = p.values + p.chosen[t] * p.row + g;
#pragma GCC unroll 16
      for (int i = 0; i < vectors; ++i) s[i] = s[i] + load<Wide>(x + i * width);
    }
#pragma GCC unroll 16
    for (int i = 0; i < vectors; ++i) store(sums + g + i * width, s[i]);
  }
  const Wide zero = {};
  const Wide n1 = zero + p.split.n1, n2 = zero + p.split.n2;
  const Wide least = zero + p.least, slack = zero + p.slack, bound = zero + p.bound;
  for (int g = 0; g < p.stride; g += width) {
    const Wide s1 = load<Wide>(sums + g), squares = load<Wide>(p.squares + g);
    const Wide s2 = load<Wide>(p.total + g) - s1;
    const Wide m1 = s1 / n1, m2 = s2 / n2;
    const Wide d = m1 - m2;
    Wide w =
        squares - roundedProduct(s1, m1) - roundedProduct(s2, m2) - roundedProduct(slack, squares);
    w = w > zero ? w : zero;
    const WideMask reach = roundedProduct(d, d) >= roundedProduct(bound, roundedProduct(w, least));
    static_assert(sizeof((d >= d)[0]) == sizeof *p.flags && sizeof reach == width * sizeof *p.flags,
                  "one 8-byte comparison lane per gene's flag");
    std::memcpy(p.flags + g, &reach, sizeof reach);
  }
}

}  // namespace

}  // namespace vorel

#endif
