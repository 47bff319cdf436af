// The Welch pass of welch_pass.h built for AVX512: the same operations
// lane by lane, so the same bits, eight genes to a vector. Every header
// but welch_pass.h comes before the target pragma; rounded_product.h comes
// with it, inside, since its products are built for this unit's vectors
// (internal linkage: no other unit sees this copy).
#include "kernel.h"

#if VOREL_X86_KERNELS

#include <cstddef>
#include <cstring>

#include "target_avx512_begin.h"

#include "welch_pass.h"

namespace vorel {

void welchAvx512(const WelchScreen& p) { welchPass<8, 16>(p); }

}  // namespace vorel

#include "target_end.h"

#endif
