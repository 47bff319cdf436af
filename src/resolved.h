// A pathway resolved once into plain R vectors (see R/resolve.R): node rows in
// processing order, each node's links as offsets into parallel vectors of
// neighbour rows and integer multipliers. Scoring over it needs no name
// lookups, so one call can score many columns of logFC values.
#ifndef VOREL_RESOLVED_H
#define VOREL_RESOLVED_H

#include "r_api.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "kernel.h"
#include "lanes.h"


namespace vorel {

// Links in compressed rows: node v links to to[start[v]] .. to[start[v + 1] - 1].
struct Adjacency {
  int n = 0;
  const int* start = nullptr;
  const int* to = nullptr;
};

// Checks and views the two vectors; throws vorel_input_error when they do
// not describe links among n nodes.
Adjacency adjacencyFrom(SEXP linkStart, SEXP linkTo, R_xlen_t n);

// Made by resolvedFrom() for the layer's pathways, and by the scoring routine
// from its name-keyed tables (score.h). The routine gives each occurrence of
// an identifier in its processing order a row of its own, so `position` is a
// permutation there too; its multipliers may be INT_MIN (a missing or
// out-of-range edge value), which score() takes and the block kernels do not
// (resolvedFrom() refuses it).
struct ResolvedPathway {
  Adjacency links;
  const int* multiplier = nullptr;  // parallel to links.to
  const int* position = nullptr;    // node rows in processing order
  const double* weight = nullptr;   // by node row
  double miRNACount = 0.0;
};

// Views the list made by the R side; throws vorel_input_error when it is
// inconsistent (a hand-edited object), so that no read can go out of range.
ResolvedPathway resolvedFrom(SEXP resolved);

// Sign codes: comparing two codes compares the signs as the scoring does, with
// NaN and NA one sign of their own.
inline signed char signCode(double x) {
  if (std::isnan(x)) return 2;
  return static_cast<signed char>((x > 0) - (x < 0));
}

// The code of a node without a value: missing (NA), or no change (0).
inline signed char fillCode(bool fillZero) { return signCode(fillZero ? 0.0 : NA_REAL); }

// The code of a value, a missing one (NA or NaN) taking `fill`.
inline signed char codeOr(double x, signed char fill) { return std::isnan(x) ? fill : signCode(x); }

// Scores columns of sign codes (by node row) over one pathway; the scratch
// vectors are reused from call to call. Blocks are scored by the kernel that
// chosenKernel() gives when the scorer is made (kernel.h).
class PathwayScorer {
 public:
  // Columns scored together by scoreBlock().
  static constexpr int block = 4;

  // Throws vorel_input_error when VOREL_KERNEL names no kernel.
  explicit PathwayScorer(const ResolvedPathway& p);
  // Blocks scored by the kernel named here, whatever VOREL_KERNEL says.
  PathwayScorer(const ResolvedPathway& p, Kernel kernel);

  // The pathway score of one column; nodeScore, when given, receives the
  // score of each processing position. A link's multiplier is negated in
  // 32-bit two's complement, so INT_MIN keeps its sign.
  double score(const signed char* sign, double* nodeScore = nullptr);

  // The scores of `block` columns whose codes are interleaved node by node:
  // sign[v * block + c] is node v's code in column c.
  void scoreBlock(const signed char* sign, double* totals);

  // Two blocks at once, in one pass where the processor has AVX-512; totals
  // receives the first block's scores, then the second's.
  void scoreTwoBlocks(const signed char* first, const signed char* second, double* totals);

 private:
  // What a link to a node reads in a block, besides the caller's codes: the
  // node's weight until it is scored (or when it scores exactly zero), its
  // score after. 32 bytes a node, 64 for two blocks, so that twice as many
  // nodes stay in each level of cache as with codes widened beside them.
  struct alignas(32) BlockValues {
    double lane[block];
  };
  struct alignas(64) TwoBlockValues {
    double lane[2 * block];
  };

  // Processing positions visit nodes in no order of their rows, so a pass
  // asks ahead for what the coming positions will read: their links, their
  // state, and the state of the nodes they link to.
  static constexpr int ahead = 8;
  // Only where what a pass reads is several times a core's L2 cache (4 MB);
  // below that the requests cost more than they save.
  bool worthPrefetching(std::size_t bytesPerNode) const;
  void prefetchAhead(int p, const void* state, std::size_t stateSize, const void* code,
                     std::size_t codeSize) const;

  void blockScalar(const signed char* sign, double* totals);
  void blockPortable(const signed char* sign, double* totals);
#if VOREL_X86_KERNELS
  void blockAvx2(const signed char* sign, double* totals);
  void twoBlocksAvx512(const signed char* first, const signed char* second, double* totals);
#endif

  const ResolvedPathway& p_;
  Kernel kernel_;
  std::vector<double> value_;                 // what a link to each node reads, one column
  std::vector<signed char> column_;           // one column of a block, for the scalar kernel
  std::vector<BlockValues> blockValues_;
  std::vector<TwoBlockValues> twoBlockValues_;
  std::vector<std::uint64_t> twoBlockCodes_;  // both blocks' codes of a node side by side
};

}  // namespace vorel

#endif
