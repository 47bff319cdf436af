/*
 * Holds the parts of name lookup that need no template: the test for strings whose bytes must be
 * compared, a linear scan by bytes, and the two errors.
 */
#include "name_index.h"

#include <cstring>

namespace vorel {

bool mayShareBytes(SEXP s) {
  const std::string_view text = keyText(s);
  if (text == "NA") return true;
  // Eight bytes at a time: a byte above 127 sets its top bit.
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    // Copied because the text may not be aligned for an eight-byte read.
    std::memcpy(&word, text.data() + i, 8);
    if ((word & 0x8080808080808080ULL) != 0) return true;
  }
  // The last bytes, at most seven, go singly: 11 bytes are one word and three singles.
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) > 127) return true;
  }
  return false;
}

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
  return notFound;
}

}  // namespace vorel
