/*
 * Counts the null scores that reach each column's observed score in either tail and works out each
 * null column's moments over the same draws. countRound() drives a RoundDraws, the adapter over
 * either kind of null, and passes what it draws to countBuffer() for the tails and to the moments.
 * A round too large to hold keeps a prefix and makes the rest again from a mark for later passes,
 * but the tails are counted in the first pass alone. countingFrom() builds the TailCounts from an
 * R list before a round, and tailList() turns them back into one.
 */
#include "sequential_counts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "arguments.h"
#include "boundary.h"
#include "input_error.h"
#include "readable.h"

namespace vorel {

TailCounts::TailCounts(std::vector<double> score, std::vector<double> tolerance,
                       std::vector<Tail> above, std::vector<Tail> below, int h, int done)
    : above_(std::move(above)), below_(std::move(below)), h_(h), done_(done) {
  // As R computes the bounds: once, in double.
  for (std::size_t j = 0; j < score.size(); ++j) {
    // The tolerance widens both tails, so a near tie counts in both: with score 2 and tolerance
    // 0.5 the bounds are 1.5 and 2.5, and a draw of 2.25 is a hit above and below.
    upper_.push_back(score[j] - tolerance[j]);
    lower_.push_back(score[j] + tolerance[j]);
  }
}

namespace {

// One tail's draws: a hit is a draw on its side of the bound.
template <typename Hit>
void countTail(Tail& tail, const double* x, int n, int first, int h, double bound, Hit hit) {
  // A settled tail takes no more draws. A NaN drawn after the stop therefore cannot turn the count
  // into NA, and the result does not depend on how a round is cut into buffers.
  if (tail.stop != NA_INTEGER || tail.count == NA_INTEGER) return;
  for (int i = 0; i < n; ++i) {
    // Tested before the hit, because a comparison with NaN is false and the draw would pass as a
    // plain miss.
    if (std::isnan(x[i]) || std::isnan(bound)) {
      tail.count = NA_INTEGER;
      return;
    }
    if (hit(x[i], bound) && ++tail.count >= h) {
      // Stops are 1-based and run on across rounds: with done_ 1000 and offset 0, the fifth draw
      // (i = 4) gives 1005.
      tail.stop = first + i + 1;
      return;
    }
  }
}

}  // namespace

void TailCounts::count(int j, const double* x, int n, int offset) {
  const int first = done_ + offset;
  countTail(above_[j], x, n, first, h_, upper_[j], [](double v, double b) { return v >= b; });
  countTail(below_[j], x, n, first, h_, lower_[j], [](double v, double b) { return v <= b; });
}

void countBuffer(TailCounts& tails, const double* buffer, R_xlen_t stride, int nullColumns, int n,
                 int offset) {
  for (int j = 0; j < tails.columns(); ++j) {
    // With a single null column the index is min(j, 0), so each counting column reads column 0.
    tails.count(j, buffer + std::min(j, nullColumns - 1) * stride, n, offset);
  }
}

namespace {

// Each moment that asked for this pass takes the buffer's n draws.
void feed(std::vector<MomentPasses>& passes, const std::vector<char>& wanted, const double* buffer,
          R_xlen_t stride, int n) {
  for (std::size_t c = 0; c < passes.size(); ++c) {
    if (wanted[c]) passes[c].take(buffer + static_cast<R_xlen_t>(c) * stride, n);
  }
}

}  // namespace

void countRound(RoundDraws& draws, int size, TailCounts& tails, double* kept,
                std::vector<Moments>& moments) {
  const int columns = draws.columns();
  moments.assign(static_cast<std::size_t>(columns), Moments{0, 0});
  // A piece of at most 8192 draws a column (fewer with many columns), after
  // a prefix that fills the rest of keptValues; both whole blocks of 8.
  const R_xlen_t piece =
      std::max<R_xlen_t>(64, std::min<R_xlen_t>(8192, keptValues / 8 / columns)) / 8 * 8;
  // One column gives a piece of 8192 and a prefix of 4194304 - 8192 = 4186112. With 100000 columns
  // the floor holds the piece at 64 and the prefix drops to 0, so a further pass redraws the whole
  // round.
  const R_xlen_t prefix = std::max<R_xlen_t>(0, keptValues / columns - piece) / 8 * 8;
  // One block of the full size for every round, its pages touched only as
  // far as the round writes: a block this large is mapped on its own and
  // returned whole, where rounds of growing sizes would leave the heap of
  // the allocator grown.
  std::unique_ptr<double[]> held;
  // A plain new double[] leaves the values uninitialised; std::make_unique would write zeros and
  // so touch every page.
  if (kept == nullptr) held.reset(new double[static_cast<std::size_t>((prefix + piece) * columns)]);
  // A caller's buffer has room for the whole round, so it is filled in one go whatever the size.
  if (kept != nullptr || size <= prefix + piece) {
    if (kept == nullptr) kept = held.get();
    draws.draw(0, size, kept, size);
    countBuffer(tails, kept, size, columns, size, 0);
    for (int c = 0; c < columns; ++c) {
      moments[c] = momentsOf(kept + static_cast<R_xlen_t>(c) * size, size);
    }
    return;
  }
  const int front = static_cast<int>(prefix);
  const int step = static_cast<int>(piece);
  double* start = held.get();
  double* rest = start + static_cast<R_xlen_t>(front) * columns;
  std::vector<MomentPasses> passes(static_cast<std::size_t>(columns), MomentPasses(size));
  std::vector<char> wanted(static_cast<std::size_t>(columns), 1);
  // The first pass draws, counts and sums; the prefix stays for the others,
  // which make the rest again from the mark.
  draws.draw(0, front, start, front);
  countBuffer(tails, start, front, columns, front, 0);
  feed(passes, wanted, start, front, front);
  // The mark must come right after the prefix: a rewind then leads to draw `front`, where the loop
  // of each later pass begins.
  draws.mark();
  // The step is cut to what is left, so `first` ends exactly at size and cannot overflow an int.
  // For 5000000 draws of one column, 813888 follow the prefix: 99 pieces of 8192 and a last one of
  // 2880, still laid out with stride `step`.
  for (int first = front; first < size; first += std::min(step, size - first)) {
    const int n = std::min(step, size - first);
    draws.draw(first, first + n, rest, step);
    countBuffer(tails, rest, step, columns, n, first);
    feed(passes, wanted, rest, step, n);
  }
  for (MomentPasses& p : passes) p.endPass();
  for (;;) {
    // Columns may need different numbers of passes. The draws are made again for all of them while
    // one still asks, but feed() and endPass() leave out those that are finished.
    for (int c = 0; c < columns; ++c) wanted[c] = passes[c].wantsPass();
    if (std::find(wanted.begin(), wanted.end(), 1) == wanted.end()) break;
    // The held prefix goes first, then the redrawn rest, so that a moment sees the draws in the
    // order of the first pass. Calling countBuffer() here would count them twice.
    feed(passes, wanted, start, front, front);
    draws.rewind();
    for (int first = front; first < size; first += std::min(step, size - first)) {
      const int n = std::min(step, size - first);
      draws.draw(first, first + n, rest, step);
      feed(passes, wanted, rest, step, n);
    }
    for (int c = 0; c < columns; ++c) {
      if (wanted[c]) passes[c].endPass();
    }
  }
  for (int c = 0; c < columns; ++c) moments[c] = passes[c].result();
}

namespace {

// The draws first to last of either null, an interrupt check every 128 runs.
template <typename Null>
void runDraws(Null& null, int first, int last, double* out) {
  for (int d = first, step = 0; d < last; ++step) {
    // run() returns how many draws it made, which may be more than one. `out` does not advance,
    // since writeWindow() has already told the null which draw it starts at.
    d += null.run(d, out, nullptr);
    if (step % 128 == 127) checkInterrupt();
  }
}

class PermutationRound : public RoundDraws {
 public:
  PermutationRound(PermutationNull& null, int columns) : null_(null), columns_(columns) {}

  int columns() const override { return columns_; }

  void draw(int first, int last, double* out, R_xlen_t stride) override {
    null_.writeWindow(first, stride);
    runDraws(null_, first, last, out);
  }

  void mark() override { mark_.emplace(null_.mark()); }
  // Needs an earlier mark(), as an empty optional must not be dereferenced. The mark stays in
  // place, so countRound() can return to it for each further pass.
  void rewind() override { null_.rewind(*mark_); }

 private:
  PermutationNull& null_;
  int columns_;
  std::optional<PermutationNull::Mark> mark_;
};

class LabelRound : public RoundDraws {
 public:
  explicit LabelRound(LabelNull& null) : null_(null) {}

  int columns() const override { return 1; }

  // The stride is ignored because this null has a single column.
  void draw(int first, int last, double* out, R_xlen_t) override {
    null_.writeWindow(first);
    runDraws(null_, first, last, out);
  }

  void mark() override { mark_.emplace(null_.mark()); }
  void rewind() override { null_.rewind(*mark_); }

 private:
  LabelNull& null_;
  std::optional<Assignments::Mark> mark_;
};

}  // namespace

void countLabelRound(LabelNull& null, int size, TailCounts& tails, std::vector<Moments>& moments) {
  LabelRound draws(null);
  countRound(draws, size, tails, nullptr, moments);
}

void countPermutationRound(PermutationNull& null, int columns, int size, TailCounts& tails,
                           double* kept, std::vector<Moments>& moments) {
  PermutationRound draws(null, columns);
  countRound(draws, size, tails, kept, moments);
}

namespace {

SEXP element(SEXP list, const char* name) {
  SEXP x = namedElement(list, name);
  if (x == nullptr) throw vorel_input_error(std::string("counting has no ") + name);
  return x;
}

template <typename T>
std::vector<T> vectorIn(SEXP list, const char* name, SEXPTYPE type, R_xlen_t k) {
  SEXP x = element(list, name);
  // The type is checked before the cast below, which would otherwise read the values as the wrong
  // type; T has to match `type`.
  if (TYPEOF(x) != type || lengthOf(x) != k) {
    throw vorel_input_error(std::string("counting's ") + name + " must hold one " +
                            (type == REALSXP ? "double" : "integer") + " per column");
  }
  const T* values = static_cast<const T*>(readableData(x, name));
  return std::vector<T>(values, values + k);
}

// The result is returned unprotected, so the caller must store or protect it before the next
// allocation.
SEXP integersOf(const std::vector<Tail>& tails, bool stop) {
  SEXP x = Rf_allocVector(INTSXP, static_cast<R_xlen_t>(tails.size()));
  for (std::size_t j = 0; j < tails.size(); ++j)
    INTEGER(x)[j] = stop ? tails[j].stop : tails[j].count;
  return x;
}

}  // namespace

Counting countingFrom(SEXP counting, int nullColumns, int size) {
  if (TYPEOF(counting) != VECSXP) throw vorel_input_error("counting must be a list");
  const R_xlen_t k = lengthOf(element(counting, "score"));
  // Either each counting column has its own null column or all share one; another count would make
  // countBuffer() pair them wrongly.
  if (k < 1 || k > INT_MAX || (nullColumns != 1 && nullColumns != k)) {
    throw vorel_input_error("counting must count one column per null column, or any for one");
  }
  std::vector<double> score = vectorIn<double>(counting, "score", REALSXP, k);
  std::vector<double> tolerance = vectorIn<double>(counting, "tolerance", REALSXP, k);
  const std::vector<int> above = vectorIn<int>(counting, "above", INTSXP, k);
  const std::vector<int> below = vectorIn<int>(counting, "below", INTSXP, k);
  const std::vector<int> stopAbove = vectorIn<int>(counting, "stopAbove", INTSXP, k);
  const std::vector<int> stopBelow = vectorIn<int>(counting, "stopBelow", INTSXP, k);
  const int h = countArgument(element(counting, "h"), "h");
  const int done = countArgument(element(counting, "done"), "done");
  // Written as a subtraction so that the test itself cannot overflow, with done < 0 ruled out
  // first. It keeps each stop within an int: done 2147483000 leaves room for 647 more draws.
  if (h < 1 || done < 0 || size > INT_MAX - done) {
    throw vorel_input_error("counting needs h of at least 1 and done + size below 2^31");
  }
  std::vector<Tail> up, down;
  for (R_xlen_t j = 0; j < k; ++j) {
    up.push_back({above[j], stopAbove[j]});
    down.push_back({below[j], stopBelow[j]});
  }
  return {
      TailCounts(std::move(score), std::move(tolerance), std::move(up), std::move(down), h, done),
      flagArgument(element(counting, "keep"), "keep")};
}

SEXP tailList(const TailCounts& tails) {
  const char* names[] = {"above", "below", "stopAbove", "stopBelow", ""};
  SEXP out = PROTECT(Rf_mkNamed(VECSXP, names));
  // Each vector goes into the protected list before the next is allocated, so the list's own
  // protection is enough.
  SET_VECTOR_ELT(out, 0, integersOf(tails.above(), false));
  SET_VECTOR_ELT(out, 1, integersOf(tails.below(), false));
  SET_VECTOR_ELT(out, 2, integersOf(tails.above(), true));
  SET_VECTOR_ELT(out, 3, integersOf(tails.below(), true));
  UNPROTECT(1);
  return out;
}

}  // namespace vorel
