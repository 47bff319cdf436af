// The scalar arguments of the analysis layer's entries: counts and flags,
// refused with an input error naming the argument when they are not one.
#ifndef VOREL_ARGUMENTS_H
#define VOREL_ARGUMENTS_H

#include "r_api.h"

namespace vorel {

// One whole number (an integer, or a double without a fraction) in int's range.
int countArgument(SEXP x, const char* what);

// TRUE or FALSE.
bool flagArgument(SEXP x, const char* what);

}  // namespace vorel

#endif
