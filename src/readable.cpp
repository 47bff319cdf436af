#include "readable.h"

#include <cstring>

#include "boundary.h"
#include "data_probe.h"
#include "input_error.h"

namespace vorel {

// An ordinary object answers from its header, without a call that could
// fail, and asking R costs a context: only ALTREP objects are asked under
// rCall().
R_xlen_t lengthOf(SEXP x) {
  if (!ALTREP(x)) return Rf_xlength(x);
  return rCall([&] { return Rf_xlength(x); });
}

SEXP elementAt(SEXP list, R_xlen_t i) {
  if (!ALTREP(list)) return VECTOR_ELT(list, i);
  return rCall([&] { return VECTOR_ELT(list, i); });
}

SEXP namedElement(SEXP list, const char* name) {
  return rCall([&]() -> SEXP {
    SEXP names = Rf_getAttrib(list, R_NamesSymbol);
    if (TYPEOF(names) != STRSXP) return nullptr;
    const R_xlen_t n = Rf_xlength(names);
    for (R_xlen_t i = 0; i < n; ++i) {
      if (std::strcmp(CHAR(STRING_ELT(names, i)), name) == 0) return VECTOR_ELT(list, i);
    }
    return nullptr;
  });
}

SEXP dimOf(SEXP x) {
  return rCall([&] { return Rf_getAttrib(x, R_DimSymbol); });
}

const void* readableData(SEXP x, const std::string& field) {
  // An ordinary vector's data are at hand; asking R costs a context.
  if (!ALTREP(x)) return DATAPTR_RO(x);
  // So are those of many an ALTREP vector (an expanded sequence, a wrapper).
  const void* atHand = rCall([&] { return DATAPTR_OR_NULL(x); });
  if (atHand != nullptr) return atHand;
  // The rest are asked for them under a handler of R's errors, which costs
  // an R-level tryCatch (some 20 microseconds).
  DataProbe probe{x, [](SEXP v) -> const void* { return DATAPTR_RO(v); }};
  rCall([&] { probeDataPointer(&probe); });
  if (probe.refused) {
    throw vorel_input_error(field + " cannot be read: R refuses its values (" + probe.why +
                            "); rebuild it as a plain vector");
  }
  return probe.data;
}

}  // namespace vorel
