#include "name_index.h"

#include <algorithm>
#include <cstdint>

namespace vorel {

namespace {

// Whether another CHARSXP can carry the same bytes as s (see NameIndex).
bool mayShareBytes(SEXP s) {
  const std::string_view text = keyText(s);
  if (text == "NA") return true;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > 127) return true;
  }
  return false;
}

}  // namespace

void throwMissingNames() {
  throw Rcpp::index_out_of_bounds("Object was created without names.");
}

void throwUnknownKey(std::string_view key) {
  throw Rcpp::index_out_of_bounds("Index out of bounds: [index='%s'].", std::string(key));
}

R_xlen_t scanNames(SEXP names, R_xlen_t length, std::string_view key) {
  const R_xlen_t count = std::min(length, Rf_xlength(names));
  for (R_xlen_t i = 0; i < count; ++i) {
    if (keyText(STRING_ELT(names, i)) == key) return i;
  }
  return -1;
}

NameIndex::NameIndex(SEXP names) : source_(names) {
  const R_xlen_t n = Rf_xlength(names);
  std::size_t capacity = 8;
  shift_ = 61;
  while (capacity < 2 * static_cast<std::size_t>(n)) {
    capacity *= 2;
    --shift_;
  }
  mask_ = capacity - 1;
  slots_.assign(capacity, Slot{nullptr, none});
  first_.resize(static_cast<std::size_t>(n));

  const SEXP* elements = STRING_PTR_RO(names);
  for (R_xlen_t i = 0; i < n; ++i) {
    const SEXP s = elements[i];
    Slot& slot = slots_[slotOf(s)];
    if (slot.key != s) {
      R_xlen_t pos = i;
      if (mayShareBytes(s)) pos = byBytes_.emplace(keyText(s), i).first->second;
      slot = Slot{s, pos};
    }
    first_[static_cast<std::size_t>(i)] = slot.pos;
  }
}

std::size_t NameIndex::slotOf(SEXP key) const {
  // Fibonacci hashing spreads the aligned pointer values over the table.
  const std::uint64_t bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
  std::size_t slot = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> shift_);
  while (slots_[slot].key != nullptr && slots_[slot].key != key) slot = (slot + 1) & mask_;
  return slot;
}

R_xlen_t NameIndex::find(SEXP key) const {
  const Slot& slot = slots_[slotOf(key)];
  if (slot.key == key) return slot.pos;
  if (byBytes_.empty() || !mayShareBytes(key)) return none;
  const auto found = byBytes_.find(keyText(key));
  return found == byBytes_.end() ? none : found->second;
}

std::vector<R_xlen_t> NameIndex::positionsIn(SEXP names, R_xlen_t length) const {
  const std::size_t n = first_.size();
  const R_xlen_t count = std::min(length, Rf_xlength(names));
  std::vector<R_xlen_t> positions(n, none);
  const SEXP* elements = STRING_PTR_RO(names);

  // Names that repeat the indexed vector element by element (the usual way the
  // lists are built) give each identifier its own first position.
  bool aligned = static_cast<std::size_t>(count) >= n;
  if (aligned && names != source_) {
    const SEXP* own = STRING_PTR_RO(source_);
    for (std::size_t i = 0; aligned && i < n; ++i) aligned = elements[i] == own[i];
  }
  if (aligned) return first_;

  for (R_xlen_t j = 0; j < count; ++j) {
    const R_xlen_t p = find(elements[j]);
    if (p != none && positions[static_cast<std::size_t>(p)] == none) {
      positions[static_cast<std::size_t>(p)] = j;
    }
  }
  for (std::size_t i = 0; i < n; ++i) positions[i] = positions[static_cast<std::size_t>(first_[i])];
  return positions;
}

}  // namespace vorel
