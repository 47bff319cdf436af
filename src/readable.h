// What the compiled entries read of the R objects they are given, asked of R
// under rCall(): an ALTREP vector answers through methods of its class, which
// may allocate, fail or be interrupted. A data pointer that R refuses (a
// memory-mapped vector without one, say) becomes the caller's input error
// naming the field; any other jump of R's reaches the entry as R made it.
#ifndef VOREL_READABLE_H
#define VOREL_READABLE_H

#include "r_api.h"

#include <string>

namespace vorel {

R_xlen_t lengthOf(SEXP x);

// The element of a list at i, below its length.
SEXP elementAt(SEXP list, R_xlen_t i);

// The element of list named `name`, or nullptr when it has none.
SEXP namedElement(SEXP list, const char* name);

// The dim attribute of x (R_NilValue when it has none).
SEXP dimOf(SEXP x);

// The data pointer of x, an integer, logical or double vector; throws
// vorel_input_error naming `field` when R refuses it.
const void* readableData(SEXP x, const std::string& field);

inline const int* readableIntegers(SEXP x, const std::string& field) {
  return static_cast<const int*>(readableData(x, field));
}

inline const double* readableDoubles(SEXP x, const std::string& field) {
  return static_cast<const double*>(readableData(x, field));
}

}  // namespace vorel

#endif
