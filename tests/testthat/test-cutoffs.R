# Cut-offs: values that fail count as unmeasured, everywhere one is scored.

test_that("lfcCutoff scores as the values below it set to NA, bit for bit, and as the routine", {
  set.seed(51)
  for (i in 1:10) {
    p <- randomPathway(sample(5:40, 1), links = 3)
    m <- randomLogFC(p, columns = 5, absent = 0.2)
    cut <- m
    cut[!is.na(cut) & abs(cut) < 0.7] <- NA
    for (missing in c("drop", "na", "zero")) {
      quiet <- function(expr) suppressWarnings(expr, classes = "vorel_no_coverage")
      got <- quiet(scorePathway(p, m, unmeasured = missing, lfcCutoff = 0.7))
      expect_identical(got, quiet(scorePathway(p, cut, unmeasured = missing)))
      x <- stats::setNames(m[, 1], rownames(m))
      if (any(!is.na(cut[, 1]))) {
        expect_identical(got[[1]], routineScore(p, x, unmeasured = missing, lfcCutoff = 0.7))
      }
      ns <- quiet(nodeScores(p, x, unmeasured = missing, lfcCutoff = 0.7))
      expect_identical(attr(ns, "pathwayScore"), unname(got[[1]]))
    }
  }
  # The caller's values stay as they were.
  x <- c(A = 0.1, B = 2)
  p <- vorelPathway(data.frame(ID = c("A", "B")), data.frame(from = "A", to = "B", value = 1))
  scorePathway(p, x, lfcCutoff = 1)
  expect_identical(x, c(A = 0.1, B = 2))
})

test_that("a pathway where nothing passes gets NA and a warning of its own", {
  p <- vorelPathway(data.frame(ID = c("A", "B")), data.frame(from = "A", to = "B", value = 1))
  m <- cbind(weak = c(A = 0.1, B = -0.2), strong = c(A = 3, B = 2))
  w <- expect_input_warning(
    scorePathway(p, m, lfcCutoff = 1),
    'no value passes lfcCutoff = 1 for the pathway\'s 2 nodes in column "weak": the score is NA; lower the cut-off to score it')
  expect_s3_class(w, "vorel_nothing_passes")
  score <- suppressWarnings(scoreOf(p, m, lfcCutoff = 1), classes = "vorel_nothing_passes")
  expect_identical(score, c(NA, scoreOf(p, m[, "strong"])))
  # Data that do not cover the pathway keep their own advice.
  expect_input_warning(scorePathway(p, c(a = 1), lfcCutoff = 1),
                       'logFC covers none of the pathway\'s 2 nodes: its names look like "a" where the nodes are "A", "B"; map them with mapIdentifiers()')
  refused <- list(list(-1, "-1"), list(NA_real_, "NA"), list(c(1, 2), "2 values"),
                  list("1", "character"), list(Inf, "Inf"))
  for (case in refused) {
    expect_input_error(scorePathway(p, m, lfcCutoff = case[[1]]), sprintf(
      "lfcCutoff must be one number from 0 to Inf, not %s; 0 cuts nothing", case[[2]]))
  }
})

test_that("the gene nulls keep cut values where they are and never draw them", {
  set.seed(52)
  p <- randomPathway(30, links = 3, types = "gene")
  x <- stats::setNames(stats::rnorm(30), p$nodes$ID)
  cut <- which(abs(x) < 0.6)
  test <- testPathway(p, x, nperm = 300, lfcCutoff = 0.6, keepNull = TRUE)
  kept <- attr(test, "permutations")
  # Cut nodes keep their own row; measured ones are given only passing values.
  expect_true(all(kept[cut, ] == cut))
  expect_true(all(abs(x[kept[-cut, ]]) >= 0.6))
  expect_identical(test$score, scoreOf(p, x, lfcCutoff = 0.6))
  # The background kept by mapIdentifiers() is cut alike.
  genome <- c(x, stats::setNames(stats::rnorm(300), sprintf("bg%03d", 1:300)))
  mapped <- mapIdentifiers(genome, p)
  test <- suppressWarnings(testPathway(p, mapped, nperm = 300, null = backgroundNull(),
                                       lfcCutoff = 0.6, keepNull = TRUE))
  kept <- attr(test, "permutations")
  background <- attr(mapped, "background")
  expect_true(all(is.na(kept[cut, ])))
  expect_true(all(abs(background[kept[-cut, ]]) >= 0.6))
  # A background the caller gives is cut alike.
  given <- unname(genome)
  test <- testPathway(p, x, nperm = 300, null = backgroundNull(background = given),
                      lfcCutoff = 0.6, keepNull = TRUE)
  kept <- attr(test, "permutations")
  expect_true(all(abs(given[kept[-cut, ]]) >= 0.6))
})

test_that("mapIdentifiers() cuts rows on padj and |value| before collapsing, and counts them", {
  p <- vorelPathway(data.frame(ID = c("A", "B", "C", "D")),
                    data.frame(from = c("A", "B", "C"), to = c("B", "C", "D"), value = 1))
  de <- data.frame(ID = c("A", "A2", "B", "C", "D", "E"), log2FoldChange = c(3, 1, -0.2, 2, 0.5, 1),
                   lfcSE = c(0.1, 0.2, 0.3, 0.2, 0.6, 0.1), padj = c(0.5, 0.01, 0.01, NA, 0.02, 0),
                   stringsAsFactors = FALSE)
  map <- data.frame(from = de$ID, to = c("A", "A", "B", "C", "D", "E"))
  m <- mapIdentifiers(de, p, ids = "ID", map = map, padjCutoff = 0.05, lfcCutoff = 0.4)
  # A keeps the row that passed, not the larger one that failed padj.
  expect_identical(as.vector(m), c(1, NA, NA, 0.5))
  expect_identical(attr(m, "lfcSE"), c(A = 0.2, B = NA, C = NA, D = 0.6))
  expect_identical(attr(m, "cutoffs"),
                   list(padjCutoff = 0.05, lfcCutoff = 0.4, nodes = c("B", "C")))
  counts <- summary(m)
  expect_identical(counts$cut, 2L)
  expect_identical(format(counts)[[2]],
                   "Cut: 3 rows of x failed padjCutoff = 0.05 or lfcCutoff = 0.4 and count as unmeasured")
  # The scores see the cut nodes as unmeasured, and say why nothing passes.
  expect_identical(scoreOf(p, m), scoreOf(p, c(A = 1, D = 0.5)))
  q <- vorelPathway(data.frame(ID = c("B", "C")), data.frame(from = "B", to = "C", value = 1))
  expect_input_warning(scorePathway(q, m),
                       'no value passes padjCutoff = 0.05 (in mapIdentifiers()) and lfcCutoff = 0.4 (in mapIdentifiers()) for the pathway\'s 2 nodes in column "log2FoldChange": the score is NA; lower the cut-off to score it')
  # limma's column is found; another is named.
  limma <- data.frame(logFC = c(1, 2), adj.P.Val = c(0.2, 0.01), row.names = c("A", "B"))
  expect_identical(as.vector(mapIdentifiers(limma, p, padjCutoff = 0.05)), c(NA, 2))
  names(limma)[2] <- "q"
  expect_identical(as.vector(mapIdentifiers(limma, p, padjCutoff = 0.05, padj = "q")), c(NA, 2))
  expect_input_error(mapIdentifiers(limma, p, padjCutoff = 0.05),
                     'padjCutoff needs the adjusted p, but x has none of the columns "padj", "adj.P.Val", "FDR"; give padj = the column that holds it')
  expect_input_error(mapIdentifiers(c(A = 1), p, padjCutoff = 0.05),
                     "padjCutoff cuts on a DE table's adjusted p: give x as the table (DESeq2's results(), limma's topTable()), or cut x yourself")
  expect_input_error(mapIdentifiers(limma, p, padjCutoff = 2, padj = "q"),
                     "padjCutoff must be one number from 0 to 1, not 2; 0 cuts nothing")
})

test_that("scorePathways() passes lfcCutoff on to every pathway's score and test", {
  set.seed(53)
  p <- randomPathway(20, links = 3, types = "gene")
  x <- stats::setNames(stats::rnorm(20), p$nodes$ID)
  result <- scorePathways(list(a = p), x, lfcCutoff = 0.5)
  expect_identical(result$score, scoreOf(p, x, lfcCutoff = 0.5))
  expect_identical(result$measured, sum(abs(x) >= 0.5))
  # With tests, through testPathway(): the same cut score.
  tested <- scorePathways(list(a = p), x, nperm = 50, lfcCutoff = 0.5)
  expect_identical(tested$score, result$score)
  expect_identical(tested$measured, result$measured)
  # A pathway where nothing passes says so in its row.
  none <- scorePathways(list(a = p), x / 100, lfcCutoff = 0.5)
  expect_identical(none$error, "no value of logFC on the pathway's nodes passes lfcCutoff = 0.5")
})

test_that("the sample-label null, which recomputes logFC per assignment, refuses a cut-off", {
  p <- vorelPathway(data.frame(ID = c("A", "B")), data.frame(from = "A", to = "B", value = 1))
  expr <- matrix(stats::rnorm(16), 2, 8, dimnames = list(c("A", "B"), NULL))
  told <- 'lfcCutoff = 1 cannot be used with sampleLabelNull(), whose logFC values are recomputed for every label assignment; give lfcCutoff = 0 (its tCutoff counts the genes by their t), or test the cut values with permutationNull()'
  expect_input_error(testPathway(p, null = sampleLabelNull(expr = expr, group = rep(1:2, 4)),
                                 lfcCutoff = 1), told)
  expect_input_error(scorePathways(list(p = p), null = sampleLabelNull(expr = expr, group = rep(1:2, 4)),
                                   nperm = 10, lfcCutoff = 1), told)
})
