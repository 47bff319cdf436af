// Exact nulls: every distinct arrangement of the measured sign codes within
// each stratum, scored once. Each distinct arrangement stands for the same
// number of permutations (the product of the codes' counts' factorials), so
// under uniform permutation all are equally likely and the null is their
// list.
#ifndef VOREL_EXACT_H
#define VOREL_EXACT_H

#include <vector>

#include "scorer.h"

namespace vorel {

class ExactNull {
 public:
  static constexpr int block = PathwayScorer::block;

  // strata[s] holds the codes of the nodes of stratum s, whose rows follow
  // those of stratum s - 1 from row 0 on; later rows keep the code of a node
  // without a value.
  ExactNull(const ResolvedPathway& p, std::vector<std::vector<signed char>> strata, bool fillZero);

  // Scores the next `blocks` blocks of arrangements into null (from its
  // position `first`, below `total`) and, when kept is given, writes each
  // arrangement's 1-based positions among its stratum's codes (drawn nodes x
  // total). Returns how many it scored; 0 once every arrangement is done.
  int run(int first, int total, int blocks, double* null, int* kept);

  bool done() const { return done_; }

 private:
  bool advance();
  void keepArrangement(int* into);

  int n_, drawn_;
  std::vector<std::vector<signed char>> current_;  // each stratum's arrangement
  std::vector<std::vector<int>> positionsByCode_;  // per stratum, 4 codes' positions
  std::vector<std::vector<int>> codeStart_;        // where each code's positions start
  bool done_ = false;
  PathwayScorer scorer_;
  std::vector<signed char> sign_;
};

}  // namespace vorel

#endif
