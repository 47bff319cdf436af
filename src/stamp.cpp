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

inline std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Bytes as a little-endian word, whatever the machine's byte order.
std::uint64_t word(const unsigned char* s, std::size_t n) {
  std::uint64_t w = 0;
  for (std::size_t b = 0; b < n; ++b) w |= static_cast<std::uint64_t>(s[b]) << (8 * b);
  return w;
}

// How many strings ahead their slots are asked for.
constexpr R_xlen_t slotsAhead = 16;

// A string's bytes, with its length first.
std::uint64_t bytesHash(SEXP c) {
  const auto* s = reinterpret_cast<const unsigned char*>(CHAR(c));
  const std::size_t n = static_cast<std::size_t>(LENGTH(c));
  std::uint64_t h = mix(n + golden);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) h = mix(h ^ word(s + i, 8));
  if (i < n) h = mix(h ^ word(s + i, n - i));
  return h;
}

// One lane's step: for each word a bijection of the lane, and for each lane
// a bijection of the word, so that a change of any one word changes the lane.
inline std::uint64_t step(std::uint64_t h, std::uint64_t w) { return rotl((h ^ w) * golden, 29); }

// `count` words, word i into lane i % 4, folded with `seed` (the vector's
// type and length). The lanes do not wait for each other.
template <typename Word>
std::uint64_t lanes(R_xlen_t count, Word word, std::uint64_t seed) {
  std::uint64_t a = 0x243F6A8885A308D3ULL, b = 0x13198A2E03707344ULL, c = 0xA4093822299F31D0ULL,
                d = 0x082EFA98EC4E6C89ULL;
  R_xlen_t i = 0;
  for (; i + 4 <= count; i += 4) {
    a = step(a, word(i));
    b = step(b, word(i + 1));
    c = step(c, word(i + 2));
    d = step(d, word(i + 3));
  }
  if (i < count) a = step(a, word(i));
  if (i + 1 < count) b = step(b, word(i + 1));
  if (i + 2 < count) c = step(c, word(i + 2));
  std::uint64_t v = mix(seed);
  for (std::uint64_t h : {a, b, c, d}) v = mix(v ^ h);
  return v;
}

// Two integers to a word, the first in the low half; an odd last one alone.
std::uint64_t integerPair(const int* v, R_xlen_t i, R_xlen_t n) {
  const R_xlen_t at = 2 * i;
  const std::uint64_t low = static_cast<std::uint32_t>(v[at]);
  const std::uint64_t high = at + 1 < n ? static_cast<std::uint32_t>(v[at + 1]) : 0;
  return low | (high << 32);
}

}  // namespace

// --- StringHashes -------------------------------------------------------------

StringHashes::StringHashes(R_xlen_t expected) : table_(2 * static_cast<std::size_t>(expected)) {}

bool StringHashes::hashesOf(const SEXP* s, R_xlen_t n, std::uint64_t* out) {
  typedef StringTable<std::uint64_t> Table;
  const SEXP na = NA_STRING;
  const Table::Slot* slots = table_.slots();
  std::size_t mask = table_.mask();
  int shift = table_.shift();
  bool anyNA = false;
  for (R_xlen_t i = 0; i < n; ++i) {
    if (i + slotsAhead < n) prefetch(&slots[Table::home(s[i + slotsAhead], shift)]);
    const SEXP c = s[i];
    if (c == na) {
      anyNA = true;
      out[i] = naHash;
      continue;
    }
    std::size_t k = Table::home(c, shift);
    while (slots[k].key != c && slots[k].key != nullptr) k = (k + 1) & mask;
    if (slots[k].key == c) {
      out[i] = slots[k].value;
      continue;
    }
    out[i] = added(c, k);
    slots = table_.slots();
    mask = table_.mask();
    shift = table_.shift();
  }
  return anyNA;
}

std::uint64_t StringHashes::of(SEXP c) {
  if (c == NA_STRING) return naHash;
  const std::size_t s = table_.probe(c);
  if (table_.slots()[s].key == c) return table_.slots()[s].value;
  return added(c, s);
}

std::uint64_t* StringHashes::scratch(R_xlen_t n) {
  if (n > scratchSize_) {
    scratch_.reset(new std::uint64_t[static_cast<std::size_t>(n)]);
    scratchSize_ = n;
  }
  return scratch_.get();
}

std::uint64_t StringHashes::added(SEXP c, std::size_t s) {
  const std::uint64_t h = bytesHash(c);
  table_.fill(s, c, h);
  return h;
}

// --- vectorHash and ContentHash -----------------------------------------------

namespace {

// Each string's hash first, in a loop that only looks them up, then the
// lanes over those words, which then wait on nothing but each other.
std::uint64_t stringsHash(SEXP x, R_xlen_t n, std::uint64_t seed, StringHashes& strings,
                          bool& anyNA) {
  const SEXP* s = ALTREP(x) ? static_cast<const SEXP*>(rCall([&] { return DATAPTR_OR_NULL(x); }))
                            : STRING_PTR_RO(x);
  std::uint64_t* words = strings.scratch(n);
  if (s != nullptr) {
    anyNA = strings.hashesOf(s, n, words);
  } else {
    // An ALTREP vector without its strings at hand makes each on demand,
    // which may allocate.
    for (R_xlen_t i = 0; i < n; ++i) {
      const SEXP c = rCall([&] { return STRING_ELT(x, i); });
      anyNA = anyNA || c == NA_STRING;
      words[i] = strings.of(c);
    }
  }
  return lanes(
      n, [words](R_xlen_t i) { return words[i]; }, seed);
}

}  // namespace

std::uint64_t vectorHash(SEXP x, const std::string& field, StringHashes& strings, bool& anyNA) {
  const R_xlen_t n = lengthOf(x);
  const std::uint64_t seed =
      (static_cast<std::uint64_t>(TYPEOF(x)) << 56) ^ static_cast<std::uint64_t>(n);
  anyNA = false;
  switch (TYPEOF(x)) {
    case STRSXP:
      return stringsHash(x, n, seed, strings, anyNA);
    case REALSXP: {
      // The NA test rides along the lanes, which wait on their own steps.
      const double* v = readableDoubles(x, field);
      bool na = false;
      const std::uint64_t h = lanes(
          n,
          [v, &na](R_xlen_t i) {
            na |= v[i] != v[i];  // NA or NaN, as ISNAN
            std::uint64_t bits;
            std::memcpy(&bits, v + i, sizeof bits);
            return bits;
          },
          seed);
      anyNA = na;
      return h;
    }
    default: {  // INTSXP, LGLSXP
      const int* v = readableIntegers(x, field);
      bool na = false;
      const std::uint64_t h =
          lanes((n + 1) / 2,
                [v, n, &na](R_xlen_t i) {
                  const std::uint64_t w = integerPair(v, i, n);
                  na |= static_cast<std::uint32_t>(w) == static_cast<std::uint32_t>(NA_INTEGER) ||
                        (w >> 32) == static_cast<std::uint32_t>(NA_INTEGER);
                  return w;
                },
                seed);
      anyNA = na;
      return h;
    }
  }
}

void ContentHash::add(std::uint64_t h) {
  h_ = mix(h_ ^ h);
  ++vectors_;
}

std::uint64_t ContentHash::value() const { return mix(h_ ^ vectors_); }

std::string hexOf(std::uint64_t x) {
  static const char digits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, x >>= 4) out[static_cast<std::size_t>(i)] = digits[x & 15];
  return out;
}

}  // namespace vorel
