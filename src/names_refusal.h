// A names vector longer than the vector it is set on, which R's names setter
// refuses with its own error. Setting the names directly would raise that error
// from deep inside the call, skipping every destructor: the call's handles would
// stay preserved for the rest of the session and the random-number scope would
// stay open. The core throws this instead; the entry lets the call unwind and
// then hands R's setter the same lengths, so the caller gets R's own error.
#ifndef VOREL_NAMES_REFUSAL_H
#define VOREL_NAMES_REFUSAL_H

#include <Rcpp.h>

namespace vorel {

struct NamesRefusal {
  R_xlen_t namesLength = -1;
  R_xlen_t vectorLength = 0;

  bool raised() const { return namesLength >= 0; }
};

// Names of length namesLength are about to go on a vector of length vectorLength.
inline void checkNamesFit(R_xlen_t namesLength, R_xlen_t vectorLength) {
  if (namesLength > vectorLength) throw NamesRefusal{namesLength, vectorLength};
}

// Raises R's error for the refusal; does not return.
[[noreturn]] void raiseNamesError(const NamesRefusal& refusal);

}  // namespace vorel

#endif
