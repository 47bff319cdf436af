// R's C API without Rcpp, for the units that only read vectors: Rcpp's headers
// add most of an object file's size and compile time. The API's short names
// (length, error, ...) stay unmapped, as Rcpp keeps them.
#ifndef VOREL_R_API_H
#define VOREL_R_API_H

#ifndef R_NO_REMAP
#define R_NO_REMAP
#endif
#include <Rinternals.h>

#endif
