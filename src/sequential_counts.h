// nperm = "auto" counted in compiled code (R/sequentialP.R): per column, the
// null scores at least as extreme as the observed one in each tail, in draw
// order, until h of them and the draw that brought the h-th; and each
// round's mean and sd. A round's draws are kept only up to a fixed number of
// values; past it they are made again from a mark for each further pass its
// moments need, so memory does not grow with the draws and every count and
// moment has the bits of the round held whole.
#ifndef VOREL_SEQUENTIAL_COUNTS_H
#define VOREL_SEQUENTIAL_COUNTS_H

#include "r_api.h"

#include <vector>

#include "moments.h"
#include "permutation.h"
#include "sample_label_null.h"

namespace vorel {

// One tail of one column: its count and the draw (from the first round, 1
// for the first) at which it reached h, NA_INTEGER for none. A NaN score or
// bound makes the count NA, as R's cumsum() of an NA would, and it stays so.
struct Tail {
  int count, stop;
};

class TailCounts {
 public:
  // Each column's observed score and tie tolerance, its tails so far, h and
  // the draws of the earlier rounds.
  TailCounts(std::vector<double> score, std::vector<double> tolerance, std::vector<Tail> above,
             std::vector<Tail> below, int h, int done);

  int columns() const { return static_cast<int>(upper_.size()); }
  // Draws [offset, offset + n) of this round of column j, in order.
  void count(int j, const double* x, int n, int offset);

  const std::vector<Tail>& above() const { return above_; }
  const std::vector<Tail>& below() const { return below_; }

 private:
  std::vector<double> upper_, lower_;  // score - tolerance, score + tolerance
  std::vector<Tail> above_, below_;
  int h_, done_;
};

// `n` draws of each null column, from draw `offset` of the round, at
// buffer[i + c * stride], counted: counting column j reads null column j,
// or the only one.
void countBuffer(TailCounts& tails, const double* buffer, R_xlen_t stride, int nullColumns, int n,
                 int offset);

// What makes a round's draws, for every null column, and makes them again
// from a mark.
class RoundDraws {
 public:
  virtual ~RoundDraws() = default;
  virtual int columns() const = 0;
  // Draws [first, last) into out[(d - first) + c * stride]; first is 0 or
  // where the last call ended.
  virtual void draw(int first, int last, double* out, R_xlen_t stride) = 0;
  // The state before the next draw, and back to it.
  virtual void mark() = 0;
  virtual void rewind() = 0;
};

// A round of `size` draws counted into `tails` (counting column j reads null
// column j, or the only one) and each null column's moments into `moments`.
// `kept`, when given, receives the draws (size x columns); otherwise at most
// about keptValues are held at once.
void countRound(RoundDraws& draws, int size, TailCounts& tails, double* kept,
                std::vector<Moments>& moments);

// A round of the permutation (or background) null: `null`, made for `size`
// draws of `columns` columns, as countRound() draws it.
void countPermutationRound(PermutationNull& null, int columns, int size, TailCounts& tails,
                           double* kept, std::vector<Moments>& moments);

// A round of the sample-label null: `null`, made for `size` drawn
// assignments, as countRound() draws it.
void countLabelRound(LabelNull& null, int size, TailCounts& tails, std::vector<Moments>& moments);

// What the R side counts a round with: list(score, tolerance, above, below,
// stopAbove, stopBelow, h, done, keep) of its columns (R/sequentialP.R),
// read against a null of `nullColumns` columns (as many, or one for all).
struct Counting {
  TailCounts tails;
  bool keep;  // whether the round's draws are returned
};
Counting countingFrom(SEXP counting, int nullColumns, int size);

// list(above, below, stopAbove, stopBelow) of the counts; allocates, so
// under rCall().
SEXP tailList(const TailCounts& tails);

// The values a round keeps in memory at most, past the ones it is given.
constexpr R_xlen_t keptValues = R_xlen_t(1) << 22;

}  // namespace vorel

#endif
