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
#ifndef VOREL_STAMP_H
#define VOREL_STAMP_H

#include "r_api.h"
#include "string_table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorel {

// The hash of each distinct string (CHARSXP) met during one check, by its
// bytes, in the table of string_table.h. R's strings are immutable and shared through its string
// cache, so a pointer met twice within one check holds the same bytes both times; nothing is kept
// from one check to the next.
class StringHashes {
 public:
  // Room for about `expected` distinct strings before it grows.
  explicit StringHashes(R_xlen_t expected);

  // The hash of each of the n strings s[i] into out[i]; whether any is NA.
  // The table's state is held in locals for the loop, reloaded only after a
  // string met for the first time is added.
  bool hashesOf(const SEXP* s, R_xlen_t n, std::uint64_t* out);

  // The hash of one string, for strings an ALTREP vector makes one by one.
  std::uint64_t of(SEXP c);

  // Room for n hashes, kept for the whole check.
  std::uint64_t* scratch(R_xlen_t n);

  static constexpr std::uint64_t naHash = 0xFFFFFFFFFFFFFFFFULL;

 private:
  // c's bytes hashed and kept in the empty slot s.
  std::uint64_t added(SEXP c, std::size_t s);
  StringTable<std::uint64_t> table_;
  std::unique_ptr<std::uint64_t[]> scratch_;
  R_xlen_t scratchSize_ = 0;
};

// The hash of one vector, as ContentHash folds it in: x is an integer,
// logical, double or character vector, and its length counts. `anyNA` is set
// when x holds an NA (for doubles, also NaN), found in the same pass.
std::uint64_t vectorHash(SEXP x, const std::string& field, StringHashes& strings, bool& anyNA);

// The hash of a sequence of vectors, each hashed on its own and folded in.
class ContentHash {
 public:
  // h is vectorHash() of the next vector.
  void add(std::uint64_t h);
  std::uint64_t value() const;

 private:
  std::uint64_t h_ = 0x243F6A8885A308D3ULL;
  std::uint64_t vectors_ = 0;
};

// 16 lower-case hex digits.
std::string hexOf(std::uint64_t x);

}  // namespace vorel

#endif
