// Opens the region whose functions are built for AVX-512 (foundation), as
// target_avx2_begin.h does for AVX2; target_end.h closes it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#endif
