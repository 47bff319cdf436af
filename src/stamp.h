// A 64-bit hash of the contents of R vectors, for the stamp that a pathway
// carries of the parts it was built from. Strings are hashed by their bytes,
// doubles by their bit patterns and integers by value, each word assembled
// the same way on every machine, so that a pathway saved on one machine
// checks on another. Linear and cheap: a few nanoseconds per value.
#ifndef VOREL_STAMP_H
#define VOREL_STAMP_H

#include "r_api.h"

#include <cstdint>
#include <string>

namespace vorel {

class ContentHash {
 public:
  void add(std::uint64_t word);
  // x is an integer, logical, double or character vector; its length counts.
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
