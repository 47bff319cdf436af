// Conversions of the R objects that the core reads, as Rcpp's casts make them,
// with two differences that no caller can see: the coercion runs under
// protected evaluation, so a warning turned into an error (options(warn = 2),
// a tryCatch on warnings) unwinds through our destructors instead of jumping
// over them; and a refused type always throws, where Rcpp's casts abort() in a
// build without NDEBUG.
#ifndef VOREL_CONVERT_H
#define VOREL_CONVERT_H

#include <Rcpp.h>

namespace vorel {

// A double vector is returned as it is; logical, integer, complex and raw
// vectors are coerced (attributes kept); anything else is refused.
SEXP asDoubleVector(SEXP x);

// A character vector is returned as it is; other atomic vectors go through R's
// "as.character" (a factor gives its labels), a symbol gives its name; anything
// else is refused.
SEXP asCharacterVector(SEXP x);

}  // namespace vorel

#endif
