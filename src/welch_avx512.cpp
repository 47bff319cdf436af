// The Welch pass of welch_pass.h built for AVX512: the same operations
// lane by lane, so the same bits, eight genes to a vector. Every header
// but welch_pass.h comes before the target pragma.
#include "kernel.h"

#if VOREL_X86_KERNELS

#include <cstddef>
#include <cstring>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#endif

#include "welch_pass.h"

namespace vorel {

void welchAvx512(const WelchScreen& p) { welchPass<8, 16>(p); }

}  // namespace vorel

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
