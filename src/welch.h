// Each measured gene's Welch t under an assignment of the samples to two
// groups: the difference of the group means over sqrt(var1 / n1 + var2 /
// n2), the variances the sample variances. Only its size is computed here,
// to decide which genes count in the assignment; the sign the scorer reads
// is the difference of means computed as the observed logFC is.
#ifndef VOREL_WELCH_H
#define VOREL_WELCH_H

#include <cstdint>
#include <vector>

#include "value_matrix.h"

namespace vorel {

struct WelchScreen;

class WelchT {
 public:
  typedef void (*Pass)(const WelchScreen&);

  // Gene g is node nodes[g], at row rows[nodes[g]] of expr; every gene's
  // values are finite. Each gene's row is scaled by a power of two before
  // its sums (t does not depend on scale), so t is the same at any scale.
  WelchT(const ValueMatrix& expr, const int* rows, const std::vector<int>& nodes);

  // One pass over the chosen group (k samples in increasing order; the
  // other samples are the other group) for every gene, after which absT()
  // gives a gene's |t| and forEachCandidate() visits the genes whose |t|
  // may be at least `cutoff` (every gene whose |t| is; a few others). Both groups need two
  // samples. The sums run over the centred values (each value less the
  // gene's mean), the other group's as the gene's totals less the chosen
  // group's.
  void sumsOver(const int* chosen, int k, double cutoff) const;
  // Calls f(g) for every gene g whose |t| may be at least the cut-off, in
  // increasing order.
  template <class F>
  void forEachCandidate(F f) const {
    const std::int64_t* flag = flags_.data();
    for (int g = 0; g < genes_; g += 8) {
      // Most groups of eight have none.
      if ((flag[g] | flag[g + 1] | flag[g + 2] | flag[g + 3] | flag[g + 4] | flag[g + 5] |
           flag[g + 6] | flag[g + 7]) == 0) {
        continue;
      }
      const int end = g + 8 < genes_ ? g + 8 : genes_;
      for (int h = g; h < end; ++h) {
        if (flag[h] != 0) f(h);
      }
    }
  }

  // |t| of gene g after sumsOver(): NaN (NA) for a gene whose values are all
  // equal, or when both variances are 0 and the means equal; Inf when only
  // the variances are 0.
  double absT(int g) const;

 private:
  int genes_ = 0, samples_ = 0;
  Pass pass_;                                // the per-draw pass for this processor (welch_pass.h)
  int stride_ = 0;                           // genes rounded up to whole steps
  std::vector<double> values_;               // sample j's centred values at j * stride_
  std::vector<double> total_, squares_;      // over all samples, by gene
  std::vector<char> constant_;               // whether all the gene's values are equal
  mutable std::vector<double> sums_;         // one group's, by gene
  mutable std::vector<std::int64_t> flags_;  // by gene: whether |t| may reach the cut-off
  mutable int k_ = 0;                        // the chosen group's size
  mutable const int* chosen_ = nullptr;      // and its samples
};

}  // namespace vorel

#endif
