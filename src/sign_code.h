// The sign codes the scorer compares: a link counts with its multiplier when
// both ends' codes are equal, negated otherwise.
#ifndef VOREL_SIGN_CODE_H
#define VOREL_SIGN_CODE_H

#include "r_api.h"

#include <cmath>

namespace vorel {

// Comparing two codes compares the signs as the scoring does, with
// NaN and NA one sign of their own.
inline signed char signCode(double x) {
  if (std::isnan(x)) return 2;
  return static_cast<signed char>((x > 0) - (x < 0));
}

// The code of a node left out of its column's pathway (missing = "drop"):
// the masked pass scores the column as if the node were not there.
constexpr signed char absentCode = 3;

// The code of a node without a value: missing (NA), or no change (0).
inline signed char fillCode(bool fillZero) { return signCode(fillZero ? 0.0 : NA_REAL); }

// The code of a value, a missing one (NA or NaN) taking `fill`.
inline signed char codeOr(double x, signed char fill) { return std::isnan(x) ? fill : signCode(x); }

}  // namespace vorel

#endif
