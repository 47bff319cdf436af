# The coherence null: its statistic against a brute-force enumeration in R,
# patterns sharing their fixed permutations, reproducibility, a box's row
# from its members', the warning for unbalanced groups of unequal spread,
# its refusals, Bioconductor input and collections, and its level and power
# in a seeded simulation.

# A small pathway of genes and two microRNAs, every node measured.
coherenceFixture <- function(samples = 10, seed = 5) {
  set.seed(seed)
  nodes <- data.frame(ID = c(sprintf("g%d", 1:5), "m1", "m2"),
                      type = c(rep("gene", 5), "miRNA", "miRNA"))
  edges <- data.frame(from = c("g1", "g2", "g3", "g4", "m1", "m2", "g5"),
                      to = c("g2", "g3", "g4", "g5", "g1", "g3", "g2"),
                      value = c(1, -1, 1, 1, -1, -1, 1))
  p <- vorelPathway(nodes, edges)
  expr <- matrix(stats::rnorm(7 * samples), 7, samples,
                 dimnames = list(nodes$ID, sprintf("s%d", seq_len(samples))))
  list(pathway = p, expr = expr, group = rep(c("a", "b"), length.out = samples))
}

# Every distinct arrangement of the codes within each stratum, scored in R:
# their mean and sd.
arrangedSpread <- function(pathway, codes, strata) {
  byStratum <- lapply(split(names(codes), strata[names(codes)]), function(ids) {
    perms <- unique(t(apply(expand.grid(rep(list(seq_along(ids)), length(ids))), 1, identity)))
    perms <- perms[apply(perms, 1, function(r) length(unique(r)) == length(r)), , drop = FALSE]
    arranged <- unique(t(apply(perms, 1, function(r) codes[ids][r])))
    lapply(seq_len(nrow(arranged)), function(i) stats::setNames(arranged[i, ], ids))
  })
  combos <- expand.grid(lapply(byStratum, seq_along))
  scores <- apply(combos, 1, function(k) {
    x <- unlist(unname(Map(function(s, i) s[[i]], byStratum, k)))
    scoreOf(pathway, x[names(codes)])
  })
  c(mean = mean(scores), sd = if (length(scores) > 1) stats::sd(scores) else 0)
}

test_that("each assignment's statistic is its score standardised over every arrangement of its signs", {
  f <- coherenceFixture()
  p <- f$pathway
  types <- stats::setNames(p$nodes$type, p$nodes$ID)
  # 5 against 5: 252 assignments, all enumerated; every pattern's arrangements
  # (at most 5!/(2!3!) * 2 = 20) enumerated too.
  r <- testPathway(p, nperm = 1000, null = coherenceNull(f$expr, f$group), keepNull = TRUE)
  expect_true(r$exact)
  expect_identical(r$nperm, 252L)
  logFC <- attr(r, "logFC")
  d <- rowMeans(f$expr[, f$group == "b"]) - rowMeans(f$expr[, f$group == "a"])
  expect_equal(logFC, d[names(logFC)], tolerance = 1e-14)
  # The observed labels' logFC is the sample-label null's, to the bit, and
  # its raw score scorePathway()'s.
  label <- testPathway(p, nperm = 10, null = sampleLabelNull(f$expr, f$group, tCutoff = 0))
  expect_identical(logFC, attr(label, "logFC"))
  expect_identical(attr(r, "rawScore"), scoreOf(p, logFC))
  spread <- arrangedSpread(p, sign(logFC), types)
  expect_equal(c(attr(r, "expected"), attr(r, "expectedSd")), unname(spread), tolerance = 1e-12)
  expect_equal(r$score, (attr(r, "rawScore") - spread[["mean"]]) / spread[["sd"]], tolerance = 1e-12)
  expect_identical(attributes(r[1, ])[c("rawScore", "expected", "expectedSd")],
                   attributes(r)[c("rawScore", "expected", "expectedSd")])
  # Every kept assignment, recomputed in R.
  null <- attr(r, "null")[, 1]
  labels <- attr(r, "permutations")
  for (k in c(1, 17, 252)) {
    g <- labels[, k]
    signs <- sign(rowMeans(f$expr[, g == 2]) - rowMeans(f$expr[, g == 1]))
    s <- arrangedSpread(p, signs, types)
    expect_equal(null[[k]], (scoreOf(p, signs) - s[["mean"]]) / s[["sd"]], tolerance = 1e-12)
  }
  # Pooled strata arrange the microRNAs' signs among the genes'.
  pooled <- testPathway(p, nperm = 1000, null = coherenceNull(f$expr, f$group, strata = NULL))
  s <- arrangedSpread(p, sign(logFC), stats::setNames(rep("all", 7), p$nodes$ID))
  expect_equal(pooled$score, (attr(pooled, "rawScore") - s[["mean"]]) / s[["sd"]], tolerance = 1e-12)
})

test_that("a pattern's mean and sd come from one fixed set of permutations that every assignment shares", {
  f <- coherenceFixture(samples = 12, seed = 8)
  p <- f$pathway
  # Two permutations per pattern, fewer than its arrangements: drawn.
  null <- coherenceNull(f$expr, f$group, expectationDraws = 2)
  set.seed(3)
  r <- testPathway(p, nperm = 300, null = null, keepNull = TRUE)
  set.seed(3)
  again <- testPathway(p, nperm = 300, null = null, keepNull = TRUE)
  expect_identical(again, r)
  set.seed(4)
  expect_false(identical(testPathway(p, nperm = 300, null = null)$score, r$score))
  # Assignments of one count pattern lie on one line: raw = mean + sd * statistic.
  labels <- attr(r, "permutations")
  statistic <- attr(r, "null")[, 1]
  types <- p$nodes$type
  rows <- lapply(seq_len(ncol(labels)), function(k) {
    g <- labels[, k]
    signs <- sign(rowMeans(f$expr[, g == 2]) - rowMeans(f$expr[, g == 1]))[p$nodes$ID]
    c(raw = scoreOf(p, signs), statistic = statistic[[k]],
      pattern = paste(tabulate(signs[types == "gene"] + 2, 3), tabulate(signs[types == "miRNA"] + 2, 3),
                      collapse = "/"))
  })
  table <- as.data.frame(do.call(rbind, rows), stringsAsFactors = FALSE)
  table$raw <- as.numeric(table$raw)
  table$statistic <- as.numeric(table$statistic)
  lines <- 0
  for (pattern in split(table, table$pattern)) {
    moving <- pattern[pattern$statistic != 0, ]
    if (length(unique(round(moving$statistic, 10))) < 2) next
    fit <- stats::lm(raw ~ statistic, moving)
    expect_lt(max(abs(stats::residuals(fit))), 1e-9)
    expect_gt(stats::coef(fit)[["statistic"]], 0)
    lines <- lines + 1
  }
  expect_gt(lines, 2)
})

test_that("the fixed permutations are uniform and independent across strata", {
  set.seed(14)
  ranks <- Vorel:::fixedRanks(c(3L, 2L), 6000)
  first <- apply(ranks[1:3, ], 2, paste, collapse = "")
  second <- apply(ranks[4:5, ], 2, paste, collapse = "")
  expect_setequal(unique(first), c("012", "021", "102", "120", "201", "210"))
  expect_setequal(unique(second), c("01", "10"))
  # All 12 joint outcomes equally likely.
  expect_gt(stats::chisq.test(table(first, second))$p.value, 0.001)
  expect_gt(stats::chisq.test(as.vector(table(first, second)))$p.value, 0.001)
})

test_that("the sequential rule centres every round by the same permutations", {
  f <- coherenceFixture(samples = 14, seed = 9)
  null <- coherenceNull(f$expr, f$group, expectationDraws = 50)
  set.seed(11)
  fixed <- testPathway(f$pathway, nperm = 500, null = null)
  set.seed(11)
  auto <- testPathway(f$pathway, nperm = "auto", null = null)
  expect_identical(auto$score, fixed$score)
  expect_gt(auto$nperm, 1000L)
  expect_lt(abs(auto$p - fixed$p), 0.15)
})

test_that("a group node takes the mean of its members' measured rows, fixed across assignments", {
  p <- readKGML(test_path("fixtures", "cell-cycle-entries.kgml"), expand = "boxes")
  box <- "group:hsa04110:20"
  members <- p$members$ID[p$members$group == box]
  genes <- unique(c(p$nodes$ID[p$nodes$ID != box], members))
  set.seed(12)
  expr <- matrix(stats::rnorm(length(genes) * 10), length(genes), 10, dimnames = list(genes, NULL))
  expr["hsa:894", 3] <- NA  # a member not measured
  group <- rep(c("a", "b"), 5)
  # The members' sum in their order over their number, then each group's
  # sum in column order over its size.
  memberDifference <- function(measured) {
    row <- expr[measured[[1]], ]
    for (m in measured[-1]) row <- row + expr[m, ]
    row <- row / length(measured)
    sumOf <- function(columns) {
      s <- 0
      for (j in columns) s <- s + row[[j]]
      s
    }
    sumOf(which(group == "b")) / 5 - sumOf(which(group == "a")) / 5
  }
  expected <- memberDifference(setdiff(members, "hsa:894"))
  for (null in list(sampleLabelNull(expr, group, tCutoff = 0), coherenceNull(expr, group))) {
    r <- testPathway(p, nperm = 50, null = null)
    expect_identical(attr(r, "logFC")[[box]], expected)
  }
  # Not the member whose change is largest in each sample: the mean's sign
  # decides, and a member's own row stays its node's.
  expect_identical(attr(r, "logFC")[["hsa:595"]],
                   mean(expr["hsa:595", group == "b"]) - mean(expr["hsa:595", group == "a"]),
                   tolerance = 1e-14)
  # A row named by the group wins over its members'.
  own <- rbind(expr, matrix(stats::rnorm(10), 1, dimnames = list(box, NULL)))
  r <- testPathway(p, nperm = 50, null = sampleLabelNull(own, group, tCutoff = 0))
  expect_equal(attr(r, "logFC")[[box]], mean(own[box, group == "b"]) - mean(own[box, group == "a"]),
               tolerance = 1e-14)
  # Boxes read as nodes take their genes' rows by the same rule; a gene's
  # second drawing takes its row too.
  boxes <- readKGML(test_path("fixtures", "cell-cycle-entries.kgml"), expand = "none")
  logFC <- attr(testPathway(boxes, nperm = 50, null = coherenceNull(expr, group)), "logFC")
  expect_identical(logFC[["hsa:595+hsa:894+hsa:896"]], memberDifference(c("hsa:595", "hsa:896")))
  expect_identical(logFC[["hsa:1017#2"]], logFC[["hsa:1017"]])
  # No member measured: the group is unmeasured.
  none <- expr[!rownames(expr) %in% members, ]
  r <- testPathway(p, nperm = 50, null = sampleLabelNull(none, group, tCutoff = 0))
  expect_true(is.na(attr(r, "logFC")[[box]]))
})

test_that("unbalanced groups of unequal spread are warned about, under both nulls", {
  set.seed(13)
  spreadData <- function(sizes, sds) {
    expr <- cbind(matrix(stats::rnorm(200 * sizes[[1]], sd = sds[[1]]), 200),
                  matrix(stats::rnorm(200 * sizes[[2]], sd = sds[[2]]), 200))
    rownames(expr) <- sprintf("g%d", 1:200)
    list(expr = expr, group = rep(c("a", "b"), sizes))
  }
  cases <- list(
    list(c(4, 16), c(3, 1), 'group is unbalanced (4 against 16 samples) and the groups\' spreads differ (median per-gene SD ratio'),
    list(c(16, 4), c(1, 3), "the group of 4 samples the wider"),
    list(c(16, 4), c(3, 1), "the group of 16 samples the wider"),
    list(c(10, 10), c(3, 1), NULL),  # balanced
    list(c(4, 16), c(1, 1), NULL),   # equal spreads
    list(c(6, 10), c(3, 1), NULL))   # below twofold
  for (case in cases) {
    d <- spreadData(case[[1]], case[[2]])
    for (make in list(function() sampleLabelNull(d$expr, d$group),
                      function() coherenceNull(d$expr, d$group))) {
      if (is.null(case[[3]])) {
        expect_no_warning(make())
      } else {
        expect_warning(make(), case[[3]], fixed = TRUE, class = "vorel_input_warning")
      }
    }
  }
  d <- spreadData(c(4, 16), c(3, 1))
  w <- tryCatch(coherenceNull(d$expr, d$group), warning = identity)
  expect_match(conditionMessage(w), "relabelling samples that are not exchangeable may be anti-conservative; balance the groups",
               fixed = TRUE)
  # Told once, when the null is made, not again by the test.
  null <- suppressWarnings(coherenceNull(d$expr, d$group))
  p <- vorelPathway(data.frame(ID = c("g1", "g2", "g3")),
                    data.frame(from = c("g1", "g2"), to = c("g2", "g3"), value = 1))
  expect_no_warning(suppressWarnings(testPathway(p, nperm = 20, null = null), classes = "vorel_coarse_test"))
})

test_that("coherenceNull() refuses what it cannot test, by name", {
  f <- coherenceFixture()
  cases <- list(
    list(quote(coherenceNull(f$expr)),
         "coherenceNull() needs expr (genes x samples) and group (the two groups): coherenceNull(expr, group)"),
    list(quote(coherenceNull(f$expr, f$group, expectationDraws = 0)),
         "expectationDraws must be one whole number of at least 1, not 0"),
    list(quote(coherenceNull(f$expr, f$group, expectationDraws = 2e5)),
         "expectationDraws must be at most 100 000 (its permutations are held whole), not 200 000; the patterns' means settle long before"),
    list(quote(coherenceNull(f$expr, f$group, strata = "kind")),
         'strata must be "type" (permute within node type) or NULL (pool all nodes), not "kind"'),
    list(quote(coherenceNull(as.data.frame(f$expr), f$group)),
         "expr must be a numeric matrix of genes x samples, not a data frame; use as.matrix() on its numeric columns with the node IDs as row names"),
    list(quote(testPathway(f$pathway, f$expr[, 1], null = coherenceNull(f$expr, f$group))),
         "coherenceNull() computes the logFC from expr and group; leave logFC NULL"),
    list(quote(testPathway(f$pathway, null = coherenceNull(f$expr, f$group), lfcCutoff = 1)),
         "lfcCutoff = 1 cannot be used with coherenceNull(), whose logFC values are recomputed for every label assignment; give lfcCutoff = 0 (it counts every measured gene), or test the cut values with permutationNull()"),
    list(quote(scorePathways(list(a = f$pathway), nperm = 0, null = coherenceNull(f$expr, f$group))),
         "coherenceNull() tests only: give nperm > 0, or a logFC to score"),
    list(quote(testPathway(f$pathway, null = structure(list(), class = "vorel_null"))),
         "null must be permutationNull(), backgroundNull(), sampleLabelNull(expr, group) or coherenceNull(expr, group), not vorel_null"))
  for (case in cases) {
    expect_error(eval(case[[1]]), case[[2]], fixed = TRUE, class = "vorel_input_error")
  }
  # An object edited after it was made is checked again.
  edited <- coherenceNull(f$expr, f$group)
  edited$expectationDraws <- -1
  expect_error(testPathway(f$pathway, null = edited),
               "expectationDraws must be one whole number of at least 1, not -1", fixed = TRUE,
               class = "vorel_input_error")
})

test_that("the compiled entry refuses strata and permutations that do not fit the pathway", {
  r <- vorelPathway(data.frame(ID = c("a", "b")), data.frame(from = "a", to = "b", value = 1))$resolved
  call <- function(rows = 0:1, strata = 2L, ranks = matrix(c(0L, 1L, 1L, 0L), 2), tolerance = 0) {
    .Call(Vorel:::`_Vorel_coherenceNull`, r, matrix(1:8, 2), rows, c(1L, 1L, 2L, 2L), 10L, 0L,
          FALSE, FALSE, strata, ranks, 10L, tolerance)
  }
  expect_type(call(), "list")
  cases <- list(
    list(quote(call(strata = 3L)), "strata must be sizes that fit the pathway's nodes"),
    list(quote(call(strata = c(1L, 0L))), "strata must be sizes that fit the pathway's nodes"),
    list(quote(call(rows = c(0L, -1L))), "the strata's rows must be the measured rows, from row 0"),
    list(quote(call(ranks = matrix(c(0L, 2L), 2))), "ranks must be places within each stratum"),
    list(quote(call(ranks = 0:2)), "ranks must hold each drawn row's place in each permutation"),
    list(quote(call(tolerance = -1)), "tolerance must be 0 or more"))
  for (case in cases) {
    expect_error(eval(case[[1]]), case[[2]], fixed = TRUE, class = "vorel_input_error")
  }
})

test_that("a Bioconductor container gives the matrix's null, and a collection its pathways' tests", {
  f <- coherenceFixture()
  reference <- testPathway(f$pathway, nperm = 100, null = coherenceNull(f$expr, f$group))
  expect_output(print(coherenceNull(f$expr, f$group)), "<vorel null: coherence>", fixed = TRUE)
  samples <- data.frame(condition = f$group, row.names = colnames(f$expr))
  if (requireNamespace("Biobase", quietly = TRUE)) {
    eset <- Biobase::ExpressionSet(f$expr, phenoData = Biobase::AnnotatedDataFrame(samples))
    expect_identical(coherenceNull(eset, "condition"), coherenceNull(f$expr, f$group))
  }
  if (requireNamespace("limma", quietly = TRUE)) {
    elist <- methods::new("EList", list(E = f$expr, targets = samples))
    expect_identical(coherenceNull(elist, "condition"), coherenceNull(f$expr, f$group))
  }
  skip_if_not_installed("SummarizedExperiment")
  se <- SummarizedExperiment::SummarizedExperiment(assays = list(logs = f$expr), colData = samples)
  expect_identical(coherenceNull(se, "condition"), coherenceNull(f$expr, f$group))
  # Every pattern enumerated: the score does not depend on the draws.
  collection <- scorePathways(list(one = f$pathway), nperm = 100, null = coherenceNull(se, "condition"))
  expect_identical(collection$score, reference$score)
  expect_identical(collection$p, reference$p)
})

test_that("the coherence null holds its level where the sample-label null rejects, and finds wiring-following change", {
  file <- withr::local_tempfile(fileext = ".kgml")
  writeCellCycleLike(file, stages = 4)
  p <- readKGML(file, expand = "all")
  signs <- wiringSigns(p)
  rejected <- function(scenario, datasets, seed) {
    set.seed(seed)
    p_ <- vapply(seq_len(datasets), function(i) {
      s <- coherenceScenario(scenario, p, signs)
      d <- coherenceData(p, signs, s$rho, s$shift)
      testPathway(p, nperm = 199, null = coherenceNull(d$expr, d$group, expectationDraws = 300))$p
    }, 0)
    sum(p_ <= 0.05)
  }
  # Within a binomial bound on 0.05 (one in a thousand to exceed).
  bound <- stats::qbinom(0.999, 80, 0.05)
  expect_lte(rejected("coexpressed", 80, 21), bound)
  expect_lte(rejected("shifted", 80, 22), bound)
  expect_lte(rejected("linked", 80, 23), bound)
  expect_gte(rejected("wired", 30, 24), 21)
})
