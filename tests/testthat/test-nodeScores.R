test_that("node scores add up to the pathway score in processing order", {
  set.seed(31)
  for (i in 1:30) {
    p <- randomPathway(sample(1:40, 1), links = 3)
    x <- randomValues(p, absent = 0.3)
    for (missing in c("drop", "na", "zero")) {
      ns <- suppressWarnings(nodeScores(p, x, missing = missing), classes = "vorel_no_coverage")
      score <- suppressWarnings(scoreOf(p, x, missing = missing), classes = "vorel_no_coverage")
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
  frame <- function(measured, logFC, score, total) {
    data.frame(ID = c("C", "B", "A", "D"), type = c("gene", "gene", "miRNA", "gene"),
               weight = c(4, 2, 1, 8), measured = measured, logFC = logFC, sign = sign(logFC),
               score = score, share = score / total)
  }
  # Dropped C: B = 2, D = 8, A = 1 + 2, over 3 nodes of which 1 is a microRNA.
  expect_identical(nodeScores(p, logFC), structure(
    frame(c(FALSE, TRUE, TRUE, TRUE), c(NA, 0.5, 1, -1), c(NA, 2, 3, 8), 13),
    scale = (1 - 1 / 3) / 3, pathwayScore = 13 * ((1 - 1 / 3) / 3)))
  # C as 0: C = 4, B = 2 - 4, D = 8 - 4, A = 1 - 2, over 4 nodes.
  expect_identical(nodeScores(p, logFC, missing = "zero"), structure(
    frame(c(FALSE, TRUE, TRUE, TRUE), c(0, 0.5, 1, -1), c(4, -2, -1, 4), 5),
    scale = (1 - 1 / 4) / 4, pathwayScore = 5 * ((1 - 1 / 4) / 4)))
  expect_input_error(nodeScores(p, cbind(a = c(A = 1), b = 2)),
                     "nodeScores() takes one logFC column, not 2; pick one, e.g. logFC[, 1]")
})

test_that("no coverage gives NA scores and the warning, whatever missing says", {
  p <- vorelPathway(data.frame(ID = c("A", "B")), data.frame(from = "A", to = "B", value = 1))
  for (missing in c("drop", "na", "zero")) {
    expect_input_warning(
      nodeScores(p, c(a = 1, b = 2), missing = missing),
      'logFC covers none of the pathway\'s 2 nodes: its names look like "a", "b" where the nodes are "A", "B"; map them with mapIdentifiers()'
    )
    ns <- suppressWarnings(nodeScores(p, c(a = 1, b = 2), missing = missing))
    expect_identical(ns$measured, c(FALSE, FALSE))
    expect_identical(ns$score, c(NA_real_, NA_real_))
    expect_identical(attr(ns, "pathwayScore"), NA_real_)
  }
})
