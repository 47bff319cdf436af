// Opens the region whose functions are built for AVX2. Included (without an
// include guard, as its pragma must act where it stands) after every other
// header of a kernel unit, so that only the unit's own, internal functions
// take the target; target_end.h closes the region.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
