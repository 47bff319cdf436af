// The rule of missing = "drop", in one place: a column is scored over the
// pathway rebuilt without the nodes it does not measure. Its total is scaled
// by its own count of nodes and of microRNAs among them (the masked pass of
// score_pass.h), and the pathway so rebuilt (restrictedPathway()) is what
// the nulls, the flip scores and the routine's tables score. Both count the
// microRNAs by typeCensus(), the one microRNA rule the routine also follows.
#ifndef VOREL_COLUMN_SCALE_H
#define VOREL_COLUMN_SCALE_H

#include "r_api.h"

#include <vector>

#include "resolved.h"

namespace vorel {

// What the microRNA rule reads of the nodes' types: whether two or more
// types occur, and how many nodes are "miRNA".
struct TypeCensus {
  bool severalTypes = false;
  R_xlen_t miRNA = 0;
};

// The census of the nodes v below n for which kept(v) holds; sameType(v, w)
// says whether nodes v and w have one type, isMiRNA(v) whether v's is
// "miRNA".
template <class Kept, class SameType, class IsMiRNA>
TypeCensus typeCensus(R_xlen_t n, Kept kept, SameType sameType, IsMiRNA isMiRNA) {
  TypeCensus census;
  R_xlen_t first = -1;
  for (R_xlen_t v = 0; v < n; ++v) {
    if (!kept(v)) continue;
    if (first < 0) {
      first = v;
    } else if (!census.severalTypes) {
      census.severalTypes = !sameType(v, first);
    }
    census.miRNA += isMiRNA(v);
  }
  return census;
}

// The microRNA count that scales a score: the "miRNA" nodes where two or
// more types occur, else none (one type, or several and none "miRNA").
inline double miRNACountOf(const TypeCensus& census) {
  return census.severalTypes ? static_cast<double>(census.miRNA) : 0.0;
}

struct ColumnScale {
  double nodes = 0.0;
  double miRNACount = 0.0;
};

// The scale of a column whose node v has its code at sign[v * stride], of
// which `measured` are not absentCode; types[v] is node v's type as a code,
// 1 for "miRNA".
ColumnScale columnScale(const signed char* sign, int stride, int n, const int* types, int measured);

// The scale of a column that measures all n nodes.
ColumnScale fullScale(int n, const int* types);

// Throws vorel_input_error unless types holds one integer type code per node
// (n of them).
const int* checkedTypeCodes(SEXP types, int n);

// A resolved pathway as vectors of its own (see R/resolve.R for the fields).
struct OwnedResolved {
  std::vector<int> position, linkStart, linkTo, linkValue;
  std::vector<double> weight;
  double miRNACount = 0.0;
};

// p rebuilt over the nodes v with keep[v] (by node row): the kept nodes
// renumbered in their node-row order, in p's processing order, with only the
// links between them, in p's link order; its microRNA count that of the
// kept nodes' types (codes as columnScale() takes them). The scorer gives
// for it what computePathwayScore() gives for the restricted tables.
OwnedResolved restrictedPathway(const ResolvedPathway& p, const int* keep, const int* types);

}  // namespace vorel

#endif
