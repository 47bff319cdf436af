// The data of a vector that an input of the caller's holds, or the caller's
// input error when R cannot give it (an ALTREP vector whose data fail). R's
// refusal is caught where it happens, so no R error jumps over the frames of
// the compiled entries.
#ifndef VOREL_READABLE_H
#define VOREL_READABLE_H

#include "r_api.h"

#include <string>

namespace vorel {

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
