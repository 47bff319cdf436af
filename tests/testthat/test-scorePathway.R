# Scores over the resolved structure equal the routine's, bit for bit.

test_that("scores equal computePathwayScore() on random pathways", {
  set.seed(21)
  for (i in 1:150) {
    p <- randomPathway(sample(1:50, 1), links = sample(0:4, 1), dag = i %% 3 == 0,
                       types = if (i %% 5 == 0) "gene" else c("gene", "miRNA"),
                       values = c(-3, -1, 0, 1, 2, 1e6))
    x <- randomValues(p)
    for (missing in c("na", "zero")) {
      # An occasional draw covers no node, which draws a warning.
      expect_same_score(suppressWarnings(scoreOf(p, x, missing = missing),
                                         classes = "vorel_input_warning"),
                        routineScore(p, x, missing = missing))
    }
  }
})

test_that("every column of a matrix scores as it would alone", {
  set.seed(22)
  for (columns in c(1, 3, 4, 9)) {
    p <- randomPathway(60, links = 3)
    x <- randomLogFC(p, columns = columns)
    scores <- scorePathway(p, x)
    expect_named(scores, colnames(x))
    alone <- vapply(seq_len(columns), function(j) routineScore(p, x[, j]), 0)
    expect_identical(as.vector(scores), alone)
    expect_identical(scoreOf(p, x[, columns]), alone[[columns]])
  }
  # Integer and logical matrices are read as they are.
  x <- matrix(sample(c(-2L, 0L, 3L, NA), 120, TRUE), 60, dimnames = list(p$nodes$ID, c("a", "b")))
  expect_identical(scorePathway(p, x), scorePathway(p, x + 0))
})

test_that("uncovered nodes count as NA or as zero, and coverage is reported per column", {
  # A -> B -> C; A and B differ in sign only when B is missing and filled with 0.
  p <- vorelPathway(data.frame(ID = c("A", "B", "C"), weights = c(1, 2, 4)),
                    data.frame(from = c("A", "B"), to = c("B", "C"), value = 1))
  x <- matrix(c(1, NA, 1, 1, 1, 1), 3, dimnames = list(c("A", "Z", "C"), c("s1", "s2")))
  na <- scorePathway(p, x)
  zero <- scorePathway(p, x, missing = "zero")
  expect_identical(attr(na, "coverage"), c(s1 = 2 / 3, s2 = 2 / 3))
  # Missing B: C = 4, B = 2 - 4 (NA differs from 1), A = 1 - (-2).
  expect_identical(na[["s1"]], scaled(4 - 2 + 3, 3))
  expect_identical(zero[["s1"]], na[["s1"]])
  expect_identical(routineScore(p, x[, 1], missing = "zero"), zero[["s1"]])
  # Nothing covered: a warning, and every node scored as missing.
  expect_input_warning(
    s <- scorePathway(p, c(X = 1)),
    "logFC covers none of the pathway's nodes; check that its names are the pathway's node IDs"
  )
})

test_that("several types without a miRNA score with no microRNA counted", {
  nodes <- data.frame(ID = c("A", "B", "C"), type = c("gene", "compound", "gene"), logFC = 1)
  p <- vorelPathway(nodes, data.frame(from = "A", to = "B", value = 1))
  expect_identical(scoreOf(p), scaled(2 + 1 + 1, 3))
  expect_failure_as(routineScore(p, NULL), "Rcpp::index_out_of_bounds",
                    "Index out of bounds: [index='miRNA'].")
})

test_that("the node table's logFC column is the default data", {
  p <- vorelPathway(data.frame(ID = c("A", "B"), logFC = c(1, -1)),
                    data.frame(from = "A", to = "B", value = 1))
  expect_identical(scorePathway(p), scorePathway(p, c(A = 1, B = -1)))
  expect_null(names(scorePathway(p)))
})

test_that("unusable logFC is refused by name", {
  p <- vorelPathway(data.frame(ID = c("A", "B", "C")),
                    data.frame(from = "A", to = "B", value = 1))
  cases <- list(
    list(quote(scorePathway(p)),
         "the pathway has no logFC column: give logFC as a named vector or a matrix"),
    list(quote(scorePathway(1)), "pathway must be a vorel_pathway (see vorelPathway()), not numeric"),
    list(quote(scorePathway(p, c(1, 2, 3))), "logFC must be named by node ID"),
    list(quote(scorePathway(p, matrix(1:6, 3))), "logFC must have the node IDs as row names"),
    list(quote(scorePathway(p, c(A = "up"))), "logFC must be numeric, not character"),
    list(quote(scorePathway(p, data.frame(A = 1))),
         "logFC must be a named numeric vector or a numeric matrix, not a data frame; use as.matrix() on its numeric columns with the node IDs as row names"),
    list(quote(scorePathway(p, c(A = 1, A = 2, Q = 3, Q = 1))),
         'logFC names 1 pathway node more than once: "A"; keep one value per node'),
    list(quote(scorePathway(p, c(A = 1), missing = "drop")), 'missing must be "na" or "zero", not "drop"')
  )
  for (case in cases) {
    err <- expect_input_error(eval(case[[1]]), case[[2]])
    expect_identical(conditionCall(err)[[1]], quote(scorePathway))
  }
})

test_that("a genome-wide matrix is read in place and left unchanged", {
  set.seed(23)
  p <- randomPathway(50)
  genes <- c(p$nodes$ID, sprintf("other%04d", 1:2000))
  x <- matrix(stats::rnorm(length(genes) * 6), ncol = 6, dimnames = list(sample(genes), NULL))
  before <- unserialize(serialize(x, NULL))
  scores <- scorePathway(p, x)
  expect_identical(x, before)
  expect_identical(unname(scores[[6]]), routineScore(p, x[, 6]))
})
