/*
 * Counts the nodes and microRNAs that scale a score, and rebuilds a pathway without its dropped
 * nodes. One template does the counting for every case; only the predicate naming the counted
 * nodes differs.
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
  const TypeCensus census = typeCensus(
      n, kept, [types](R_xlen_t v, R_xlen_t w) { return types[v] == types[w]; },
      [types](R_xlen_t v) { return types[v] == 1; });
  ColumnScale scale;
  // Taken as given, not recounted, so it must equal the number of nodes kept() accepts.
  scale.nodes = static_cast<double>(measured);
  scale.miRNACount = miRNACountOf(census);
  return scale;
}

}  // namespace

ColumnScale columnScale(const signed char* sign, int stride, int n, const int* types,
                        int measured) {
  return scaleOver(n, types, measured, [&](R_xlen_t v) {
    return sign[static_cast<std::size_t>(v) * stride] != absentCode;
  });
}

ColumnScale fullScale(int n, const int* types) {
  return scaleOver(n, types, n, [](R_xlen_t) { return true; });
}

const int* checkedTypeCodes(SEXP types, int n) {
  if (TYPEOF(types) != INTSXP || lengthOf(types) != n) {
    throw vorel_input_error("the nodes' type codes must be one integer per node (" +
                            std::to_string(n) + ")");
  }
  return readableIntegers(types, "the nodes' type codes");
}

OwnedResolved restrictedPathway(const ResolvedPathway& p, const int* keep, const int* types) {
  const int n = p.links.n;
  const std::size_t rows = static_cast<std::size_t>(n);
  // All rows are numbered before links are copied, since a link may lead to a later row. With keep
  // 1, 0, 1 the new rows are 0, -1, 1, and positions 2, 1, 0 become 1, 0.
  std::vector<int> newRow(rows, -1);
  int kept = 0;
  for (int v = 0; v < n; ++v) {
    if (keep[v]) newRow[static_cast<std::size_t>(v)] = kept++;
  }
  OwnedResolved out;
  const std::size_t size = static_cast<std::size_t>(kept);
  out.position.reserve(size);
  for (int at = 0; at < n; ++at) {
    const int v = p.position[at];
    if (keep[v]) out.position.push_back(newRow[static_cast<std::size_t>(v)]);
  }
  out.linkStart.reserve(size + 1);
  out.linkStart.push_back(0);
  out.weight.reserve(size);
  for (int v = 0; v < n; ++v) {
    if (!keep[v]) continue;
    for (int j = p.links.start[v]; j < p.links.start[v + 1]; ++j) {
      const int t = p.links.to[j];
      if (!keep[t]) continue;
      out.linkTo.push_back(newRow[static_cast<std::size_t>(t)]);
      out.linkValue.push_back(p.multiplier[j]);
    }
    // Pushed even for a node left without links, so that new row r's links always run from
    // linkStart[r] up to linkStart[r + 1].
    out.linkStart.push_back(static_cast<int>(out.linkTo.size()));
    out.weight.push_back(p.weight[v]);
  }
  // Recounted rather than copied from p: types 1, 1, 2 count 2, but without the third node one
  // type remains and the count is 0.
  out.miRNACount =
      scaleOver(n, types, kept, [keep](R_xlen_t v) { return keep[v] != 0; }).miRNACount;
  return out;
}

}  // namespace vorel
