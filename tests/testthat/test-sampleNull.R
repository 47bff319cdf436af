# The sample-label null: the observed logFC and its score reproduced in R,
# exact enumeration against a literal one, kept draws that recompute, uniform
# draws, calibrated p-values under correlated noise, and its input errors.

# A pathway and an expression matrix whose rows are in another order, with
# three nodes absent, two with an NA, five genes outside the pathway, and
# groups interleaved over the columns.
labelFixture <- function(samples = 8, group = rep_len(c("ctrl", "trt", "trt"), samples),
                         seed = 71) {
  set.seed(seed)
  p <- randomPathway(30, links = 2)
  ids <- p$nodes$ID
  present <- sample(ids, 27)
  rows <- c(present, sprintf("other%d", 1:5))
  expr <- matrix(stats::rnorm(length(rows) * samples, 6, 2), ncol = samples,
                 dimnames = list(rows, sprintf("s%d", seq_len(samples))))
  expr[present[1:2], 3] <- NA
  measured <- ids %in% present[-(1:2)]
  list(pathway = p, expr = expr, group = factor(group), measured = measured)
}

# Each node's logFC as the documented arithmetic gives it: each group's sum
# over its columns in column order, divided by its size; NA where unmeasured.
meanDifference <- function(pathway, expr, codes, measured) {
  sumOf <- function(columns) {
    s <- 0
    for (j in columns) s <- s + expr[, j]
    s
  }
  first <- which(codes == 1)
  second <- which(codes == 2)
  d <- sumOf(second) / length(second) - sumOf(first) / length(first)
  ids <- pathway$nodes$ID
  stats::setNames(ifelse(measured, d[match(ids, rownames(expr))], NA_real_), ids)
}

# The pathway restricted to its measured nodes, in the full one's order.
measuredPart <- function(pathway, measured) {
  ids <- pathway$nodes$ID[measured]
  e <- pathway$edges
  order <- processingOrder(pathway)
  vorelPathway(pathway$nodes[measured, ], e[e$from %in% ids & e$to %in% ids, ],
               order = order[order %in% ids])
}

test_that("the observed logFC is the documented mean difference, and its score the observed assignment's", {
  f <- labelFixture()
  codes <- as.integer(f$group)
  expected <- meanDifference(f$pathway, f$expr, codes, f$measured)
  for (missing in c("na", "zero", "drop")) {
    # 3 against 5 samples: 56 assignments, all enumerated, the observed among them.
    r <- Vorel:::labelNullDraws(f$pathway, f$expr, f$group, 1000, missing, TRUE)
    expect_identical(r$logFC, expected)
    expect_true(r$exact)
    observed <- which(apply(r$permutations, 2, identical, codes))
    expect_length(observed, 1)
    reference <- if (missing == "drop") {
      scoreOf(measuredPart(f$pathway, f$measured), r$logFC[f$measured])
    } else {
      scoreOf(f$pathway, r$logFC, unmeasured = missing)
    }
    expect_identical(r$null[observed, 1], reference)
  }
  # An integer matrix is read as its values.
  integers <- round(f$expr * 100)
  storage.mode(integers) <- "integer"
  r <- Vorel:::labelNullDraws(f$pathway, integers, f$group, 10, "na", FALSE)
  expect_identical(r$logFC, meanDifference(f$pathway, integers, codes, f$measured))
})

test_that("4 against 4 samples enumerate the 70 assignments that combn() lists", {
  f <- labelFixture(group = rep(c("a", "b"), 4))
  seed <- .Random.seed
  r <- Vorel:::labelNullDraws(f$pathway, f$expr, f$group, 70, "na", TRUE)
  # An enumeration draws no random numbers.
  expect_identical(.Random.seed, seed)
  second <- utils::combn(8, 4)
  labels <- apply(second, 2, function(s) replace(rep(1L, 8), s, 2L))
  scores <- apply(labels, 2, function(codes) {
    scoreOf(f$pathway, meanDifference(f$pathway, f$expr, codes, f$measured), unmeasured = "na")
  })
  expect_true(r$exact)
  expect_identical(r$permutations, labels)
  expect_identical(r$null, matrix(scores, ncol = 1))
  expect_equal(c(r$mean, r$sd), c(mean(scores), stats::sd(scores)))
  # One draw fewer than the assignments: drawn, not enumerated.
  set.seed(1)
  drawn <- Vorel:::labelNullDraws(f$pathway, f$expr, f$group, 69, "na", FALSE)
  expect_false(drawn$exact)
  expect_identical(dim(drawn$null), c(69L, 1L))
  expect_null(drawn$permutations)
})

test_that("drawn assignments keep the group sizes and their scores recompute", {
  f <- labelFixture(samples = 10)
  codes <- as.integer(f$group)
  set.seed(2)
  r <- Vorel:::labelNullDraws(f$pathway, f$expr, f$group, 41, "zero", TRUE)
  expect_false(r$exact)
  expect_identical(dim(r$permutations), c(10L, 41L))
  expect_true(all(colSums(r$permutations == 2L) == sum(codes == 2)))
  for (b in c(1, 2, 5, 8, 9, 40, 41)) {
    logFC <- meanDifference(f$pathway, f$expr, r$permutations[, b], f$measured)
    expect_identical(r$null[b, 1], scoreOf(f$pathway, logFC, unmeasured = "zero"))
  }
  set.seed(2)
  again <- Vorel:::labelNullDraws(f$pathway, f$expr, f$group, 41, "zero", FALSE)
  expect_identical(again[c("null", "mean", "sd")], r[c("null", "mean", "sd")])
})

test_that("draws are uniform and independent, whichever group is the smaller", {
  p <- vorelPathway(data.frame(ID = c("A", "B")), data.frame(from = "A", to = "B", value = 1))
  expr <- matrix(stats::rnorm(10), 2, dimnames = list(c("A", "B"), NULL))
  for (codes in list(c(1L, 2L, 1L, 2L, 1L), c(2L, 2L, 1L, 2L, 1L))) {
    set.seed(3)
    # An enumeration limit of 0 draws even these ten assignments.
    r <- .Call(Vorel:::`_Vorel_sampleLabelNull`, p$resolved, expr, 0:1, codes, 20000L, 0L,
               FALSE, TRUE, 0, NULL)
    keys <- colSums(r$permutations * 2^(0:4))
    expect_length(unique(keys), 10)
    expect_gt(stats::chisq.test(table(keys))$p.value, 0.001)
    # Each draw starts from the last one's shuffle: consecutive draws must
    # still be independent.
    expect_gt(stats::chisq.test(table(keys[-20000], keys[-1]))$p.value, 0.001)
  }
})

test_that("p-values are uniform under correlated noise without a group effect", {
  set.seed(4)
  p <- randomPathway(40, links = 2)
  ids <- p$nodes$ID
  group <- factor(rep(c("a", "b"), each = 5))
  loading <- stats::rnorm(40, sd = 2)
  pValues <- vapply(1:300, function(i) {
    # One random factor per sample, shared by all genes: strongly correlated genes.
    expr <- outer(loading, stats::rnorm(10)) + matrix(stats::rnorm(400), 40)
    rownames(expr) <- ids
    r <- Vorel:::labelNullDraws(p, expr, group, 199, "na", FALSE)
    observed <- scoreOf(p, r$logFC)
    (1 + sum(r$null >= observed)) / (nrow(r$null) + 1)
  }, 0)
  # The p-values lie on a grid of 1/200, twenty points to each tenth.
  expect_gt(stats::chisq.test(tabulate(ceiling(pValues * 10), 10))$p.value, 0.01)
  for (alpha in c(0.05, 0.2, 0.5)) {
    expect_lt(abs(mean(pValues <= alpha) - alpha), 3 * sqrt(alpha * (1 - alpha) / 300))
  }
})

test_that("unusable expression matrices and groups are refused with the way out", {
  f <- labelFixture()
  ids <- f$pathway$nodes$ID
  twice <- f$expr[c(1, 1:nrow(f$expr)), ]
  outside <- f$expr
  rownames(outside) <- paste0("x", rownames(outside))
  infinite <- f$expr
  infinite[ids[f$measured][1:2], 1] <- c(Inf, -Inf)
  noneMeasured <- "expr measures none of the pathway's nodes (a row named by a node ID, without NA); check that its row names are the pathway's node IDs"
  cases <- list(
    list(as.data.frame(f$expr), f$group,
         "expr must be a numeric matrix of genes x samples, not a data frame; use as.matrix() on its numeric columns with the node IDs as row names"),
    list(matrix("1", 2, 8, dimnames = list(ids[1:2], NULL)), f$group,
         "expr must be a numeric matrix of genes x samples, not character matrix"),
    list(f$expr[, 1], f$group, "expr must be a numeric matrix of genes x samples, not numeric"),
    list(unname(f$expr), f$group, "expr must have the node IDs as row names"),
    list(twice, f$group,
         sprintf('expr has more than one row for 1 pathway node: "%s"; keep one row per node',
                 rownames(f$expr)[1])),
    list(f$expr, f$group[-1],
         "group has 7 entries for the 8 columns of expr; give one group per sample (column)"),
    list(f$expr, replace(f$group, c(2, 5), NA),
         "group is missing for columns 2, 5 of expr; give every sample a group"),
    list(f$expr, rep("ctrl", 8),
         'group has 1 level ("ctrl"); the test compares two groups'),
    list(f$expr, rep(c("a", "b", "c", "d"), 2),
         'group has 4 levels ("a", "b", "c", "d"); the test compares two groups: give two, or droplevels() an unused one'),
    list(f$expr, factor(rep("ctrl", 8), levels = c("ctrl", "trt")),
         'group level "trt" has no samples; each of the two groups needs at least one'),
    list(outside, f$group, noneMeasured),
    list(infinite, f$group,
         sprintf('expr has infinite values for 2 pathway nodes: "%s", "%s"; log-scale expression is finite (an NA leaves a node unmeasured)',
                 ids[f$measured][1], ids[f$measured][2]))
  )
  for (case in cases) {
    expect_input_error(testPathway(f$pathway, nperm = 10, unmeasured = "na",
                                   null = sampleLabelNull(case[[1]], case[[2]], tCutoff = 0)),
                       case[[3]])
  }
  # A row of NA alone leaves its node unmeasured rather than failing.
  allMissing <- f$expr
  allMissing[rownames(allMissing) %in% ids, ] <- NA
  expect_input_error(testPathway(f$pathway, nperm = 10, unmeasured = "na",
                                 null = sampleLabelNull(allMissing, f$group, tCutoff = 0)),
                     noneMeasured)
})

# Reads a value and the vorel_input_warning messages it raised.
withInputWarnings <- function(expr) {
  told <- character(0)
  value <- withCallingHandlers(expr, vorel_input_warning = function(w) {
    told <<- c(told, conditionMessage(w))
    invokeRestart("muffleWarning")
  })
  list(value = value, warnings = told)
}

test_that("a gene whose group sums could overflow is unmeasured in the observed and every null assignment", {
  nodes <- data.frame(ID = LETTERS[1:6], type = "gene")
  edges <- data.frame(from = c("A", "B", "C", "D", "E", "A"), to = c("B", "C", "D", "E", "F", "F"),
                      value = c(1, -1, 1, 1, -1, 1))
  p <- vorelPathway(nodes, edges)
  set.seed(6)
  e <- matrix(stats::rnorm(48), 6, 8, dimnames = list(LETTERS[1:6], NULL))
  # B's sums overflow in every assignment (Inf - Inf); C's only where its two
  # large samples share a group, which the observed one does not.
  e[2, ] <- 1.7e308
  e[3, c(1, 5)] <- 1e308
  group <- rep(c("a", "b"), each = 4)
  kept <- c(TRUE, FALSE, FALSE, TRUE, TRUE, TRUE)
  told <- 'expr has values too large to average for 2 pathway nodes: "B", "C"; they are left unmeasured (log-scale expression is far smaller)'
  # 4 against 4 cannot reach 0.05, which has its own warning; not the point here.
  run <- withInputWarnings(suppressWarnings(
    testPathway(p, null = sampleLabelNull(expr = e, group = group, tCutoff = 0), nperm = 70, keepNull = TRUE),
    classes = "vorel_coarse_test"))
  expect_identical(run$warnings, told)
  result <- run$value
  expect_true(result$exact)
  expect_identical(attr(result, "measured"), 4L)
  # The reference: the pathway without B and C, each of combn()'s 70
  # assignments scored in plain R.
  part <- measuredPart(p, kept)
  labels <- apply(utils::combn(8, 4), 2, function(s) replace(rep(1L, 8), s, 2L))
  scores <- apply(labels, 2, function(codes) {
    scoreOf(part, meanDifference(p, e, codes, kept)[kept])
  })
  expect_identical(as.vector(attr(result, "null")), scores)
  observed <- which(apply(labels, 2, identical, rep(1:2, each = 4)))
  expect_identical(result$score, scores[[observed]])
  expect_identical(result$p, min(1, 2 * min(sum(scores >= result$score),
                                            sum(scores <= result$score)) / 70))
  # Under "na" the two are scored with an NA, the same in every assignment.
  r <- withInputWarnings(Vorel:::labelNullDraws(p, e, group, 70, "na", TRUE))
  expect_identical(r$warnings, told)
  expect_identical(r$value$null[, 1], apply(labels, 2, function(codes) {
    scoreOf(p, meanDifference(p, e, codes, kept), unmeasured = "na")
  }))
  # Values just within the bound are measured, and their sums stay finite.
  edge <- e
  edge[2, ] <- .Machine$double.xmax / 32
  r <- Vorel:::labelNullDraws(p, edge[-3, ], group, 70, "drop", FALSE)
  expect_true(all(is.finite(r$logFC[c("A", "B", "D", "E", "F")])))
})

# A matrix whose dim claims other cells than it holds, built as an edited
# file would.
withDim <- function(m, dims) {
  text <- strsplit(rawToChar(serialize(m, NULL, ascii = TRUE)), "\n")[[1]]
  at <- which(text == "dim")
  text[at + 3:4] <- dims
  unserialize(charToRaw(paste0(paste(text, collapse = "\n"), "\n")))
}

test_that("a damaged expr is refused by name before anything reads it, by both entry points", {
  p <- vorelPathway(data.frame(ID = c("A", "B"), logFC = c(1, -1)),
                    data.frame(from = "A", to = "B", value = 1))
  e <- matrix(1:8 + 0, 2, 4, dimnames = list(c("A", "B"), NULL))
  damaged <- function(dims, cells) {
    sprintf("expr is a damaged matrix: its dim attribute says %s = %s values but it holds 8; rebuild it from its values with matrix()",
            dims, cells)
  }
  cases <- list(
    list(c("100000000", "4"), damaged("100000000 x 4", "400000000")),
    list(c("2", "6"), damaged("2 x 6", "12")),
    list(c("2", "3"), damaged("2 x 3", "6")),
    list(c("NA", "4"), "expr is a damaged matrix: its dim attribute (NA x 4) is not non-negative whole counts; rebuild it from its values with matrix()")
  )
  for (case in cases) {
    bad <- withDim(e, case[[1]])
    group <- rep(1:2, length.out = max(2, suppressWarnings(as.integer(case[[1]][[2]])), na.rm = TRUE))
    expect_input_error(testPathway(p, null = sampleLabelNull(expr = bad, group = group), nperm = 10),
                       case[[2]])
    expect_input_error(scorePathways(list(p = p), null = sampleLabelNull(expr = bad, group = group),
                                     nperm = 10), case[[2]])
  }
  # The compiled entry names expr too, for what it reads itself.
  codes <- c(1L, 1L, 2L, 2L)
  expect_input_error(.Call(Vorel:::`_Vorel_sampleLabelNull`, p$resolved, withDim(e, c("2", "6")),
                           0:1, codes, 10L, 10L, FALSE, FALSE, 0, NULL), damaged("2 x 6", "12"))
  expect_input_error(.Call(Vorel:::`_Vorel_sampleLabelNull`, p$resolved, "x", 0:1, codes, 10L,
                           10L, FALSE, FALSE, 0, NULL), "expr must be numeric, not of type character")
  expect_input_error(.Call(Vorel:::`_Vorel_sampleLabelNull`, p$resolved, e, c(0L, 2L), codes,
                           10L, 10L, FALSE, FALSE, 0, NULL),
                     "the nodes' rows in expr must be -1 (no value) or one of the 2 rows of expr, not 2 (node 2)")
})

test_that("group labels of other kinds are refused by name, saying what they must be", {
  f <- labelFixture()
  kind <- function(what) {
    sprintf("group must be a factor or a vector of text, numbers or TRUE/FALSE labels, one per sample, not %s; convert it with factor() or as.character()",
            what)
  }
  codes <- as.integer(f$group)
  cases <- list(
    list(as.raw(codes), kind("raw")),
    list(as.complex(codes), kind("complex")),
    list(as.list(f$group), kind("list")),
    list(as.Date("2024-01-01") + codes, kind("Date")),
    list(as.POSIXct("2024-01-01", tz = "UTC") + codes, kind("POSIXct")),
    list(factor(f$group, levels = c("ctrl", "trt", "unused")),
         'group has 3 levels ("ctrl", "trt", "unused"); the test compares two groups: give two, or droplevels() an unused one'),
    list(replace(codes, 4, NA), "group is missing for column 4 of expr; give every sample a group"),
    list(replace(as.double(codes), 4, NaN), "group is missing for column 4 of expr; give every sample a group"),
    list(factor(replace(as.character(f$group), 4, NA), exclude = NULL),
         "group is missing for column 4 of expr; give every sample a group")
  )
  for (case in cases) {
    expect_input_error(sampleLabelNull(f$expr, case[[1]], tCutoff = 0), case[[2]])
  }
  # Text, numbers and TRUE/FALSE label the same two groups alike.
  expected <- Vorel:::labelNullDraws(f$pathway, f$expr, f$group, 56, "na", FALSE)
  for (labels in list(as.character(f$group), codes, as.double(codes) / 2, codes == 2)) {
    expect_identical(Vorel:::labelNullDraws(f$pathway, f$expr, labels, 56, "na", FALSE), expected)
  }
})

test_that("the routine survives a garbage collection at each allocation", {
  skip_if(Sys.getenv("VOREL_GCTORTURE") == "", "set VOREL_GCTORTURE=1 to run")
  f <- labelFixture(samples = 10)
  call <- function() {
    set.seed(5)
    list(drawn = Vorel:::labelNullDraws(f$pathway, f$expr, f$group, 13, "na", TRUE),
         exact = Vorel:::labelNullDraws(f$pathway, f$expr[, 1:5], f$group[1:5], 100, "drop", TRUE),
         counted = Vorel:::labelNullDraws(f$pathway, f$expr, f$group, 13, "drop", TRUE,
                                           tCutoff = 1))
  }
  expected <- call()
  gctorture(TRUE)
  tortured <- call()
  gctorture(FALSE)
  expect_identical(tortured, expected)
})
