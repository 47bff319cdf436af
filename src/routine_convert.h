// Conversions of the R objects that the core reads, as Rcpp's casts make them,
// with differences that no caller can see: the coercion runs under protected
// evaluation, so a warning turned into an error (options(warn = 2), a tryCatch
// on warnings) unwinds through our destructors instead of jumping over them; a
// refused type always throws, where Rcpp's casts abort() in a build without
// NDEBUG; and a data pointer that R would refuse is refused by an ApiRefusal.
#ifndef VOREL_CONVERT_H
#define VOREL_CONVERT_H

#include <Rcpp.h>

namespace vorel {

// A double vector is returned as it is; logical, integer, complex and raw
// vectors are coerced (attributes kept); anything else is refused.
SEXP asDoubleVector(SEXP x);

// The double vector of asDoubleVector in a NumericVector handle, which takes
// its data pointer.
Rcpp::NumericVector asNumericVector(SEXP x);

// A character vector is returned as it is; other atomic vectors go through R's
// "as.character" (a factor gives its labels), a symbol gives its name; anything
// else is refused. The value of "as.character" is not checked.
SEXP asCharacterVector(SEXP x);

// A column read as a CharacterVector handle: asCharacterVector, and then the
// handle's own cast of that value, which evaluates "as.character" once more
// on an atomic value that is still not character (and returns what it gives).
SEXP asCharacterColumn(SEXP x);

// A data frame as Rcpp's cast makes it (as.data.frame() of anything else),
// except that a matrix or array whose dim does not describe its length is
// refused first: as.data.frame() takes such a dim at its word, and a dim that
// claims millions of rows it does not hold makes it run for minutes. `what`
// names the argument in the refusal.
Rcpp::DataFrame asDataFrame(SEXP x, const char* what);

}  // namespace vorel

#endif
