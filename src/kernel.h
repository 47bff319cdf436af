// Which pass scores blocks of columns: chosen per scorer from the processor's
// features, or named by the VOREL_KERNEL environment variable (read when a
// scorer is made, so at every call). All of them give the same bits; the
// choice exists to test and time each one.
#ifndef VOREL_KERNEL_H
#define VOREL_KERNEL_H

// The x86 kernels, AVX2 (scorer_avx2.cpp) and AVX-512 (scorer_avx512.cpp),
// compiled under a target pragma each and chosen at run time where
// the processor has them (kernel.cpp): GCC and clang on x86-64 with ELF, as on
// Linux. A build with -DVOREL_X86_KERNELS=0 has the scalar and portable
// kernels only.
#ifndef VOREL_X86_KERNELS
#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__)
#define VOREL_X86_KERNELS 1
#else
#define VOREL_X86_KERNELS 0
#endif
#endif

namespace vorel {

// In the order of vorelKernels() (R/kernels.R), slowest first.
enum class Kernel { scalar = 0, portable = 1, avx2 = 2, avx512 = 3 };
constexpr int kernelCount = 4;

// Whether this build has the kernel and the processor can run it.
bool kernelAvailable(Kernel k);

// The kernel VOREL_KERNEL names, or the fastest one available when it is
// unset, empty or "automatic". A kernel this build or processor lacks gives
// way to the fastest available one below it (AVX-512 to AVX2 to portable),
// which gives the same bits. Throws vorel_input_error for another name.
Kernel chosenKernel();

// chosenKernel() without the throw: -1 for a name it does not know.
int chosenKernelIndex() noexcept;

}  // namespace vorel

#endif
