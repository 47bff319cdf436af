// The coherence null: under each assignment of the samples to the two groups,
// the score of the measured changes (every measured gene's sign of its
// difference of group means) minus that score's expectation over
// arrangements of the same codes within the strata. The expectation depends
// only on each stratum's counts of -1, 0 and +1 codes, so it is computed once
// per distinct count pattern: over every distinct arrangement where they are
// few, else over one fixed set of node permutations that serves every
// assignment. The relabelled centred scores are the null of the observed one.
#ifndef VOREL_COHERENCE_NULL_H
#define VOREL_COHERENCE_NULL_H

#include "r_api.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "random.h"
#include "resolved.h"
#include "sample_label_null.h"
#include "scorer.h"
#include "value_matrix.h"

namespace vorel {

// The expectation of the pathway's score over arrangements of a code
// pattern within the strata, by the pattern's counts, each computed once.
// The drawn nodes are rows 0 .. drawn - 1, stratum after stratum; later rows
// keep the fill code.
class PatternExpectation {
 public:
  // The mean and standard deviation of a pattern's scores over its
  // arrangements.
  struct Spread {
    double mean, sd;
  };

  // ranks[b * drawn + r]: node row r's place among its stratum's nodes in
  // fixed permutation b (0-based), for `permutations` permutations;
  // arrangements are enumerated where they number at most enumerateUpTo.
  PatternExpectation(const ResolvedPathway& p, std::vector<int> strata, const int* ranks,
                     int permutations, std::int64_t enumerateUpTo, bool fillZero);

  // The expectation for the codes of rows 0 .. drawn - 1 in sign (stride
  // apart): from the cache, or computed now.
  Spread of(const signed char* sign, int stride);

  int patterns() const { return static_cast<int>(cache_.size()); }
  int drawn() const { return drawn_; }

 private:
  // Per stratum the counts of -1 and 0 codes (+1 the rest).
  std::vector<int> countsOf(const signed char* sign, int stride) const;
  Spread enumerated(const std::vector<int>& counts);
  Spread overPermutations(const std::vector<int>& counts);
  // The number of distinct arrangements, or limit + 1 when there are more.
  std::int64_t arrangements(const std::vector<int>& counts) const;

  const ResolvedPathway* p_;
  std::vector<int> strata_, start_;
  int drawn_ = 0;
  const int* ranks_;
  int permutations_;
  std::int64_t enumerateUpTo_;
  bool fillZero_;
  PathwayScorer scorer_;
  std::vector<signed char> sign_;  // a block of codes, node by node
  std::map<std::vector<int>, Spread> cache_;
};

// The arguments of the coherence null's entry, checked.
struct CoherenceRequest : LabelledData {
  const int* ranks;
  std::vector<int> strata;
  int count, permutations;
  std::int64_t enumerateArrangements;
  double tolerance;
  bool exact, keep, fillZero;
};

CoherenceRequest coherenceRequest(SEXP resolved, SEXP expr, SEXP rows, SEXP group, SEXP nperm,
                                  SEXP enumerateUpTo, SEXP fillZero, SEXP keep, SEXP strata,
                                  SEXP ranks, SEXP arrangementsUpTo, SEXP tolerance);

// Assignments of the labels, each scored four at a time and centred by its
// pattern's expectation.
class CoherenceNull {
 public:
  static constexpr int block = PathwayScorer::block;

  CoherenceNull(const CoherenceRequest& r, RandomStream* random);

  // The observed logFC by node row (NA where unmeasured), the observed
  // assignment's score, its pattern's expectation and standard deviation
  // over arrangements, and the standardised score.
  void observed(double* logFC, double* score, double* expected, double* sd, double* standardised);

  // Centred scores of assignments [first, first + block) into null (and
  // their labels into kept, samples x count, when given); returns block.
  int run(int first, double* null, int* kept);

  int patterns() const { return expectation_.patterns(); }
  // The smallest standard deviation that standardised a score, or NaN.
  double smallestSd() const { return smallestSd_; }

 private:
  void codesFor(const int* label, int lane);
  // (score - mean) / sd of the lane's pattern; 0 for a pattern whose
  // arrangements all score alike (sd within the tolerance).
  double standardised(double score, int lane, PatternExpectation::Spread* spread = nullptr);

  int n_, samples_, count_;
  double tolerance_;
  double smallestSd_ = std::numeric_limits<double>::quiet_NaN();
  const int* group_;
  signed char fill_;
  GroupDifferences differences_;
  Assignments assignments_;
  PatternExpectation expectation_;
  PathwayScorer scorer_;
  std::vector<signed char> sign_;
  std::vector<int> labels_, first_, second_;
  std::vector<double> difference_;
};

}  // namespace vorel

extern "C" SEXP _Vorel_coherenceNull(SEXP resolved, SEXP expr, SEXP rows, SEXP group, SEXP nperm,
                                     SEXP enumerateUpTo, SEXP fillZero, SEXP keep, SEXP strata,
                                     SEXP ranks, SEXP arrangementsUpTo, SEXP tolerance);

#endif
