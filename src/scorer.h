// The engine that scores a resolved pathway: one pass in processing order per
// column of sign codes, or per block of columns side by side (score_pass.h).
#ifndef VOREL_SCORER_H
#define VOREL_SCORER_H

#include <cstddef>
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

// The codes of one draw for several columns at once: the pool's codes are
// stored a row per pool entry with the columns side by side, and node v
// reads the row drawn for it, offset[v] bytes into the table. A node's codes
// for all lanes are then one load, with no copy per draw.
struct DrawnCodes {
  const signed char* table;
  const int* offset;

  const signed char* at(int v) const { return table + offset[v]; }
  // The same draw for the columns from lane `first` of each row on.
  DrawnCodes from(int first) const { return {table + first, offset}; }
};

// Scores columns of sign codes (by node row) over one pathway; the scratch
// vectors are reused from call to call. A pathway of several processing
// orders (resolved.h) is scored once per order by every method, and each
// lane's score is the mean over the orders, added in order from the first
// and divided by their count (in R, Reduce("+", scores) / K), so that every
// pass that scores through a scorer scores the mean. With one order the
// methods run the single pass and nothing else. Blocks are scored by the kernel that
// chosenKernel() gives when the scorer is made (kernel.h). A column whose
// score comes out NaN is scored again with the NaN rule of nan_payload.h,
// so that every kernel and compiler gives the same NaN.
class PathwayScorer {
 public:
  // Columns scored together by scoreBlock().
  static constexpr int block = 4;
  // The most columns scoreDrawn() scores in one pass.
  static constexpr int widest = 4 * block;

  // Throws vorel_input_error when VOREL_KERNEL names no kernel.
  explicit PathwayScorer(const ResolvedPathway& p);
  // Blocks scored by the kernel named here, whatever VOREL_KERNEL says.
  PathwayScorer(const ResolvedPathway& p, Kernel kernel);

  // From now on, scores over the scorer's own copy of the links in
  // processing order (resolved.h), with the same bits. Building it costs
  // about a pass, and it saves a tenth of each pass on a pathway that fits
  // in cache, a quarter on one of 100 000 nodes: it pays where many passes
  // follow, as in a permutation null.
  void renumber();

  // Every method takes an optional scale, one per column: given, each column
  // leaves out its nodes coded absentCode and is scaled by its own entry
  // (the masked pass of score_pass.h); absent, every node counts.

  // The pathway score of one column; nodeScore, when given, receives the
  // score of each processing position (of the first order; over several
  // orders, the node's mean score over them).
  double score(const signed char* sign, double* nodeScore = nullptr,
               const ColumnScale* scale = nullptr);

  // The scores of `block` columns whose codes are interleaved node by node:
  // sign[v * block + c] is node v's code in column c.
  void scoreBlock(const signed char* sign, double* totals, const ColumnScale* scale = nullptr);

  // Two blocks at once, in one pass where the processor has AVX-512; totals
  // receives the first block's scores, then the second's, as scale does.
  void scoreTwoBlocks(const signed char* first, const signed char* second, double* totals,
                      const ColumnScale* scale = nullptr);

  // The most lanes scoreDrawn() fills in one pass: widest with AVX-512,
  // 2 * block with AVX2, else block.
  int lanesPerPass() const;

  // The scores of one draw for `lanes` (a multiple of block, at most
  // lanesPerPass()) columns side by side, the first `used` of them wanted:
  // totals[c] is lane c's. Every node counts.
  void scoreDrawn(const DrawnCodes& codes, int lanes, int used, double* totals);

  // The pathway's number of processing orders.
  int orderCount() const { return views_.empty() ? 1 : static_cast<int>(views_.size()); }

  // The score of one column under each order in turn: totals[k] for order k.
  void scoreEachOrder(const signed char* sign, double* totals, const ColumnScale* scale = nullptr);

 private:
  // The methods above over the order p_ views.
  double scoreOnce(const signed char* sign, double* nodeScore, const ColumnScale* scale);
  void blockOnce(const signed char* sign, double* totals, const ColumnScale* scale);
  void twoBlocksOnce(const signed char* first, const signed char* second, double* totals,
                     const ColumnScale* scale);
  void drawnOnce(const DrawnCodes& codes, int lanes, int used, double* totals);
  // Views order k from now on.
  void atOrder(std::size_t k);
  // Back to the first order when it goes out of scope, however the passes
  // end.
  struct FirstOrderAgain {
    PathwayScorer* scorer;
    ~FirstOrderAgain() {
      scorer->p_ = scorer->base_;
      scorer->current_ = 0;
    }
  };
  // Runs pass(totals) once per order into scratch and leaves the mean of
  // each of `width` lanes in totals.
  template <class Pass>
  void meanOverOrders(int width, double* totals, Pass pass);

  void blockScalar(const signed char* sign, double* totals, const ColumnScale* scale);
  void blockPortable(const signed char* sign, double* totals, const ColumnScale* scale);
  void drawnScalar(const DrawnCodes& codes, int lanes, double* totals);
  void drawnPortable(const DrawnCodes& codes, int lanes, double* totals);
#if VOREL_X86_KERNELS
  void drawnAvx2(const DrawnCodes& codes, int lanes, double* totals);
  void drawnAvx512(const DrawnCodes& codes, int lanes, double* totals);
  void blockAvx2(const signed char* sign, double* totals, const ColumnScale* scale);
  void twoBlocksAvx512(const signed char* first, const signed char* second, double* totals,
                       const ColumnScale* scale);
#endif
  // The copy in processing order, where the scorer made one.
  const ProcessingOrder* order() const { return ordered_ ? &order_[current_] : nullptr; }
  // Column c of `width` interleaved ones into column_.
  void takeColumn(const signed char* sign, int width, int c);
  // The lanes whose total is NaN, scored again one by one with the NaN rule.
  void mendNaN(const signed char* sign, int width, double* totals, const ColumnScale* scale);
  void mendDrawnNaN(const DrawnCodes& codes, int used, double* totals);

  const ResolvedPathway* base_;         // viewed, not owned: it outlives the scorer
  const ResolvedPathway* p_;            // the order scored now: base_, or one of views_
  std::vector<ResolvedPathway> views_;  // one per order, each with its own position
  std::size_t current_ = 0;             // the order p_ views
  Kernel kernel_;
  bool ordered_ = false;
  std::vector<ProcessingOrder> order_;  // one per order, where renumbered
  std::vector<double> orderTotals_;     // each order's lanes
  std::vector<double> nodeSum_;         // node scores by node row, over the orders
  std::vector<double> orderNodeScore_;  // one order's node scores, by its positions
  std::vector<NodeLanes<1>> value_;
  std::vector<signed char> column_;  // one column of a block
  std::vector<NodeLanes<block>> blockValues_;
  std::vector<NodeLanes<2 * block>> twoBlockValues_;
  std::vector<NodeLanes<widest>> widestValues_;
  std::vector<signed char> twoBlockCodes_;  // both blocks' codes of a node side by side
};

}  // namespace vorel

#endif
