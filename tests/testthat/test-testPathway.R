# Permutation tests: null scores that the routine reproduces, exact and
# uniform p-values, reproducible draws.

# A pathway with every kind of link, and two columns of logFC.
testFixture <- function(n = 25) {
  set.seed(41)
  p <- randomPathway(n, links = 2)
  list(pathway = p, logFC = randomLogFC(p, columns = 2))
}

test_that("each null score is the routine's score of its permutation", {
  f <- testFixture()
  ids <- f$pathway$nodes$ID
  set.seed(1)
  r <- testPathway(f$pathway, f$logFC, nperm = 50, keepNull = TRUE)
  perms <- attr(r, "permutations")
  null <- unname(attr(r, "null"))
  expect_identical(dim(perms), c(length(ids), 50L))
  # Each draw is a permutation of the node table's rows.
  expect_true(all(apply(perms, 2, function(x) identical(sort(x), seq_along(ids)))))
  values <- f$logFC[match(ids, rownames(f$logFC)), , drop = FALSE]
  for (b in c(1, 2, 3, 4, 5, 49, 50)) {
    for (j in 1:2) {
      expect_same_score(null[b, j], routineScore(f$pathway, stats::setNames(values[perms[, b], j], ids), missing = "na"))
    }
  }
  expect_identical(r$score, scoreOf(f$pathway, f$logFC, missing = "na"))
})

test_that("background draws are scored as the routine scores them", {
  f <- testFixture()
  ids <- f$pathway$nodes$ID
  set.seed(2)
  background <- c(stats::rnorm(200), rep(0, 20), NA)
  r <- testPathway(f$pathway, f$logFC, nperm = 9, null = "background", background = background,
                   keepNull = TRUE, missing = "zero")
  perms <- attr(r, "permutations")
  expect_true(all(perms >= 1 & perms <= length(background)))
  expect_false(any(apply(perms, 2, anyDuplicated)))
  for (b in c(1, 9)) {
    y <- stats::setNames(background[perms[, b]], ids)
    expect_same_score(unname(attr(r, "null"))[b, 2], routineScore(f$pathway, y, missing = "zero"))
  }
  # With no background given, the draws come from all of logFC's values.
  genomeWide <- rbind(f$logFC, matrix(stats::rnorm(400), 200, dimnames = list(sprintf("o%d", 1:200), NULL)))
  r <- testPathway(f$pathway, genomeWide, nperm = 5, null = "background", keepNull = TRUE)
  perms <- attr(r, "permutations")
  expect_true(max(perms) <= nrow(genomeWide))
  expect_same_score(unname(attr(r, "null"))[5, 1],
                    routineScore(f$pathway, stats::setNames(genomeWide[perms[, 5], 1], ids), missing = "na"))
})

test_that("a seed makes a run reproducible, and keeping the null changes nothing", {
  f <- testFixture()
  set.seed(3)
  a <- testPathway(f$pathway, f$logFC, nperm = 103, keepNull = TRUE)
  set.seed(3)
  b <- testPathway(f$pathway, f$logFC, nperm = 103)
  expect_identical(as.data.frame(unclass(b)), as.data.frame(unclass(a))[names(b)])
  expect_identical(attr(b, "histogram"), attr(a, "histogram"))
  set.seed(4)
  expect_false(identical(testPathway(f$pathway, f$logFC, nperm = 103)$p, a$p))
})

test_that("p-values converge on the exact value of a fully enumerated null", {
  # Four nodes: all 24 permutations of the logFC values can be listed.
  p <- vorelPathway(data.frame(ID = c("A", "B", "C", "D"), weights = c(1, 2, 3, 0.5)),
                    data.frame(from = c("A", "B", "C", "A"), to = c("B", "C", "D", "D"),
                               value = c(1, -1, 2, 1)))
  x <- c(A = 1.2, B = -0.4, C = 0.7, D = -2)
  observed <- scoreOf(p, x)
  perms <- as.matrix(expand.grid(1:4, 1:4, 1:4, 1:4))
  perms <- perms[apply(perms, 1, function(r) length(unique(r)) == 4), ]
  null <- apply(perms, 1, function(r) routineScore(p, stats::setNames(x[r], names(x))))
  exact <- c(greater = mean(null >= observed), less = mean(null <= observed))
  exact[["two.sided"]] <- min(1, 2 * min(exact))
  set.seed(5)
  for (alternative in names(exact)) {
    r <- testPathway(p, x, nperm = 20000, alternative = alternative)
    expect_lt(abs(r$p - exact[[alternative]]), 4 * r$pSE + 1 / 20001)
  }
})

test_that("under a true null the p-values are close to uniform", {
  set.seed(6)
  p <- randomPathway(30, links = 2)
  x <- matrix(stats::rnorm(30 * 400), 30, dimnames = list(p$nodes$ID, NULL))
  r <- testPathway(p, x, nperm = 199, alternative = "greater")
  for (alpha in c(0.1, 0.25, 0.5)) {
    share <- mean(r$p <= alpha)
    # Permutation p-values are valid: at most alpha, up to sampling error, and
    # not far below it for a pathway with this many sign patterns.
    expect_lt(share, alpha + 3 * sqrt(alpha * (1 - alpha) / 400))
    expect_gt(share, alpha - 5 * sqrt(alpha * (1 - alpha) / 400))
  }
})

test_that("the result has one row per column and prints and plots", {
  f <- testFixture()
  set.seed(7)
  r <- testPathway(f$pathway, f$logFC, nperm = 99)
  expect_s3_class(r, c("vorel_test", "data.frame"))
  expect_named(r, c("sample", "score", "nullMean", "nullSd", "z", "p", "pSE"))
  expect_identical(r$sample, colnames(f$logFC))
  expect_identical(r$z, (r$score - r$nullMean) / r$nullSd)
  expect_true(all(r$p >= 1 / 100 & r$p <= 1))
  expect_output(print(r), "Vorel pathway test: permutation null, 99 draws, two.sided")
  file <- tempfile(fileext = ".png")
  grDevices::png(file)
  plot(r, sample = "c2")
  grDevices::dev.off()
  expect_gt(file.size(file), 1000)
})

# The mean refined by a second pass and the sample standard deviation, in
# R's double arithmetic, one value after another.
plainMoments <- function(x) {
  n <- length(x)
  s <- 0
  for (v in x) s <- s + v
  m <- s / n
  r <- 0
  for (v in x) r <- r + (v - m)
  m <- m + r / n
  q <- 0
  for (v in x) q <- q + (v - m) * (v - m)
  c(m, sqrt(q / (n - 1)))
}

test_that("the null's mean and sd are double sums in draw order, finite where sums overflow", {
  f <- testFixture()
  set.seed(8)
  r <- testPathway(f$pathway, f$logFC, nperm = 499, keepNull = TRUE)
  null <- attr(r, "null")
  for (j in 1:2) {
    expect_identical(c(r$nullMean[[j]], r$nullSd[[j]]), plainMoments(null[, j]))
    expect_equal(c(r$nullMean[[j]], r$nullSd[[j]]), c(mean(null[, j]), sd(null[, j])))
  }
  # A links to B, weights near the top of the double range: A scores 2e306
  # or 0 as the draw gives A and B one sign or two, so a plain sum of the
  # scores, and one of their squared deviations (as in sd()), overflow.
  huge <- vorelPathway(data.frame(ID = c("A", "B", "C"), weights = 1e306),
                       data.frame(from = "A", to = "B", value = 1))
  set.seed(9)
  r <- testPathway(huge, c(A = 1, B = -1, C = 1), nperm = 999, keepNull = TRUE)
  null <- attr(r, "null")[, 1]
  expect_length(unique(null), 2)
  expect_equal(c(r$nullMean, r$nullSd), c(mean(null), sd(null / 1e306) * 1e306))
  expect_identical(testPathway(huge, c(A = 1, B = -1, C = 1), nperm = 1)$nullSd, sd(0))
})

test_that("unusable arguments are refused by name", {
  f <- testFixture()
  p <- f$pathway
  x <- f$logFC
  cases <- list(
    list(quote(testPathway(p, x, nperm = 0)), "nperm must be one whole number of at least 1, not 0"),
    list(quote(testPathway(p, x, nperm = 2.5)), "nperm must be one whole number of at least 1, not 2.5"),
    list(quote(testPathway(p, x, null = "bootstrap")),
         'null must be "permutation" or "background", not "bootstrap"'),
    list(quote(testPathway(p, x, alternative = "up")),
         'alternative must be "two.sided" or "greater" or "less", not "up"'),
    list(quote(testPathway(p, x, keepNull = "yes")), "keepNull must be TRUE or FALSE"),
    list(quote(testPathway(p, x, background = 1:100)),
         'background is used only with null = "background"'),
    list(quote(testPathway(p, x, null = "background", background = 1:3)),
         "background has 3 values, fewer than the pathway's 25 nodes"),
    list(quote(testPathway(p, x, null = "background", background = letters)),
         "background must be numeric, not character"),
    list(quote(testPathway(p, x, null = "background", background = matrix(0, 30, 3))),
         "background has 3 columns; give one per logFC column (2) or a vector")
  )
  for (case in cases) {
    err <- expect_input_error(eval(case[[1]]), case[[2]])
    expect_identical(conditionCall(err)[[1]], quote(testPathway))
  }
})
