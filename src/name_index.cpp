/*
 * Raises the two lookup failures as Rcpp exceptions and finds a fixed key by a linear scan.
 */
#include "name_index.h"

#include <cstring>

namespace vorel {

void throwMissingNames() { throw Rcpp::index_out_of_bounds("Object was created without names."); }

void throwUnknownKey(std::string_view key) {
  throw Rcpp::index_out_of_bounds("Index out of bounds: [index='%s'].", std::string(key));
}

R_xlen_t scanNames(SEXP names, R_xlen_t length, std::string_view key) {
  // The smaller count keeps STRING_ELT inside names when length is larger.
  const R_xlen_t count = std::min(length, Rf_xlength(names));
  for (R_xlen_t i = 0; i < count; ++i) {
    if (keyText(STRING_ELT(names, i)) == key) return i;
  }
  return notFound;
}

}  // namespace vorel
