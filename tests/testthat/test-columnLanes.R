# A test of many logFC columns scores each draw for several columns side by
# side, the columns in the vector lanes. Every column must get, to the bit,
# the null scores and draws it gets when tested alone with the same seed, and
# those must be the routine's scores of its draws.

# The value of expr with VOREL_KERNEL set to kernel.
underKernel <- function(kernel, expr) {
  old <- Sys.getenv("VOREL_KERNEL", unset = NA)
  on.exit(if (is.na(old)) Sys.unsetenv("VOREL_KERNEL") else Sys.setenv(VOREL_KERNEL = old))
  Sys.setenv(VOREL_KERNEL = kernel)
  force(expr)
}

# 17 columns over one measured pattern, so that they share their draws, with
# zeros, ties and three node types. A huge weight, given, drives about half
# the draws to NaN and the others to Inf, so that NaN lanes sit beside
# others. Under order = "average" every draw is scored over each order.
lanesFixture <- function(huge = NULL, order = "downstream", orders = 5) {
  set.seed(61)
  t <- randomTables(36, links = 3, types = c("gene", "gene", "miRNA", "tf"), values = c(-7, 2, 3))
  if (!is.null(huge)) t$nodes$weights[[1]] <- huge
  p <- suppressWarnings(vorelPathway(t$nodes, t$edges, order = order, orders = orders),
                        classes = "vorel_unsigned_pathway")
  ids <- p$nodes$ID
  x <- matrix(sample(c(stats::rnorm(6), 0), length(ids) * 17, TRUE), ncol = 17,
              dimnames = list(ids, sprintf("c%02d", 1:17)))
  x[c(2, 9, 20, 31), ] <- NA
  list(pathway = p, logFC = x)
}

# expr without the warnings of few draws and of scores that overflow, which
# these tests provoke.
quietly <- function(expr) {
  withCallingHandlers(expr, warning = function(w) {
    if (inherits(w, "vorel_coarse_test") || grepl("overflow", conditionMessage(w), fixed = TRUE)) {
      invokeRestart("muffleWarning")
    }
  })
}

# The kept null scores and draws of testPathway() under one seed.
keptDraws <- function(p, x, ...) {
  set.seed(62)
  r <- quietly(testPathway(p, x, keepNull = TRUE, ...))
  list(null = unname(attr(r, "null")), permutations = attr(r, "permutations"), table = r)
}

test_that("columns tested together get the null scores and draws each gets alone", {
  kernels <- vorelKernels()
  kernels <- kernels$kernel[kernels$available]
  # Column counts around every pass width (4, 8, 16) and their remainders;
  # nperm short of a whole block or pair of blocks.
  cases <- data.frame(
    columns = c(1, 3, 4, 5, 8, 9, 17, 17, 12),
    nperm = c(37, 203, 9, 64, 41, 30, 203, 6, 11),
    unmeasured = c("na", "zero", "drop", "na", "zero", "drop", "drop", "na", "zero"),
    strata = c("type", "type", "none", "type", "none", "type", "type", "none", "type")
  )
  fixtures <- list(lanesFixture(), lanesFixture(huge = 1e307), lanesFixture(order = "average"))
  expect_identical(fixtures[[3]]$pathway$order, "average")
  nan <- is.nan(keptDraws(fixtures[[2]]$pathway, fixtures[[2]]$logFC, nperm = 64)$null)
  expect_true(any(nan) && !all(nan))
  for (f in fixtures) {
    for (i in seq_len(nrow(cases))) {
      case <- cases[i, ]
      x <- f$logFC[, seq_len(case$columns), drop = FALSE]
      settings <- list(nperm = case$nperm, unmeasured = case$unmeasured,
                       null = permutationNull(strata = if (case$strata == "type") "type"))
      alone <- lapply(seq_len(ncol(x)), function(j) {
        do.call(keptDraws, c(list(f$pathway, x[, j]), settings))
      })
      expected <- do.call(cbind, lapply(alone, `[[`, "null"))
      for (kernel in kernels) {
        info <- sprintf("kernel %s, %d columns, nperm %d, missing %s, strata %s", kernel,
                        case$columns, case$nperm, case$unmeasured, case$strata)
        together <- underKernel(kernel, do.call(keptDraws, c(list(f$pathway, x), settings)))
        expect_identical(together$null, expected, info = info)
        expect_identical(together$permutations, alone[[1]]$permutations, info = info)
        # Without keepNull, one column alone shuffles its codes instead.
        set.seed(62)
        plain <- underKernel(kernel, quietly(do.call(testPathway, c(list(f$pathway, x), settings))))
        expect_identical(plain$p, together$table$p, info = info)
      }
    }
  }
})

test_that("each null score of columns in lanes is the routine's score of its draw", {
  for (f in list(lanesFixture(huge = 1e307), lanesFixture(order = "average"))) {
  p <- f$pathway
  x <- f$logFC[, 1:9]
  # Few draws score over the resolved rows, many over the scorer's copy of
  # the links in processing order; over several orders, the routine's mean.
  for (nperm in c(21, 70)) for (missing in c("na", "zero")) {
    kept <- keptDraws(p, x, nperm = nperm, unmeasured = missing)
    for (j in c(1, 5, 8, 9)) {
      for (b in unique(c(1, 4, 5, 9, 21, nperm))) {
        y <- stats::setNames(x[kept$permutations[, b], j], p$nodes$ID)
        expect_same_score(kept$null[b, j], quietly(routineScore(p, y, unmeasured = missing)))
      }
    }
  }
  }
})
