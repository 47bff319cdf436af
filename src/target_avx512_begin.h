// Opens the region whose functions are built for AVX-512 (foundation, with
// byte and word instructions at every vector length), as
// target_avx2_begin.h does for AVX2; target_end.h closes it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx512vl"))), \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl")
#endif
