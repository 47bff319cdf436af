/*
 * Turns VOREL_KERNEL and the processor's features into one kernel. The name becomes an index,
 * which chosenKernelIndex() lowers until kernelAvailable() accepts it; chosenKernel() turns an
 * unknown name into an error.
 */
#include "kernel.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "input_error.h"

namespace vorel {

namespace {

// Must keep the order of enum Kernel, since an index found here is cast to it.
const char* const kernelNames[kernelCount] = {"scalar", "portable", "avx2", "avx512"};

// The kernel named by VOREL_KERNEL, the fastest for "automatic", -1 otherwise.
int requestedKernel() noexcept {
  const char* name = std::getenv("VOREL_KERNEL");
  if (name == nullptr || *name == '\0' || std::strcmp(name, "automatic") == 0) {
    return kernelCount - 1;
  }
  for (int k = 0; k < kernelCount; ++k) {
    if (std::strcmp(name, kernelNames[k]) == 0) return k;
  }
  return -1;
}

}  // namespace

bool kernelAvailable(Kernel k) {
  switch (k) {
    case Kernel::scalar:
    case Kernel::portable:
      return true;
#if VOREL_X86_KERNELS
    case Kernel::avx2:
      return __builtin_cpu_supports("avx2");
    case Kernel::avx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx2");
#else
    case Kernel::avx2:
    case Kernel::avx512:
      return false;
#endif
  }
  return false;
}

int chosenKernelIndex() noexcept {
  int k = requestedKernel();
  // Has to come before the walk down: kernelAvailable() is false for -1 and everything below it,
  // so the loop would not stop at a kernel.
  if (k < 0) return -1;
  while (!kernelAvailable(static_cast<Kernel>(k))) --k;  // portable always is
  return k;
}

Kernel chosenKernel() {
  const int k = chosenKernelIndex();
  if (k < 0) {
    // An unset variable counts as automatic, so a negative index means getenv() has a name to
    // quote.
    throw vorel_input_error("VOREL_KERNEL is \"" + std::string(std::getenv("VOREL_KERNEL")) +
                            "\"; set it to \"scalar\", \"portable\", \"avx2\", \"avx512\" "
                            "or \"automatic\", or unset it");
  }
  return static_cast<Kernel>(k);
}

}  // namespace vorel
