// The interrupt check of long compiled loops. R_CheckUserInterrupt() raises
// R's own condition (an interrupt, or the error of a time limit that
// setTimeLimit() set); run under unwindProtect, that condition leaves the C++
// frames as an exception, so every destructor runs, and reaches the caller
// as R raised it once the entry has released what it held. (Rcpp's
// checkUserInterrupt() would turn any of them into an interrupt.)
#ifndef VOREL_INTERRUPT_H
#define VOREL_INTERRUPT_H

#include <Rcpp.h>

namespace vorel {

inline void checkInterrupt() {
  Rcpp::unwindProtect([]() -> SEXP {
    R_CheckUserInterrupt();
    return R_NilValue;
  });
}

}  // namespace vorel

#endif
