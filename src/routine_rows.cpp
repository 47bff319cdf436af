// The node tables turned into the scorer's rows: each node's links converted
// and resolved in processing order, then the census of types, so that every
// failure comes where the name-keyed pass over the tables would meet it.
#include <climits>
#include <new>
#include <numeric>

#include "column_scale.h"
#include "edge_arithmetic.h"
#include "routine.h"
#include "routine_api_refusal.h"
#include "routine_convert.h"
#include "sign_code.h"

namespace vorel {

namespace {

// The scorer counts rows and links in ints; tables beyond that could not have
// been stored in the first place.
int checkedCount(R_xlen_t count) {
  if (count > INT_MAX - 1) throw std::bad_alloc();
  return static_cast<int>(count);
}

// Node i's links as rows and multipliers. Its own identifier's row moves to i
// only afterwards: a node that lists itself reads what came before it.
void resolveLinks(NodeTables& t, R_xlen_t i, RoutinePathway& out) {
  const std::size_t node = static_cast<std::size_t>(i);
  const Rcpp::Shield<SEXP> ids(asCharacterVector(t.links[node]));
  const R_xlen_t length = Rf_xlength(ids);
  if (length > 0) {
    const Rcpp::Shield<SEXP> values(asDoubleVector(t.linkValues[node]));
    // Read as a numeric vector, whose data pointer is taken as it is made.
    const double* edge = realPointer(values);
    // The edge values would be named by the neighbour identifiers.
    checkNamesFit(length, Rf_xlength(values));
    const SEXP* neighbours = stringPointer(ids);
    checkedCount(static_cast<R_xlen_t>(out.linkTo.size()) + length);
    for (R_xlen_t j = 0; j < length; ++j) {
      const int k = edgeInteger(edge[j]);
      const auto* found = t.index.find(neighbours[j]);
      if (found == nullptr) throwUnknownKey(keyText(neighbours[j]));
      out.linkTo.push_back(found->value.row);
      out.multiplier.push_back(k);
    }
  }
  out.linkStart.push_back(static_cast<int>(out.linkTo.size()));
  t.index.entry(i).value.row = static_cast<int>(i);
}

// The census of types, by the microRNA rule of column_scale.h; types
// compare by bytes, NA as "NA". Several types and none "miRNA" are refused,
// as a lookup of the missing "miRNA" count would be.
double miRNACount(const std::vector<SEXP>& types) {
  const TypeCensus census = typeCensus(
      static_cast<R_xlen_t>(types.size()), [](R_xlen_t) { return true; },
      [&types](R_xlen_t v, R_xlen_t w) {
        return types[v] == types[w] || keyText(types[v]) == keyText(types[w]);
      },
      [&types](R_xlen_t v) { return keyText(types[v]) == "miRNA"; });
  if (census.severalTypes && census.miRNA == 0) throwUnknownKey("miRNA");
  return miRNACountOf(census);
}

}  // namespace

void resolveNodeTables(NodeTables& t, RoutinePathway& out) {
  const int n = checkedCount(t.n);
  const std::size_t rows = static_cast<std::size_t>(n);
  out.weight.resize(rows);
  out.sign.resize(rows);
  out.position.resize(rows);
  std::iota(out.position.begin(), out.position.end(), 0);
  out.linkStart.reserve(rows + 1);
  out.linkStart.push_back(0);
  for (int i = 0; i < n; ++i) {
    NodeRecord& record = t.index.entry(i).value;
    // Until its identifier is processed, a link to it reads its first row.
    if (t.index.first(i) == i) record.row = i;
    out.weight[static_cast<std::size_t>(i)] = record.weight;
    out.sign[static_cast<std::size_t>(i)] = signCode(record.logFC);
  }
  for (int i = 0; i < n; ++i) resolveLinks(t, i, out);

  ResolvedPathway& p = out.view;
  p.links.n = n;
  p.links.start = out.linkStart.data();
  p.links.to = out.linkTo.data();
  p.multiplier = out.multiplier.data();
  p.position = out.position.data();
  p.weight = out.weight.data();
  p.miRNACount = miRNACount(t.type);
}

}  // namespace vorel
