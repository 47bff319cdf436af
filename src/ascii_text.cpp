#include "ascii_text.h"

#include "boundary.h"
#include "prefetch.h"
#include "readable.h"
#include "string_cache.h"

namespace vorel {

bool asciiText(SEXP x) {
  const SEXP* s = ALTREP(x) ? static_cast<const SEXP*>(rCall([&] { return DATAPTR_OR_NULL(x); }))
                            : STRING_PTR_RO(x);
  if (s == nullptr) return false;
  const R_xlen_t n = lengthOf(x);
  // Each string's bytes are a cache miss apiece unless asked for ahead; a
  // string repeated at once (edges listed by their source) is read once.
  constexpr R_xlen_t ahead = 16;
  SEXP last = nullptr;
  for (R_xlen_t i = 0; i < n; ++i) {
    if (i + ahead < n) prefetch(s[i + ahead]);
    const SEXP c = s[i];
    if (c == last || c == NA_STRING) continue;
    if (!isAscii(c)) return false;
    last = c;
  }
  return true;
}

}  // namespace vorel
