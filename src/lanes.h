// Two doubles side by side in one vector register (GCC and clang vector
// extensions: SSE2 on x86-64, NEON on arm64, plain scalars elsewhere), for
// the group means of the sample-label null. Every lane is computed with the
// same IEEE operations, rounded one at a time, as scalar code would.
#ifndef VOREL_LANES_H
#define VOREL_LANES_H

namespace vorel {

typedef double Lanes __attribute__((vector_size(16)));

}  // namespace vorel

#endif
