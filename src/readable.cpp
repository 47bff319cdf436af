// Rcpp's headers must come before R's own, which readable.h includes.
#include "api_refusal.h"
#include "readable.h"

#include "input_error.h"

namespace vorel {

const void* readableData(SEXP x, const std::string& field) {
  try {
    return dataPointer(x, ApiCall::dataPointer);
  } catch (const ApiRefusal&) {
    throw vorel_input_error(field + " cannot be read: R refuses its values; rebuild it as a plain vector");
  }
}

}  // namespace vorel
