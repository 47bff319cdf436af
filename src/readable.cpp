#include "readable.h"

#include <cstdio>
#include <cstring>

#include "boundary.h"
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

namespace {

// R's attempt at the data pointer, and R's message when it refuses.
struct Probe {
  SEXP x;
  const void* data;
  bool refused;
  char why[240];
};

SEXP takePointer(void* data) {
  Probe& probe = *static_cast<Probe*>(data);
  probe.data = DATAPTR(probe.x);
  return R_NilValue;
}

SEXP noteRefusal(SEXP condition, void* data) {
  Probe& probe = *static_cast<Probe*>(data);
  probe.refused = true;
  SEXP message = TYPEOF(condition) == VECSXP && XLENGTH(condition) > 0 ? VECTOR_ELT(condition, 0)
                                                                       : R_NilValue;
  const char* text = TYPEOF(message) == STRSXP && XLENGTH(message) > 0
                         ? CHAR(STRING_ELT(message, 0))
                         : "no reason given";
  std::snprintf(probe.why, sizeof probe.why, "%s", text);
  return R_NilValue;
}

}  // namespace

const void* readableData(SEXP x, const std::string& field) {
  // An ordinary vector's data are at hand; asking R costs a context.
  if (!ALTREP(x)) return DATAPTR(x);
  // So are those of many an ALTREP vector (an expanded sequence, a wrapper).
  const void* atHand = rCall([&] { return DATAPTR_OR_NULL(x); });
  if (atHand != nullptr) return atHand;
  // The rest are asked for them under a handler of R's errors, which costs
  // an R-level tryCatch (some 20 microseconds).
  Probe probe{x, nullptr, false, ""};
  // R's error is caught by the innermost handler, so no handler of the
  // caller's sees it; an interrupt passes and jumps as any other.
  rCall([&] { R_tryCatchError(takePointer, &probe, noteRefusal, &probe); });
  if (probe.refused) {
    throw vorel_input_error(field + " cannot be read: R refuses its values (" + probe.why +
                            "); rebuild it as a plain vector");
  }
  return probe.data;
}

}  // namespace vorel
