// What R's global string cache lets a comparison of CHARSXP pointers decide:
// the cache gives all strings with equal bytes and equal encoding mark one
// CHARSXP, and ASCII text never carries a mark, so two ASCII strings hold the
// same bytes exactly when they are the same CHARSXP. Whether a string is
// ASCII is read from its bytes: R's own mark of it is not part of its API.
#ifndef VOREL_STRING_CACHE_H
#define VOREL_STRING_CACHE_H

#include "r_api.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vorel {

// Whether every byte of the CHARSXP c is below 128, eight at a time: a byte
// above 127 sets its top bit.
inline bool isAscii(SEXP c) {
  const char* s = CHAR(c);
  const std::size_t n = static_cast<std::size_t>(LENGTH(c));
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s + i, 8);
    if ((word & 0x8080808080808080ULL) != 0) return false;
  }
  for (; i < n; ++i) {
    if (static_cast<unsigned char>(s[i]) > 127) return false;
  }
  return true;
}

// Whether a CHARSXP other than s can carry the bytes of s: a string that is
// not ASCII (another encoding mark), and "NA", which NA_STRING shares.
inline bool mayShareBytes(SEXP s) {
  return !isAscii(s) || (LENGTH(s) == 2 && std::memcmp(CHAR(s), "NA", 2) == 0);
}

}  // namespace vorel

#endif
