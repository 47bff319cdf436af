// Name-keyed access by node identifier. An identifier is the bytes of a string;
// encoding marks play no part and a missing string reads as "NA". The index is
// built once per call so that every lookup is O(1) instead of a scan.
#ifndef VOREL_NAME_INDEX_H
#define VOREL_NAME_INDEX_H

#include <Rcpp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "routine_api_refusal.h"
#include "string_cache.h"
#include "string_table.h"

namespace vorel {

// R_CHAR of NA_STRING is "NA", which is exactly how an NA identifier reads.
inline std::string_view keyText(SEXP s) {
  return std::string_view(R_CHAR(s), static_cast<std::size_t>(LENGTH(s)));
}

// A position that no name has.
constexpr R_xlen_t notFound = -1;

// The two failures of a name-keyed read.
[[noreturn]] void throwMissingNames();
[[noreturn]] void throwUnknownKey(std::string_view key);

// Position of the first of `length` names whose bytes are `key`, or notFound.
// For the few fixed keys (column names); node identifiers go through NameIndex.
R_xlen_t scanNames(SEXP names, R_xlen_t length, std::string_view key);

// Maps the identifiers of a character vector to the first position holding the
// same bytes, and gives each distinct identifier one Value.
//
// The hash table (string_table.h) is keyed by CHARSXP pointer (see
// mayShareBytes) and each slot holds the identifier's Value next to its key,
// 32 bytes for a Value of three doubles: a lookup and the read of what it
// found touch one cache line. A CHARSXP that shares bytes with an earlier,
// different one gets no slot of its own; it is found through the table of
// byte strings.
template <typename Value>
class NameIndex {
 public:
  using Entry = typename StringTable<Value>::Slot;

  NameIndex() = default;
  explicit NameIndex(SEXP names);
  // entries_ points into the table's slots, whose buffer a move keeps and a
  // copy would not.
  NameIndex(const NameIndex&) = delete;
  NameIndex& operator=(const NameIndex&) = delete;
  NameIndex(NameIndex&&) noexcept = default;
  NameIndex& operator=(NameIndex&&) noexcept = default;

  // First position holding the bytes of element i.
  R_xlen_t first(R_xlen_t i) const { return first_[static_cast<std::size_t>(i)]; }

  // The entry of element i's identifier.
  Entry& entry(R_xlen_t i) { return *entries_[static_cast<std::size_t>(i)]; }
  const Entry& entry(R_xlen_t i) const { return *entries_[static_cast<std::size_t>(i)]; }

  // The entry of the identifier with the bytes of key, or nullptr.
  const Entry* find(SEXP key) const;

  // For every indexed position p, the first of the `length` elements of
  // `names` with the bytes of element p, or notFound.
  std::vector<R_xlen_t> positionsIn(SEXP names, R_xlen_t length) const;

 private:
  std::size_t slotOf(const Entry* e) const { return static_cast<std::size_t>(e - table_.slots()); }

  SEXP source_ = nullptr;
  // One slot per distinct identifier in room for all of them: never grows,
  // so entries_ stays valid.
  StringTable<Value> table_{0};
  std::vector<R_xlen_t> first_;
  std::vector<Entry*> entries_;
  std::unordered_map<std::string_view, std::size_t> byBytes_;  // slot by bytes
};

template <typename Value>
NameIndex<Value>::NameIndex(SEXP names)
    : source_(names), table_(static_cast<std::size_t>(Rf_xlength(names))) {
  const std::size_t n = static_cast<std::size_t>(Rf_xlength(names));
  first_.resize(n);
  entries_.resize(n);
  std::vector<R_xlen_t> firstBySlot(table_.size(), notFound);

  const SEXP* elements = stringPointer(names);
  Entry* slots = table_.slots();
  for (std::size_t i = 0; i < n; ++i) {
    const SEXP s = elements[i];
    std::size_t slot = table_.probe(s);
    if (slots[slot].key == nullptr) {
      const auto known = mayShareBytes(s) ? byBytes_.emplace(keyText(s), slot)
                                          : std::make_pair(byBytes_.end(), true);
      if (known.second) {
        table_.fill(slot, s, Value{});
        firstBySlot[slot] = static_cast<R_xlen_t>(i);
      } else {
        slot = known.first->second;  // another CHARSXP with these bytes came first
      }
    }
    first_[i] = firstBySlot[slot];
    entries_[i] = &slots[slot];
  }
}

template <typename Value>
const typename NameIndex<Value>::Entry* NameIndex<Value>::find(SEXP key) const {
  const Entry* slot = table_.find(key);
  if (slot != nullptr) return slot;
  if (byBytes_.empty() || !mayShareBytes(key)) return nullptr;
  const auto found = byBytes_.find(keyText(key));
  return found == byBytes_.end() ? nullptr : &table_.slots()[found->second];
}

template <typename Value>
std::vector<R_xlen_t> NameIndex<Value>::positionsIn(SEXP names, R_xlen_t length) const {
  const std::size_t n = first_.size();
  const std::size_t count = static_cast<std::size_t>(std::min(length, Rf_xlength(names)));
  const SEXP* elements = stringPointer(names);

  // Names that repeat the indexed vector element by element (the usual way the
  // lists are built) give each identifier its own first position.
  bool aligned = count >= n;
  if (aligned && names != source_) {
    const SEXP* own = stringPointer(source_);
    for (std::size_t i = 0; aligned && i < n; ++i) aligned = elements[i] == own[i];
  }
  if (aligned) return first_;

  // The first name of each identifier, by its slot.
  std::vector<R_xlen_t> bySlot(table_.size(), notFound);
  for (std::size_t j = 0; j < count; ++j) {
    const Entry* e = find(elements[j]);
    if (e != nullptr && bySlot[slotOf(e)] == notFound) bySlot[slotOf(e)] = static_cast<R_xlen_t>(j);
  }
  std::vector<R_xlen_t> positions(n);
  for (std::size_t i = 0; i < n; ++i) positions[i] = bySlot[slotOf(entries_[i])];
  return positions;
}

}  // namespace vorel

#endif
