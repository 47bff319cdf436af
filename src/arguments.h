// The plain arguments of the analysis layer's entries: counts, flags, ranks
// and group codes, refused with an input error naming the argument.
#ifndef VOREL_ARGUMENTS_H
#define VOREL_ARGUMENTS_H

#include "r_api.h"

namespace vorel {

// One whole number (an integer, or a double without a fraction) in int's range.
int countArgument(SEXP x, const char* what);

// TRUE or FALSE.
bool flagArgument(SEXP x, const char* what);

// byRank's ranks: a permutation of the n 0-based node rows.
const int* rankArgument(SEXP byRank, R_xlen_t n);

// Group codes 1 and 2, one per sample, both groups present.
const int* groupArgument(SEXP group, R_xlen_t samples);

}  // namespace vorel

#endif
