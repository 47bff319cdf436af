#include "sample_label_null.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "arguments.h"
#include "column_scale.h"
#include "input_error.h"
#include "lanes.h"
#include "readable.h"
#include "resolved.h"
#include "sign_code.h"

namespace vorel {

namespace {

// Genes are taken four at a time, in two vectors of two lanes.
constexpr int genesPerStep = 4;

Lanes loadLanes(const double* x) {
  Lanes l;
  std::memcpy(&l, x, sizeof l);
  return l;
}

void storeLanes(double* x, Lanes l) { std::memcpy(x, &l, sizeof l); }

// tCutoff: one number, 0 or more (0 counts every measured gene).
double cutoffArgument(SEXP x) {
  if (TYPEOF(x) != REALSXP || lengthOf(x) != 1) {
    throw vorel_input_error("tCutoff must be one number");
  }
  const double c = readableDoubles(x, "tCutoff")[0];
  if (!(c >= 0) || !std::isfinite(c)) {
    throw vorel_input_error("tCutoff must be a finite number, 0 or more");
  }
  return c;
}

}  // namespace

GroupDifferences::GroupDifferences(const ValueMatrix& expr, const int* rows, int n) {
  for (int v = 0; v < n; ++v) {
    if (rows[v] >= 0) node_.push_back(v);
  }
  genes_ = static_cast<int>(node_.size());
  stride_ = (genes_ + genesPerStep - 1) / genesPerStep * genesPerStep;
  const int samples = static_cast<int>(expr.ncol);
  // The padding genes are zeros, computed and never read.
  values_.assign(static_cast<std::size_t>(stride_) * samples, 0.0);
  for (int j = 0; j < samples && genes_ > 0; ++j) {
    double* column = values_.data() + static_cast<std::size_t>(j) * stride_;
    for (int g = 0; g < genes_; ++g) column[g] = valueAt(expr, rows[node_[g]] + j * expr.nrow);
  }
}

void GroupDifferences::compute(const int* first, int firstSize, const int* second, int secondSize,
                               double* difference) const {
  const double* values = values_.data();
  const std::size_t stride = static_cast<std::size_t>(stride_);
  const Lanes firstCount = {static_cast<double>(firstSize), static_cast<double>(firstSize)};
  const Lanes secondCount = {static_cast<double>(secondSize), static_cast<double>(secondSize)};
  for (int g = 0; g < stride_; g += genesPerStep) {
    // Each lane adds its gene's values one sample at a time, in column order,
    // exactly as a scalar sum would.
    Lanes a0 = {0.0, 0.0}, a1 = {0.0, 0.0}, b0 = {0.0, 0.0}, b1 = {0.0, 0.0};
    for (int t = 0; t < firstSize; ++t) {
      const double* column = values + first[t] * stride + g;
      a0 = a0 + loadLanes(column);
      a1 = a1 + loadLanes(column + 2);
    }
    for (int t = 0; t < secondSize; ++t) {
      const double* column = values + second[t] * stride + g;
      b0 = b0 + loadLanes(column);
      b1 = b1 + loadLanes(column + 2);
    }
    storeLanes(difference + g, b0 / secondCount - a0 / firstCount);
    storeLanes(difference + g + 2, b1 / secondCount - a1 / firstCount);
  }
}

double GroupDifferences::one(int g, const int* first, int firstSize, const int* second,
                             int secondSize) const {
  const double* values = values_.data() + g;
  const std::size_t stride = static_cast<std::size_t>(stride_);
  double a = 0.0, b = 0.0;
  for (int t = 0; t < firstSize; ++t) a = a + values[first[t] * stride];
  for (int t = 0; t < secondSize; ++t) b = b + values[second[t] * stride];
  return b / static_cast<double>(secondSize) - a / static_cast<double>(firstSize);
}

Assignments::Assignments(const int* group, int samples, bool enumerate, RandomStream* random)
    : samples_(samples),
      secondSize_(static_cast<int>(std::count(group, group + samples, 2))),
      enumerate_(enumerate),
      random_(random),
      order_(static_cast<std::size_t>(samples)) {
  for (int j = 0; j < samples; ++j) order_[static_cast<std::size_t>(j)] = j;
  const bool secondSmaller = secondSize_ <= samples - secondSize_;
  drawnSize_ = secondSmaller ? secondSize_ : samples - secondSize_;
  drawnLabel_ = secondSmaller ? 2 : 1;
}

void Assignments::next(int* label) {
  if (enumerate_) {
    enumerateNext(label);
  } else {
    drawNext(label);
  }
}

void Assignments::drawNext(int* label) {
  int* order = order_.data();
  for (int i = 0; i < drawnSize_; ++i) {
    const int j = i + static_cast<int>(random_->below(static_cast<std::uint32_t>(samples_ - i)));
    std::swap(order[i], order[j]);
  }
  std::fill(label, label + samples_, 3 - drawnLabel_);
  for (int i = 0; i < drawnSize_; ++i) label[order[i]] = drawnLabel_;
}

// order_[0 .. k - 1] holds the second group; the first assignment is the
// first k samples, and after the last one the sequence starts again.
void Assignments::enumerateNext(int* label) {
  const int k = secondSize_;
  int* chosen = order_.data();
  if (started_) {
    int i = k - 1;
    while (i >= 0 && chosen[i] == samples_ - k + i) --i;
    if (i < 0) {
      for (int t = 0; t < k; ++t) chosen[t] = t;
    } else {
      ++chosen[i];
      for (int t = i + 1; t < k; ++t) chosen[t] = chosen[t - 1] + 1;
    }
  }
  started_ = true;
  std::fill(label, label + samples_, 1);
  for (int t = 0; t < k; ++t) label[chosen[t]] = 2;
}

std::int64_t assignmentsUpTo(int n, int k, std::int64_t limit) {
  k = std::min(k, n - k);
  // After step i, c is choose(n - k + i, i), which grows with i.
  std::int64_t c = 1;
  for (int i = 1; i <= k; ++i) {
    c = c * (n - k + i) / i;
    if (c > limit) return limit + 1;
  }
  return c;
}

namespace {

// No t is computed under a cut-off of 0.
const std::vector<int> noGenes;

}  // namespace

LabelNull::LabelNull(const ResolvedPathway& p, const ValueMatrix& expr, const int* rows,
                     const int* group, bool fillZero, int count, bool enumerate,
                     RandomStream* random, double cutoff, const int* types)
    : n_(p.links.n),
      samples_(static_cast<int>(expr.ncol)),
      count_(count),
      group_(group),
      fill_(fillCode(fillZero)),
      differences_(expr, rows, p.links.n),
      assignments_(group, static_cast<int>(expr.ncol), enumerate, random),
      cutoff_(cutoff),
      types_(types),
      uncounted_(types != nullptr ? absentCode : fill_),
      welch_(expr, rows, cutoff > 0 ? differences_.nodes() : noGenes),
      scorer_(p),
      // Unmeasured nodes keep the fill code in every lane, and with a
      // cut-off the measured ones start uncounted (under "drop" all nodes
      // are measured).
      sign_(static_cast<std::size_t>(p.links.n) * block, cutoff > 0 ? uncounted_ : fill_),
      second_(static_cast<std::size_t>(p.links.n) * block, cutoff > 0 ? uncounted_ : fill_),
      labels_(static_cast<std::size_t>(expr.ncol)),
      difference_(static_cast<std::size_t>(differences_.genes() + genesPerStep)) {
  first_.reserve(static_cast<std::size_t>(samples_));
  secondGroup_.reserve(static_cast<std::size_t>(samples_));
  if (types != nullptr) whole_ = fullScale(n_, types);
  // A last, short block's unfilled lanes are scored with these.
  std::fill(scale_, scale_ + 2 * block, whole_);
}

void LabelNull::split(const int* label) {
  first_.clear();
  secondGroup_.clear();
  for (int j = 0; j < samples_; ++j) (label[j] == 2 ? secondGroup_ : first_).push_back(j);
}

void LabelNull::differencesFor(const int* label) {
  split(label);
  differences_.compute(first_.data(), static_cast<int>(first_.size()), secondGroup_.data(),
                       static_cast<int>(secondGroup_.size()), difference_.data());
}

void LabelNull::observed(double* logFC, double* t, double* score) {
  differencesFor(group_);
  std::fill(logFC, logFC + n_, NA_REAL);
  std::fill(t, t + n_, NA_REAL);
  const std::vector<int>& nodes = differences_.nodes();
  for (std::size_t g = 0; g < nodes.size(); ++g) logFC[nodes[g]] = difference_[g];
  // The observed assignment scored as a draw is: in every lane of a block.
  int counted = static_cast<int>(nodes.size());
  for (int lane = 0; lane < block; ++lane) {
    if (cutoff_ > 0) {
      counted = countedCodes(sign_.data(), lane);
    } else {
      for (std::size_t g = 0; g < nodes.size(); ++g) {
        sign_[static_cast<std::size_t>(nodes[g]) * block + lane] = codeOr(difference_[g], fill_);
      }
    }
  }
  if (cutoff_ > 0) {
    for (std::size_t g = 0; g < nodes.size(); ++g) {
      t[nodes[g]] = std::copysign(welch_.absT(static_cast<int>(g)), difference_[g]);
    }
  }
  const bool masked = types_ != nullptr && cutoff_ > 0;
  for (int lane = 0; lane < block && masked; ++lane) {
    scale_[lane] = counted == n_ || counted == 0
                       ? whole_
                       : columnScale(sign_.data() + lane, block, n_, types_, counted);
  }
  double totals[block];
  scorer_.scoreBlock(sign_.data(), totals, masked ? scale_ : nullptr);
  *score = totals[0];
}

int LabelNull::countedCodes(signed char* sign, int lane) {
  const bool firstSmaller = first_.size() < secondGroup_.size();
  const std::vector<int>& chosen = firstSmaller ? first_ : secondGroup_;
  welch_.sumsOver(chosen.data(), static_cast<int>(chosen.size()), cutoff_);
  const std::vector<int>& nodes = differences_.nodes();
  const int firstSize = static_cast<int>(first_.size());
  const int secondSize = static_cast<int>(secondGroup_.size());
  // Only the nodes this lane counted last time have a code to undo: a lane
  // counts few genes under the null, and rewriting every node's code would
  // cost more than the t.
  std::vector<int>& lastCounted = counted_[(sign == sign_.data() ? 0 : block) + lane];
  for (int v : lastCounted) sign[static_cast<std::size_t>(v) * block + lane] = uncounted_;
  lastCounted.clear();
  welch_.forEachCandidate([&](int g) {
    // NaN, for a gene that cannot differ, fails the comparison.
    if (!(welch_.absT(g) >= cutoff_)) return;
    const double d = differences_.one(g, first_.data(), firstSize, secondGroup_.data(), secondSize);
    sign[static_cast<std::size_t>(nodes[g]) * block + lane] = codeOr(d, fill_);
    lastCounted.push_back(nodes[g]);
  });
  return static_cast<int>(lastCounted.size());
}

int LabelNull::fillLane(signed char* sign, int lane, int* label) {
  assignments_.next(label);
  if (cutoff_ > 0) {
    split(label);
    return countedCodes(sign, lane);
  }
  differencesFor(label);
  const std::vector<int>& nodes = differences_.nodes();
  const signed char fill = fill_;
  for (std::size_t g = 0; g < nodes.size(); ++g) {
    sign[static_cast<std::size_t>(nodes[g]) * block + lane] = codeOr(difference_[g], fill);
  }
  return static_cast<int>(nodes.size());
}

int LabelNull::run(int first, double* null, int* kept) {
  const bool two = first + block < count_;
  const int blocks = two ? 2 : 1;
  const bool masked = types_ != nullptr && cutoff_ > 0;
  // The lanes of a last, short block keep codes of earlier assignments,
  // scored and not stored.
  for (int b = 0; b < blocks; ++b) {
    signed char* sign = b == 0 ? sign_.data() : second_.data();
    for (int lane = 0; lane < block; ++lane) {
      const int draw = first + b * block + lane;
      if (draw >= count_) break;
      int* label =
          kept != nullptr ? kept + static_cast<std::size_t>(draw) * samples_ : labels_.data();
      const int counted = fillLane(sign, lane, label);
      // A lane that counts no node scores 0: its total adds nothing.
      if (masked) {
        scale_[b * block + lane] = counted == n_ || counted == 0
                                       ? whole_
                                       : columnScale(sign + lane, block, n_, types_, counted);
      }
    }
  }
  double totals[2 * block];
  const ColumnScale* scale = masked ? scale_ : nullptr;
  if (two) {
    scorer_.scoreTwoBlocks(sign_.data(), second_.data(), totals, scale);
  } else {
    scorer_.scoreBlock(sign_.data(), totals, scale);
  }
  for (int k = 0; k < blocks * block && first + k < count_; ++k)
    null[first + k - origin_] = totals[k];
  return blocks * block;
}

LabelledData labelledDataFrom(SEXP resolved, SEXP expr, SEXP rows, SEXP group) {
  LabelledData d{};
  d.pathway = resolvedFrom(resolved);
  d.expr = valueMatrixFrom(expr, "expr");
  if (d.expr.ncol < 2 || d.expr.ncol > INT_MAX || d.expr.nrow > INT_MAX) {
    throw vorel_input_error(
        "expr must have at least 2 samples, and fewer than 2^31 rows and samples");
  }
  d.rows = checkedRows(rows, d.pathway.links.n, d.expr.nrow, "expr");
  d.group = groupArgument(group, d.expr.ncol);
  d.samples = static_cast<int>(d.expr.ncol);
  return d;
}

LabelRequest labelRequest(SEXP resolved, SEXP expr, SEXP rows, SEXP group, SEXP nperm,
                          SEXP enumerateUpTo, SEXP fillZero, SEXP keep, SEXP tCutoff, SEXP types) {
  LabelRequest r{};
  r.cutoff = cutoffArgument(tCutoff);
  const int draws = countArgument(nperm, "nperm");
  if (draws < 1) throw vorel_input_error("nperm must be at least 1");
  // Every assignment is scored once where there are no more than
  // enumerateUpTo (nperm for the test; 0 draws always, which the tests of the
  // draws' distribution need).
  const int limit = countArgument(enumerateUpTo, "enumerateUpTo");
  r.keep = flagArgument(keep, "keep");
  r.fillZero = flagArgument(fillZero, "fillZero");
  static_cast<LabelledData&>(r) = labelledDataFrom(resolved, expr, rows, group);
  int second = 0;
  for (int j = 0; j < r.samples; ++j) second += r.group[j] == 2;
  if (r.cutoff > 0 && (second < 2 || r.samples - second < 2)) {
    throw vorel_input_error(
        "group needs at least two samples in each group for a t; give tCutoff = 0 to count every gene");
  }
  r.types =
      r.cutoff > 0 && !Rf_isNull(types) ? checkedTypeCodes(types, r.pathway.links.n) : nullptr;
  const std::int64_t assignments = assignmentsUpTo(r.samples, second, limit);
  r.exact = assignments <= limit;
  r.count = r.exact ? static_cast<int>(assignments) : draws;
  return r;
}

}  // namespace vorel
