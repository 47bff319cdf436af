#include "node_rows.h"

#include <climits>
#include <cstdint>
#include <optional>

#include "boundary.h"
#include "prefetch.h"
#include "readable.h"
#include "string_cache.h"
#include "string_table.h"

namespace vorel {

namespace {

// The strings of x, or nullptr for an ALTREP vector that would have to make
// them.
const SEXP* stringsOf(SEXP x) {
  if (!ALTREP(x)) return STRING_PTR_RO(x);
  return static_cast<const SEXP*>(rCall([&] { return DATAPTR_OR_NULL(x); }));
}

// How many strings ahead their slots, or their bytes, are asked for.
constexpr int slotsAhead = 16;

// The node IDs by CHARSXP (string_table.h), made anew each call.
class IdTable {
 public:
  IdTable(const SEXP* ids, int n) : table_(static_cast<std::size_t>(n)) {
    for (int j = 0; j < n; ++j) {
      if (j + slotsAhead < n) table_.prefetchSlot(ids[j + slotsAhead]);
      const std::size_t s = table_.probe(ids[j]);
      if (table_.slots()[s].key == nullptr) table_.fill(s, ids[j], j);
    }
  }
  int find(SEXP c) const {
    const auto* slot = table_.find(c);
    return slot != nullptr ? slot->value : -1;
  }
  void prefetchSlot(SEXP c) const { table_.prefetchSlot(c); }

 private:
  StringTable<int> table_;
};

}  // namespace

NodeRows nodeRows(SEXP ids, SEXP keys, SEXP columns) {
  NodeRows out;
  const R_xlen_t n = lengthOf(ids), k = lengthOf(keys);
  if (n > INT_MAX || k > INT_MAX) return out;
  const SEXP* id = stringsOf(ids);
  const SEXP* key = stringsOf(keys);
  if (id == nullptr || key == nullptr) return out;
  // Each ID's bytes are a cache miss apiece in a large pathway unless asked
  // for ahead.
  for (R_xlen_t j = 0; j < n; ++j) {
    if (j + slotsAhead < n) prefetch(id[j + slotsAhead]);
    if (!isAscii(id[j])) return out;
  }
  out.rows.assign(static_cast<std::size_t>(n), -1);
  // The names of the node table, in its order: most often the data were
  // made from the pathway.
  bool same = k == n;
  for (R_xlen_t j = 0; same && j < n; ++j) same = key[j] == id[j];
  if (same) {
    for (R_xlen_t j = 0; j < n; ++j) out.rows[static_cast<std::size_t>(j)] = static_cast<int>(j);
    out.named = static_cast<int>(n);
  }
  std::optional<IdTable> table;
  if (!same) {
    table.emplace(id, static_cast<int>(n));
    for (R_xlen_t i = 0; i < k; ++i) {
      if (i + slotsAhead < k) table->prefetchSlot(key[i + slotsAhead]);
      const int node = table->find(key[i]);
      if (node < 0) continue;
      int& row = out.rows[static_cast<std::size_t>(node)];
      if (row >= 0) return NodeRows{};
      row = static_cast<int>(i);
      ++out.named;
    }
  }
  if (columns != R_NilValue) {
    const SEXP* column = stringsOf(columns);
    if (column == nullptr) return NodeRows{};
    const R_xlen_t c = lengthOf(columns);
    if (!table) table.emplace(id, static_cast<int>(n));
    std::vector<bool> hit(static_cast<std::size_t>(n));
    for (R_xlen_t i = 0; i < c; ++i) {
      const int node = table->find(column[i]);
      if (node >= 0 && !hit[static_cast<std::size_t>(node)]) {
        hit[static_cast<std::size_t>(node)] = true;
        ++out.inColumns;
      }
    }
  }
  out.found = true;
  return out;
}

}  // namespace vorel
