// Third phase: the count of node types and the scaling of the total.
#include "edge_arithmetic.h"
#include "score.h"

namespace vorel {

namespace {

// The census matters only through whether two or more distinct types occur and
// through the number of "miRNA" nodes; types compare by bytes, NA as "NA".
struct TypeCensus {
  bool severalTypes = false;
  R_xlen_t miRNA = 0;
};

TypeCensus takeCensus(const std::vector<SEXP>& types) {
  TypeCensus census;
  for (const SEXP type : types) {
    const std::string_view text = keyText(type);
    if (text == "miRNA") ++census.miRNA;
    if (!census.severalTypes && type != types.front()) {
      census.severalTypes = text != keyText(types.front());
    }
  }
  return census;
}

}  // namespace

double normaliseScore(const NodeTables& tables, double scoreTotal) {
  const TypeCensus census = takeCensus(tables.type);
  double miRNACount = 0.0;
  if (census.severalTypes) {
    if (census.miRNA == 0) throwUnknownKey("miRNA");
    miRNACount = static_cast<double>(census.miRNA);
  }
  return scaleTotal(scoreTotal, miRNACount, static_cast<double>(tables.n));
}

}  // namespace vorel
