// A hint to fetch the cache line of an address ahead of its use.
#ifndef VOREL_PREFETCH_H
#define VOREL_PREFETCH_H

namespace vorel {

// It reads nothing and cannot fault.
inline void prefetch(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

}  // namespace vorel

#endif
