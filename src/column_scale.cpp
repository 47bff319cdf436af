/*
 * One pass over the nodes' type codes counts the microRNAs that scale a total; both public scales
 * share it and differ only in which nodes they admit.
 */
#include "column_scale.h"

#include <string>

#include "input_error.h"
#include "readable.h"
#include "sign_code.h"

namespace vorel {

namespace {

// The scale over the nodes v for which kept(v) holds.
template <class Kept>
ColumnScale scaleOver(int n, const int* types, int measured, Kept kept) {
  int miRNA = 0, first = 0;
  bool several = false, any = false;
  for (int v = 0; v < n; ++v) {
    if (!kept(v)) continue;
    // The reference is the first kept node: kept codes 2, 1, 1 count 2 microRNAs, but 1, 1 alone
    // count 0.
    if (!any) first = types[v];
    any = true;
    several |= types[v] != first;
    miRNA += types[v] == 1;
  }
  ColumnScale scale;
  // Not recounted here, so measured must equal the number of nodes that kept admits.
  scale.nodes = static_cast<double>(measured);
  scale.miRNACount = several ? static_cast<double>(miRNA) : 0.0;
  return scale;
}

}  // namespace

ColumnScale columnScale(const signed char* sign, int stride, int n, const int* types,
                        int measured) {
  return scaleOver(n, types, measured, [&](int v) {
    // Widening v first keeps v * stride from overflowing int.
    return sign[static_cast<std::size_t>(v) * stride] != absentCode;
  });
}

ColumnScale fullScale(int n, const int* types) {
  return scaleOver(n, types, n, [](int) { return true; });
}

const int* checkedTypeCodes(SEXP types, int n) {
  if (TYPEOF(types) != INTSXP || lengthOf(types) != n) {
    throw vorel_input_error("the nodes' type codes must be one integer per node (" +
                            std::to_string(n) + ")");
  }
  return readableIntegers(types, "the nodes' type codes");
}

}  // namespace vorel
