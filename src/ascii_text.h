// Whether a character vector of identifiers is ASCII throughout, read in
// compiled code: such text is UTF-8 as it stands, carries no encoding mark
// and needs no conversion, so that the R checks of marks and of UTF-8 (one
// pass and one vector per check over every edge end) run only for the rare
// vector that holds other text.
#ifndef VOREL_ASCII_TEXT_H
#define VOREL_ASCII_TEXT_H

#include "r_api.h"

namespace vorel {

// x: a character vector. false also where its strings are not at hand (an
// ALTREP vector that would have to make them).
bool asciiText(SEXP x);

}  // namespace vorel

#endif
