// R API calls that may raise, run where the jump cannot skip a C++
// destructor: under unwindProtect, R's condition leaves the C++ frames as an
// exception, so every destructor runs, and reaches the caller as R raised it
// once the entry has released what it held.
#ifndef VOREL_UNWIND_H
#define VOREL_UNWIND_H

#include <Rcpp.h>

namespace vorel {

// Runs f(), which may call the R API, under unwindProtect.
template <typename F>
void unwinding(F f) {
  Rcpp::unwindProtect([&]() -> SEXP {
    f();
    return R_NilValue;
  });
}

// The interrupt check of long compiled loops. R_CheckUserInterrupt() raises
// R's own condition: an interrupt, or the error of a time limit that
// setTimeLimit() set. (Rcpp's checkUserInterrupt() would turn any of them
// into an interrupt.)
inline void checkInterrupt() {
  unwinding([] { R_CheckUserInterrupt(); });
}

}  // namespace vorel

#endif
