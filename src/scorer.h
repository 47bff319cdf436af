// The engine that scores a resolved pathway: one pass in processing order per
// column of sign codes, or per block of columns side by side (score_pass.h).
#ifndef VOREL_SCORER_H
#define VOREL_SCORER_H

#include <vector>

#include "column_scale.h"
#include "kernel.h"
#include "resolved.h"

namespace vorel {

// What a link to a node reads in each of `Width` lanes: the node's weight
// until it is scored (or when it scores exactly zero), its score after. 32
// bytes a node for a block, 64 for two, so that twice as many nodes stay in
// each level of cache as with codes widened beside them.
template <int Width>
struct alignas(8 * Width) NodeLanes {
  double lane[Width];
};

// Scores columns of sign codes (by node row) over one pathway; the scratch
// vectors are reused from call to call. Blocks are scored by the kernel that
// chosenKernel() gives when the scorer is made (kernel.h). A column whose
// score comes out NaN is scored again with the NaN rule of nan_payload.h,
// so that every kernel and compiler gives the same NaN.
class PathwayScorer {
 public:
  // Columns scored together by scoreBlock().
  static constexpr int block = 4;

  // Throws vorel_input_error when VOREL_KERNEL names no kernel.
  explicit PathwayScorer(const ResolvedPathway& p);
  // Blocks scored by the kernel named here, whatever VOREL_KERNEL says.
  PathwayScorer(const ResolvedPathway& p, Kernel kernel);

  // Every method takes an optional scale, one per column: given, each column
  // leaves out its nodes coded absentCode and is scaled by its own entry
  // (the masked pass of score_pass.h); absent, every node counts.

  // The pathway score of one column; nodeScore, when given, receives the
  // score of each processing position.
  double score(const signed char* sign, double* nodeScore = nullptr,
               const ColumnScale* scale = nullptr);

  // The scores of `block` columns whose codes are interleaved node by node:
  // sign[v * block + c] is node v's code in column c.
  void scoreBlock(const signed char* sign, double* totals, const ColumnScale* scale = nullptr);

  // Two blocks at once, in one pass where the processor has AVX-512; totals
  // receives the first block's scores, then the second's, as scale does.
  void scoreTwoBlocks(const signed char* first, const signed char* second, double* totals,
                      const ColumnScale* scale = nullptr);

 private:
  void blockScalar(const signed char* sign, double* totals, const ColumnScale* scale);
  void blockPortable(const signed char* sign, double* totals, const ColumnScale* scale);
#if VOREL_X86_KERNELS
  void blockAvx2(const signed char* sign, double* totals, const ColumnScale* scale);
  void twoBlocksAvx512(const signed char* first, const signed char* second, double* totals,
                       const ColumnScale* scale);
#endif
  // Column c of `width` interleaved ones into column_.
  void takeColumn(const signed char* sign, int width, int c);
  // The lanes whose total is NaN, scored again one by one with the NaN rule.
  void mendNaN(const signed char* sign, int width, double* totals, const ColumnScale* scale);

  const ResolvedPathway& p_;
  Kernel kernel_;
  std::vector<NodeLanes<1>> value_;
  std::vector<signed char> column_;  // one column of a block
  std::vector<NodeLanes<block>> blockValues_;
  std::vector<NodeLanes<2 * block>> twoBlockValues_;
  std::vector<signed char> twoBlockCodes_;  // both blocks' codes of a node side by side
};

}  // namespace vorel

#endif
