// First phase: the node identifiers, the four columns and each node's entries,
// in processing order.
#include "convert.h"
#include "names_refusal.h"
#include "score.h"

namespace vorel {

namespace {

// The first column of that name.
SEXP column(const Rcpp::DataFrame& nodeData, std::string_view name) {
  SEXP names = Rf_getAttrib(nodeData, R_NamesSymbol);
  if (Rf_isNull(names)) throwMissingNames();
  const R_xlen_t pos = scanNames(names, Rf_xlength(nodeData), name);
  if (pos < 0) throwUnknownKey(name);
  return VECTOR_ELT(nodeData, pos);
}

// Position of the node's element in a list with these names, as a name-keyed
// read finds it.
R_xlen_t elementOf(SEXP names, const std::vector<R_xlen_t>& positions, R_xlen_t node,
                   std::string_view key) {
  if (Rf_isNull(names)) throwMissingNames();
  const R_xlen_t pos = positions[static_cast<std::size_t>(node)];
  if (pos == NameIndex::none) throwUnknownKey(key);
  return pos;
}

// The columns read by key carry the "ID" column as names. R's setter pads names
// shorter than the column with NA, which reads as "NA": a key "NA" missing from
// "ID" finds the first padded position of a longer column.
R_xlen_t rowOf(R_xlen_t idRow, R_xlen_t idLength, R_xlen_t columnLength, std::string_view key) {
  if (idRow != NameIndex::none) return idRow;
  if (key == "NA" && columnLength > idLength) return idLength;
  throwUnknownKey(key);
}

struct Columns {
  Rcpp::CharacterVector id;
  Rcpp::NumericVector logFC, weights;
  Rcpp::CharacterVector type;
};

// Each column is fetched and converted before the next is fetched (braced
// initialisers run in order). Then the names go on the three value columns,
// which R's setter refuses when "ID" is longer than the column.
Columns fetchColumns(const Rcpp::DataFrame& nodeData) {
  Columns c{asCharacterVector(column(nodeData, "ID")), asDoubleVector(column(nodeData, "logFC")),
            asDoubleVector(column(nodeData, "weights")), asCharacterVector(column(nodeData, "type"))};
  checkNamesFit(c.id.size(), c.logFC.size());
  checkNamesFit(c.id.size(), c.weights.size());
  checkNamesFit(c.id.size(), c.type.size());
  return c;
}

void gatherNodes(NodeTables& t, const Columns& c, const Rcpp::List& neighborIds,
                 const Rcpp::List& edgeValues) {
  const std::size_t n = static_cast<std::size_t>(t.n);
  t.index = NameIndex(t.nodeIds);
  SEXP linkNames = Rf_getAttrib(neighborIds, R_NamesSymbol);
  SEXP valueNames = Rf_getAttrib(edgeValues, R_NamesSymbol);
  std::vector<R_xlen_t> linkPos, valuePos;
  if (!Rf_isNull(linkNames)) linkPos = t.index.positionsIn(linkNames, Rf_xlength(neighborIds));
  if (!Rf_isNull(valueNames)) valuePos = t.index.positionsIn(valueNames, Rf_xlength(edgeValues));
  const std::vector<R_xlen_t> idRows = t.index.positionsIn(c.id, c.id.size());

  t.logFC.resize(n);
  t.weight.resize(n);
  t.type.resize(n);
  t.links.resize(n);
  t.linkValues.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t f = static_cast<std::size_t>(t.index.first(static_cast<R_xlen_t>(i)));
    if (f != i) {
      // A repeated identifier finds what its first occurrence found.
      t.logFC[i] = t.logFC[f];
      t.weight[i] = t.weight[f];
      t.type[i] = t.type[f];
      t.links[i] = t.links[f];
      t.linkValues[i] = t.linkValues[f];
      continue;
    }
    const R_xlen_t node = static_cast<R_xlen_t>(i);
    const std::string_view key = keyText(STRING_ELT(t.nodeIds, node));
    t.links[i] = VECTOR_ELT(neighborIds, elementOf(linkNames, linkPos, node, key));
    t.linkValues[i] = VECTOR_ELT(edgeValues, elementOf(valueNames, valuePos, node, key));
    t.logFC[i] = c.logFC[rowOf(idRows[i], c.id.size(), c.logFC.size(), key)];
    t.weight[i] = c.weights[rowOf(idRows[i], c.id.size(), c.weights.size(), key)];
    t.type[i] = STRING_ELT(c.type, rowOf(idRows[i], c.id.size(), c.type.size(), key));
  }
}

}  // namespace

NodeTables buildNodeTables(const Rcpp::DataFrame& nodeData, const Rcpp::NumericVector& nodeOrder,
                           const Rcpp::List& neighborIds, const Rcpp::List& edgeValues) {
  NodeTables t(asCharacterVector(Rf_getAttrib(nodeOrder, R_NamesSymbol)));
  const Columns c = fetchColumns(nodeData);
  t.typeColumn = c.type;
  if (t.n > 0) gatherNodes(t, c, neighborIds, edgeValues);
  return t;
}

}  // namespace vorel
