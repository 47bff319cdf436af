#include "node_rows.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

// The row of each of a set of names, for names that outnumber the nodes: a
// call then looks up each node instead of each name, so that its cost
// follows the pathway and not the genome-wide table. Kept for the names the
// last calls gave, recognised by their strings' pointers: the same pointers
// in the same order are the same names whether or not R made the vector anew,
// and a vector changed in place no longer matches. The pointers are kept as
// numbers: a name freed since is compared, never read.
class KeyIndex {
 public:
  // A name given more than once.
  static constexpr int repeated = -2;

  KeyIndex(const SEXP* key, int k) : keys_(k), rows_(static_cast<std::size_t>(k)) {
    for (int i = 0; i < k; ++i) {
      keys_[static_cast<std::size_t>(i)] = reinterpret_cast<std::uintptr_t>(key[i]);
      if (i + slotsAhead < k) rows_.prefetchSlot(key[i + slotsAhead]);
      const std::size_t s = rows_.probe(key[i]);
      auto& slot = rows_.slots()[s];
      if (slot.key == nullptr) {
        rows_.fill(s, key[i], i);
      } else {
        slot.value = repeated;
      }
    }
  }

  // Whether key[0..k) are the names this index was made from.
  bool isFor(const SEXP* key, int k) const {
    if (static_cast<std::size_t>(k) != keys_.size()) return false;
    static_assert(sizeof(SEXP) == sizeof(std::uintptr_t), "pointers kept as numbers");
    return k == 0 || std::memcmp(keys_.data(), key, keys_.size() * sizeof(SEXP)) == 0;
  }

  // The row of name c, repeated, or -1.
  int find(SEXP c) const {
    const auto* slot = rows_.find(c);
    return slot != nullptr ? slot->value : -1;
  }
  void prefetchSlot(SEXP c) const { rows_.prefetchSlot(c); }

 private:
  std::vector<std::uintptr_t> keys_;
  StringTable<int> rows_;
};

// The indexes of the last two sets of names: a session alternates between
// a vector and a matrix at most.
constexpr std::size_t indexesKept = 2;
std::unique_ptr<KeyIndex> keptIndexes[indexesKept];

const KeyIndex& keyIndex(const SEXP* key, int k) {
  for (std::size_t i = 0; i < indexesKept; ++i) {
    if (keptIndexes[i] && keptIndexes[i]->isFor(key, k)) {
      if (i > 0) std::swap(keptIndexes[0], keptIndexes[i]);
      return *keptIndexes[0];
    }
  }
  auto made = std::make_unique<KeyIndex>(key, k);
  for (std::size_t i = indexesKept - 1; i > 0; --i) keptIndexes[i] = std::move(keptIndexes[i - 1]);
  keptIndexes[0] = std::move(made);
  return *keptIndexes[0];
}

// Each node's row by looking up the nodes among the names; false where a
// node is named twice.
bool rowsByNode(const SEXP* id, int n, const SEXP* key, int k, NodeRows& out) {
  const KeyIndex& index = keyIndex(key, k);
  for (int j = 0; j < n; ++j) {
    if (j + slotsAhead < n) index.prefetchSlot(id[j + slotsAhead]);
    const int row = index.find(id[j]);
    if (row == KeyIndex::repeated) return false;
    if (row < 0) continue;
    out.rows[static_cast<std::size_t>(j)] = row;
    ++out.named;
  }
  return true;
}

// Each node's row by looking up the names among the nodes; false where a
// node is named twice.
bool rowsByName(const IdTable& table, const SEXP* key, int k, NodeRows& out) {
  for (int i = 0; i < k; ++i) {
    if (i + slotsAhead < k) table.prefetchSlot(key[i + slotsAhead]);
    const int node = table.find(key[i]);
    if (node < 0) continue;
    int& row = out.rows[static_cast<std::size_t>(node)];
    if (row >= 0) return false;
    row = i;
    ++out.named;
  }
  return true;
}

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
    // The smaller side hashed: the nodes are looked up in an index of the
    // names kept across calls (genome-wide values), else the names in a
    // table of the nodes.
    bool single;
    if (k > n) {
      single = rowsByNode(id, static_cast<int>(n), key, static_cast<int>(k), out);
    } else {
      table.emplace(id, static_cast<int>(n));
      single = rowsByName(*table, key, static_cast<int>(k), out);
    }
    if (!single) return NodeRows{};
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

std::optional<std::vector<int>> endRows(SEXP ids, SEXP ends) {
  const R_xlen_t n = lengthOf(ids), m = lengthOf(ends);
  if (n > INT_MAX || m > INT_MAX) return std::nullopt;
  const SEXP* id = stringsOf(ids);
  const SEXP* end = stringsOf(ends);
  if (id == nullptr || end == nullptr) return std::nullopt;
  for (R_xlen_t j = 0; j < n; ++j) {
    if (j + slotsAhead < n) prefetch(id[j + slotsAhead]);
    if (!isAscii(id[j])) return std::nullopt;
  }
  const IdTable table(id, static_cast<int>(n));
  std::vector<int> rows(static_cast<std::size_t>(m));
  for (R_xlen_t i = 0; i < m; ++i) {
    if (i + slotsAhead < m) table.prefetchSlot(end[i + slotsAhead]);
    const int node = table.find(end[i]);
    if (node < 0) return std::nullopt;
    rows[static_cast<std::size_t>(i)] = node + 1;
  }
  return rows;
}

}  // namespace vorel
