// First phase: the node identifiers, the four columns and each node's entries,
// in processing order.
#include "routine.h"
#include "routine_api_refusal.h"
#include "routine_convert.h"

namespace vorel {

namespace {

// The first column of that name.
SEXP column(const Rcpp::DataFrame& nodeData, std::string_view name) {
  SEXP names = Rf_getAttrib(nodeData, R_NamesSymbol);
  if (Rf_isNull(names)) throwMissingNames();
  const R_xlen_t pos = scanNames(names, Rf_xlength(nodeData), name);
  if (pos == notFound) throwUnknownKey(name);
  return vectorElement(nodeData, pos);
}

// Position of the node's element in a list with these names, as a name-keyed
// read finds it. The key's text is read only for the message: touching every
// identifier's string would cost a cache miss per node.
R_xlen_t elementOf(SEXP names, const std::vector<R_xlen_t>& positions, R_xlen_t node, SEXP key) {
  if (Rf_isNull(names)) throwMissingNames();
  const R_xlen_t pos = positions[static_cast<std::size_t>(node)];
  if (pos == notFound) throwUnknownKey(keyText(key));
  return pos;
}

// Element pos of a list argument, or the refusal of VECTOR_ELT when the
// argument has no list elements (hasListElements, found once per call).
SEXP elementAt(SEXP list, bool hasElements, R_xlen_t pos) {
  if (!hasElements) refuse(ApiCall::vectorElement, list, pos);
  return VECTOR_ELT(list, pos);
}

// The columns read by key carry the "ID" column as names. R's setter pads names
// shorter than the column with NA, which reads as "NA": a key "NA" missing from
// "ID" finds the first padded position of a longer column.
R_xlen_t rowOf(R_xlen_t idRow, R_xlen_t idLength, R_xlen_t columnLength, SEXP key) {
  if (idRow != notFound) return idRow;
  if (keyText(key) == "NA" && columnLength > idLength) return idLength;
  throwUnknownKey(keyText(key));
}

// "ID" and "type" are held as they were converted: what "as.character" gives
// need not be a character vector, which only their reads find out.
struct Columns {
  Rcpp::RObject id;
  Rcpp::NumericVector logFC, weights;
  Rcpp::RObject type;
};

// Each column is fetched and converted before the next is fetched (braced
// initialisers run in order). Then the names go on the three value columns,
// which R's setter refuses when "ID" is longer than the column.
Columns fetchColumns(const Rcpp::DataFrame& nodeData) {
  Columns c{asCharacterColumn(column(nodeData, "ID")), asNumericVector(column(nodeData, "logFC")),
            asNumericVector(column(nodeData, "weights")),
            asCharacterColumn(column(nodeData, "type"))};
  const R_xlen_t rows = Rf_xlength(c.id);
  checkNamesFit(rows, c.logFC.size());
  checkNamesFit(rows, c.weights.size());
  checkNamesFit(rows, Rf_xlength(c.type));
  return c;
}

void gatherNodes(NodeTables& t, const Columns& c, const Rcpp::List& neighborIds,
                 const Rcpp::List& edgeValues) {
  const std::size_t n = static_cast<std::size_t>(t.n);
  t.index = NameIndex<NodeRecord>(t.nodeIds);
  SEXP linkNames = Rf_getAttrib(neighborIds, R_NamesSymbol);
  SEXP valueNames = Rf_getAttrib(edgeValues, R_NamesSymbol);
  std::vector<R_xlen_t> linkPos, valuePos;
  if (!Rf_isNull(linkNames)) linkPos = t.index.positionsIn(linkNames, Rf_xlength(neighborIds));
  if (!Rf_isNull(valueNames)) valuePos = t.index.positionsIn(valueNames, Rf_xlength(edgeValues));
  const R_xlen_t rows = Rf_xlength(c.id);
  const std::vector<R_xlen_t> idRows = t.index.positionsIn(c.id, rows);

  // Lengths and data pointers taken once: Rcpp's element access checks every
  // index against a fresh Rf_xlength.
  const R_xlen_t logFCRows = c.logFC.size(), weightRows = c.weights.size();
  const R_xlen_t typeRows = Rf_xlength(c.type);
  const double* logFC = c.logFC.begin();
  const double* weights = c.weights.begin();
  const SEXP* types = stringPointer(c.type);
  const SEXP* ids = stringPointer(t.nodeIds);
  const bool linksHaveElements = hasListElements(neighborIds);
  const bool valuesHaveElements = hasListElements(edgeValues);

  t.type.resize(n);
  t.links.resize(n);
  t.linkValues.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const R_xlen_t node = static_cast<R_xlen_t>(i);
    const std::size_t f = static_cast<std::size_t>(t.index.first(node));
    if (f != i) {
      // A repeated identifier finds what its first occurrence found.
      t.type[i] = t.type[f];
      t.links[i] = t.links[f];
      t.linkValues[i] = t.linkValues[f];
      continue;
    }
    const SEXP key = ids[i];
    t.links[i] =
        elementAt(neighborIds, linksHaveElements, elementOf(linkNames, linkPos, node, key));
    t.linkValues[i] =
        elementAt(edgeValues, valuesHaveElements, elementOf(valueNames, valuePos, node, key));
    NodeRecord& record = t.index.entry(node).value;
    record.logFC = logFC[rowOf(idRows[i], rows, logFCRows, key)];
    record.weight = weights[rowOf(idRows[i], rows, weightRows, key)];
    t.type[i] = types[rowOf(idRows[i], rows, typeRows, key)];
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
