// Null scores by re-assigning two groups' labels to the samples of an
// expression matrix, the group sizes kept: each assignment gives every
// measured node the difference of its two group means, whose signs are
// scored, four assignments side by side. Sample-to-sample structure shared
// by the genes (their correlation) stays as it is in every assignment.
#ifndef VOREL_SAMPLE_LABEL_NULL_H
#define VOREL_SAMPLE_LABEL_NULL_H

#include <cstdint>
#include <vector>

#include "random.h"
#include "resolved.h"
#include "scorer.h"
#include "value_matrix.h"
#include "welch.h"

namespace vorel {

// The measured nodes' rows of the matrix, copied sample by sample into one
// contiguous block, and each one's difference of group means under an
// assignment of the samples to the two groups.
class GroupDifferences {
 public:
  // rows[v] is node v's row in expr, or -1 for a node left unmeasured.
  GroupDifferences(const ValueMatrix& expr, const int* rows, int n);

  int genes() const { return genes_; }
  // The node of each measured gene, in node order.
  const std::vector<int>& nodes() const { return node_; }

  // difference[g] = second group's mean - first group's mean of gene g, each
  // mean the sum over its samples in column order, starting from 0, divided
  // by the group's size: the arithmetic of the observed logFC, so that the
  // observed assignment reproduces it bit for bit. first and second list the
  // groups' samples in increasing order.
  void compute(const int* first, int firstSize, const int* second, int secondSize,
               double* difference) const;
  // The same for gene g alone, to the same bits.
  double one(int g, const int* first, int firstSize, const int* second, int secondSize) const;

 private:
  int genes_ = 0;
  int stride_ = 0;              // genes rounded up to whole lanes
  std::vector<double> values_;  // sample j's values at j * stride_
  std::vector<int> node_;
};

// Assignments of the samples to groups 1 and 2, the sizes of `group` kept:
// uniformly random ones (a partial Fisher-Yates shuffle of the samples
// chooses the smaller group, continuing from where the last draw left it,
// which keeps every draw uniform), or every assignment once, the second
// group's sample sets in lexicographic order.
class Assignments {
 public:
  // random is read only when drawing, and may be null when enumerating.
  Assignments(const int* group, int samples, bool enumerate, RandomStream* random);

  // Writes the next assignment's labels (1 or 2) for every sample.
  void next(int* label);

  // The state of the draws between two assignments, and the same draws
  // made again from there: the stream and the shuffled samples.
  struct Mark {
    RandomStream random;
    std::vector<int> order;
  };
  Mark mark() const { return {*random_, order_}; }
  void rewind(const Mark& m) {
    *random_ = m.random;
    order_ = m.order;
  }

 private:
  void drawNext(int* label);
  void enumerateNext(int* label);

  int samples_, secondSize_;
  bool enumerate_, started_ = false;
  RandomStream* random_;
  std::vector<int> order_;  // the shuffled samples, or the current second group
  int drawnSize_;           // the size of the group that the shuffle chooses
  int drawnLabel_;          // and its label
};

// The number of distinct assignments of k of n samples to one group, or
// limit + 1 when there are more than limit.
std::int64_t assignmentsUpTo(int n, int k, std::int64_t limit);

// What both nulls that relabel samples read, checked: the pathway, the
// expression matrix, each node's row in it and each sample's group.
struct LabelledData {
  ResolvedPathway pathway;
  ValueMatrix expr;
  const int* rows;
  const int* group;
  int samples;
};

LabelledData labelledDataFrom(SEXP resolved, SEXP expr, SEXP rows, SEXP group);

// The sample-label null's arguments as its entry receives them, checked.
struct LabelRequest : LabelledData {
  const int* types;  // under missing = "drop" with a cut-off, else null
  int count;
  double cutoff;
  bool exact, keep, fillZero;
};

// Checks the entry's arguments in the order the refusals have always come;
// throws vorel_input_error naming the first that is wrong.
LabelRequest labelRequest(SEXP resolved, SEXP expr, SEXP rows, SEXP group, SEXP nperm,
                          SEXP enumerateUpTo, SEXP fillZero, SEXP keep, SEXP tCutoff, SEXP types);

// The observed logFC and the null scores of `count` assignments, written
// into null, and each assignment's labels into kept (samples x count) when
// it is given. Runs a block or two at a time, so that the caller can check
// for interrupts between calls of run().
//
// With a cut-off above 0, a gene counts in an assignment only where its
// |t| (welch.h) is at least the cut-off; the others are left out of that
// assignment's pathway where types is given (missing = "drop": the masked
// pass, each lane scaled by its own nodes) and take the fill code
// otherwise. A cut-off of 0 counts every measured gene and computes no t.
class LabelNull {
 public:
  static constexpr int block = PathwayScorer::block;

  // types: the nodes' type codes (1 for "miRNA"), or null when none is left out.
  LabelNull(const ResolvedPathway& p, const ValueMatrix& expr, const int* rows, const int* group,
            bool fillZero, int count, bool enumerate, RandomStream* random, double cutoff,
            const int* types);

  // The observed logFC by node, and each node's |t| with the logFC's sign
  // (NA for the unmeasured ones, and every t under a cut-off of 0); score
  // receives the observed assignment's score, as a draw of it scores.
  void observed(double* logFC, double* t, double* score);

  // Scores assignments [first, first + block), or two blocks where count
  // leaves room; returns how many it scored.
  int run(int first, double* null, int* kept);

  // Where run() writes assignment d: null[d - origin] (0 unless told).
  void writeWindow(int origin) { origin_ = origin; }
  // The drawn assignments' state between two calls of run(), and back to
  // it; a lane's codes depend only on its assignment.
  Assignments::Mark mark() const { return assignments_.mark(); }
  void rewind(const Assignments::Mark& m) { assignments_.rewind(m); }

 private:
  // The differences of one assignment's group means into difference_.
  void differencesFor(const int* label);
  // Draws the next assignment into label and writes its codes into lane;
  // returns how many genes it counts.
  int fillLane(signed char* sign, int lane, int* label);
  // The groups' samples of an assignment into first_ and secondGroup_.
  void split(const int* label);
  // The codes of one assignment's counted genes (|t| at or above the cut-off).
  int countedCodes(signed char* sign, int lane);

  int n_, samples_, count_;
  int origin_ = 0;
  const int* group_;
  signed char fill_;
  GroupDifferences differences_;
  Assignments assignments_;
  double cutoff_;
  const int* types_;
  signed char uncounted_;  // absentCode, or the fill code
  WelchT welch_;
  PathwayScorer scorer_;
  std::vector<signed char> sign_, second_;  // two blocks of codes, node by node
  std::vector<int> labels_;                 // an assignment's labels, when not kept
  std::vector<int> first_, secondGroup_;    // and its two groups' samples
  std::vector<double> difference_;          // by measured gene
  ColumnScale whole_;                       // of a lane that counts every node
  ColumnScale scale_[2 * block];
  std::vector<int> counted_[2 * block];  // the nodes each lane of each block counts
};

}  // namespace vorel

#endif
