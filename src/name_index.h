// Name-keyed access by node identifier. An identifier is the bytes of a string;
// encoding marks play no part and a missing string reads as "NA". The index is
// built once per call so that every lookup is O(1) instead of a scan.
#ifndef VOREL_NAME_INDEX_H
#define VOREL_NAME_INDEX_H

#include <Rcpp.h>

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorel {

// R_CHAR of NA_STRING is "NA", which is exactly how an NA identifier reads.
inline std::string_view keyText(SEXP s) {
  return std::string_view(R_CHAR(s), static_cast<std::size_t>(LENGTH(s)));
}

// The two failures of a name-keyed read.
[[noreturn]] void throwMissingNames();
[[noreturn]] void throwUnknownKey(std::string_view key);

// Position of the first of `length` names whose bytes are `key`, or -1.
// For the few fixed keys (column names); node identifiers go through NameIndex.
R_xlen_t scanNames(SEXP names, R_xlen_t length, std::string_view key);

// Maps every identifier of a character vector to the first position that holds
// the same bytes.
//
// R's global string cache gives all strings with equal bytes and equal encoding
// mark one CHARSXP, and ASCII strings never carry a mark, so for an ASCII string
// other than "NA" the pointer is the identity. Only non-ASCII strings (which can
// carry different marks over the same bytes) and "NA" (which NA_STRING shares)
// need their bytes compared; they are also kept in a byte-keyed table.
class NameIndex {
 public:
  static constexpr R_xlen_t none = -1;

  NameIndex() = default;
  explicit NameIndex(SEXP names);

  R_xlen_t size() const { return static_cast<R_xlen_t>(first_.size()); }

  // First position of an identifier with the bytes of key, or none.
  R_xlen_t find(SEXP key) const;

  // First position holding the bytes of element i.
  R_xlen_t first(R_xlen_t i) const { return first_[static_cast<std::size_t>(i)]; }

  // For every indexed position p, the first of the `length` elements of
  // `names` with the bytes of element p, or none. Only first occurrences are
  // meaningful: the entry at p answers for the identifier at first(p).
  std::vector<R_xlen_t> positionsIn(SEXP names, R_xlen_t length) const;

 private:
  struct Slot {
    SEXP key;
    R_xlen_t pos;
  };

  std::size_t slotOf(SEXP key) const;

  SEXP source_ = nullptr;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  int shift_ = 64;
  std::vector<R_xlen_t> first_;
  std::unordered_map<std::string_view, R_xlen_t> byBytes_;
};

}  // namespace vorel

#endif
