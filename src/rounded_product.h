// A product rounded to its type on its own, never fused with a following
// addition into one FMA, whatever -ffp-contract or the target say: the empty
// asm statement turns the product into a register value the compiler cannot
// see through. Elsewhere a volatile store does the same, at the cost of a
// memory round trip. For a double or a vector of doubles up to 64 bytes.
//
// Internal linkage: a unit compiled for AVX-512 gets its own copy, which the
// linker cannot hand to another unit.
#ifndef VOREL_ROUNDED_PRODUCT_H
#define VOREL_ROUNDED_PRODUCT_H

namespace vorel {

namespace {

template <typename Value>
inline Value roundedProduct(Value m, Value v) {
  Value product = m * v;
#if defined(__GNUC__) && defined(__x86_64__)
  if constexpr (sizeof(Value) == 64) {
    __asm__("" : "+v"(product));
  } else {
    __asm__("" : "+x"(product));
  }
#elif defined(__GNUC__) && defined(__aarch64__)
  __asm__("" : "+w"(product));
#else
  volatile Value stored = product;
  product = stored;
#endif
  return product;
}

}  // namespace

}  // namespace vorel

#endif
