# The sample-label null with a t cut-off: each assignment counts the genes
# whose Welch t reaches it, which the draws and the observed score reproduce
# in plain R, for unequal groups, at any scale and at the cut-off itself;
# its power where the sign pattern alone has none, its level under
# correlated genes, and its refusals.

# Welch's t of every row of expr for the groups `codes` (1/2): second group's
# mean minus the first's over sqrt(var1 / n1 + var2 / n2).
welchOf <- function(expr, codes) {
  a <- expr[, codes == 1, drop = FALSE]
  b <- expr[, codes == 2, drop = FALSE]
  se <- sqrt(apply(a, 1, stats::var) / ncol(a) + apply(b, 1, stats::var) / ncol(b))
  (rowMeans(b) - rowMeans(a)) / se
}

# A 30-node pathway with an expression matrix whose samples `group` labels
# (4 against 4 unless told: 70 assignments), in which a third of the genes
# move with the groups; two nodes have no row, one has an NA.
welchFixture <- function(seed = 81, group = rep(c("a", "b"), 4)) {
  set.seed(seed)
  p <- randomPathway(30, links = 2)
  ids <- p$nodes$ID
  rows <- c(ids[-(1:2)], "other1")
  samples <- length(group)
  expr <- matrix(stats::rnorm(length(rows) * samples, 6), ncol = samples,
                 dimnames = list(rows, NULL))
  moved <- rows[seq(1, length(rows), by = 3)]
  expr[moved, group == "b"] <- expr[moved, group == "b"] + 3
  expr[ids[3], 2] <- NA
  list(pathway = p, expr = expr, group = group, codes = as.integer(factor(group)),
       measured = ids %in% rows & ids != ids[3])
}

# Every assignment of the fixture's samples, as 1/2 labels in the order the
# enumeration takes them: the second group's sets as combn() lists them.
allLabels <- function(f) {
  samples <- length(f$codes)
  apply(utils::combn(samples, sum(f$codes == 2)), 2, function(s) replace(rep(1L, samples), s, 2L))
}

# The score of one assignment as plain R computes it: the mean differences
# of the genes whose |t| reaches the cut-off, the others unmeasured (no gene
# counted under "drop": 0; under "na" and "zero" every node then has the
# fill code, which the routine scores).
countedReference <- function(f, codes, cutoff, missing) {
  ids <- f$pathway$nodes$ID
  t <- welchOf(f$expr, codes)[ids]
  s <- function(columns) {
    total <- 0
    for (j in columns) total <- total + f$expr[, j]
    total[ids] / length(columns)
  }
  logFC <- stats::setNames(s(which(codes == 2)) - s(which(codes == 1)), ids)
  counted <- f$measured & !is.na(t) & abs(t) >= cutoff
  if (!any(counted) && missing == "drop") return(0)
  # The routine warns of a table without a value, which is what it scores.
  suppressWarnings(routineScore(f$pathway, replace(logFC, !counted, NA), unmeasured = missing),
                   classes = "vorel_no_coverage")
}

test_that("every assignment scores the genes its own t counts, the observed one as the routine does", {
  # Balanced and interleaved, and 7 against 3 (120 assignments), where a t
  # that took one group's size for both would be off by about 2.
  unbalanced <- c("a", "b", "a", "a", "b", "a", "a", "a", "b", "a")
  for (f in list(welchFixture(), welchFixture(82, unbalanced))) {
    labels <- allLabels(f)
    ids <- f$pathway$nodes$ID
    expected <- replace(welchOf(f$expr, f$codes)[ids], !f$measured, NA)
    for (missing in c("drop", "na", "zero")) {
      r <- Vorel:::labelNullDraws(f$pathway, f$expr, f$group, 200, missing, TRUE, tCutoff = 2)
      expect_true(r$exact)
      expect_identical(r$permutations, labels)
      reference <- apply(labels, 2, countedReference, f = f, cutoff = 2, missing = missing)
      expect_identical(r$null[, 1], reference)
      # The observed t, by node, and the genes it counts.
      expect_equal(r$t, stats::setNames(expected, ids))
      expect_identical(unname(r$counted), unname(f$measured & abs(expected) >= 2 & !is.na(expected)))
    }
  }
  # The reference t, of 7 against 3, is R's own Welch t.
  measured <- f$pathway$nodes$ID[f$measured]
  welch <- vapply(measured, function(gene) {
    x <- f$expr[gene, ]
    unname(stats::t.test(x[f$codes == 2], x[f$codes == 1], var.equal = FALSE)$statistic)
  }, 0)
  expect_equal(r$t[measured], welch)
  # The observed score: computePathwayScore() of the tables restricted to
  # the counted genes, to the last bit, on a few random cases.
  for (seed in 1:4) {
    g <- welchFixture(seed)
    for (missing in c("drop", "na", "zero")) {
      result <- suppressWarnings(testPathway(g$pathway, null = sampleLabelNull(expr = g$expr, group = g$group, tCutoff = 2), unmeasured = missing),
                                 classes = "vorel_coarse_test")
      counted <- attr(result, "counted")
      expect_gt(sum(counted), 2)
      logFC <- replace(attr(result, "logFC"), !counted, NA)
      expect_identical(result$score, routineScore(g$pathway, logFC, unmeasured = missing))
    }
  }
})

test_that("a gene without spread counts by its means alone, a constant one never", {
  p <- vorelPathway(data.frame(ID = c("A", "B", "C")),
                    data.frame(from = c("A", "B"), to = c("B", "C"), value = 1))
  expr <- rbind(A = c(1, 1, 1, 5, 5, 5), B = rep(2.5, 6), C = c(0.1, 0.3, 0.2, 1.4, 1.6, 1.5))
  r <- Vorel:::labelNullDraws(p, expr, rep(1:2, each = 3), 20, "drop", TRUE, tCutoff = 3)
  expect_identical(r$t[["A"]], Inf)
  expect_true(is.na(r$t[["B"]]))
  expect_identical(unname(r$counted), c(TRUE, FALSE, TRUE))
  # A and C count together only in the observed split and its mirror.
  expect_identical(sum(r$null == r$null[1]), 2L)
})

test_that("t and the genes it counts do not depend on the scale of expr", {
  f <- welchFixture(83, c("a", "b", "a", "a", "b", "a", "a", "a", "b", "a"))
  r <- Vorel:::labelNullDraws(f$pathway, f$expr, f$group, 200, "drop", FALSE, tCutoff = 2)
  expect_true(all(is.finite(r$t[f$measured])))
  # At these scales the squares of the values overflow or underflow: t must
  # not become Inf for every gene, which would count them all in every
  # assignment. A power of two scales exactly, so t keeps its bits.
  for (scale in c(2^700, 2^-700, 1e200, 1e-200)) {
    scaled <- Vorel:::labelNullDraws(f$pathway, f$expr * scale, f$group, 200, "drop", FALSE,
                                      tCutoff = 2)
    label <- format(scale)
    if (log2(scale) %% 1 == 0) {
      expect_identical(scaled$t, r$t, label = label)
    } else {
      expect_equal(scaled$t, r$t, tolerance = 1e-13, label = label)
    }
    expect_identical(scaled$counted, r$counted, label = label)
    expect_identical(scaled[c("score", "null")], r[c("score", "null")], label = label)
  }
})

test_that("a gene whose t reaches the cut-off counts, however little its spread", {
  # A's groups sit 1/2 apart and spread by 1e-6 and 1e-7 (|t| about 5e5),
  # placed so that half its total of squares Q lies just above 1/4 and
  # s1 m1 just below: the screen's W = Q - s1 m1 - s2 m2 then rounds above
  # the within-group squares that the exact t adds up, by far more than
  # 2^-20 of them, and only the screen's slack keeps A a candidate at a
  # cut-off its t reaches. B is cut at its own t.
  p <- vorelPathway(data.frame(ID = c("A", "B", "C")),
                    data.frame(from = c("A", "B"), to = c("B", "C"), value = c(1, -1)))
  spread <- c(1, -1, 2, -2)
  expr <- rbind(A = c(0.25 + spread * 1e-6, 0.75 - 1e-12 + spread * 1e-7),
                B = c(1, 2, 3, 4, 9, 8, 7, 6), C = c(3, 1, 2, 4, 4, 2, 1, 3))
  group <- rep(1:2, each = 4)
  first <- Vorel:::labelNullDraws(p, expr, group, 70, "na", FALSE, tCutoff = 1)
  expect_gt(abs(first$t[["A"]]), 1e5)
  for (cutoff in abs(first$t[c("A", "B")])) {
    r <- Vorel:::labelNullDraws(p, expr, group, 70, "na", TRUE, tCutoff = cutoff)
    expect_identical(r$t, first$t)
    expect_identical(r$counted, abs(first$t) >= cutoff & !is.na(first$t))
    observed <- which(apply(r$permutations, 2, identical, group))
    reference <- routineScore(p, replace(r$logFC, !r$counted, NA), unmeasured = "na")
    expect_identical(c(r$score, r$null[observed, 1]), c(reference, reference))
  }
})

test_that("tCutoff and groups too small for a t are refused with the way out", {
  f <- welchFixture()
  single <- "group has a single sample in a group (7 against 1), which has no variance for a t; give each group two samples or more, or tCutoff = 0 to count every gene"
  cutoff <- "tCutoff must be one finite number, 0 or more (0 counts every measured gene)"
  cases <- list(
    list(quote(testPathway(f$pathway, null = sampleLabelNull(expr = f$expr, group = c(rep(1, 7), 2)))), single),
    list(quote(testPathway(f$pathway, null = sampleLabelNull(expr = f$expr, group = f$group, tCutoff = -1))), cutoff),
    list(quote(testPathway(f$pathway, null = sampleLabelNull(expr = f$expr, group = f$group, tCutoff = NA))), cutoff),
    list(quote(testPathway(f$pathway, null = sampleLabelNull(expr = f$expr, group = f$group, tCutoff = Inf))), cutoff),
    list(quote(testPathway(f$pathway, null = sampleLabelNull(expr = f$expr, group = f$group, tCutoff = c(1, 2)))), cutoff),
    list(quote(testPathway(f$pathway, null = sampleLabelNull(expr = f$expr, group = f$group, tCutoff = "3"))), cutoff),
    list(quote(scorePathways(list(a = f$pathway), nperm = 10,
                             null = sampleLabelNull(f$expr, f$group, tCutoff = -1))), cutoff)
  )
  for (case in cases) expect_input_error(eval(case[[1]]), case[[2]])
  # The compiled entry refuses them too.
  rows <- match(f$pathway$nodes$ID, rownames(f$expr)) - 1L
  expect_input_error(.Call(Vorel:::`_Vorel_sampleLabelNull`, f$pathway$resolved, f$expr,
                           replace(rows, is.na(rows), -1L), c(rep(1L, 7), 2L), 10L, 10L, FALSE,
                           FALSE, 3, NULL),
                     "group needs at least two samples in each group for a t; give tCutoff = 0 to count every gene")
  # With tCutoff = 0 a group of one is the test it always was.
  expect_silent(suppressWarnings(testPathway(f$pathway, null = sampleLabelNull(expr = f$expr, group = c(rep(1, 7), 2), tCutoff = 0)),
                                 classes = "vorel_coarse_test"))
})

test_that("a cut-off no gene reaches leaves p NA with that reason and the way out", {
  f <- welchFixture()
  told <- 'p is NA for "logFC": no gene\'s |t| reaches tCutoff = 50 under the observed labels, and every assignment scores alike; lower tCutoff (0 counts every measured gene)'
  warned <- tryCatch(testPathway(f$pathway, null = sampleLabelNull(expr = f$expr, group = f$group, tCutoff = 50),
                                 nperm = 100), warning = identity)
  expect_s3_class(warned, "vorel_untestable")
  expect_identical(conditionMessage(warned), told)
  result <- suppressWarnings(testPathway(f$pathway, null = sampleLabelNull(expr = f$expr, group = f$group, tCutoff = 50),
                                         nperm = 100))
  expect_identical(c(result$score, result$p), c(0, NA))
})

test_that("a collection passes tCutoff to each pathway's sample-label test", {
  f <- welchFixture()
  # 70 assignments, all enumerated: no draw depends on a seed.
  for (tCutoff in list(3, 0, 1.5)) {
    alone <- suppressWarnings(testPathway(f$pathway, null = sampleLabelNull(expr = f$expr, group = f$group, tCutoff = tCutoff),
                                          nperm = 100), classes = "vorel_coarse_test")
    many <- suppressWarnings(scorePathways(list(a = f$pathway), null = sampleLabelNull(expr = f$expr, group = f$group, tCutoff = tCutoff), nperm = 100),
                             classes = "vorel_coarse_test")
    expect_identical(many[c("score", "p")], alone[c("score", "p")], ignore_attr = TRUE,
                     label = deparse(tCutoff))
  }
})

# A chain of n genes joined by activations.
geneChain <- function(n) {
  ids <- sprintf("g%02d", seq_len(n))
  vorelPathway(data.frame(ID = ids), data.frame(from = ids[-n], to = ids[-1], value = 1))
}

test_that("a shift that follows every edge is found, where the sign pattern alone is not", {
  p <- geneChain(20)
  set.seed(1)
  expr <- matrix(stats::rnorm(20 * 12), 20, dimnames = list(p$nodes$ID, NULL))
  expr[, 7:12] <- expr[, 7:12] + 10
  group <- rep(1:2, each = 6)
  signs <- testPathway(p, null = sampleLabelNull(expr = expr, group = group, tCutoff = 0))
  counted <- testPathway(p, null = sampleLabelNull(expr = expr, group = group))
  expect_true(counted$exact)
  expect_identical(signs$p, 1)
  # The observed split and its mirror, and two more among the 924.
  expect_lte(counted$p, 0.01)
})

test_that("6 against 6 with 30 genes moved by 2 SD: at least the gene-permutation null's power", {
  p <- geneChain(60)
  group <- rep(1:2, each = 6)
  set.seed(11)
  p.values <- replicate(40, {
    expr <- matrix(stats::rnorm(60 * 12), 60, dimnames = list(p$nodes$ID, NULL))
    expr[16:45, 7:12] <- expr[16:45, 7:12] + 2
    logFC <- rowMeans(expr[, 7:12]) - rowMeans(expr[, 1:6])
    c(samples = testPathway(p, null = sampleLabelNull(expr = expr, group = group))$p,
      genes = testPathway(p, logFC, nperm = 999)$p)
  })
  power <- rowMeans(p.values <= 0.05)
  expect_gte(power[["samples"]], 0.9)
  expect_gte(power[["samples"]], power[["genes"]])
})

test_that("p <= 0.05 stays within chance under block-correlated genes without a group effect", {
  p <- geneChain(60)
  set.seed(12)
  for (design in list(c(6, 0.3), c(6, 0.6), c(10, 0.45))) {
    m <- design[[1]]
    rho <- design[[2]]
    group <- rep(1:2, each = m)
    p.values <- replicate(200, {
      # Every gene shares each sample's factor: correlation rho between genes.
      shared <- matrix(stats::rnorm(2 * m), 60, 2 * m, byrow = TRUE)
      expr <- sqrt(rho) * shared + sqrt(1 - rho) * matrix(stats::rnorm(60 * 2 * m), 60)
      rownames(expr) <- p$nodes$ID
      # A sample in which no assignment counts a gene has no p (NA).
      suppressWarnings(testPathway(p, null = sampleLabelNull(expr = expr, group = group),
                                   nperm = 199), classes = "vorel_untestable")$p
    })
    rate <- mean(p.values <= 0.05 & !is.na(p.values))
    expect_lt(abs(rate - 0.05), 3 * sqrt(0.05 * 0.95 / 200))
  }
})
