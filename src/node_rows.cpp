#include "node_rows.h"

#include <climits>
#include <cstdint>
#include <optional>

#include "boundary.h"
#include "prefetch.h"
#include "readable.h"
#include "string_cache.h"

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

// The node IDs by CHARSXP, open addressing at half full at most: small
// enough to fill anew each call.
class IdTable {
 public:
  IdTable(const SEXP* ids, int n) {
    while ((std::size_t{1} << bits_) < 2 * static_cast<std::size_t>(n)) ++bits_;
    slots_.assign(std::size_t{1} << bits_, Slot{nullptr, -1});
    for (int j = 0; j < n; ++j) {
      if (j + slotsAhead < n) prefetch(&slots_[slotOf(ids[j + slotsAhead])]);
      std::size_t s = slotOf(ids[j]);
      while (slots_[s].key != nullptr) s = (s + 1) & mask();
      slots_[s] = Slot{ids[j], j};
    }
  }
  int find(SEXP c) const {
    for (std::size_t s = slotOf(c); slots_[s].key != nullptr; s = (s + 1) & mask()) {
      if (slots_[s].key == c) return slots_[s].node;
    }
    return -1;
  }
  void prefetchSlot(SEXP c) const { prefetch(&slots_[slotOf(c)]); }

 private:
  struct Slot {
    SEXP key;
    int node;
  };
  std::size_t mask() const { return slots_.size() - 1; }
  std::size_t slotOf(SEXP c) const {
    return static_cast<std::size_t>(
        (reinterpret_cast<std::uintptr_t>(c) * 0x9E3779B97F4A7C15ULL) >> (64 - bits_));
  }
  std::vector<Slot> slots_;
  int bits_ = 4;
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
