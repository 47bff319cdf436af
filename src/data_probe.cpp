/*
 * Runs the probe's accessor under R_tryCatchError; the outcome travels in the DataProbe given to
 * both callbacks, not in the returned R_NilValue.
 */
#include "data_probe.h"

#include <cstdio>

namespace vorel {

namespace {

SEXP takePointer(void* data) {
  DataProbe& probe = *static_cast<DataProbe*>(data);
  probe.data = probe.take(probe.x);
  return R_NilValue;
}

SEXP noteRefusal(SEXP condition, void* data) {
  DataProbe& probe = *static_cast<DataProbe*>(data);
  probe.refused = true;
  SEXP message =
      TYPEOF(condition) == VECSXP && XLENGTH(condition) > 0 ? VECTOR_ELT(condition, 0) : R_NilValue;
  const char* text = TYPEOF(message) == STRSXP && XLENGTH(message) > 0
                         ? CHAR(STRING_ELT(message, 0))
                         : "no reason given";
  // Copied because the condition's string belongs to R; a message over 239 bytes is cut, and "%s"
  // keeps its percent signs literal.
  std::snprintf(probe.why, sizeof probe.why, "%s", text);
  return R_NilValue;
}

}  // namespace

SEXP probeDataPointer(void* probe) {
  return R_tryCatchError(takePointer, probe, noteRefusal, probe);
}

}  // namespace vorel
