test_that("node scores add up to the pathway score in processing order", {
  set.seed(31)
  for (i in 1:30) {
    p <- randomPathway(sample(1:40, 1), links = 3)
    x <- randomValues(p)
    ns <- nodeScores(p, x)
    expect_identical(ns$ID, processingOrder(p))
    expect_same_score(Reduce(`+`, ns$score, 0) * attr(ns, "scale"), scoreOf(p, x))
    expect_identical(attr(ns, "pathwayScore"), scoreOf(p, x))
  }
})

test_that("each row tells a node's part of the score", {
  # A -> B -> C, all up: C = 4, B = 2 + 4, A = 1 + 6.
  p <- vorelPathway(data.frame(ID = c("A", "B", "C"), weights = c(1, 2, 4),
                               type = c("miRNA", "gene", "gene")),
                    data.frame(from = c("A", "B"), to = c("B", "C"), value = 1))
  ns <- nodeScores(p, c(A = 1, B = 0.5, C = NA), missing = "zero")
  expect_identical(ns, structure(data.frame(
    ID = c("C", "B", "A"), type = c("gene", "gene", "miRNA"), weight = c(4, 2, 1),
    logFC = c(0, 0.5, 1), sign = c(0, 1, 1), score = c(4, 2 - 4, 1 - 2),
    share = c(4, -2, -1) / 1
  ), scale = (1 - 1 / 3) / 3, pathwayScore = 1 * ((1 - 1 / 3) / 3)))
  expect_input_error(nodeScores(p, cbind(a = c(A = 1), b = 2)),
                     "nodeScores() takes one logFC column, not 2; pick one, e.g. logFC[, 1]")
})
