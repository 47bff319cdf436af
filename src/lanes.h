// Two columns side by side in one vector register (GCC and clang vector
// extensions: SSE2 on x86-64, NEON on arm64, plain scalars elsewhere). Every
// lane is computed with the same IEEE operations, rounded one at a time, as
// the scalar code computes one column.
#ifndef VOREL_LANES_H
#define VOREL_LANES_H

#include <cstdint>
#include <cstring>

#include "edge_arithmetic.h"

// The x86 kernels, AVX2 (scorer_avx2.cpp) and AVX-512 (scorer_avx512.cpp),
// compiled with per-function target attributes and chosen at run time where
// the processor has them (kernel.cpp): GCC and clang on x86-64 with ELF, as on
// Linux. A build with -DVOREL_X86_KERNELS=0 has the scalar and portable
// kernels only.
#ifndef VOREL_X86_KERNELS
#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__)
#define VOREL_X86_KERNELS 1
#else
#define VOREL_X86_KERNELS 0
#endif
#endif

namespace vorel {

// A hint to fetch the cache line of `address`; it reads nothing and cannot
// fault.
inline void prefetch(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

typedef double Lanes __attribute__((vector_size(16)));
typedef std::uint64_t LaneBits __attribute__((vector_size(16)));

inline Lanes asLanes(LaneBits x) {
  Lanes lanes;
  std::memcpy(&lanes, &x, sizeof lanes);
  return lanes;
}

inline LaneBits asBits(Lanes x) {
  LaneBits bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// The sign bit set in each lane whose two codes differ: (a ^ b) is 0 for equal
// codes and small otherwise, so adding 2^63 - 1 carries into the top bit
// exactly when they differ.
inline LaneBits differentSigns(LaneBits a, LaneBits b) {
  const LaneBits low = {0x7fffffffffffffffULL, 0x7fffffffffffffffULL};
  return ((a ^ b) + low) & ~low;
}

// Each lane of `value`, or of `otherwise` where `value` compares equal to 0.0
// (+0 and -0 do, NaN does not).
inline Lanes unlessZero(Lanes value, Lanes otherwise) {
  const Lanes zero = {0.0, 0.0};
  const LaneBits isZero = (LaneBits)(value == zero);
  return asLanes((isZero & asBits(otherwise)) | (~isZero & asBits(value)));
}

}  // namespace vorel

#endif
