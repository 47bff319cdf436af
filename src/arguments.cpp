#include "arguments.h"

#include <climits>
#include <cmath>
#include <string>

#include "input_error.h"
#include "readable.h"

namespace vorel {

int countArgument(SEXP x, const char* what) {
  const int type = TYPEOF(x);
  if ((type == INTSXP || type == REALSXP) && lengthOf(x) == 1) {
    if (type == INTSXP) {
      const int value = *readableIntegers(x, what);
      if (value != NA_INTEGER) return value;
    } else {
      const double value = *readableDoubles(x, what);
      if (std::floor(value) == value && value >= INT_MIN + 1.0 && value <= INT_MAX) {
        return static_cast<int>(value);
      }
    }
  }
  throw vorel_input_error(std::string(what) + " must be one whole number");
}

bool flagArgument(SEXP x, const char* what) {
  if (TYPEOF(x) == LGLSXP && lengthOf(x) == 1) {
    const int value = *readableIntegers(x, what);
    if (value != NA_LOGICAL) return value != 0;
  }
  throw vorel_input_error(std::string(what) + " must be TRUE or FALSE");
}

}  // namespace vorel
