#include "stamp.h"

#include <cstring>

#include "boundary.h"
#include "prefetch.h"
#include "readable.h"

namespace vorel {

namespace {

constexpr std::uint64_t golden = 0x9E3779B97F4A7C15ULL;

// splitmix64's finaliser: a bijection that spreads every input bit.
std::uint64_t mix(std::uint64_t z) {
  z ^= z >> 30;
  z *= 0xBF58476D1CE4E5B9ULL;
  z ^= z >> 27;
  z *= 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Bytes as a little-endian word, whatever the machine's byte order.
std::uint64_t word(const unsigned char* s, std::size_t n) {
  std::uint64_t w = 0;
  for (std::size_t b = 0; b < n; ++b) w |= static_cast<std::uint64_t>(s[b]) << (8 * b);
  return w;
}

constexpr std::uint64_t naString = 0xFFFFFFFFFFFFFFFFULL;

// How many strings ahead their bytes are asked for.
constexpr R_xlen_t stringsAhead = 24;

}  // namespace

void ContentHash::add(std::uint64_t w) {
  h_ = rotl((h_ ^ mix(w + golden)) * golden, 29);
  ++words_;
}

std::uint64_t ContentHash::value() const { return mix(h_ ^ words_); }

void ContentHash::addString(SEXP c) {
  if (c == NA_STRING) {
    add(naString);
    return;
  }
  const auto* s = reinterpret_cast<const unsigned char*>(CHAR(c));
  const std::size_t n = static_cast<std::size_t>(LENGTH(c));
  add(n);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) add(word(s + i, 8));
  if (i < n) add(word(s + i, n - i));
}

void ContentHash::addVector(SEXP x, const std::string& field) {
  const R_xlen_t n = lengthOf(x);
  add(static_cast<std::uint64_t>(TYPEOF(x)));
  add(static_cast<std::uint64_t>(n));
  switch (TYPEOF(x)) {
    case STRSXP:
      // An ALTREP vector makes its elements on demand, which may allocate.
      if (ALTREP(x)) {
        rCall([&] {
          for (R_xlen_t i = 0; i < n; ++i) addString(STRING_ELT(x, i));
        });
      } else {
        // Each element's bytes are wherever R's string cache keeps them: a
        // cache miss apiece unless asked for well ahead.
        const SEXP* strings = STRING_PTR_RO(x);
        for (R_xlen_t i = 0; i < n; ++i) {
          if (i + stringsAhead < n) prefetch(strings[i + stringsAhead]);
          addString(strings[i]);
        }
      }
      return;
    case REALSXP: {
      const double* v = readableDoubles(x, field);
      for (R_xlen_t i = 0; i < n; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, v + i, sizeof bits);
        add(bits);
      }
      return;
    }
    default: {  // INTSXP, LGLSXP
      const int* v = readableIntegers(x, field);
      for (R_xlen_t i = 0; i < n; ++i) add(static_cast<std::uint32_t>(v[i]));
      return;
    }
  }
}

std::string hexOf(std::uint64_t x) {
  static const char digits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, x >>= 4) out[static_cast<std::size_t>(i)] = digits[x & 15];
  return out;
}

}  // namespace vorel
