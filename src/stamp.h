// 64-bit hashes of the contents of R vectors, for the stamp that a pathway
// carries of the parts it was built from. Strings are hashed by their bytes,
// doubles by their bit patterns and integers by value, each word assembled
// the same way on every machine, so that a pathway saved on one machine
// checks on another.
//
// Every call of a function that takes a pathway hashes it again, so the hash
// is built for speed: a vector's words feed four independent lanes (no word
// waits for the one before it), integers go two to a word, and each distinct
// string's bytes are hashed once per check, however many rows name it (an
// edge table names its nodes by the same cached strings as $nodes$ID).
// LegacyHash is the hash of the stamps made before, which the check still
// accepts.
#ifndef VOREL_STAMP_H
#define VOREL_STAMP_H

#include "prefetch.h"
#include "r_api.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorel {

// The hash of each distinct string (CHARSXP) met during one check, by its
// bytes. R's strings are immutable and shared through its string cache, so a
// pointer met twice within one check holds the same bytes both times; nothing
// is kept from one check to the next.
class StringHashes {
 public:
  // Room for about `expected` distinct strings before it grows.
  explicit StringHashes(R_xlen_t expected);

  // Defined here, to be inlined into the loops over a vector's strings.
  std::uint64_t of(SEXP c) {
    if (c == NA_STRING) return naHash;
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = slotOf(c);
    for (; slots_[s].key != nullptr; s = (s + 1) & mask) {
      if (slots_[s].key == c) return slots_[s].hash;
    }
    return added(c, s);
  }

  // Asks for the slot of c ahead of its use.
  void prefetchSlot(SEXP c) const {
prefetch(&slots_[slotOf(c)]);
  }

  static constexpr std::uint64_t naHash = 0xFFFFFFFFFFFFFFFFULL;

 private:
  struct Slot {
    SEXP key;
    std::uint64_t hash;
  };
  std::size_t slotOf(SEXP c) const {
    return static_cast<std::size_t>(
        (reinterpret_cast<std::uintptr_t>(c) * 0x9E3779B97F4A7C15ULL) >> (64 - bits_));
  }
  // c's bytes hashed and kept in the empty slot s.
  std::uint64_t added(SEXP c, std::size_t s);
  void grow();
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  int bits_ = 0;
};

// The hash of a sequence of vectors, each hashed on its own and folded in.
class ContentHash {
 public:
  explicit ContentHash(StringHashes& strings) : strings_(strings) {}
  // x is an integer, logical, double or character vector; its length counts.
  void addVector(SEXP x, const std::string& field);
  std::uint64_t value() const;

 private:
  std::uint64_t vectorHash(SEXP x, const std::string& field);
  std::uint64_t stringsHash(SEXP x, R_xlen_t n);
  StringHashes& strings_;
  std::uint64_t h_ = 0x243F6A8885A308D3ULL;
  std::uint64_t vectors_ = 0;
};

// The hash of the stamps made before ContentHash: one word at a time.
class LegacyHash {
 public:
  void add(std::uint64_t word);
  void addVector(SEXP x, const std::string& field);
  std::uint64_t value() const;

 private:
  void addString(SEXP c);
  std::uint64_t h_ = 0x243F6A8885A308D3ULL;
  std::uint64_t words_ = 0;
};

// 16 lower-case hex digits.
std::string hexOf(std::uint64_t x);

}  // namespace vorel

#endif
