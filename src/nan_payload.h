// Which NaN a sum or a product gives. IEEE 754 leaves the payload of a NaN
// result open, and C++ lets the compiler swap the operands of a + b, so R's
// NA (a NaN with payload 1954) and NaN could come out either way. Scores are
// held to one rule, the one the routine has always shown: of two NaN
// operands, a link's term wins over the node's running score, and the running
// total wins over a node's score; one NaN operand gives itself, quieted;
// where neither is a NaN (0 * Inf, Inf - Inf), the default NaN of x86.
// payloadResult() takes the preferred operand first.
#ifndef VOREL_NAN_PAYLOAD_H
#define VOREL_NAN_PAYLOAD_H

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vorel {

// result is a op b as computed.
inline double payloadResult(double a, double b, double result) {
  if (!std::isnan(result)) return result;
  std::uint64_t bits = 0xfff8000000000000ULL;  // x86's default NaN
  if (std::isnan(a)) {
    std::memcpy(&bits, &a, sizeof bits);
  } else if (std::isnan(b)) {
    std::memcpy(&bits, &b, sizeof bits);
  }
  bits |= 0x0008000000000000ULL;  // quiet
  double out;
  std::memcpy(&out, &bits, sizeof out);
  return out;
}

}  // namespace vorel

#endif
