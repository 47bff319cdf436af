# Values of one sign passed as logFC: p-values, base means, a linear fold
# change or the wrong column.

oneSignMessage <- function(what, sign) {
  sprintf("%s is %s: p-values, base means or a linear fold change rather than a log fold change, or the wrong column? Only the signs enter the score, so such values score as if every gene moved one way; pass the log2 fold change (log2() of a linear one)",
          what, sign)
}

oneSignWarnings <- function(expr) {
  found <- list()
  withCallingHandlers(expr, vorel_one_sign = function(w) {
    found[[length(found) + 1L]] <<- w
    invokeRestart("muffleWarning")
  }, vorel_coarse_test = function(w) invokeRestart("muffleWarning"),
  # One sign everywhere: every arrangement scores alike.
  vorel_untestable = function(w) invokeRestart("muffleWarning"))
  found
}

test_that("a column of at least 20 values of one sign draws one warning that names it", {
  p <- vorelPathway(data.frame(ID = sprintf("G%02d", 1:25)),
                    data.frame(from = sprintf("G%02d", 1:24), to = sprintf("G%02d", 2:25), value = 1))
  ids <- p$nodes$ID
  set.seed(10)
  pvalues <- stats::setNames(stats::runif(25), ids)
  mixed <- stats::setNames(stats::rnorm(25), ids)
  mixed[1:2] <- c(-1, 1)
  cases <- list(
    list(pvalues, oneSignMessage("every one of the 25 values of logFC", "positive")),
    list(c(pvalues[1:19], G20 = NA), NULL),  # 19 values: too few to tell
    list(-abs(replace(mixed, 3, 0)), oneSignMessage("every one of the 25 values of logFC", "0 or less")),
    list(mixed, NULL),
    list(cbind(lfc = mixed, pvalue = pvalues),
         oneSignMessage('every one of the 25 values of logFC column "pvalue"', "positive")),
    list(cbind(baseMean = pvalues * 100, pvalue = pvalues),
         oneSignMessage('every value of each of logFC columns "baseMean", "pvalue"', "positive"))
  )
  for (case in cases) {
    got <- oneSignWarnings(scorePathway(p, case[[1]]))
    if (is.null(case[[2]])) {
      expect_length(got, 0)
    } else {
      expect_length(got, 1)
      expect_s3_class(got[[1]], "vorel_input_warning")
      expect_identical(conditionMessage(got[[1]]), case[[2]])
    }
  }
  # Every entry that scores given values says it, scorePathways() once for
  # the whole collection.
  message <- oneSignMessage("every one of the 25 values of logFC", "positive")
  for (got in list(oneSignWarnings(testPathway(p, pvalues, nperm = 20)),
                   oneSignWarnings(nodeScores(p, pvalues)),
                   oneSignWarnings(scorePathways(list(a = p, b = p), pvalues)),
                   oneSignWarnings(scorePathways(list(a = p, b = p), pvalues, nperm = 20)))) {
    expect_identical(vapply(got, conditionMessage, ""), message)
  }
})

test_that("a mapped table is judged by its whole column, not the few rows that reach the pathway", {
  p <- vorelPathway(data.frame(ID = c("A", "B", "C")),
                    data.frame(from = c("A", "B"), to = c("B", "C"), value = 1))
  set.seed(11)
  de <- data.frame(id = c("A", "B", "C", sprintf("X%02d", 1:30)), log2FoldChange = stats::rnorm(33),
                   pvalue = stats::runif(33))
  got <- oneSignWarnings(scorePathway(p, mapIdentifiers(de, p, ids = "id", values = "pvalue")))
  expect_identical(vapply(got, conditionMessage, ""),
                   oneSignMessage('every one of the 33 values of logFC column "pvalue"', "positive"))
  # The fold changes have both signs, though the three that reach the
  # pathway are all positive here.
  de$log2FoldChange[1:3] <- c(1, 2, 3)
  expect_length(oneSignWarnings(scorePathway(p, mapIdentifiers(de, p, ids = "id"))), 0)
})

test_that("a test of values of one sign says why it has no p; a collection judges the whole column", {
  p <- vorelPathway(data.frame(ID = sprintf("G%02d", 1:25)),
                    data.frame(from = sprintf("G%02d", 1:24), to = sprintf("G%02d", 2:25), value = 1))
  ids <- p$nodes$ID
  set.seed(13)
  pvalues <- stats::setNames(stats::runif(25), ids)
  reason <- "its values are all of one sign (see the warning before), so every arrangement scores alike; pass log fold changes"
  w <- expect_input_warning(suppressWarnings(testPathway(p, pvalues, nperm = 20), classes = "vorel_one_sign"),
                            sprintf('p is NA for "logFC": %s', reason))
  expect_s3_class(w, "vorel_untestable")
  run <- function(x) suppressWarnings(scorePathways(list(a = p), x, nperm = 20),
                                      classes = c("vorel_one_sign", "vorel_coarse_test"))
  expect_identical(run(pvalues)$error, reason)
  # The pathway's 25 values all go up, the genome's do not: nothing to say
  # of the column, and the test's own reason stands.
  genome <- c(pvalues, stats::setNames(stats::rnorm(100), sprintf("X%03d", 1:100)))
  expect_length(oneSignWarnings(scorePathways(list(a = p), genome, nperm = 20)), 0)
  expect_identical(run(genome)$error,
                   "every arrangement of its measured values scores alike (the null scores are all equal, within rounding)")
})
