/*
 * Turns a message into a classed R condition and signals it through R's own stop().
 */
#include "input_error.h"

#include "r_api.h"

// Leaves by R's jump, so no C++ object that needs its destructor may be live in the callers.
void raiseInputError(const char* message) {
  const char* fields[] = {"message", "call", ""};
  SEXP condition = PROTECT(Rf_mkNamed(VECSXP, fields));
  SET_VECTOR_ELT(condition, 0, Rf_mkString(message));
  SEXP classes = PROTECT(Rf_allocVector(STRSXP, 4));
  const char* names[] = {"vorel_input_error", "C++Error", "error", "condition"};
  for (int i = 0; i < 4; ++i) SET_STRING_ELT(classes, i, Rf_mkChar(names[i]));
  Rf_setAttrib(condition, R_ClassSymbol, classes);
  SEXP call = PROTECT(Rf_lang2(Rf_install("stop"), condition));
  // Evaluating in base keeps a user's own stop() from being found.
  Rf_eval(call, R_BaseEnv);
  UNPROTECT(3);
  Rf_error("%s", message);  // not reached: stop() does not return
}
