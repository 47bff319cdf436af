test_that("node scores add up to the pathway score in processing order", {
  set.seed(31)
  for (i in 1:30) {
    p <- randomPathway(sample(1:40, 1), links = 3)
    x <- randomValues(p, absent = 0.3)
    for (missing in c("drop", "na", "zero")) {
      ns <- suppressWarnings(nodeScores(p, x, unmeasured = missing), classes = "vorel_no_coverage")
      score <- suppressWarnings(scoreOf(p, x, unmeasured = missing), classes = "vorel_no_coverage")
      expect_identical(ns$ID, processingOrder(p))
      expect_identical(ns$measured, ns$ID %in% names(x)[!is.na(x)])
      scored <- if (missing == "drop") ns$measured else TRUE
      expect_identical(is.na(ns$score), missing == "drop" & !ns$measured | is.na(score))
      if (!is.na(score)) {
        expect_same_score(Reduce(`+`, ns$score[scored], 0) * attr(ns, "scale"), score)
      }
      expect_identical(attr(ns, "pathwayScore"), score)
    }
  }
})

test_that("each row tells a node's part of the score", {
  # A -> B -> C, D -> C; C is not measured.
  p <- vorelPathway(data.frame(ID = c("A", "B", "C", "D"), weights = c(1, 2, 4, 8),
                               type = c("miRNA", "gene", "gene", "gene")),
                    data.frame(from = c("A", "B", "D"), to = c("B", "C", "C"), value = 1))
  logFC <- c(A = 1, B = 0.5, C = NA, D = -1)
  frame <- function(measured, logFC, score, total, flipScore) {
    # Without a label column each node is labelled by its ID.
    out <- data.frame(ID = c("C", "B", "A", "D"), label = c("C", "B", "A", "D"),
                      type = c("gene", "gene", "miRNA", "gene"),
                      weight = c(4, 2, 1, 8), measured = measured, logFC = logFC,
                      sign = sign(logFC), score = score, share = score / total,
                      flipScore = flipScore)
    class(out) <- c("vorel_node_scores", "data.frame")
    out
  }
  # Dropped C: B = 2, D = 8, A = 1 + 2, over 3 nodes of which 1 is a microRNA.
  # Flipping A or B turns A against B (A = 1 - 2); flipping D changes nothing.
  s3 <- (1 - 1 / 3) / 3
  expect_identical(nodeScores(p, logFC), structure(
    frame(c(FALSE, TRUE, TRUE, TRUE), c(NA, 0.5, 1, -1), c(NA, 2, 3, 8), 13,
          c(NA, 9 * s3, 9 * s3, 13 * s3)),
    scale = s3, pathwayScore = 13 * s3))
  # C as 0: C = 4, B = 2 - 4, D = 8 - 4, A = 1 - 2, over 4 nodes. Flipping A
  # or B gives A = 1 + 2; flipping D keeps D against C.
  s4 <- (1 - 1 / 4) / 4
  expect_identical(nodeScores(p, logFC, unmeasured = "zero"), structure(
    frame(c(FALSE, TRUE, TRUE, TRUE), c(0, 0.5, 1, -1), c(4, -2, -1, 4), 5,
          c(NA, 9 * s4, 9 * s4, 5 * s4)),
    scale = s4, pathwayScore = 5 * s4))
  expect_input_error(nodeScores(p, cbind(a = c(A = 1), b = 2)),
                     "nodeScores() takes one logFC column, not 2; pick one, e.g. logFC[, 1]")
})

test_that("no coverage gives NA scores and the warning, whatever missing says", {
  p <- vorelPathway(data.frame(ID = c("A", "B")), data.frame(from = "A", to = "B", value = 1))
  for (missing in c("drop", "na", "zero")) {
    expect_input_warning(
      nodeScores(p, c(a = 1, b = 2), unmeasured = missing),
      'logFC covers none of the pathway\'s 2 nodes: its names look like "a", "b" where the nodes are "A", "B"; map them with mapIdentifiers()'
    )
    ns <- suppressWarnings(nodeScores(p, c(a = 1, b = 2), unmeasured = missing))
    expect_identical(ns$measured, c(FALSE, FALSE))
    expect_identical(ns$score, c(NA_real_, NA_real_))
    expect_identical(attr(ns, "pathwayScore"), NA_real_)
  }
})

test_that("flipScore is the score with that one value negated, under every kernel and missing", {
  kernels <- vorelKernels()
  kernels <- kernels$kernel[kernels$available]
  old <- Sys.getenv("VOREL_KERNEL", unset = NA)
  on.exit(if (is.na(old)) Sys.unsetenv("VOREL_KERNEL") else Sys.setenv(VOREL_KERNEL = old))
  set.seed(41)
  # Huge edge values drive some variants to Inf and NaN, which the kernels
  # must give as the single pass does.
  cases <- list(randomPathway(40, links = 3),
                randomPathway(40, links = 4, values = c(-7, 2, 100000)))
  for (p in cases) {
    x <- randomValues(p, absent = 0.2)
    for (missing in c("drop", "na", "zero")) {
      Sys.setenv(VOREL_KERNEL = "scalar")
      expected <- vapply(processingOrder(p), function(id) {
        if (is.na(x[id])) return(NA_real_)
        negated <- x
        negated[[id]] <- -negated[[id]]
        scoreOf(p, negated, unmeasured = missing)
      }, 0, USE.NAMES = FALSE)
      for (kernel in kernels) {
        Sys.setenv(VOREL_KERNEL = kernel)
        ns <- nodeScores(p, x, unmeasured = missing)
        expect_identical(ns$flipScore, expected, info = sprintf("%s, %s", kernel, missing))
      }
    }
  }
})

test_that("print and summary name the nodes whose sign alone turns the score around", {
  # A -> B -> C: C = 4, B = 1 - 4, A = 1 - 3, a score of -1 / 3; flipping any
  # one sign makes it positive (C: 15 / 3; B, A: 5 / 3).
  p <- vorelPathway(data.frame(ID = c("A", "B", "C"), weights = c(1, 1, 4)),
                    data.frame(from = c("A", "B"), to = c("B", "C"), value = 1))
  x <- structure(c(A = 1, B = 0.8, C = -0.05), lfcSE = c(C = 0.1, A = 0.2, B = 0.3))
  ns <- nodeScores(p, x)
  expect_identical(ns$lfcSE, c(0.1, 0.3, 0.2))
  hinge <- summary(ns)
  expect_identical(hinge$ID, c("C", "B", "A"))
  expect_identical(hinge$belowSE, c(TRUE, FALSE, FALSE))
  note <- "The sign of the score (-0.3333) hinges on 3 nodes: flipping the sign of any one alone turns it around (C, logFC -0.05, below its standard error 0.1, gives 5; B, logFC 0.8, gives 1.667; A, logFC 1, gives 1.667); a change below its standard error decides it. Score only the changes you trust: lfcCutoff, or padjCutoff in mapIdentifiers()."
  expect_identical(utils::tail(utils::capture.output(print(ns)), 1), note)
  expect_identical(utils::tail(utils::capture.output(print(hinge)), 1), note)
  # Without a sign to turn, it says so.
  calm <- nodeScores(p, c(A = 1, B = 1))
  expect_identical(utils::tail(utils::capture.output(print(calm)), 1),
                   "No single node's sign flips the sign of the score (1.5).")
  # Any part of the table is a plain data frame, whose print says nothing of
  # the whole pathway; only the whole table summarises.
  whole <- as.data.frame(unclass(ns)[names(ns)])
  for (part in list(list(ns[order(-abs(ns$score)), c("ID", "score")], whole[order(-abs(whole$score)), c("ID", "score")]),
                    list(utils::head(ns, 2), utils::head(whole, 2)), list(ns[2, ], whole[2, ]))) {
    expect_identical(part[[1]], part[[2]])
  }
  bare <- ns
  attr(bare, "pathwayScore") <- NULL
  expect_identical(utils::capture.output(print(bare)), utils::capture.output(print(whole)))
  expect_input_error(summary(bare),
                     "object is not a whole node table (a subset loses the pathway score a summary reads); summarise the result of nodeScores() itself")
})

test_that("the flip entry refuses rows outside the pathway and more than one column", {
  p <- vorelPathway(data.frame(ID = c("A", "B")), data.frame(from = "A", to = "B", value = 1))
  flip <- function(values, nodes) {
    Vorel:::nativeFlipScores(p$resolved, values, c(0L, 1L), FALSE, nodes)
  }
  expect_identical(flip(c(1, -1), c(1L, 0L)), c(scoreOf(p, c(A = 1, B = 1)), scoreOf(p, c(A = -1, B = -1))))
  expect_input_error(flip(c(1, -1), 2L), "flip must hold node rows from 0 to 1, not 2")
  expect_input_error(flip(c(1, -1), 1), "flip must be node rows as integers")
  expect_input_error(flip(matrix(1, 2, 2), 0L), "flip scores take one logFC column")
})

test_that("nodes are shown by label beside ID, in the table, its summary and the note", {
  # B's sign alone decides the score's; C has no label and shows its ID.
  p <- vorelPathway(data.frame(ID = c("A", "B", "C"), label = c("EGFR", "GRB2", NA)),
                    data.frame(from = c("A", "A", "B"), to = c("B", "C", "C"), value = -1))
  ns <- nodeScores(p, c(A = 0.5, B = -1, C = 2))
  expect_identical(ns$label[match(c("A", "B", "C"), ns$ID)], c("EGFR", "GRB2", "C"))
  hinge <- summary(ns)
  expect_identical(as.list(hinge[c("ID", "label")]), list(ID = "B", label = "GRB2"))
  expect_output(print(ns), "hinges on 1 node: flipping the sign of that one alone turns it around (GRB2 (B), logFC -1, gives 0)",
                fixed = TRUE)
  unlabelled <- summary(nodeScores(p, c(A = 0.5, B = 1, C = -2)))
  expect_match(hingeNote(unlabelled), "(C, logFC -2, gives 0)", fixed = TRUE)
})
