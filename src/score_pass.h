// The scoring pass, written once over the lanes it scores side by side: one
// column (the routine, node scores), four (a block) or eight (two blocks).
// Each lane is one column computed with the IEEE operations, rounded one at a
// time, in the order the scalar pass uses, so every kernel gives its bits.
//
// Everything here has internal linkage: each translation unit that includes
// this header gets its own copies, compiled for its own instruction set
// (scorer_avx2.cpp and scorer_avx512.cpp include it under a target pragma),
// so the linker can never merge an AVX-512 copy into the portable path.
// The headers it needs, whose inline functions have external linkage, come
// before it (and before a unit's target pragma), so that no copy of theirs is
// built for an instruction set; only rounded_product.h, internal too, comes
// with it.
#ifndef VOREL_SCORE_PASS_H
#define VOREL_SCORE_PASS_H

#if !defined(VOREL_EDGE_ARITHMETIC_H) || !defined(VOREL_NAN_PAYLOAD_H) || \
    !defined(VOREL_RESOLVED_H) || !defined(VOREL_SCORER_H) || !defined(VOREL_SIGN_CODE_H)
#error "include score_pass.h after every other header of the unit, the ones tested here first"
#endif

#include <cstdint>
#include <cstring>

#include "rounded_product.h"

namespace vorel {

namespace {

// One column in a double, with the processor's own NaN results.
struct ScalarLane {
  static constexpr int width = 1;
  typedef double V;
  typedef bool Mask;
  typedef signed char Codes;

  static V splat(double x) { return x; }
  static V load(const double* x) { return *x; }
  static void store(double* to, V x) { *to = x; }
  static Codes codes(const signed char* at) { return *at; }
  static Mask same(Codes a, Codes b) { return a == b; }
  static Mask present(Codes a) { return a != absentCode; }
  static V select(Mask m, V a, V b) { return m ? a : b; }
  // a where m, else b, without a branch: real pathways make m unpredictable.
  static V choose(Mask m, int a, int b) {
    const int all = -static_cast<int>(m);
    return static_cast<double>((a & all) | (b & ~all));
  }
  // The link's multiplier k where m, else k negated (edge_arithmetic.h).
  static V choose(Mask m, int k) { return choose(m, k, negate32(k)); }
  static V choose(Mask m, const LinkFactor& f) {
    std::int64_t own, negated;
    std::memcpy(&own, &f.own, sizeof own);
    std::memcpy(&negated, &f.negated, sizeof negated);
    const std::int64_t all = -static_cast<std::int64_t>(m);
    const std::int64_t bits = (own & all) | (negated & ~all);
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
  }
  static Mask isZero(V x) { return x == 0.0; }
  static V add(V a, V b) { return a + b; }
  static V accumulate(V score, V term) { return score + term; }
  static V product(V a, V b) { return roundedProduct(a, b); }
};

// One column whose NaN results follow nan_payload.h: the pass of a column
// whose total is NaN, scored again.
struct PayloadLane : ScalarLane {
  static V add(V a, V b) { return payloadResult(a, b, a + b); }
  // A link's term takes precedence over the running score: the routine has
  // always given the product's NaN where both are NaN.
  static V accumulate(V score, V term) { return payloadResult(term, score, score + term); }
  static V product(V a, V b) { return payloadResult(a, b, ScalarLane::product(a, b)); }
};

// Width columns in registers of R doubles (GCC and clang vector extensions).
template <int Width, int R>
struct VectorLanes {
  static constexpr int width = Width;
  static constexpr int parts = Width / R;
  typedef double Reg __attribute__((vector_size(8 * R)));
  typedef std::int64_t RegMask __attribute__((vector_size(8 * R)));
  typedef signed char RegCodes __attribute__((vector_size(R)));
  struct V {
    Reg part[parts];
  };
  struct Mask {
    RegMask part[parts];
  };
  struct Codes {
    RegCodes part[parts];
  };

  static V splat(double x) {
    V v;
    for (int i = 0; i < parts; ++i) {
      for (int k = 0; k < R; ++k) v.part[i][k] = x;
    }
    return v;
  }
  static V load(const double* x) {
    V v;
    for (int i = 0; i < parts; ++i) std::memcpy(&v.part[i], x + i * R, sizeof(Reg));
    return v;
  }
  // Part by part, so that the parts stay in registers.
  static void store(double* to, const V& x) {
    for (int i = 0; i < parts; ++i) std::memcpy(to + i * R, &x.part[i], sizeof(Reg));
  }
  static Codes codes(const signed char* at) {
    Codes c;
    std::memcpy(&c, at, sizeof c);
    return c;
  }
  // All ones in the lanes whose codes are equal: compared as bytes, then
  // widened.
  static Mask same(const Codes& a, const Codes& b) {
    Mask m;
    for (int i = 0; i < parts; ++i)
      m.part[i] = __builtin_convertvector(a.part[i] == b.part[i], RegMask);
    return m;
  }
  static Mask present(const Codes& a) {
    Mask m;
    for (int i = 0; i < parts; ++i)
      m.part[i] = __builtin_convertvector(a.part[i] != absentCode, RegMask);
    return m;
  }
  static V select(const Mask& m, const V& a, const V& b) {
    V v;
    for (int i = 0; i < parts; ++i) {
      const RegMask x = (RegMask)a.part[i], y = (RegMask)b.part[i];
      v.part[i] = (Reg)(y ^ ((x ^ y) & m.part[i]));
    }
    return v;
  }
  // The link's multiplier k where m, else k negated.
  static V choose(const Mask& m, int k) {
    return choose(m, LinkFactor{static_cast<double>(k), static_cast<double>(negate32(k))});
  }
  // The same from the doubles found when the links were renumbered
  // (resolved.h).
  static V choose(const Mask& m, const LinkFactor& f) {
    return select(m, splat(f.own), splat(f.negated));
  }
  static Mask isZero(const V& x) {
    Mask m;
    const Reg zero = {};
    for (int i = 0; i < parts; ++i) m.part[i] = (RegMask)(x.part[i] == zero);
    return m;
  }
  static V add(const V& a, const V& b) {
    V v;
    for (int i = 0; i < parts; ++i) v.part[i] = a.part[i] + b.part[i];
    return v;
  }
  static V accumulate(const V& score, const V& term) { return add(score, term); }
  static V product(const V& a, const V& b) {
    V v;
    for (int i = 0; i < parts; ++i) v.part[i] = roundedProduct(a.part[i], b.part[i]);
    return v;
  }
};

// Node v's codes for the lanes side by side at sign + v * width: a block's
// columns, interleaved node by node.
struct InterleavedCodes {
  const signed char* sign;
  int width;
  const signed char* at(int v) const { return sign + static_cast<std::size_t>(v) * width; }
};

// The pathway as a pass walks it, by node rows as resolved: position at is
// node row position[at], which keeps its state and its codes at that row.
struct RowView {
  const ResolvedPathway* p;
  int n() const { return p->links.n; }
  double miRNACount() const { return p->miRNACount; }
  int state(int at) const { return p->position[at]; }
  int ownRow(int, int state) const { return state; }
  int begin(int state) const { return p->links.start[state]; }
  int end(int state) const { return p->links.start[state + 1]; }
  int target(int j) const { return p->links.to[j]; }
  int targetRow(int, int target) const { return target; }
  int multiplier(int j) const { return p->multiplier[j]; }
  double weight(int state) const { return p->weight[state]; }
};

// The same pathway in the scorer's copy in processing order (resolved.h):
// position at keeps its state at at, and the links are read in turn.
struct OrderView {
  const int *start, *to, *toRow, *row;
  const LinkFactor* factor;
  const double* weights;
  int nodes;
  double miRNA;
  OrderView(const ProcessingOrder& o, const ResolvedPathway& p)
      : start(o.start.data()),
        to(o.to.data()),
        toRow(o.toRow.data()),
        row(o.row.data()),
        factor(o.factor.data()),
        weights(o.weight.data()),
        nodes(p.links.n),
        miRNA(p.miRNACount) {}
  int n() const { return nodes; }
  double miRNACount() const { return miRNA; }
  int state(int at) const { return at; }
  int ownRow(int at, int) const { return row[at]; }
  int begin(int state) const { return start[state]; }
  int end(int state) const { return start[state + 1]; }
  int target(int j) const { return to[j]; }
  int targetRow(int j, int) const { return toRow[j]; }
  const LinkFactor& multiplier(int j) const { return factor[j]; }
  double weight(int state) const { return weights[state]; }
};

// Scores L::width lanes whose codes `codes` gives node by node (codes.at(v)
// is node row v's, lane 0 first) into totals; values is scratch of one
// entry per node. nodeScore, for one lane only, receives the score of
// each processing position.
//
// Masked, a lane leaves out its nodes coded absentCode as if the pathway had
// been rebuilt without them: such a node adds nothing to the total, a link to
// it adds nothing to its node, and the lane's total is scaled by scale[c]
// (NA as its node score). Each masked step selects the sum or the value
// before it, never adds a zero: -0 + 0 is +0, and 0 * Inf is NaN.
template <class L, bool Masked, class Graph, class Source>
void scorePass(const Graph& g, const Source& codes, NodeLanes<L::width>* values, double* totals,
               double* nodeScore, const ColumnScale* scale) {
  typedef typename L::V V;
  constexpr int width = L::width;
  const int n = g.n();
  // A node not yet scored counts with its weight.
  for (int v = 0; v < n; ++v) L::store(values[v].lane, L::splat(g.weight(v)));
  V total = L::splat(0.0);
  for (int at = 0; at < n; ++at) {
    const int v = g.state(at);
    const typename L::Codes own = L::codes(codes.at(g.ownRow(at, v)));
    const V w = L::splat(g.weight(v));
    V accumulator = w;
    for (int j = g.begin(v), end = g.end(v); j < end; ++j) {
      const int t = g.target(j);
      const typename L::Codes theirs = L::codes(codes.at(g.targetRow(j, t)));
      // The sign rule: the link's multiplier where both ends' codes agree,
      // negated in 32-bit two's complement (INT_MIN keeps its sign) where not.
      const V m = L::choose(L::same(theirs, own), g.multiplier(j));
      const V summed = L::accumulate(accumulator, L::product(m, L::load(values[t].lane)));
      if constexpr (Masked) {
        accumulator = L::select(L::present(theirs), summed, accumulator);
      } else {
        accumulator = summed;
      }
    }
    // A node that scores exactly zero passes its weight on.
    L::store(values[v].lane, L::select(L::isZero(accumulator), w, accumulator));
    if constexpr (Masked) {
      total = L::select(L::present(own), L::add(total, accumulator), total);
    } else {
      total = L::add(total, accumulator);
    }
    if constexpr (width == 1) {
      if (nodeScore != nullptr) {
        nodeScore[at] = accumulator;
        if constexpr (Masked) {
          if (!L::present(own)) nodeScore[at] = NA_REAL;
        }
      }
    }
  }
  double sum[width];
  L::store(sum, total);
  for (int c = 0; c < width; ++c) {
    totals[c] = Masked ? scaleTotal(sum[c], scale[c].miRNACount, scale[c].nodes)
                       : scaleTotal(sum[c], g.miRNACount(), static_cast<double>(n));
  }
}

// The pass over the scorer's copy in processing order where it has one
// (order), else over the resolved rows.
template <class L, bool Masked, class Source>
void scoreOver(const ResolvedPathway& p, const ProcessingOrder* order, const Source& codes,
               NodeLanes<L::width>* values, double* totals, double* nodeScore,
               const ColumnScale* scale) {
  if (order != nullptr) {
    return scorePass<L, Masked>(OrderView(*order, p), codes, values, totals, nodeScore, scale);
  }
  scorePass<L, Masked>(RowView{&p}, codes, values, totals, nodeScore, scale);
}

// The pass masked by scale's lanes where it is given, else the plain one.
template <class L>
void scoreLanes(const ResolvedPathway& p, const ProcessingOrder* order, const signed char* sign,
                NodeLanes<L::width>* values, double* totals, double* nodeScore,
                const ColumnScale* scale) {
  const InterleavedCodes codes{sign, L::width};
  if (scale != nullptr)
    return scoreOver<L, true>(p, order, codes, values, totals, nodeScore, scale);
  scoreOver<L, false>(p, order, codes, values, totals, nodeScore, nullptr);
}

// The plain pass over codes read through drawn rows (DrawnCodes, scorer.h).
template <class L>
void scoreDrawnLanes(const ResolvedPathway& p, const ProcessingOrder* order,
                     const DrawnCodes& codes, NodeLanes<L::width>* values, double* totals) {
  scoreOver<L, false>(p, order, codes, values, totals, nullptr, nullptr);
}

}  // namespace

}  // namespace vorel

#endif
