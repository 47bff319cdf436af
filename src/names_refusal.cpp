#include "names_refusal.h"

namespace vorel {

void raiseNamesError(const NamesRefusal& refusal) {
  // Placeholders of the two lengths: R's setter checks lengths before it reads
  // or writes anything, so its message (translated as R translates it) and the
  // call it reports are those of the original assignment.
  SEXP target = PROTECT(Rf_allocVector(RAWSXP, refusal.vectorLength));
  SEXP names = PROTECT(Rf_allocVector(STRSXP, refusal.namesLength));
  Rf_setAttrib(target, R_NamesSymbol, names);
  UNPROTECT(2);
  Rf_error("names of length %lld do not fit a vector of length %lld",
           static_cast<long long>(refusal.namesLength),
           static_cast<long long>(refusal.vectorLength));
}

}  // namespace vorel
