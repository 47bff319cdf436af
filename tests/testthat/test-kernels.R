# Every kernel the processor has scores every column count as the scalar pass
# does, bit for bit, and as the routine does.

kernelNames <- c("scalar", "portable", "avx2", "avx512")

# The value of expr with VOREL_KERNEL set to kernel (NULL: unset).
withKernel <- function(kernel, expr) {
  old <- Sys.getenv("VOREL_KERNEL", unset = NA)
  on.exit(if (is.na(old)) Sys.unsetenv("VOREL_KERNEL") else Sys.setenv(VOREL_KERNEL = old))
  if (is.null(kernel)) Sys.unsetenv("VOREL_KERNEL") else Sys.setenv(VOREL_KERNEL = kernel)
  force(expr)
}

# expr with the warnings about columns that cover no node muffled: a column
# of NA codes is one of the cases.
quietly <- function(expr) {
  withCallingHandlers(expr, vorel_input_warning = function(w) invokeRestart("muffleWarning"))
}

availableKernels <- function() {
  k <- withKernel(NULL, vorelKernels())
  k$kernel[k$available]
}

test_that("every available kernel scores 1 to 17 columns as one column at a time does", {
  ran <- availableKernels()
  expect_true(all(c("scalar", "portable") %in% ran))
  lacking <- setdiff(kernelNames, ran)
  message("kernels run: ", paste(ran, collapse = ", "), "; not on this build or processor: ",
          if (length(lacking)) paste(lacking, collapse = ", ") else "none")
  set.seed(18)
  cases <- list(
    list(pathway = randomPathway(1), columns = 17, absent = 0),
    list(pathway = randomPathway(9, links = 3), columns = 17),
    list(pathway = randomPathway(40, links = 2), columns = 17),
    list(pathway = randomPathway(60, links = 4, dag = TRUE), columns = 17),
    list(pathway = randomPathway(25, links = 1, values = c(-7, 2, 100000)), columns = 17)
  )
  for (case in cases) {
    p <- case$pathway
    m <- randomLogFC(p, columns = case$columns, absent = if (is.null(case$absent)) 0.1 else 0)
    for (missing in c("na", "zero")) {
      # One column at a time goes through the single-column pass.
      column <- function(j) stats::setNames(m[, j], rownames(m))
      single <- vapply(seq_len(ncol(m)), function(j) quietly(scoreOf(p, column(j), unmeasured = missing)), 0)
      for (j in c(1, 6, 17)) {
        expect_identical(single[[j]], routineScore(p, column(j), unmeasured = missing))
      }
      # The first k columns together: pairs of blocks, a block, single columns.
      expected <- lapply(seq_len(ncol(m)), function(k) single[seq_len(k)])
      for (kernel in ran) {
        got <- withKernel(kernel, lapply(seq_len(ncol(m)), function(k) {
          quietly(scoreOf(p, m[, seq_len(k), drop = FALSE], unmeasured = missing))
        }))
        expect_identical(got, expected, info = sprintf("kernel %s, missing %s", kernel, missing))
      }
    }
  }
})

test_that("every available kernel draws and scores the same permutation null", {
  set.seed(19)
  p <- randomPathway(30, links = 3)
  x <- randomValues(p)
  m <- randomLogFC(p, columns = 3)
  nullOf <- function(kernel, logFC, null = "permutation", background = NULL) {
    withKernel(kernel, {
      set.seed(20)
      given <- if (null == "background") backgroundNull(background) else permutationNull()
      attr(suppressWarnings(testPathway(p, logFC, nperm = 37, null = given, keepNull = TRUE,
                                        exactLimit = 37),
                            classes = "vorel_coarse_test"), "null")
    })
  }
  background <- stats::setNames(stats::rnorm(200), sprintf("bg%03d", 1:200))
  reference <- list(nullOf("scalar", x), nullOf("scalar", m),
                    nullOf("scalar", x, "background", background))
  for (kernel in setdiff(availableKernels(), "scalar")) {
    expect_identical(list(nullOf(kernel, x), nullOf(kernel, m),
                          nullOf(kernel, x, "background", background)),
                     reference, info = kernel)
  }
})

test_that("VOREL_KERNEL chooses the kernel, falling back to the fastest available below it", {
  k <- withKernel(NULL, vorelKernels())
  expect_identical(k$kernel, kernelNames)
  expect_identical(k$used, k$kernel == utils::tail(k$kernel[k$available], 1))
  for (kernel in kernelNames) {
    below <- kernelNames[seq_len(match(kernel, kernelNames))]
    expected <- utils::tail(below[below %in% k$kernel[k$available]], 1)
    used <- withKernel(kernel, vorelKernels())
    expect_identical(used$kernel[used$used], expected, info = kernel)
  }
  expect_identical(withKernel("automatic", vorelKernels()), k)
  expect_identical(withKernel("", vorelKernels()), k)
})

test_that("a VOREL_KERNEL that names no kernel stops the scoring", {
  message <- paste0('VOREL_KERNEL is "avx"; set it to "scalar", "portable", "avx2", "avx512" ',
                    'or "automatic", or unset it')
  expect_error(withKernel("avx", vorelKernels()), message, fixed = TRUE,
               class = "vorel_input_error")
  p <- randomPathway(5)
  expect_error(withKernel("avx", scorePathway(p, randomLogFC(p, columns = 4))), message,
               fixed = TRUE, class = "vorel_input_error")
})

test_that("every available kernel scores a pathway too large for cache as the routine does", {
  # Over 5 MB read by every pass, one column too, so that the passes fetch ahead.
  set.seed(21)
  p <- randomPathway(80000, links = 5)
  m <- randomLogFC(p, columns = 9)
  column <- stats::setNames(m[, 9], rownames(m))
  single <- scoreOf(p, column)
  expect_identical(single, routineScore(p, column))
  reference <- withKernel("scalar", scoreOf(p, m))
  expect_identical(reference[[9]], single)
  for (kernel in setdiff(availableKernels(), "scalar")) {
    expect_identical(withKernel(kernel, scoreOf(p, m)), reference, info = kernel)
  }
})
