# nperm = "auto" over many columns and seeds: the p's relative error is what
# mcError asks, a settled column draws no further, and no test draws past its
# cap.

# A chain of n genes (n even) whose signs follow every link, one inhibition
# in the middle: only it and its mirror image score as high among the
# choose(n, n / 2) arrangements of its signs, so its one-sided p is
# 2 / choose(n, n / 2).
signedChain <- function(n) {
  ids <- sprintf("g%02d", seq_len(n))
  half <- n / 2
  edges <- data.frame(from = ids[-n], to = ids[-1],
                      value = c(rep(1, half - 1), -1, rep(1, half - 1)))
  list(pathway = vorelPathway(data.frame(ID = ids, weights = 1, type = "gene"), edges),
       logFC = stats::setNames(rep(c(1, -1), each = half), ids), p = 2 / choose(n, half))
}

test_that("over seeds, h / L has the relative error mcError asks and centres on the true p", {
  # The relative error of h / L depends on h, not on p, so a p of 1.6e-4
  # (6e5 draws a run) shows what a p of 1e-5 would over many seeds.
  chain <- signedChain(16)
  exact <- testPathway(chain$pathway, chain$logFC, exactLimit = 2e4, alternative = "greater")
  expect_true(exact$exact)
  expect_identical(exact$p, chain$p)
  set.seed(21)
  ratio <- vapply(1:40, function(i) {
    testPathway(chain$pathway, chain$logFC, nperm = "auto", alternative = "greater")$p / chain$p
  }, 0)
  # sd of h / L relative to p is about 1 / sqrt(100) = 0.1: the mean of 40
  # within 3 standard errors, the spread near 0.1, nearly all within 20%.
  expect_lt(abs(mean(ratio) - 1), 3 * 0.1 / sqrt(40))
  expect_gt(stats::sd(ratio), 0.06)
  expect_lt(stats::sd(ratio), 0.14)
  expect_gte(sum(abs(ratio - 1) <= 0.2), 36)
})

test_that("each column settles at its own nperm, its row as if it drew alone", {
  chain <- signedChain(16)
  set.seed(22)
  # Shuffled signs, 8 up and 8 down, so that no column is enumerated.
  x <- cbind(strong = chain$logFC, noise1 = sample(chain$logFC), noise2 = sample(chain$logFC))
  rownames(x) <- names(chain$logFC)
  set.seed(23)
  together <- testPathway(chain$pathway, x, nperm = "auto")
  # The two null columns settle early and the strong one draws on: each
  # column's row is the one it gives alone, its draws and p included.
  expect_false(any(together$exact))
  expect_lt(max(together$nperm[2:3]), 10000L)
  expect_gt(together$nperm[[1]], 1e5)
  for (j in 1:3) {
    set.seed(23)
    alone <- testPathway(chain$pathway, x[, j], nperm = "auto")
    expect_identical(as.list(together[j, -1]), as.list(alone[, -1]), label = colnames(x)[[j]])
  }
})

test_that("a test whose p lies past its cap draws exactly the cap, p at most 1e-5 included", {
  chain <- signedChain(20)
  x <- cbind(chain$logFC, -chain$logFC)
  # Two-sided, each column's smaller tail needs 100 / 1.1e-5 draws: past a
  # cap of 2e5, which ends both at (b + 1) / (cap + 1).
  set.seed(24)
  capped <- testPathway(chain$pathway, x, nperm = sequentialDraws(maxPerm = 2e5))
  expect_identical(capped$nperm, c(200000L, 200000L))
  expect_identical(capped$p, 2 * (capped$exceed + 1) / (2e5 + 1))
  expect_true(all(capped$p <= 1e-4))
  # Under the default cap, a p below 1e-5 (one-sided 2.8e-6 past 1e7 draws)
  # draws 1e7 and no more.
  deep <- signedChain(22)
  set.seed(25)
  r <- testPathway(deep$pathway, deep$logFC, nperm = "auto")
  expect_identical(r$nperm, 10000000L)
  expect_lte(r$p, 1e-5)
  expect_identical(r$p, 2 * (r$exceed + 1) / (1e7 + 1))
})

# The growth of the process's peak resident memory over what it holds before
# `expr`, in MB: Linux's peak is reset first (clear_refs), so that it counts
# the compiled code's memory as well as R's.
peakGrowth <- function(expr) {
  status <- function(field) {
    line <- grep(paste0("^", field, ":"), readLines("/proc/self/status"), value = TRUE)
    as.numeric(sub("^\\S+:\\s+(\\d+) kB$", "\\1", line)) / 1024
  }
  gc()
  cat("5", file = "/proc/self/clear_refs")
  before <- status("VmRSS")
  force(expr)
  status("VmHWM") - before
}

test_that("memory does not grow with the draws of columns that run to their cap", {
  skip_if_not(file.access("/proc/self/clear_refs", 2) == 0, "no resettable peak memory here")
  # AddressSanitizer and valgrind hold freed memory back, and add their own.
  skip_if(grepl("asan", Sys.getenv("LD_PRELOAD")) ||
            any(grepl("vgpreload", readLines("/proc/self/maps"))),
          "memory is instrumented")
  # Eight columns whose one-sided p (7.4e-7) lies far past both caps: every
  # round is drawn for all eight. The draws of the larger cap are 4 times as
  # many and its largest round 2 million a column; all held, they would
  # take 16 bytes a draw and column.
  chain <- signedChain(24)
  x <- matrix(chain$logFC, 24, 8, dimnames = list(names(chain$logFC), NULL))
  run <- function(cap) {
    set.seed(27)
    growth <- peakGrowth(r <- testPathway(chain$pathway, x, nperm = sequentialDraws(maxPerm = cap),
                                          alternative = "greater"))
    expect_identical(r$nperm, rep(as.integer(cap), 8))
    growth
  }
  small <- run(1e6)
  large <- run(4e6)
  expect_lt(large, small + 8)
  # What one call holds (2^22 values, 32 MB) and the first round's draws.
  expect_lt(large, 48)
})
