// Each node's row among logFC's names, found by comparing CHARSXP pointers,
// which for a pathway whose node IDs are all ASCII decides as match() of the
// UTF-8 texts would (string_cache.h). Names in the nodes' own order take one
// comparison each; no more names than nodes one lookup each in a table of the
// IDs; more names than nodes (genome-wide values) one lookup per node in an
// index of the names, made once and kept for the next calls with them.
#ifndef VOREL_NODE_ROWS_H
#define VOREL_NODE_ROWS_H

#include "r_api.h"

#include <optional>
#include <vector>

namespace vorel {

struct NodeRows {
  // false: R's match() must decide (an ID that is not ASCII, names that are
  // not at hand, or a node named more than once, which R reports).
  bool found = false;
  std::vector<int> rows;  // 0-based, -1 for a node without a name
  int named = 0;          // nodes that have a row
  int inColumns = 0;      // nodes named by `columns` (a matrix's column names)
};

// ids: the checked node IDs; keys: the names (a character vector); columns:
// a character vector or R_NilValue.
NodeRows nodeRows(SEXP ids, SEXP keys, SEXP columns);

// Each edge end's node row (1-based), found by pointer among the node IDs
// `ids`: an end that is a node ID's own string is that node, and its text is
// the ID's, checked with it. nullopt where R must decide: an ID that is not
// ASCII, or an end that is no node ID's string (NA, text in another form, an
// unknown ID, which R names).
std::optional<std::vector<int>> endRows(SEXP ids, SEXP ends);

}  // namespace vorel

#endif
