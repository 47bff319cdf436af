#' The compiled kernels that score blocks of columns
#'
#' Columns of logFC, and permutations, are scored in blocks of four (eight
#' with AVX-512) by one of four kernels that give the same results to the
#' last bit: `"scalar"` (one column at a time), `"portable"` (two columns per
#' vector register, on any processor), `"avx2"` and `"avx512"` (x86-64
#' processors with those instructions, AVX-512 with its byte-and-word and
#' vector-length extensions, as Intel's server processors since Skylake and
#' AMD's since Zen 4 have; builds for other processors, or with
#' `-DVOREL_X86_KERNELS=0`, have only the first two). Vorel takes the fastest
#' one available. To choose another, set the environment variable
#' `VOREL_KERNEL` to its name (`"automatic"`, empty or unset for the
#' default); it is read at every call. A kernel that the processor or the
#' build lacks gives way to the fastest one available below it (`"avx512"`
#' to `"avx2"` to `"portable"`), which changes no result; any other value
#' makes the scoring functions stop with an error.
#'
#' @return A data frame with one row per kernel, slowest first: `kernel`,
#'   `available` (whether this build and processor can run it) and `used`
#'   (`TRUE` for the kernel that scores blocks under the current setting).
#' @examples
#' vorelKernels()
#'
#' old <- Sys.getenv("VOREL_KERNEL", unset = NA)
#' Sys.setenv(VOREL_KERNEL = "portable")
#' vorelKernels()
#' if (is.na(old)) Sys.unsetenv("VOREL_KERNEL") else Sys.setenv(VOREL_KERNEL = old)
#' @export
vorelKernels <- function() {
  # Availability in the order of kernel.h's Kernel, then the index used.
  flags <- nativeKernels()
  names <- c("scalar", "portable", "avx2", "avx512")
  used <- flags[[length(names) + 1L]]
  if (used < 0L) {
    inputError(sprintf(
      "VOREL_KERNEL is \"%s\"; set it to %s or \"automatic\", or unset it",
      Sys.getenv("VOREL_KERNEL"), listSome(names, max = length(names))))
  }
  data.frame(kernel = names, available = flags[seq_along(names)] == 1L,
             used = seq_along(names) == used + 1L)
}
