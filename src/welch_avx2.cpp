// The Welch pass of welch_pass.h built for AVX2: the same operations
// lane by lane, so the same bits, four genes to a vector. Every header
// but welch_pass.h comes before the target pragma.
#include "kernel.h"

#if VOREL_X86_KERNELS

#include <cstddef>
#include <cstring>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "welch_pass.h"

namespace vorel {

void welchAvx2(const WelchScreen& p) { welchPass<4, 8>(p); }

}  // namespace vorel

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
