// The nodes' types as the integer codes that the scoring under
// missing = "drop" counts microRNAs by: 1 for "miRNA", then 2, 3, ... for the
// other types in the order they first appear, as
// match(type, unique(c("miRNA", type))) gives. Types are told apart by
// CHARSXP, which is exact for ASCII text (string_cache.h); a pathway with a
// type that is not ASCII, or with many types, is left to R.
#ifndef VOREL_TYPE_CODES_H
#define VOREL_TYPE_CODES_H

#include "r_api.h"

#include <vector>

namespace vorel {

// The codes, or empty where R must find them.
std::vector<int> typeCodes(SEXP types);

}  // namespace vorel

#endif
