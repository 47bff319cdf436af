#include "boundary.h"

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "input_error.h"

#if defined(__has_include)
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define VOREL_DEMANGLE 1
#endif
#endif

namespace vorel {

SEXP unwindToken() {
  static SEXP token = nullptr;
  if (token == nullptr) {
    SEXP made = PROTECT(R_MakeUnwindCont());
    R_PreserveObject(made);
    UNPROTECT(1);
    token = made;
  }
  return token;
}

namespace detail {

namespace {

// list(message, call, cppstack) of the given classes, the shape Rcpp gives a
// C++ exception.
SEXP condition(const char* const* names, int count, const char* message) {
  const char* fields[] = {"message", "call", "cppstack", ""};
  SEXP out = PROTECT(Rf_mkNamed(VECSXP, fields));
  SET_VECTOR_ELT(out, 0, Rf_mkString(message));
  SEXP classes = PROTECT(Rf_allocVector(STRSXP, count));
  for (int i = 0; i < count; ++i) SET_STRING_ELT(classes, i, Rf_mkChar(names[i]));
  Rf_setAttrib(out, R_ClassSymbol, classes);
  UNPROTECT(2);
  return out;
}

}  // namespace

SEXP conditionOf(const std::exception& e) {
  // Input errors carry the class the R side gives its own.
  if (dynamic_cast<const vorel_input_error*>(&e) != nullptr) {
    const char* names[] = {"vorel_input_error", "error", "condition"};
    return condition(names, 3, e.what());
  }
  // The type's name, copied out of the demangler's buffer before R allocates.
  char name[256];
  std::snprintf(name, sizeof name, "%s", typeid(e).name());
#ifdef VOREL_DEMANGLE
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  if (status == 0 && demangled != nullptr) std::snprintf(name, sizeof name, "%s", demangled);
  std::free(demangled);
#endif
  const char* names[] = {name, "C++Error", "error", "condition"};
  return condition(names, 4, e.what());
}

SEXP conditionOfUnknown() {
  const char* names[] = {"std::exception", "C++Error", "error", "condition"};
  return condition(names, 4, "c++ exception (unknown reason)");
}

void raiseCondition(SEXP condition) {
  PROTECT(condition);
  SEXP call = PROTECT(Rf_lang2(Rf_install("stop"), condition));
  Rf_eval(call, R_BaseNamespace);
  UNPROTECT(2);
  Rf_error("%s", "stop() returned");  // not reached
}

}  // namespace detail

}  // namespace vorel
