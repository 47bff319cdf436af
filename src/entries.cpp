// The package's .Call entries and their registration. Each layer entry only
// unpacks and checks its arguments, allocates its result under rCall() and
// hands the work to the concept that does it; its R caller has checked the
// arguments already, and the checks here make sure that no input, however
// built, can read out of range. Only the two nulls that draw read R's
// random-number state.
//
// The routine's entry is written by hand in the shape of Rcpp's generated
// exports. The generated entry converts the four arguments while it
// evaluates the arguments of its call to the core, in whatever order the
// compiler picks (g++ right to left, clang++ left to right); here they are
// converted explicitly, last to first. Nothing in the package carries an
// export attribute, so no generator run touches this file.
#include <Rcpp.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "arguments.h"
#include "ascii_text.h"
#include "boundary.h"
#include "coherence_null.h"
#include "column_scale.h"
#include "column_scores.h"
#include "dim_rule.h"
#include "entries.h"
#include "exact.h"
#include "flip_scores.h"
#include "graph_order.h"
#include "input_error.h"
#include "kernel.h"
#include "measured_cells.h"
#include "moments.h"
#include "node_rows.h"
#include "pathway_check.h"
#include "permutation.h"
#include "random.h"
#include "readable.h"
#include "relation_scores.h"
#include "resolved.h"
#include "result_lists.h"
#include "routine.h"
#include "routine_api_refusal.h"
#include "routine_convert.h"
#include "sample_label_null.h"
#include "scorer.h"
#include "sequential_counts.h"
#include "sign_code.h"
#include "stamp.h"
#include "strata.h"
#include "type_codes.h"
#include "value_matrix.h"

using vorel::vorel_input_error;

RcppExport SEXP _Vorel_computePathwayScore(SEXP nodeDataSEXP, SEXP nodeOrderSEXP,
                                           SEXP neighborIdsSEXP, SEXP edgeValuesSEXP) {
  vorel::PendingRefusal refusal;
  BEGIN_RCPP
  Rcpp::RObject rcpp_result_gen;
  try {
    Rcpp::RNGScope rcpp_rngScope_gen;
    Rcpp::List edgeValues = Rcpp::as<Rcpp::List>(edgeValuesSEXP);
    Rcpp::List neighborIds = Rcpp::as<Rcpp::List>(neighborIdsSEXP);
    Rcpp::NumericVector nodeOrder = vorel::asNumericVector(nodeOrderSEXP);
    Rcpp::DataFrame nodeData = vorel::asDataFrame(nodeDataSEXP, "nodeData");
    rcpp_result_gen = Rcpp::wrap(computePathwayScore(nodeData, nodeOrder, neighborIds, edgeValues));
  } catch (const vorel::ApiRefusal& caught) {
    // Leaving the block above released the handles and closed the scope; the
    // refused object stays protected until R's error resets the stack.
    refusal = vorel::keepRefusal(caught);
  }
  if (!refusal.raised()) return rcpp_result_gen;
  VOID_END_RCPP
  if (refusal.raised()) vorel::raiseRefusal(refusal);
  return R_NilValue;
}

extern "C" SEXP _Vorel_orderNodes(SEXP linkStart, SEXP linkTo, SEXP byRank) {
  return vorel::guardedEntry([&] {
    const R_xlen_t n = vorel::lengthOf(linkStart) - 1;
    const vorel::Adjacency g = vorel::adjacencyFrom(linkStart, linkTo, n);
    const vorel::GraphOrder order = vorel::orderNodes(g, vorel::rankArgument(byRank, n));
    return vorel::rCall([&] { return vorel::orderList(order); });
  });
}

// The processing orders of order = "average" (graph_order.h): `position` the
// downstream order, `component` each node row's strongly connected component,
// at most `orders` of them from the stream seeded by the node count and the
// edge count (n * 2^32 + m, as ?vorelPathway documents).
extern "C" SEXP _Vorel_cycleOrders(SEXP position, SEXP component, SEXP orders, SEXP edges) {
  return vorel::guardedEntry([&] {
    const R_xlen_t n = vorel::lengthOf(position);
    if (n < 1 || n > INT_MAX - 1) throw vorel_input_error("position must hold the node rows");
    const int* rows = vorel::rankArgument(position, n);
    if (TYPEOF(component) != INTSXP || vorel::lengthOf(component) != n) {
      throw vorel_input_error("component must give an integer component to each node");
    }
    const int* of = vorel::readableIntegers(component, "component");
    const int wanted = vorel::countArgument(orders, "orders");
    const int m = vorel::countArgument(edges, "edges");
    if (wanted < 1) throw vorel_input_error("orders must be at least 1");
    const std::uint64_t seed =
        (static_cast<std::uint64_t>(n) << 32) | static_cast<std::uint64_t>(m);
    int count = 0;
    const std::vector<int> out =
        vorel::cycleOrders(rows, of, static_cast<int>(n), wanted, seed, count);
    return vorel::rCall([&] {
      SEXP x = Rf_allocVector(INTSXP, static_cast<R_xlen_t>(out.size()));
      std::copy(out.begin(), out.end(), INTEGER(x));
      return x;
    });
  });
}

namespace {

// One column of values over one pathway, as the entries that score it
// several ways read it: its sign codes by node row and, with types (the
// nodes' type codes, missing = "drop"), the scale of the nodes it measures.
// A column that measures every node is scored as the whole pathway, as
// scoreColumns() scores it.
struct OneColumn {
  vorel::ResolvedPathway pathway;
  std::vector<signed char> sign;
  vorel::ColumnScale scale;
  bool masked = false;
  const vorel::ColumnScale* scaleOrNull() const { return masked ? &scale : nullptr; }
};

OneColumn oneColumnFrom(SEXP resolved, SEXP logFC, SEXP rows, SEXP fillZero, SEXP types,
                        const std::string& what) {
  OneColumn c;
  c.pathway = vorel::resolvedFrom(resolved);
  const vorel::ValueMatrix m = vorel::valueMatrixFrom(logFC);
  if (m.ncol != 1) throw vorel_input_error(what + " take one logFC column");
  const int n = c.pathway.links.n;
  const int* nodeRows = vorel::checkedRows(rows, n, m.nrow);
  const bool fill = vorel::flagArgument(fillZero, "fillZero");
  const int* typeCodes = Rf_isNull(types) ? nullptr : vorel::checkedTypeCodes(types, n);
  const vorel::ColumnSigns signs = typeCodes != nullptr
                                       ? vorel::ColumnSigns::dropping(m, nodeRows, n)
                                       : vorel::ColumnSigns(m, nodeRows, n, fill);
  c.sign.resize(static_cast<std::size_t>(n));
  const int measured = signs.fill(0, c.sign.data(), 1);
  c.masked = typeCodes != nullptr && measured < n;
  if (c.masked) c.scale = vorel::columnScale(c.sign.data(), 1, n, typeCodes, measured);
  return c;
}

}  // namespace

// One column's score under each of the pathway's processing orders, as the
// scores of _Vorel_scoreResolved (types NULL) or of _Vorel_scoreDropped
// (types the nodes' type codes) average them.
extern "C" SEXP _Vorel_orderScores(SEXP resolved, SEXP logFC, SEXP rows, SEXP fillZero,
                                   SEXP types) {
  return vorel::guardedEntry([&] {
    const OneColumn c = oneColumnFrom(resolved, logFC, rows, fillZero, types, "order scores");
    vorel::PathwayScorer scorer(c.pathway);
    const vorel::Kept out([&] { return Rf_allocVector(REALSXP, scorer.orderCount()); });
    scorer.scoreEachOrder(c.sign.data(), REAL(out.get()), c.scaleOrNull());
    return out.get();
  });
}

// The check every other layer entry makes of a pathway's $resolved list.
// The pathway a column measuring the nodes `keep` (a logical per node row)
// is scored over under missing = "drop"; types are the nodes' type codes.
extern "C" SEXP _Vorel_restrictResolved(SEXP resolved, SEXP keep, SEXP types) {
  return vorel::guardedEntry([&] {
    const vorel::ResolvedPathway p = vorel::resolvedFrom(resolved);
    const int n = p.links.n;
    const std::string keepRule =
        "keep must be TRUE or FALSE for each of the " + std::to_string(n) + " nodes";
    if (TYPEOF(keep) != LGLSXP || vorel::lengthOf(keep) != n) throw vorel_input_error(keepRule);
    const int* kept = vorel::readableIntegers(keep, "keep");
    for (int v = 0; v < n; ++v) {
      if (kept[v] == NA_LOGICAL) throw vorel_input_error(keepRule);
    }
    const int* codes = vorel::checkedTypeCodes(types, n);
    const vorel::OwnedResolved restricted = vorel::restrictedPathway(p, kept, codes);
    return vorel::rCall([&] { return vorel::resolvedList(restricted); });
  });
}

// The microRNA count that scales a score over nodes of these type codes.
extern "C" SEXP _Vorel_miRNACount(SEXP types) {
  return vorel::guardedEntry([&] {
    const R_xlen_t n = vorel::lengthOf(types);
    if (n > INT_MAX) throw vorel_input_error("too many type codes");
    const int* codes = vorel::checkedTypeCodes(types, static_cast<int>(n));
    const double count = vorel::fullScale(static_cast<int>(n), codes).miRNACount;
    return vorel::rCall([&] { return Rf_ScalarReal(count); });
  });
}

// The stamp of a pathway just built, as a named character vector.
extern "C" SEXP _Vorel_stampPathway(SEXP pathway) {
  return vorel::guardedEntry([&] {
    const vorel::Stamp stamp = vorel::stampOf(pathway);
    return vorel::rCall([&] {
      const R_xlen_t count = static_cast<R_xlen_t>(stamp.size());
      SEXP out = PROTECT(Rf_allocVector(STRSXP, count));
      SEXP names = PROTECT(Rf_allocVector(STRSXP, count));
      for (R_xlen_t k = 0; k < count; ++k) {
        SET_STRING_ELT(out, k, Rf_mkChar(stamp[static_cast<std::size_t>(k)].c_str()));
        SET_STRING_ELT(names, k, Rf_mkChar(vorel::stampedParts[k]));
      }
      Rf_setAttrib(out, R_NamesSymbol, names);
      UNPROTECT(2);
      return out;
    });
  });
}

// Per column of values (a numeric vector or matrix), the hash of the values
// at rows (0-based, -1 for none: NA), one per name, folded with the hash of
// the names, as 16 hex digits: what a result records of the values it
// scored, so that a page can tell the values it is given from others. With
// `signs`, of the values' signs (NA for a missing one).
extern "C" SEXP _Vorel_valuesHash(SEXP values, SEXP rows, SEXP names, SEXP signs) {
  return vorel::guardedEntry([&] {
    const vorel::ValueMatrix m = vorel::valueMatrixFrom(values, "values");
    if (TYPEOF(rows) != INTSXP || TYPEOF(names) != STRSXP || XLENGTH(names) != XLENGTH(rows) ||
        TYPEOF(signs) != LGLSXP || XLENGTH(signs) != 1) {
      throw vorel_input_error("values hashes need integer rows, one name per row and one flag");
    }
    const R_xlen_t n = XLENGTH(rows);
    const int* row = INTEGER(rows);
    for (R_xlen_t v = 0; v < n; ++v) {
      if (row[v] < -1 || row[v] >= m.nrow)
        throw vorel_input_error("values hashes need rows within the values");
    }
    const bool bySign = LOGICAL(signs)[0] == TRUE;
    vorel::StringHashes strings(n);
    bool anyNA = false;
    const std::uint64_t namesHash = vorel::vectorHash(names, "names", strings, anyNA);
    const R_xlen_t columns = m.ncol;
    std::vector<std::string> hex(static_cast<std::size_t>(columns));
    const vorel::Kept column([&] { return Rf_allocVector(REALSXP, n); });
    double* out = REAL(column.get());
    for (R_xlen_t j = 0; j < columns; ++j) {
      for (R_xlen_t v = 0; v < n; ++v) {
        const double x = row[v] < 0 ? NA_REAL : vorel::valueAt(m, j * m.nrow + row[v]);
        out[v] = !bySign ? x : x != x ? NA_REAL : x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0;
      }
      vorel::ContentHash hash;
      hash.add(vorel::vectorHash(column.get(), "values", strings, anyNA));
      hash.add(namesHash);
      hex[static_cast<std::size_t>(j)] = vorel::hexOf(hash.value());
    }
    return vorel::rCall([&] {
      SEXP result = PROTECT(Rf_allocVector(STRSXP, columns));
      for (R_xlen_t j = 0; j < columns; ++j) {
        SET_STRING_ELT(result, j, Rf_mkChar(hex[static_cast<std::size_t>(j)].c_str()));
      }
      UNPROTECT(1);
      return result;
    });
  });
}

// A new key for the memo of a pathway's checked parts: an external pointer
// to nothing, whose identity is all that counts.
extern "C" SEXP _Vorel_partsKey() {
  return vorel::guardedEntry([&] {
    return vorel::rCall([] { return R_MakeExternalPtr(nullptr, R_NilValue, R_NilValue); });
  });
}

// NULL for a pathway as it was built; otherwise what is wrong, named by its
// kind: c(damaged = <the damage>), c(edited = <the part>), c(unstamped = "")
// or c(outdated = "").
extern "C" SEXP _Vorel_checkPathway(SEXP pathway) {
  return vorel::guardedEntry([&] {
    const vorel::PathwayCheck check = vorel::checkPathway(pathway);
    if (check.outcome == vorel::PathwayCheck::ok) return R_NilValue;
    static const char* const kinds[] = {"ok", "damaged", "edited", "unstamped", "outdated"};
    const char* kind = kinds[check.outcome];
    const char* detail = check.detail.c_str();
    return vorel::rCall([&] {
      SEXP out = PROTECT(Rf_mkString(detail));
      Rf_setAttrib(out, R_NamesSymbol, Rf_mkString(kind));
      UNPROTECT(1);
      return out;
    });
  });
}

// Each node's row among logFC's names (list(rows, named, inColumns)), or
// NULL where R's match() must find them.
extern "C" SEXP _Vorel_nodeRows(SEXP ids, SEXP keys, SEXP columns) {
  return vorel::guardedEntry([&] {
    if (TYPEOF(ids) != STRSXP || TYPEOF(keys) != STRSXP ||
        (columns != R_NilValue && TYPEOF(columns) != STRSXP)) {
      throw vorel_input_error(
          "node rows need the node IDs, the names and the column names as text");
    }
    const vorel::NodeRows found = vorel::nodeRows(ids, keys, columns);
    if (!found.found) return R_NilValue;
    return vorel::rCall([&] {
      const R_xlen_t n = static_cast<R_xlen_t>(found.rows.size());
      SEXP rows = PROTECT(Rf_allocVector(INTSXP, n));
      std::copy(found.rows.begin(), found.rows.end(), INTEGER(rows));
      SEXP out = PROTECT(Rf_allocVector(VECSXP, 3));
      SET_VECTOR_ELT(out, 0, rows);
      SET_VECTOR_ELT(out, 1, Rf_ScalarInteger(found.named));
      SET_VECTOR_ELT(out, 2, Rf_ScalarInteger(found.inColumns));
      UNPROTECT(2);
      return out;
    });
  });
}

// Each edge end's node row (1-based), or NULL where R's checks and match()
// must find them.
extern "C" SEXP _Vorel_endRows(SEXP ids, SEXP ends) {
  return vorel::guardedEntry([&] {
    if (TYPEOF(ids) != STRSXP || TYPEOF(ends) != STRSXP) {
      throw vorel_input_error("edge ends need the node IDs and the ends as text");
    }
    const std::optional<std::vector<int>> rows = vorel::endRows(ids, ends);
    if (!rows) return R_NilValue;
    return vorel::rCall([&] {
      SEXP out = Rf_allocVector(INTSXP, static_cast<R_xlen_t>(rows->size()));
      std::copy(rows->begin(), rows->end(), INTEGER(out));
      return out;
    });
  });
}

// Whether identifiers are ASCII throughout (TRUE), else FALSE: R then checks
// their encodings.
extern "C" SEXP _Vorel_asciiText(SEXP x) {
  return vorel::guardedEntry([&] {
    if (TYPEOF(x) != STRSXP) throw vorel_input_error("identifiers must be text");
    const bool ascii = vorel::asciiText(x);
    return vorel::rCall([&] { return Rf_ScalarLogical(ascii ? TRUE : FALSE); });
  });
}

// The nodes' type codes (1 for "miRNA"), or NULL where R's match() must
// find them.
extern "C" SEXP _Vorel_typeCodes(SEXP types) {
  return vorel::guardedEntry([&] {
    if (TYPEOF(types) != STRSXP) throw vorel_input_error("the nodes' types must be text");
    const std::vector<int> codes = vorel::typeCodes(types);
    if (codes.empty()) return R_NilValue;
    return vorel::rCall([&] {
      SEXP out = Rf_allocVector(INTSXP, static_cast<R_xlen_t>(codes.size()));
      std::copy(codes.begin(), codes.end(), INTEGER(out));
      return out;
    });
  });
}

// The measured cells of the rows `rows` (0-based, -1 for none) of values,
// counted by `bin` (1-based, below `bins`) and column: an integer vector of
// bins x columns.
extern "C" SEXP _Vorel_measuredCells(SEXP values, SEXP rows, SEXP bin, SEXP bins) {
  return vorel::guardedEntry([&] {
    const vorel::ValueMatrix m = vorel::valueMatrixFrom(values, "logFC");
    const R_xlen_t count = vorel::lengthOf(rows);
    if (count > INT_MAX) throw vorel_input_error("too many rows to count");
    const int n = static_cast<int>(count);
    const int* at = vorel::checkedRows(rows, n, m.nrow);
    const int width = vorel::countArgument(bins, "bins");
    if (width < 0) throw vorel_input_error("bins must not be negative");
    if (TYPEOF(bin) != INTSXP || vorel::lengthOf(bin) != count) {
      throw vorel_input_error("bin must be one integer per row");
    }
    const int* given = vorel::readableIntegers(bin, "bin");
    for (int i = 0; i < n; ++i) {
      if (given[i] < 1 || given[i] > width) {
        throw vorel_input_error("bin must hold numbers from 1 to bins (" + std::to_string(width) +
                                "), not " + std::to_string(given[i]));
      }
    }
    if (static_cast<double>(width) * static_cast<double>(m.ncol) > R_XLEN_T_MAX) {
      throw vorel_input_error("too many bins and columns to count");
    }
    const std::vector<int> counts = vorel::measuredCells(m, at, given, n, width);
    return vorel::rCall([&] {
      SEXP out = Rf_allocVector(INTSXP, static_cast<R_xlen_t>(counts.size()));
      std::copy(counts.begin(), counts.end(), INTEGER(out));
      return out;
    });
  });
}

namespace {

// Every column scored over the pathway. With types (the nodes' type codes, 1
// for "miRNA"), each column over the nodes it measures (missing = "drop"),
// all columns in one call.
SEXP scoreResolvedColumns(SEXP resolved, SEXP logFC, SEXP rows, bool fill, SEXP perNode,
                          SEXP types) {
  const vorel::ResolvedPathway p = vorel::resolvedFrom(resolved);
  const vorel::ValueMatrix m = vorel::valueMatrixFrom(logFC);
  const int n = p.links.n;
  const int* nodeRows = vorel::checkedRows(rows, n, m.nrow);
  // The types as text are coded here where that is exact, else by R.
  std::vector<int> coded;
  if (TYPEOF(types) == STRSXP) {
    if (vorel::lengthOf(types) == n) coded = vorel::typeCodes(types);
    if (coded.empty()) return R_NilValue;
  }
  const int* typeCodes = !coded.empty()     ? coded.data()
                         : Rf_isNull(types) ? nullptr
                                            : vorel::checkedTypeCodes(types, n);
  const bool eachNode = vorel::flagArgument(perNode, "perNode");
  if (eachNode && m.ncol != 1) throw vorel_input_error("node scores take one logFC column");
  const vorel::ColumnSigns signs = typeCodes != nullptr
                                       ? vorel::ColumnSigns::dropping(m, nodeRows, n)
                                       : vorel::ColumnSigns(m, nodeRows, n, fill);
  vorel::PathwayScorer scorer(p);
  const vorel::Kept out([&] { return vorel::scoreList(m.ncol, eachNode ? n : 0); });
  vorel::scoreColumns(scorer, signs, n, m.ncol, REAL(VECTOR_ELT(out.get(), 0)),
                      REAL(VECTOR_ELT(out.get(), 1)), INTEGER(VECTOR_ELT(out.get(), 3)),
                      eachNode ? REAL(VECTOR_ELT(out.get(), 2)) : nullptr, typeCodes);
  return out.get();
}

}  // namespace

extern "C" SEXP _Vorel_scoreResolved(SEXP resolved, SEXP logFC, SEXP rows, SEXP fillZero,
                                     SEXP perNode) {
  return vorel::guardedEntry([&] {
    const bool fill = vorel::flagArgument(fillZero, "fillZero");
    return scoreResolvedColumns(resolved, logFC, rows, fill, perNode, R_NilValue);
  });
}

// Under missing = "drop": types is the nodes' type codes, 1 for "miRNA", or
// their types as text, for which NULL says that R must code them.
extern "C" SEXP _Vorel_scoreDropped(SEXP resolved, SEXP logFC, SEXP rows, SEXP perNode,
                                    SEXP types) {
  return vorel::guardedEntry([&] {
    if (Rf_isNull(types)) throw vorel_input_error("the nodes' type codes must be given");
    return scoreResolvedColumns(resolved, logFC, rows, false, perNode, types);
  });
}

// One column scored once per node of `flip` (0-based node rows), with that
// node's value negated.
extern "C" SEXP _Vorel_flipScores(SEXP resolved, SEXP logFC, SEXP rows, SEXP fillZero, SEXP flip) {
  return vorel::guardedEntry([&] {
    const vorel::ResolvedPathway p = vorel::resolvedFrom(resolved);
    const vorel::ValueMatrix m = vorel::valueMatrixFrom(logFC);
    if (m.ncol != 1) throw vorel_input_error("flip scores take one logFC column");
    const int n = p.links.n;
    const int* nodeRows = vorel::checkedRows(rows, n, m.nrow);
    const bool fill = vorel::flagArgument(fillZero, "fillZero");
    if (TYPEOF(flip) != INTSXP) throw vorel_input_error("flip must be node rows as integers");
    const R_xlen_t flips = vorel::lengthOf(flip);
    if (flips > INT_MAX) throw vorel_input_error("flip must hold fewer than 2^31 node rows");
    const int* nodes = vorel::readableIntegers(flip, "flip");
    std::vector<double> value(static_cast<std::size_t>(flips));
    for (R_xlen_t i = 0; i < flips; ++i) {
      if (nodes[i] < 0 || nodes[i] >= n) {
        throw vorel_input_error("flip must hold node rows from 0 to " + std::to_string(n - 1) +
                                ", not " + std::to_string(nodes[i]));
      }
      const int r = nodeRows[nodes[i]];
      value[i] = r < 0 ? NA_REAL : vorel::valueAt(m, r);
    }
    const vorel::ColumnSigns signs(m, nodeRows, n, fill);
    vorel::PathwayScorer scorer(p);
    const vorel::Kept out([&] { return Rf_allocVector(REALSXP, flips); });
    vorel::flipScores(scorer, signs, n, nodes, value.data(), static_cast<int>(flips),
                      vorel::fillCode(fill), REAL(out.get()));
    return out.get();
  });
}

// One column scored once per relation: relation r's links, link[start[r]]
// .. link[start[r + 1] - 1] (0-based link positions), given multiplier 0.
// With types (the nodes' type codes), under missing = "drop": the column's
// unmeasured nodes left out, as scoreDropped leaves them.
extern "C" SEXP _Vorel_relationScores(SEXP resolved, SEXP logFC, SEXP rows, SEXP fillZero,
                                      SEXP types, SEXP start, SEXP link) {
  return vorel::guardedEntry([&] {
    const OneColumn c = oneColumnFrom(resolved, logFC, rows, fillZero, types, "relation scores");
    const vorel::ResolvedPathway& p = c.pathway;
    const int n = p.links.n;
    if (TYPEOF(start) != INTSXP || vorel::lengthOf(start) < 1) {
      throw vorel_input_error("start must be the relations' first links as integers");
    }
    if (TYPEOF(link) != INTSXP) throw vorel_input_error("link must be link positions as integers");
    const R_xlen_t relations = vorel::lengthOf(start) - 1;
    if (relations > INT_MAX) throw vorel_input_error("start must hold fewer than 2^31 relations");
    const int* first = vorel::readableIntegers(start, "start");
    const R_xlen_t count = vorel::lengthOf(link);
    const int* at = vorel::readableIntegers(link, "link");
    if (first[0] != 0 || first[relations] != count) {
      throw vorel_input_error("start must run from 0 to the length of link");
    }
    for (R_xlen_t r = 0; r < relations; ++r) {
      if (first[r + 1] < first[r]) throw vorel_input_error("start must not decrease");
    }
    const int links = p.links.start[n];
    for (R_xlen_t k = 0; k < count; ++k) {
      if (at[k] < 0 || at[k] >= links) {
        throw vorel_input_error("link must hold link positions from 0 to " +
                                std::to_string(links - 1) + ", not " + std::to_string(at[k]));
      }
    }
    const vorel::Kept out([&] { return Rf_allocVector(REALSXP, relations); });
    vorel::relationScores(p, c.sign.data(), c.scaleOrNull(), static_cast<int>(relations), first, at,
                          REAL(out.get()));
    return out.get();
  });
}

// strata is list(pools, sizes) (strata.h).
extern "C" SEXP _Vorel_permutationNull(SEXP resolved, SEXP strata, SEXP nperm, SEXP fillZero,
                                       SEXP keep) {
  return vorel::guardedEntry([&] {
    const int draws = vorel::countArgument(nperm, "nperm");
    const bool keepDraws = vorel::flagArgument(keep, "keep");
    const bool fill = vorel::flagArgument(fillZero, "fillZero");
    if (draws < 1) throw vorel_input_error("nperm must be at least 1");
    const vorel::ResolvedPathway p = vorel::resolvedFrom(resolved);
    int drawn = 0;
    const std::vector<vorel::Stratum> pools =
        vorel::permutationStrataFrom(strata, p.links.n, drawn);
    const int columns = static_cast<int>(pools.front().pool.ncol);
    const vorel::Kept out([&] { return vorel::nullList(draws, columns, drawn, keepDraws); });
    const vorel::NullOutputs to = vorel::nullOutputsOf(out.get(), keepDraws);
    vorel::RandomStream random = vorel::RandomStream::seededByR();
    vorel::PermutationNull permutations(p, pools, fill, draws, keepDraws, random);
    for (int first = 0, step = 0; first < draws; ++step) {
      first += permutations.run(first, to.null, to.kept);
      if (step % 128 == 127) vorel::checkInterrupt();
    }
    vorel::writeMoments(to, draws, columns);
    return out.get();
  });
}

// One round of nperm = "auto" drawn as _Vorel_permutationNull draws it and
// counted as it goes (sequential_counts.h): list(null (the draws when
// counting$keep, else NULL), mean, sd, tails).
extern "C" SEXP _Vorel_sequentialRound(SEXP resolved, SEXP strata, SEXP size, SEXP fillZero,
                                       SEXP counting) {
  return vorel::guardedEntry([&] {
    const int draws = vorel::countArgument(size, "size");
    const bool fill = vorel::flagArgument(fillZero, "fillZero");
    if (draws < 1) throw vorel_input_error("size must be at least 1");
    const vorel::ResolvedPathway p = vorel::resolvedFrom(resolved);
    int drawn = 0;
    const std::vector<vorel::Stratum> pools =
        vorel::permutationStrataFrom(strata, p.links.n, drawn);
    const int columns = static_cast<int>(pools.front().pool.ncol);
    vorel::Counting c = vorel::countingFrom(counting, columns, draws);
    const vorel::Kept out([&] {
      const char* names[] = {"null", "mean", "sd", "tails", ""};
      SEXP list = PROTECT(Rf_mkNamed(VECSXP, names));
      if (c.keep) SET_VECTOR_ELT(list, 0, Rf_allocMatrix(REALSXP, draws, columns));
      SET_VECTOR_ELT(list, 1, Rf_allocVector(REALSXP, columns));
      SET_VECTOR_ELT(list, 2, Rf_allocVector(REALSXP, columns));
      UNPROTECT(1);
      return list;
    });
    vorel::RandomStream random = vorel::RandomStream::seededByR();
    vorel::PermutationNull permutations(p, pools, fill, draws, false, random);
    std::vector<vorel::Moments> moments;
    vorel::countPermutationRound(permutations, columns, draws, c.tails,
                                 c.keep ? REAL(VECTOR_ELT(out.get(), 0)) : nullptr, moments);
    for (int j = 0; j < columns; ++j) {
      REAL(VECTOR_ELT(out.get(), 1))[j] = moments[j].mean;
      REAL(VECTOR_ELT(out.get(), 2))[j] = moments[j].sd;
    }
    vorel::rCall([&] { SET_VECTOR_ELT(out.get(), 3, vorel::tailList(c.tails)); });
    return out.get();
  });
}

// Draws made elsewhere (a draws x columns matrix) counted as
// _Vorel_sequentialRound counts its own: the tails of list(above, below,
// stopAbove, stopBelow).
extern "C" SEXP _Vorel_countTails(SEXP null, SEXP counting) {
  return vorel::guardedEntry([&] {
    const vorel::ValueMatrix m = vorel::valueMatrixFrom(null, "null");
    if (m.real == nullptr || m.nrow > INT_MAX || m.ncol < 1) {
      throw vorel_input_error("null must be a double matrix of draws by columns");
    }
    const int draws = static_cast<int>(m.nrow);
    vorel::Counting c = vorel::countingFrom(counting, static_cast<int>(m.ncol), draws);
    vorel::countBuffer(c.tails, m.real, m.nrow, static_cast<int>(m.ncol), draws, 0);
    return vorel::rCall([&] { return vorel::tailList(c.tails); });
  });
}

// strata holds one column's values of each stratum's nodes, laid out as for
// _Vorel_permutationNull; total is the number of distinct arrangements.
extern "C" SEXP _Vorel_exactNull(SEXP resolved, SEXP strata, SEXP total, SEXP fillZero, SEXP keep) {
  return vorel::guardedEntry([&] {
    const int count = vorel::countArgument(total, "total");
    const bool fill = vorel::flagArgument(fillZero, "fillZero");
    const bool keepDraws = vorel::flagArgument(keep, "keep");
    if (count < 1) throw vorel_input_error("total must be at least 1");
    const vorel::ResolvedPathway p = vorel::resolvedFrom(resolved);
    int drawn = 0;
    std::vector<std::vector<signed char>> codes =
        vorel::exactStrataFrom(strata, p.links.n, fill, drawn);
    const vorel::Kept out([&] { return vorel::nullList(count, 1, drawn, keepDraws); });
    const vorel::NullOutputs to = vorel::nullOutputsOf(out.get(), keepDraws);
    vorel::ExactNull arrangements(p, std::move(codes), fill);
    int first = 0;
    while (!arrangements.done()) {
      first += arrangements.run(first, count, 128, to.null, to.kept);
      vorel::checkInterrupt();
    }
    if (first != count) throw vorel_input_error("total is not the number of distinct arrangements");
    vorel::writeMoments(to, count, 1);
    return out.get();
  });
}

// types: the nodes' type codes under missing = "drop" (NULL otherwise),
// by which each assignment leaves out the genes it does not count.
extern "C" SEXP _Vorel_sampleLabelNull(SEXP resolved, SEXP expr, SEXP rows, SEXP group, SEXP nperm,
                                       SEXP enumerateUpTo, SEXP fillZero, SEXP keep, SEXP tCutoff,
                                       SEXP types) {
  return vorel::guardedEntry([&] {
    const vorel::LabelRequest r = vorel::labelRequest(
        resolved, expr, rows, group, nperm, enumerateUpTo, fillZero, keep, tCutoff, types);
    const vorel::Kept result([&] {
      return vorel::labelNullList(r.pathway.links.n, r.count, r.samples, r.exact, r.keep);
    });
    const vorel::NullOutputs out = vorel::labelNullOutputsOf(result.get(), r.keep);
    // Enumeration draws nothing, and leaves R's generator as it was.
    std::optional<vorel::RandomStream> random;
    if (!r.exact) random.emplace(vorel::RandomStream::seededByR());
    vorel::LabelNull null(r.pathway, r.expr, r.rows, r.group, r.fillZero, r.count, r.exact,
                          random ? &*random : nullptr, r.cutoff, r.types);
    null.observed(out.logFC, REAL(VECTOR_ELT(result.get(), 6)), REAL(VECTOR_ELT(result.get(), 7)));
    for (int first = 0, step = 0; first < r.count; ++step) {
      first += null.run(first, out.null, out.kept);
      if (step % 128 == 127) vorel::checkInterrupt();
    }
    vorel::writeMoments(out, r.count, 1);
    return result.get();
  });
}

// One round of nperm = "auto" under the sample-label null, its arguments
// those of _Vorel_sampleLabelNull (drawing, not keeping) and counted as
// _Vorel_sequentialRound counts: list(null (NULL), mean, sd, tails).
extern "C" SEXP _Vorel_sequentialLabelRound(SEXP resolved, SEXP expr, SEXP rows, SEXP group,
                                            SEXP size, SEXP enumerateUpTo, SEXP fillZero, SEXP keep,
                                            SEXP tCutoff, SEXP types, SEXP counting) {
  return vorel::guardedEntry([&] {
    const vorel::LabelRequest r = vorel::labelRequest(
        resolved, expr, rows, group, size, enumerateUpTo, fillZero, keep, tCutoff, types);
    if (r.exact || r.keep) throw vorel_input_error("a sequential round draws and keeps nothing");
    vorel::Counting c = vorel::countingFrom(counting, 1, r.count);
    if (c.keep) throw vorel_input_error("a sequential round of assignments returns no draws");
    const vorel::Kept out([&] {
      const char* names[] = {"null", "mean", "sd", "tails", ""};
      SEXP list = PROTECT(Rf_mkNamed(VECSXP, names));
      SET_VECTOR_ELT(list, 1, Rf_allocVector(REALSXP, 1));
      SET_VECTOR_ELT(list, 2, Rf_allocVector(REALSXP, 1));
      UNPROTECT(1);
      return list;
    });
    vorel::RandomStream random = vorel::RandomStream::seededByR();
    vorel::LabelNull null(r.pathway, r.expr, r.rows, r.group, r.fillZero, r.count, false, &random,
                          r.cutoff, r.types);
    // The observed assignment first, as the round drawn whole has it.
    std::vector<double> logFC(static_cast<std::size_t>(r.pathway.links.n));
    std::vector<double> t(logFC.size());
    double score = 0;
    null.observed(logFC.data(), t.data(), &score);
    std::vector<vorel::Moments> moments;
    vorel::countLabelRound(null, r.count, c.tails, moments);
    REAL(VECTOR_ELT(out.get(), 1))[0] = moments[0].mean;
    REAL(VECTOR_ELT(out.get(), 2))[0] = moments[0].sd;
    vorel::rCall([&] { SET_VECTOR_ELT(out.get(), 3, vorel::tailList(c.tails)); });
    return out.get();
  });
}

// The kernels for vorelKernels(): whether each is available, in the order of
// Kernel, then the index of the one blocks are scored with (-1: VOREL_KERNEL
// names none).
extern "C" SEXP _Vorel_kernels() {
  return vorel::guardedEntry([] {
    int flags[vorel::kernelCount + 1];
    for (int k = 0; k < vorel::kernelCount; ++k) {
      flags[k] = vorel::kernelAvailable(static_cast<vorel::Kernel>(k));
    }
    flags[vorel::kernelCount] = vorel::chosenKernelIndex();
    return vorel::rCall([&] {
      SEXP out = Rf_allocVector(INTSXP, vorel::kernelCount + 1);
      std::memcpy(INTEGER(out), flags, sizeof flags);
      return out;
    });
  });
}

// The fault the dim rule (dim_rule.h) finds in `dim`, an attribute of a
// vector of `held` values: NULL, "counts" (a dim that is not whole counts,
// NA or negative) or "cells" (counts that describe more or fewer values).
extern "C" SEXP _Vorel_dimFault(SEXP dim, SEXP held) {
  return vorel::guardedEntry([&]() -> SEXP {
    if (TYPEOF(held) != REALSXP && TYPEOF(held) != INTSXP) {
      throw vorel_input_error("held must be a count");
    }
    const double count = TYPEOF(held) == REALSXP ? vorel::readableDoubles(held, "held")[0]
                                                 : vorel::readableIntegers(held, "held")[0];
    const R_xlen_t entries = TYPEOF(dim) == INTSXP ? vorel::lengthOf(dim) : 0;
    vorel::DimFault fault = vorel::DimFault::notCounts;
    if (entries > 0) {
      fault = vorel::readDim(vorel::readableIntegers(dim, "dim"), entries, count).fault;
    }
    if (fault == vorel::DimFault::none) return R_NilValue;
    const char* name = fault == vorel::DimFault::notCounts ? "counts" : "cells";
    return vorel::rCall([&] { return Rf_mkString(name); });
  });
}

static const R_CallMethodDef CallEntries[] = {
    {"_Vorel_computePathwayScore", (DL_FUNC)&_Vorel_computePathwayScore, 4},
    {"_Vorel_orderNodes", (DL_FUNC)&_Vorel_orderNodes, 3},
    {"_Vorel_cycleOrders", (DL_FUNC)&_Vorel_cycleOrders, 4},
    {"_Vorel_orderScores", (DL_FUNC)&_Vorel_orderScores, 5},
    {"_Vorel_restrictResolved", (DL_FUNC)&_Vorel_restrictResolved, 3},
    {"_Vorel_miRNACount", (DL_FUNC)&_Vorel_miRNACount, 1},
    {"_Vorel_stampPathway", (DL_FUNC)&_Vorel_stampPathway, 1},
    {"_Vorel_valuesHash", (DL_FUNC)&_Vorel_valuesHash, 4},
    {"_Vorel_checkPathway", (DL_FUNC)&_Vorel_checkPathway, 1},
    {"_Vorel_partsKey", (DL_FUNC)&_Vorel_partsKey, 0},
    {"_Vorel_nodeRows", (DL_FUNC)&_Vorel_nodeRows, 3},
    {"_Vorel_typeCodes", (DL_FUNC)&_Vorel_typeCodes, 1},
    {"_Vorel_asciiText", (DL_FUNC)&_Vorel_asciiText, 1},
    {"_Vorel_endRows", (DL_FUNC)&_Vorel_endRows, 2},
    {"_Vorel_measuredCells", (DL_FUNC)&_Vorel_measuredCells, 4},
    {"_Vorel_dimFault", (DL_FUNC)&_Vorel_dimFault, 2},
    {"_Vorel_scoreResolved", (DL_FUNC)&_Vorel_scoreResolved, 5},
    {"_Vorel_scoreDropped", (DL_FUNC)&_Vorel_scoreDropped, 5},
    {"_Vorel_flipScores", (DL_FUNC)&_Vorel_flipScores, 5},
    {"_Vorel_relationScores", (DL_FUNC)&_Vorel_relationScores, 7},
    {"_Vorel_permutationNull", (DL_FUNC)&_Vorel_permutationNull, 5},
    {"_Vorel_sequentialRound", (DL_FUNC)&_Vorel_sequentialRound, 5},
    {"_Vorel_countTails", (DL_FUNC)&_Vorel_countTails, 2},
    {"_Vorel_sampleLabelNull", (DL_FUNC)&_Vorel_sampleLabelNull, 10},
    {"_Vorel_sequentialLabelRound", (DL_FUNC)&_Vorel_sequentialLabelRound, 11},
    {"_Vorel_coherenceNull", (DL_FUNC)&_Vorel_coherenceNull, 12},
    {"_Vorel_exactNull", (DL_FUNC)&_Vorel_exactNull, 5},
    {"_Vorel_kernels", (DL_FUNC)&_Vorel_kernels, 0},
    {NULL, NULL, 0}};

RcppExport void R_init_Vorel(DllInfo* dll) {
  R_registerRoutines(dll, NULL, CallEntries, NULL, NULL);
  R_useDynamicSymbols(dll, FALSE);
}
