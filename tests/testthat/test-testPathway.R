# Permutation tests: null scores that the routine reproduces, the measured
# pattern held fixed, draws within node type, exact enumeration where it can
# be counted, and p-values that are calibrated.

# Tests with few draws or arrangements, whose warning that no p can reach
# 0.05 is not what they are about.
coarse <- function(expr) suppressWarnings(expr, classes = "vorel_coarse_test")

# A pathway with every kind of link, and two columns of logFC whose measured
# patterns differ (some nodes absent, some NA in one column only).
testFixture <- function(n = 25) {
  set.seed(41)
  p <- randomPathway(n, links = 2)
  list(pathway = p, logFC = randomLogFC(p, columns = 2))
}

# The values of the node table's rows, NA where logFC has none.
valuesByNode <- function(pathway, logFC) {
  logFC[match(pathway$nodes$ID, rownames(logFC)), , drop = FALSE]
}

# The pathway restricted by hand to the nodes with a value, in the full
# pathway's processing order: what missing = "drop" scores.
droppedPathway <- function(pathway, keep) {
  ids <- pathway$nodes$ID[keep]
  edges <- pathway$edges[pathway$edges$from %in% ids & pathway$edges$to %in% ids, ]
  order <- processingOrder(pathway)
  vorelPathway(pathway$nodes[keep, ], edges, order = order[order %in% ids])
}

# The routine's score of the draw `perm` (node-table rows or background
# positions, by node) of one column, under a missing setting.
drawScore <- function(pathway, values, perm, missing) {
  y <- stats::setNames(values[perm], pathway$nodes$ID)
  if (missing != "drop") return(routineScore(pathway, y, unmeasured = missing))
  keep <- !is.na(y)
  # Several orders cannot be given by hand: the routine's mean over the
  # restricted orders pathwayInputs() lists.
  if (!is.null(pathway$resolved$orders)) return(routineScore(pathway, y, unmeasured = "drop"))
  routineScore(droppedPathway(pathway, keep), y[keep])
}

test_that("each null score is the routine's score of its draw, with the measured pattern fixed", {
  f <- testFixture()
  p <- f$pathway
  values <- valuesByNode(p, f$logFC)
  for (missing in c("drop", "na", "zero")) {
    set.seed(1)
    r <- testPathway(p, f$logFC, nperm = 50, keepNull = TRUE, unmeasured = missing)
    perms <- attr(r, "permutations")
    null <- unname(attr(r, "null"))
    # Two measured patterns: each column has its own draws.
    expect_named(perms, colnames(f$logFC))
    for (j in 1:2) {
      measured <- which(!is.na(values[, j]))
      expect_identical(dim(perms[[j]]), c(nrow(p$nodes), 50L))
      # Unmeasured nodes keep their own row; measured ones take measured
      # values of their own type, each once.
      expect_identical(perms[[j]][-measured, ], matrix(seq_len(nrow(p$nodes))[-measured],
                                                       nrow(p$nodes) - length(measured), 50))
      for (b in c(1, 2, 5, 50)) {
        drawn <- perms[[j]][measured, b]
        expect_setequal(drawn, measured)
        expect_identical(p$nodes$type[drawn], p$nodes$type[measured])
      }
      for (b in c(1, 2, 3, 4, 5, 49, 50)) {
        expect_same_score(null[b, j], drawScore(p, values[, j], perms[[j]][, b], missing))
      }
    }
    observed <- if (missing == "drop") {
      vapply(1:2, function(j) drawScore(p, values[, j], seq_len(nrow(p$nodes)), "drop"), 0)
    } else {
      scoreOf(p, f$logFC, unmeasured = missing)
    }
    expect_identical(r$score, observed)
  }
  # Columns with one pattern share their draws; strata = NULL pools the types.
  shared <- f$logFC[, c(1, 1)] + c(0, 1)
  colnames(shared) <- c("a", "b")
  set.seed(2)
  r <- coarse(testPathway(p, shared, nperm = 20, keepNull = TRUE, null = permutationNull(strata = NULL)))
  perms <- attr(r, "permutations")
  expect_true(is.matrix(perms))
  measured <- which(!is.na(valuesByNode(p, shared)[, 1]))
  mixed <- apply(perms[measured, ], 2, function(x) any(p$nodes$type[x] != p$nodes$type[measured]))
  expect_true(any(mixed))
})

test_that("draws within a stratum are uniform", {
  # Twelve measured genes of three codes (34650 arrangements, more than the
  # draws) and a fixed unmeasured miRNA: each gene's value comes from every
  # measured row equally often, and so does each ordered pair.
  ids <- c(sprintf("g%02d", 1:12), "m")
  p <- vorelPathway(data.frame(ID = ids, type = c(rep("gene", 12), "miRNA")),
                    data.frame(from = c("g01", "g02", "m"), to = c("g02", "g03", "g01"), value = 1))
  x <- stats::setNames(rep(c(-1, 0, 1), 4), ids[1:12])
  set.seed(3)
  r <- testPathway(p, x, nperm = 12000, keepNull = TRUE, unmeasured = "na")
  perms <- attr(r, "permutations")
  expect_false(r$exact)
  expect_true(all(perms[13, ] == 13L))
  first <- tabulate(perms[1, ], 12)
  expect_gt(stats::chisq.test(first)$p.value, 0.001)
  pairs <- table(factor(12 * (perms[1, ] - 1) + perms[2, ], setdiff(1:144, 13 * (0:11) + 1)))
  expect_gt(stats::chisq.test(as.vector(pairs))$p.value, 0.001)
})

test_that("background draws give measured nodes values of their type's pool, leaving NA out", {
  f <- testFixture()
  p <- f$pathway
  ids <- p$nodes$ID
  values <- valuesByNode(p, f$logFC)
  set.seed(2)
  background <- c(stats::rnorm(200), rep(0, 20), NA)
  run <- function() {
    set.seed(2)
    testPathway(p, f$logFC, nperm = 9, null = backgroundNull(background = background),
                keepNull = TRUE, unmeasured = "zero")
  }
  expect_input_warning(run(), "background has 1 missing value, left out of the pool")
  r <- suppressWarnings(run())
  for (j in 1:2) {
    perms <- attr(r, "permutations")[[j]]
    measured <- !is.na(values[, j])
    expect_true(all(is.na(perms[!measured, ])))
    drawn <- perms[measured, ]
    expect_true(all(drawn >= 1 & drawn < length(background)))
    for (b in c(1, 9)) {
      expect_same_score(unname(attr(r, "null"))[b, j],
                        drawScore(p, background, perms[, b], "zero"))
    }
  }
  # A list named by type: each type draws from its own values.
  pools <- list(gene = stats::rnorm(60), miRNA = stats::rnorm(40) - 5)
  r <- coarse(testPathway(p, f$logFC[, 1], nperm = 7, null = backgroundNull(background = pools),
                          keepNull = TRUE))
  perms <- attr(r, "permutations")
  for (type in names(pools)) {
    rows <- which(p$nodes$type == type & !is.na(values[, 1]))
    expect_true(all(perms[rows, ] <= length(pools[[type]])))
    expect_false(any(apply(perms[rows, ], 2, anyDuplicated)))
  }
  genes <- p$nodes$type == "gene"
  y <- ifelse(genes, pools$gene[perms[, 3]], pools$miRNA[perms[, 3]])
  expect_same_score(unname(attr(r, "null"))[3, 1], drawScore(p, y, seq_along(y), "drop"))
  # With no background given, the draws come from all of logFC's values.
  genomeWide <- rbind(f$logFC, matrix(stats::rnorm(400), 200, dimnames = list(sprintf("o%d", 1:200), NULL)))
  r <- suppressWarnings(testPathway(p, genomeWide, nperm = 5, null = backgroundNull(strata = NULL), keepNull = TRUE), classes = "vorel_input_warning")
  perms <- attr(r, "permutations")[[1]]
  expect_true(max(perms, na.rm = TRUE) <= nrow(genomeWide))
  expect_same_score(unname(attr(r, "null"))[5, 1],
                    drawScore(p, genomeWide[, 1], perms[, 5], "drop"))
})

# Every distinct arrangement of the measured codes within the strata, by
# hand: permutations of the rows within each stratum, duplicates removed.
literalNull <- function(pathway, x) {
  permsOf <- function(v) {
    if (length(v) <= 1) return(list(v))
    do.call(c, lapply(seq_along(v), function(i) lapply(permsOf(v[-i]), function(r) c(v[i], r))))
  }
  codes <- matrix(sign(x), 1)
  for (rows in split(seq_along(x), pathway$nodes$type)) {
    codes <- unique(do.call(rbind, lapply(permsOf(rows), function(o) {
      y <- codes
      y[, rows] <- codes[, o]
      y
    })))
  }
  apply(codes, 1, function(y) routineScore(pathway, stats::setNames(y, names(x))))
}

# Five nodes, three genes and two miRNAs, with links of every sign and a cycle.
fiveNodes <- function() {
  vorelPathway(
    data.frame(ID = c("A", "B", "C", "D", "E"), weights = c(1, 2, 3, 0.5, 1.5),
               type = c("gene", "miRNA", "gene", "gene", "miRNA")),
    data.frame(from = c("A", "B", "C", "A", "E", "D"), to = c("B", "C", "D", "D", "A", "E"),
               value = c(1, -1, 2, 1, -1, 1)))
}

test_that("small nulls are enumerated exactly, and match a literal enumeration", {
  # Five nodes, three genes (codes +, +, -) and two miRNAs (-, 0): 3 * 2 = 6
  # distinct arrangements.
  p <- fiveNodes()
  x <- c(A = 1.2, B = -0.4, C = 0.7, D = -2, E = 0)
  null <- literalNull(p, x)
  expect_length(null, 6)
  observed <- scoreOf(p, x)
  for (alternative in c("greater", "less", "two.sided")) {
    r <- coarse(testPathway(p, x, nperm = 6, alternative = alternative, keepNull = TRUE))
    above <- sum(null >= observed)
    below <- sum(null <= observed)
    expected <- switch(alternative, greater = above / 6, less = below / 6,
                       two.sided = min(1, 2 * min(above, below) / 6))
    exceed <- switch(alternative, greater = above, less = below, two.sided = min(above, below))
    expect_identical(r$p, expected)
    expect_identical(r$exceed, as.integer(exceed))
    expect_identical(c(r$nperm, r$pSE), c(6, 0))
    expect_true(r$exact)
    expect_identical(sort(attr(r, "null")[, 1]), sort(null))
  }
  expect_output(print(r), "Vorel pathway test: permutation null, every arrangement (exact), two.sided",
                fixed = TRUE)
  # The kept arrangements are node-table rows of the same type, and recompute.
  perms <- attr(r, "permutations")
  expect_identical(p$nodes$type[perms], rep(p$nodes$type, 6))
  for (b in 1:6) {
    expect_same_score(unname(attr(r, "null"))[b, 1], drawScore(p, x, perms[, b], "drop"))
  }
  # Pooled, 5! / (2! 2! 1!) = 30 arrangements; an exactLimit one fewer draws.
  expect_identical(coarse(testPathway(p, x, nperm = 5, exactLimit = 30,
                                      null = permutationNull(strata = NULL)))$nperm, 30L)
  set.seed(5)
  r <- coarse(testPathway(p, x, nperm = 29, exactLimit = 29, null = permutationNull(strata = NULL)))
  expect_false(r$exact)
  expect_gt(r$pSE, 0)
  # The background null draws even where arrangements could be counted.
  expect_false(testPathway(p, x, nperm = 100, null = backgroundNull(background = rnorm(20)))$exact)
})

test_that("p-values converge on the exact value where the null is drawn", {
  # Twenty nodes of one type, ten up and ten down: 20! / (10! 10!) = 184756
  # arrangements, enumerated, and drawn 20000 times.
  set.seed(6)
  p <- randomPathway(20, links = 2, types = "gene")
  x <- stats::setNames(rep(c(1, -1), 10), p$nodes$ID)
  exact <- testPathway(p, x, exactLimit = 184756, alternative = "greater")
  expect_true(exact$exact)
  r <- testPathway(p, x, nperm = 20000, alternative = "greater")
  expect_false(r$exact)
  expect_lt(abs(r$p - exact$p), 4 * r$pSE + 1 / 20001)
})

test_that("under a true null the p-values are close to uniform", {
  set.seed(6)
  p <- randomPathway(30, links = 2)
  x <- matrix(stats::rnorm(30 * 400), 30, dimnames = list(p$nodes$ID, NULL))
  r <- testPathway(p, x, nperm = 199, alternative = "greater")
  for (alpha in c(0.1, 0.25, 0.5)) {
    share <- mean(r$p <= alpha)
    expect_lt(share, alpha + 3 * sqrt(alpha * (1 - alpha) / 400))
    expect_gt(share, alpha - 5 * sqrt(alpha * (1 - alpha) / 400))
  }
})

test_that("a seed makes a run reproducible, and keeping the null changes nothing", {
  f <- testFixture()
  # A plain logFC is its own background; the mapping's tests cover that warning.
  attr(f$logFC, "background") <- f$logFC
  for (null in list(permutationNull(), backgroundNull())) {
    set.seed(3)
    a <- testPathway(f$pathway, f$logFC, nperm = 103, keepNull = TRUE, null = null)
    set.seed(3)
    b <- testPathway(f$pathway, f$logFC, nperm = 103, null = null)
    expect_identical(as.data.frame(unclass(b)), as.data.frame(unclass(a))[names(b)])
    expect_null(attr(a, "nullScores"))
    for (row in seq_len(nrow(a))) {
      expect_identical(nullScoresOf(b, row), nullScoresOf(a, row))
      expect_identical(nullScoresOf(a, row), attr(a, "null")[, row])
    }
    # What plot() bins is hist()'s histogram of those scores.
    reference <- graphics::hist(nullScoresOf(b, 1), breaks = 40, plot = FALSE)
    expect_identical(nullHistogram(nullScoresOf(b, 1)),
                     list(breaks = reference$breaks, counts = reference$counts))
    set.seed(4)
    expect_false(identical(testPathway(f$pathway, f$logFC, nperm = 103, null = null)$p, a$p))
  }
})

test_that("the result has one row per column with its counts, and prints and plots", {
  f <- testFixture()
  set.seed(7)
  r <- testPathway(f$pathway, f$logFC, nperm = 99, alternative = "greater")
  expect_s3_class(r, c("vorel_test", "data.frame"))
  expect_named(r, c("sample", "score", "nullMean", "nullSd", "z", "p", "pSE", "exceed", "nperm",
                    "exact", "pMin"))
  expect_identical(r$pMin, c(0.01, 0.01))
  expect_identical(r$sample, colnames(f$logFC))
  expect_identical(r$z, (r$score - r$nullMean) / r$nullSd)
  expect_identical(r$p, (1 + r$exceed) / 100)
  expect_identical(r$nperm, c(99L, 99L))
  expect_identical(r$exact, c(FALSE, FALSE))
  expect_identical(attr(r, "measured"), as.integer(colSums(!is.na(valuesByNode(f$pathway, f$logFC)))))
  expect_output(print(r), paste0(
    "Vorel pathway test: permutation null, 99 draws, greater\n",
    "  tests: the arrangement of the measured values on the graph does not matter ",
    "(values permuted within node type)"), fixed = TRUE)
  set.seed(7)
  expect_output(print(suppressWarnings(testPathway(f$pathway, f$logFC, nperm = 39, null = backgroundNull(strata = NULL)), classes = "vorel_input_warning")),
                "  tests: the measured nodes are no more coordinated than values drawn from the background\n",
                fixed = TRUE)
  file <- tempfile(fileext = ".png")
  grDevices::png(file)
  plot(r, sample = "c2")
  grDevices::dev.off()
  expect_gt(file.size(file), 1000)
  # With keepNull, plot() bins the kept null.
  set.seed(7)
  kept <- testPathway(f$pathway, f$logFC, nperm = 99, alternative = "greater", keepNull = TRUE)
  grDevices::png(file)
  plot(kept, sample = "c2")
  grDevices::dev.off()
  expect_gt(file.size(file), 1000)
})

test_that("a column covering nothing gets NA, and a null that cannot move gives p NA, each with a warning", {
  f <- testFixture()
  x <- cbind(f$logFC, none = NA)
  set.seed(8)
  w <- tryCatch(testPathway(f$pathway, x, nperm = 20), warning = identity)
  expect_s3_class(w, "vorel_no_coverage")
  expect_s3_class(w, "vorel_input_warning")
  expect_identical(conditionMessage(w), paste0(
    "logFC covers none of the pathway's 25 nodes in column \"none\": ",
    "its values for the 23 nodes it names are all missing"))
  set.seed(8)
  r <- suppressWarnings(testPathway(f$pathway, x, nperm = 20))
  expect_true(all(is.na(unlist(r[3, c("score", "nullMean", "nullSd", "z", "p", "pSE", "exceed",
                                        "nperm", "exact")]))))
  expect_false(anyNA(r$p[1:2]))
  # A and B measured and not linked: both arrangements score alike, so the
  # test has nothing to say (not p = 1).
  p <- vorelPathway(data.frame(ID = c("A", "B", "C")), data.frame(from = "A", to = "C", value = 1))
  w <- expect_input_warning(
    testPathway(p, c(A = 1, B = -1), nperm = 10),
    paste0('p is NA for "logFC": no signed edge joins two of its measured nodes, so no ',
           "arrangement of the values changes the score; check that the data measure the nodes ",
           "that the pathway's signed edges join (mapIdentifiers() reconciles identifiers)"))
  expect_s3_class(w, "vorel_untestable")
  r <- suppressWarnings(testPathway(p, c(A = 1, B = -1), nperm = 10))
  expect_identical(c(r$z, r$p, r$pSE, r$pMin, r$nullSd, r$nperm), c(NA, NA, NA, NA, 0, 2))
  expect_identical(r$exceed, NA_integer_)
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
  huge <- vorelPathway(data.frame(ID = c("A", "B", "C", "D"), weights = 1e306),
                       data.frame(from = "A", to = "B", value = 1))
  x <- c(A = 1, B = -1, C = 1, D = -1)
  set.seed(9)
  r <- suppressWarnings(testPathway(huge, x, nperm = 999, keepNull = TRUE),
                        classes = "vorel_coarse_test")
  null <- attr(r, "null")[, 1]
  expect_length(unique(null), 2)
  expect_equal(c(r$nullMean, r$nullSd), c(mean(null), sd(null / 1e306) * 1e306))
  set.seed(9)
  expect_identical(suppressWarnings(testPathway(huge, x, nperm = 1, exactLimit = 0),
                                    classes = "vorel_coarse_test")$nullSd, sd(0))
})

test_that("noise is not flagged where unmeasured nodes or node types would bias the null", {
  # One unmeasured hub with 40 measured neighbours: the null is the
  # measured genes' arrangement, every one of which scores alike, so there
  # is no test (p NA), never a small p.
  k <- 40
  hub <- vorelPathway(data.frame(ID = c("H", paste0("X", 1:k)), weights = 1, type = "gene"),
                      data.frame(from = paste0("X", 1:k), to = "H", value = 1))
  set.seed(1)
  for (missing in c("drop", "na")) {
    p <- suppressWarnings(vapply(1:20, function(i) {
      testPathway(hub, stats::setNames(stats::rnorm(k), paste0("X", 1:k)), nperm = 999,
                  alternative = "less", unmeasured = missing)$p
    }, 0))
    expect_true(all(is.na(p)))
  }
  # miRNAs shifted down assay-wide, each inhibiting four of five hub genes,
  # a graph unrelated to the data: within type the rate at 0.05 is near
  # 0.05; pooled, the shared sign of the miRNAs is taken for coordination.
  set.seed(11)
  ids <- c(sprintf("g%02d", 1:20), sprintf("m%02d", 1:10))
  pathways <- lapply(1:10, function(i) {
    vorelPathway(data.frame(ID = ids, type = rep(c("gene", "miRNA"), c(20, 10))),
                 data.frame(from = c(rep(ids[21:30], each = 4), sample(ids[1:20], 15, TRUE)),
                            to = c(replicate(10, sample(ids[1:5], 4)), sample(ids[1:20], 15, TRUE)),
                            value = c(rep(-1, 40), sample(c(-1, 1), 15, TRUE))))
  })
  rate <- function(strata) {
    set.seed(12)
    mean(vapply(pathways, function(p) {
      x <- matrix(stats::rnorm(30 * 100), 30, dimnames = list(ids, NULL))
      x[21:30, ] <- x[21:30, ] - 1.5
      mean(testPathway(p, x, nperm = 199, null = permutationNull(strata = strata))$p <= 0.05)
    }, 0))
  }
  expect_lt(abs(rate("type") - 0.05), 3 * sqrt(0.05 * 0.95 / 1000))
  expect_gt(rate(NULL), 0.15)
})

test_that("per-pathway false-positive rates spread as binomial chance gives, for both nulls", {
  # 20 random pathways of 30 nodes with a fixed set of 6 never measured,
  # 300 noise columns each: the spread of the rates at 0.05 across
  # pathways is what 300 binomial trials give, plus the Monte Carlo error
  # of the 499 draws that a pathway's columns share.
  set.seed(13)
  columns <- 300
  background <- stats::rnorm(5000)
  for (null in c("permutation", "background")) {
    rates <- vapply(1:20, function(i) {
      p <- randomPathway(30, links = 2, types = "gene")
      measured <- p$nodes$ID[-(1:6)]
      x <- matrix(stats::rnorm(24 * columns), 24, dimnames = list(measured, NULL))
      r <- testPathway(p, x, nperm = 499,
                       null = if (null == "background") backgroundNull(background) else permutationNull())
      mean(r$p <= 0.05)
    }, 0)
    chance <- sqrt(0.05 * 0.95 / columns + 0.05 * 0.95 / 499)
    expect_lt(abs(mean(rates) - 0.05), 3 * chance / sqrt(20))
    # The sample sd of 20 rates: a chi-square bound at 0.999.
    expect_lt(sd(rates), chance * sqrt(stats::qchisq(0.999, 19) / 19))
  }
})

test_that("a time limit during the draws reaches the caller as R's error, not an interrupt", {
  set.seed(14)
  p <- randomPathway(1000, links = 5)
  x <- stats::setNames(stats::rnorm(1000), p$nodes$ID)
  # 24 samples: far more assignments than draws, so they are drawn.
  expr <- matrix(stats::rnorm(24000), 1000, dimnames = list(p$nodes$ID, NULL))
  group <- rep(1:2, 12)
  on.exit(setTimeLimit())
  for (call in list(quote(testPathway(p, x, nperm = 2e6)),
                    quote(testPathway(p, null = sampleLabelNull(expr = expr, group = group), nperm = 2e6)))) {
    setTimeLimit(elapsed = 0.3, transient = TRUE)
    got <- tryCatch(eval(call), interrupt = function(e) "interrupt",
                    error = function(e) conditionMessage(e))
    setTimeLimit()
    expect_identical(got, "reached elapsed time limit")
  }
})

test_that("unusable arguments are refused by name", {
  f <- testFixture()
  p <- f$pathway
  x <- f$logFC
  cases <- list(
    list(quote(testPathway(p, x, nperm = 0)), "nperm must be one whole number of at least 1, not 0"),
    list(quote(testPathway(p, x, nperm = 2.5)), "nperm must be one whole number of at least 1, not 2.5"),
    list(quote(testPathway(p, x, null = "bootstrap")),
         'null takes a null built by its constructor, not "bootstrap": permutationNull(), backgroundNull(), sampleLabelNull(expr, group) or coherenceNull(expr, group)'),
    list(quote(testPathway(p, x, alternative = "up")),
         'alternative must be "two.sided" or "greater" or "less", not "up"'),
    list(quote(testPathway(p, x, unmeasured = "omit")),
         'unmeasured must be "drop" or "na" or "zero", not "omit"'),
    list(quote(testPathway(p, x, null = permutationNull(strata = "weight"))),
         'strata must be "type" (permute within node type) or NULL (pool all nodes), not "weight"'),
    list(quote(testPathway(p, x, keepNull = "yes")), "keepNull must be TRUE or FALSE"),
    list(quote(testPathway(p, x, null = backgroundNull(background = 1:3))),
         'background for type "gene" has 3 values, fewer than the 14 measured nodes of that type that draw from it'),
    list(quote(testPathway(p, x, null = backgroundNull(background = c(1:10, rep(NA, 20)), strata = NULL))),
         "background has 10 values, fewer than the 19 measured nodes that draw from it"),
    list(quote(testPathway(p, x, null = backgroundNull(background = list(gene = 1:100)))),
         'background has no values for type "miRNA"; name its elements by the node types ("gene") or give one vector for every type'),
    list(quote(testPathway(p, x, null = backgroundNull(background = list(1:100)))),
         "background as a list must be named by node type, one numeric vector or matrix per type"),
    list(quote(testPathway(p, x, null = backgroundNull(background = list(gene = 1:100), strata = NULL))),
         'a background named by node type needs strata = "type"; give one vector with strata = NULL'),
    list(quote(testPathway(p, x, null = backgroundNull(background = letters))),
         "background must be numeric, not character"),
    list(quote(testPathway(p, x, null = backgroundNull(background = list(gene = 1:100, miRNA = "a")))),
         'background[["miRNA"]] must be numeric, not character'),
    list(quote(testPathway(p, x, null = backgroundNull(background = matrix(0, 30, 3)))),
         "background has 3 columns; give one per logFC column (2) or a vector")
  )
  expectRefusals(cases, "testPathway", quiet = TRUE)
})

test_that("the sample-label null scores the logFC of its groups and reports its draws", {
  f <- testFixture()
  expr <- matrix(stats::rnorm(25 * 8), 25, dimnames = list(f$pathway$nodes$ID, NULL))
  group <- factor(rep(c("a", "b"), each = 4))
  cases <- list(
    list(quote(testPathway(f$pathway, null = sampleLabelNull(expr = expr))),
         "sampleLabelNull() needs expr (genes x samples) and group (the two groups): sampleLabelNull(expr, group)"),
    list(quote(testPathway(f$pathway, f$logFC, null = sampleLabelNull(expr = expr, group = group))),
         "sampleLabelNull() computes the logFC from expr and group; leave logFC NULL"),
    list(quote(testPathway(f$pathway, null = sampleLabelNull(expr = unname(expr), group = group))),
         "expr must have the node IDs as row names"),
    list(quote(testPathway(f$pathway, null = sampleLabelNull(expr = expr, group = group[-1]))),
         "group has 7 entries for the 8 columns of expr; give one group per sample (column)")
  )
  expectRefusals(cases, "testPathway")
  set.seed(15)
  # 4 against 4 samples: 70 assignments, the observed one tied with its
  # swap, so no two-sided p below 2 * 2 / 70.
  expect_input_warning(
    testPathway(f$pathway, null = sampleLabelNull(expr = expr, group = group), nperm = 100),
    paste0('no p below 0.05 can come out of the test for "logFC" (pMin 0.0571); an exact test ',
           "over so few label assignments cannot: more samples per group give more of them"))
  # Every gene counted: the logFC of the groups, scored as it is.
  r <- suppressWarnings(testPathway(f$pathway, null = sampleLabelNull(expr = expr, group = group, tCutoff = 0),
                                    nperm = 100), classes = "vorel_coarse_test")
  expect_identical(r$pMin, 4 / 70)
  logFC <- attr(r, "logFC")
  expect_equal(logFC[rownames(expr)], rowMeans(expr[, 5:8]) - rowMeans(expr[, 1:4]))
  expect_identical(r$score, scoreOf(f$pathway, logFC, unmeasured = "drop"))
  expect_identical(r$pSE == 0, r$exact)
  expect_output(print(r), "  tests: the group labels are exchangeable", fixed = TRUE)
})

# A random pathway of odd-tenth weights (w = W / 10, W odd) and even edge
# values, with the weights W: no node score can cancel to 0, where the
# routine's rule for a zero score would tell w from W apart, so the two
# score every arrangement alike up to the factor 10 and rounding. Under W
# the arithmetic is exact (whole numbers, one rounding in the scaling).
tenthsAndWhole <- function(n, order = "downstream") {
  ids <- sprintf("n%02d", seq_len(n))
  W <- sample(seq(1, 29, by = 2), n, TRUE)
  type <- sample(c("gene", "gene", "miRNA"), n, TRUE)
  m <- stats::rpois(1, 2 * n)
  edges <- data.frame(from = ids[sample.int(n, m, TRUE)], to = ids[sample.int(n, m, TRUE)],
                      value = sample(c(-2, 2, -4), m, TRUE))
  build <- function(w) suppressWarnings(vorelPathway(data.frame(ID = ids, weights = w, type = type),
                                                     edges, order = order),
                                        classes = "vorel_unsigned_pathway")
  list(tenths = build(W / 10), whole = build(W),
       x = stats::setNames(sample(c(-1.5, -0.3, 0.4, 2, NA), n, TRUE), ids))
}

test_that("ties are ties: the weights w and 10 w give the same test, as exact arithmetic does", {
  # The bundled pathway: its null scores, 1.248 and two neighbours a few
  # ulps below, are one score, so the test has nothing to say at w or 10 w.
  nodes <- utils::read.csv(bundledFile("signalling-nodes.csv"))
  edges <- utils::read.csv(bundledFile("signalling-edges.csv"))
  x <- c(KRAS = -0.931, BRAF = -1.2, MAPK3 = 0.213, DUSP6 = -0.752, MYC = 0.255, "miR-21" = 0.663)
  run <- function(weights) {
    nodes$weights <- weights
    suppressWarnings(testPathway(vorelPathway(nodes, edges, order = "downstream"), x, unmeasured = "na",
                                 alternative = "greater", keepNull = TRUE),
                     classes = "vorel_untestable")
  }
  w <- run(nodes$weights)
  w10 <- run(nodes$weights * 10)
  expect_gt(length(unique(attr(w, "null")[, 1])), 1)
  for (r in list(w, w10)) {
    expect_identical(c(r$p, r$z, r$pMin), c(NA_real_, NA_real_, NA_real_))
    expect_identical(attr(r, "untestable"),
                     "every arrangement of its measured values scores alike (the null scores are all equal, within rounding)")
  }
  # A seeded table of random exact tests: p, pMin and whether z is NA agree
  # between w and W = 10 w, and under W (exact) p is the plain count; the
  # odd cases average over orders, whose mean is no longer exact.
  set.seed(21)
  cases <- 0
  for (i in 1:400) {
    order <- if (i %% 2) "average" else "downstream"
    f <- tenthsAndWhole(sample(5:11, 1), order)
    missing <- sample(c("drop", "na", "zero"), 1)
    alternative <- sample(c("greater", "less", "two.sided"), 1)
    test <- function(p) {
      suppressWarnings(testPathway(p, f$x, nperm = 5000, unmeasured = missing,
                                   alternative = alternative, keepNull = TRUE),
                       classes = c("vorel_coarse_test", "vorel_untestable", "vorel_input_warning"))
    }
    a <- test(f$tenths)
    if (!isTRUE(a$exact)) next
    b <- test(f$whole)
    cases <- cases + 1
    info <- sprintf("case %d (%s, %s)", i, missing, alternative)
    expect_identical(a$p, b$p, info = info)
    expect_identical(a$pMin, b$pMin, info = info)
    expect_identical(is.na(a$z), is.na(b$z), info = info)
    null <- attr(b, "null")[, 1]
    if (!is.na(b$p) && order == "downstream") {
      counts <- c(greater = sum(null >= b$score), less = sum(null <= b$score))
      expected <- switch(alternative, two.sided = min(1, 2 * min(counts) / length(null)),
                         counts[[alternative]] / length(null))
      expect_identical(b$p, expected, info = info)
    }
  }
  expect_gt(cases, 300)
})

test_that("the tie tolerance scales with the terms: a huge weight leaves small terms apart", {
  # One node of weight 2^30 beside seven of weight 1, eight nodes in all:
  # every score is a whole sum over 8, exact in a double, so ties are exact
  # equalities. Null scores that differ by the small nodes' terms (a few
  # eighths) are distinct scores, though the big term dwarfs them.
  ids <- c("big", sprintf("s%d", 1:7))
  set.seed(23)
  cases <- 0
  for (i in 1:40) {
    from <- sample(ids, 12, TRUE)
    to <- sample(ids, 12, TRUE)
    keep <- from != to
    p <- suppressWarnings(vorelPathway(
      data.frame(ID = ids, weights = c(2^30, rep(1, 7))),
      data.frame(from = from[keep], to = to[keep], value = sample(c(-1, 1, 2), sum(keep), TRUE))),
      classes = "vorel_unsigned_pathway")
    x <- stats::setNames(sample(c(-1, 1), 8, TRUE), ids)
    alternative <- sample(c("greater", "less", "two.sided"), 1)
    test <- suppressWarnings(testPathway(p, x, nperm = 5000, alternative = alternative,
                                         keepNull = TRUE),
                             classes = c("vorel_coarse_test", "vorel_untestable"))
    if (is.na(test$p)) next
    null <- attr(test, "null")[, 1]
    near <- abs(null - test$score) < 4 & null != test$score
    if (!any(near)) next
    cases <- cases + 1
    counts <- c(greater = sum(null >= test$score), less = sum(null <= test$score))
    expected <- switch(alternative, two.sided = min(1, 2 * min(counts) / length(null)),
                       counts[[alternative]] / length(null))
    expect_true(test$exact, info = sprintf("case %d", i))
    expect_identical(test$p, expected, info = sprintf("case %d (%s)", i, alternative))
  }
  expect_gt(cases, 10)
})

test_that("the smallest reachable p is reported, and a test that cannot reach 0.05 says why", {
  p <- fiveNodes()
  x <- c(A = 1.2, B = -0.4, C = 0.7, D = -2, E = 0)
  null <- literalNull(p, x)
  top <- sum(null == max(null)) / 6
  bottom <- sum(null == min(null)) / 6
  expected <- c(greater = top, less = bottom, two.sided = min(1, 2 * min(top, bottom)))
  for (alternative in names(expected)) {
    w <- expect_input_warning(
      testPathway(p, x, nperm = 6, alternative = alternative),
      sprintf(paste0('no p below 0.05 can come out of the test for "logFC" (pMin %s); an exact ',
                     "test over so few arrangements of the measured signs cannot: more measured ",
                     'nodes give more of them, or null = backgroundNull() draws values instead'),
              format(signif(expected[[alternative]], 3))))
    expect_s3_class(w, "vorel_coarse_test")
    r <- suppressWarnings(testPathway(p, x, nperm = 6, alternative = alternative))
    expect_identical(r$pMin, expected[[alternative]])
  }
  # Drawn: 1 / (nperm + 1), twice that two-sided; one warning for all columns.
  f <- testFixture()
  set.seed(22)
  expect_input_warning(
    testPathway(f$pathway, f$logFC, nperm = 20),
    paste0('no p below 0.05 can come out of the test for "c1" (pMin 0.0952), "c2" (pMin 0.0952); ',
           "a drawn null reaches 0.05 with nperm = 39 or more"))
  set.seed(22)
  expect_silent(r <- testPathway(f$pathway, f$logFC, nperm = 39))
  expect_identical(r$pMin, c(2 / 40, 2 / 40))
  set.seed(22)
  expect_identical(testPathway(f$pathway, f$logFC, nperm = 19, alternative = "less")$pMin,
                   c(1 / 20, 1 / 20))
})

test_that("a null that no arrangement can move gives NA, not p = 1, for every missing setting", {
  # Edges that all truncate to 0; signed edges that reach only unmeasured
  # compounds.
  zeroEdges <- suppressWarnings(vorelPathway(data.frame(ID = c("A", "B", "C")),
                                             data.frame(from = c("A", "B"), to = c("B", "C"),
                                                        value = c(0.5, -0.7))))
  compounds <- vorelPathway(
    data.frame(ID = c("g1", "g2", "g3", "c1", "c2"), type = rep(c("gene", "compound"), c(3, 2))),
    data.frame(from = c("g1", "g2", "c1", "g3"), to = c("c1", "c1", "c2", "c2"), value = c(1, -1, 1, 1)))
  check <- "; check that the data measure the nodes that the pathway's signed edges join (mapIdentifiers() reconciles identifiers)"
  joins <- paste0("no signed edge joins two of its measured nodes, so no arrangement of the values changes the score", check)
  alike <- paste0("every arrangement of its measured values scores alike (the null scores are all equal, within rounding)", check)
  # No data can test a pathway without a signed edge: no identifiers to check.
  unsigned <- "the pathway has no signed edge (its 2 edges all score as 0), so no arrangement of the values changes the score; a map whose relations give no activation or inhibition has nothing to test"
  cases <- list(
    list(zeroEdges, c(A = 1, B = -1, C = 2), "drop", unsigned),
    list(zeroEdges, c(A = 1, B = -1, C = 2), "zero", unsigned),
    list(compounds, c(g1 = 1, g2 = -1, g3 = 0.5), "drop", joins),
    list(compounds, c(g1 = 1, g2 = -1, g3 = 0.5), "na", joins),
    # Under "zero" the compounds' 0 could meet a measured 0; none is here.
    list(compounds, c(g1 = 1, g2 = -1, g3 = 0.5), "zero", alike)
  )
  # A collection's row gives the same reason.
  expect_identical(suppressWarnings(scorePathways(list(zero = zeroEdges), c(A = 1, B = -1, C = 2),
                                                  nperm = 100))$error, unsigned)
  for (case in cases) {
    w <- expect_input_warning(
      testPathway(case[[1]], case[[2]], nperm = 100, unmeasured = case[[3]]),
      sprintf("p is NA for \"logFC\": %s", case[[4]]))
    expect_s3_class(w, "vorel_untestable")
    r <- suppressWarnings(testPathway(case[[1]], case[[2]], nperm = 100, unmeasured = case[[3]]))
    expect_true(all(is.na(unlist(r[c("z", "p", "pSE", "exceed", "pMin")]))))
    expect_false(is.na(r$score))
  }
  # A drawn null that does not move while the observed score lies outside
  # it still has a p; only z is NA.
  p <- vorelPathway(data.frame(ID = c("A", "B", "C")),
                    data.frame(from = c("A", "B"), to = c("B", "C"), value = 1))
  set.seed(23)
  expect_input_warning(
    testPathway(p, c(A = 1, B = -1, C = 1), nperm = 100, null = backgroundNull(background = stats::runif(50))),
    'the null scores of "logFC" do not vary beyond rounding, so z is NA; p still compares the score with them')
  set.seed(23)
  r <- suppressWarnings(testPathway(p, c(A = 1, B = -1, C = 1), nperm = 100, null = backgroundNull(background = stats::runif(50))))
  expect_identical(c(r$z, r$p), c(NA, 2 / 101))
})

test_that("coverage counts the node types a column measures at all, per type in the summary", {
  # Three of four genes measured, none of five compounds: 3 / 4, not 3 / 9.
  ids <- c(sprintf("g%d", 1:4), sprintf("cpd:C%d", 1:5))
  p <- vorelPathway(data.frame(ID = ids, type = rep(c("gene", "compound"), c(4, 5))),
                    data.frame(from = c("g1", "g2", "g3", "g4"), to = c("g2", "g3", "g4", "cpd:C1"),
                               value = c(1, -1, 1, 1)))
  x <- cbind(genes = c(g1 = 1, g2 = -1, g3 = 2, g4 = NA, "cpd:C1" = NA),
             both = c(1, -1, 2, NA, 0.5))
  r <- suppressWarnings(testPathway(p, x, nperm = 50))
  expect_identical(attr(r, "coverage"), c(3 / 4, 4 / 9))
  expect_identical(attr(r, "typeCoverage"), data.frame(
    sample = rep(c("genes", "both"), each = 2), type = c("compound", "gene", "compound", "gene"),
    nodes = c(5L, 4L, 5L, 4L), measured = c(0L, 3L, 1L, 3L)))
  # Values without an NA measure, in every column, only the nodes they reach.
  complete <- cbind(a = c(g1 = 1, g2 = -1, "cpd:C1" = 2, other = 1), b = c(1, 1, -1, 1))
  types <- attr(suppressWarnings(testPathway(p, complete, nperm = 50)), "typeCoverage")
  expect_identical(types$measured, c(1L, 2L, 1L, 2L))
  expect_output(print(summary(r)), paste0(
    '  "genes" measures compound 0 of 5, gene 3 of 4\n',
    '  "both" measures compound 1 of 5, gene 3 of 4'), fixed = TRUE)
})

test_that("a subset of a test prints, summarises and plots, as a test or as a data frame", {
  f <- testFixture()
  set.seed(24)
  full <- testPathway(f$pathway, f$logFC, nperm = 200, keepNull = TRUE)
  set.seed(24)
  plain <- testPathway(f$pathway, f$logFC, nperm = 200)
  # Rows: a test still, its per-row attributes cut to the rows kept.
  for (r in list(full, plain)) {
    second <- r[2, ]
    expect_s3_class(second, "vorel_test")
    expect_identical(nullScoresOf(second, 1), nullScoresOf(r, 2))
    expect_identical(attr(second, "measured"), attr(r, "measured")[2])
    expect_identical(attr(subset(r, sample == "c2"), "coverage"), attr(r, "coverage")[2])
    expect_identical(attr(r[c(2, 1), ], "typeCoverage")$sample,
                     rep(c("c2", "c1"), each = 2))
    expect_output(print(subset(r, p <= 1)), "Vorel pathway test: permutation null, 200 draws",
                  fixed = TRUE)
    expect_output(print(summary(head(r, 1))), '"c1" measures', fixed = TRUE)
  }
  expect_identical(attr(full[2, ], "null"), attr(full, "null")[, 2, drop = FALSE])
  # Columns: a data frame, which prints and summarises as one.
  cut <- full[, c("score", "p")]
  expect_identical(class(cut), "data.frame")
  expect_output(print(cut), "score")
  expect_identical(full[, "p"], full$p)
  expect_input_error(summary(structure(cut, class = c("vorel_test", "data.frame"))),
                     "object is not a whole vorel_test (it lost the settings a summary reads); summarise the result of testPathway() itself, or as.data.frame() of this one")
  file <- tempfile(fileext = ".png")
  grDevices::png(file)
  plot(full[2, ])
  plot(subset(plain, sample == "c2"))
  grDevices::dev.off()
  expect_gt(file.size(file), 1000)
})
