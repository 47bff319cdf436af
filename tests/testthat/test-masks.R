# Under missing = "drop" every column leaves out its own unmeasured nodes
# inside one compiled pass; each score must keep the bits of the pathway
# rebuilt without those nodes, under every kernel, whatever mix of patterns
# shares a block.

# The value of expr with VOREL_KERNEL set to kernel.
underKernel <- function(kernel, expr) {
  old <- Sys.getenv("VOREL_KERNEL", unset = NA)
  on.exit(if (is.na(old)) Sys.unsetenv("VOREL_KERNEL") else Sys.setenv(VOREL_KERNEL = old))
  Sys.setenv(VOREL_KERNEL = kernel)
  force(expr)
}

# expr with the warnings about uncovered columns and overflow muffled.
muffled <- function(expr) {
  withCallingHandlers(expr, vorel_input_warning = function(w) invokeRestart("muffleWarning"))
}

bits <- function(x) writeBin(as.double(x), raw(), endian = "little")

# A pathway of n nodes with cycles and self-links, genes, microRNAs and
# compounds, zero and huge weights and large multipliers, and a matrix of
# `columns` columns over it: some columns complete, some all missing, the rest
# missing a share of 0 to 90 %, with infinities and signed zeros among the
# values.
maskedCase <- function(n, columns, order = "downstream") {
  ids <- sprintf("n%02d", seq_len(n))
  types <- sample(list(c("gene", "miRNA"), c("gene", "miRNA", "compound"), "gene",
                       c("gene", "compound"))[[sample.int(4, 1)]], n, TRUE)
  weights <- sample(c(stats::runif(6, -2, 3), 0, -0, if (stats::runif(1) < 0.3) c(1e300, -1e300)),
                    n, TRUE)
  m <- stats::rpois(1, 2.5 * n)
  edges <- data.frame(from = sample(ids, m, TRUE), to = sample(ids, m, TRUE),
                      value = sample(c(-3, -1, 1, 2, 1000, 1e9, -2147483647), m, TRUE))
  p <- suppressWarnings(vorelPathway(data.frame(ID = ids, weights = weights, type = types), edges,
                                     order = order, orders = 7),
                        classes = "vorel_unsigned_pathway")
  rows <- if (stats::runif(1) < 0.5) ids else sample(ids, max(1, round(0.8 * n)))
  x <- matrix(sample(c(stats::rnorm(6), 0, -0, Inf, -Inf), length(rows) * columns, TRUE),
              length(rows), dimnames = list(rows, sprintf("c%d", seq_len(columns))))
  share <- sample(c(0, 0, 1, stats::runif(columns, 0, 0.9)), columns, TRUE)
  for (j in seq_len(columns)) x[stats::runif(length(rows)) < share[[j]], j] <- NA
  list(pathway = p, logFC = x)
}

# The column scored as before: the pathway restricted in R to the column's
# measured nodes, then the plain compiled pass (NA when none is measured).
restrictedScore <- function(p, x, j, eachNode = FALSE) {
  data <- Vorel:::pathwayData(p, x[, j, drop = FALSE])
  keep <- !is.na(Vorel:::scoredLogFC(data, "na"))
  if (!any(keep)) return(list(score = NA_real_, nodeScore = rep(NA_real_, length(keep))))
  r <- Vorel:::restrictResolved(p$resolved, p$nodes$type, keep)
  scored <- Vorel:::nativeScoreResolved(r, data$values, data$rows[keep], FALSE, eachNode)
  nodeScore <- rep(NA_real_, length(keep))
  if (eachNode) nodeScore[keep[p$resolved$position + 1L]] <- scored$nodeScore
  list(score = scored$score, nodeScore = nodeScore)
}

# What the routine gives for the restricted tables, where it scores them.
routineDropped <- function(p, x, j) {
  column <- stats::setNames(x[, j], rownames(x))
  if (all(is.na(column))) return(NULL)
  tryCatch(muffled(routineScore(p, column, unmeasured = "drop")), error = function(e) NULL)
}

test_that("every kernel scores each column over its measured nodes, bit for bit", {
  set.seed(20240611)
  kernels <- with(vorelKernels(), kernel[available])
  routineRuns <- 0
  for (i in seq_len(40)) {
    case <- maskedCase(sample(5:60, 1), sample(c(1, 3, 4, 9, 13), 1))
    p <- case$pathway
    x <- case$logFC
    expected <- vapply(seq_len(ncol(x)), function(j) restrictedScore(p, x, j)$score, 0)
    for (j in seq_len(ncol(x))) {
      routine <- routineDropped(p, x, j)
      if (is.null(routine)) next
      routineRuns <- routineRuns + 1
      expect_identical(bits(expected[[j]]), bits(routine), info = sprintf("case %d, column %d", i, j))
    }
    for (kernel in kernels) {
      got <- underKernel(kernel, muffled(scoreOf(p, x)))
      expect_identical(bits(got), bits(expected), info = sprintf("case %d, kernel %s", i, kernel))
    }
  }
  # The routine refuses restrictions with two types and no microRNA; most
  # columns must still reach it.
  expect_gt(routineRuns, 150)
})

test_that("over several orders, each kernel's masked pass is the mean over the restricted orders", {
  set.seed(20270104)
  kernels <- with(vorelKernels(), kernel[available])
  averaged <- 0
  for (i in seq_len(25)) {
    case <- maskedCase(sample(5:40, 1), sample(c(1, 4, 9), 1), order = "average")
    p <- case$pathway
    if (is.null(p$resolved$orders)) next
    averaged <- averaged + 1
    x <- case$logFC
    expected <- vapply(seq_len(ncol(x)), function(j) restrictedScore(p, x, j)$score, 0)
    for (kernel in kernels) {
      got <- underKernel(kernel, muffled(scoreOf(p, x)))
      expect_identical(bits(got), bits(expected), info = sprintf("case %d, kernel %s", i, kernel))
    }
    data <- Vorel:::pathwayData(p, x[, 1, drop = FALSE])
    got <- muffled(Vorel:::scoreData(p, data, "drop", TRUE))
    want <- restrictedScore(p, x, 1, eachNode = TRUE)
    expect_identical(bits(got$score), bits(want$score), info = sprintf("case %d", i))
    if (!is.na(want$score)) expect_identical(bits(got$nodeScore), bits(want$nodeScore))
  }
  expect_gt(averaged, 15)
})

test_that("node scores under drop are the restricted pass's, NA for a left-out node", {
  set.seed(7)
  for (i in seq_len(15)) {
    case <- maskedCase(sample(5:40, 1), 1)
    p <- case$pathway
    data <- Vorel:::pathwayData(p, case$logFC)
    got <- muffled(Vorel:::scoreData(p, data, "drop", TRUE))
    want <- restrictedScore(p, case$logFC, 1, eachNode = TRUE)
    expect_identical(bits(got$score), bits(want$score), info = sprintf("case %d", i))
    if (!is.na(want$score)) expect_identical(bits(got$nodeScore), bits(want$nodeScore))
  }
})

test_that("a left-out node is selected away, not added as zero", {
  # b scores 1e300 * (1 + 1e9) = Inf. Left out of the first column, its link
  # from a must leave a's score at its weight -0: adding the link as a zero
  # would give +0, and multiplying it in, Inf.
  p <- vorelPathway(data.frame(ID = c("a", "b"), weights = c(-0, 1e300), type = "gene"),
                    data.frame(from = c("a", "b"), to = c("b", "b"), value = c(1, 1e9)),
                    order = "table")
  x <- cbind(c(a = 1, b = NA), c(a = 1, b = 2))
  data <- Vorel:::pathwayData(p, x[, 1, drop = FALSE])
  nodes <- Vorel:::scoreData(p, data, "drop", TRUE)$nodeScore
  expect_identical(bits(nodes), bits(c(-0, NA)))
  scores <- muffled(scoreOf(p, x))
  expect_identical(bits(scores), bits(c(0, restrictedScore(p, x, 2)$score)))
})

test_that("the dropped entry refuses type codes that are not one integer per node", {
  p <- vorelPathway(data.frame(ID = c("a", "b"), weights = 1, type = "gene"),
                    data.frame(from = "a", to = "b", value = 1))
  call <- function(types) {
    tryCatch(Vorel:::nativeScoreDropped(p$resolved, c(1, 2), 0:1, FALSE, types), error = identity)
  }
  for (types in list(1L, c(1, 1), NULL)) {
    e <- call(types)
    expect_s3_class(e, "vorel_input_error")
    expect_identical(conditionMessage(e), if (is.null(types)) {
      "the nodes' type codes must be given"
    } else {
      "the nodes' type codes must be one integer per node (2)"
    })
  }
})

test_that("types the compiled pass cannot code (non-ASCII, many) are coded in R alike", {
  set.seed(71)
  ids <- sprintf("n%02d", 1:40)
  types <- sample(c("gene", "miRNA"), 40, TRUE)
  edges <- data.frame(from = sample(ids, 90, TRUE), to = sample(ids, 90, TRUE),
                      value = sample(c(-1, 1), 90, TRUE))
  x <- matrix(stats::rnorm(120), 40, dimnames = list(ids, c("a", "b", "c")))
  x[sample(120, 50)] <- NA
  scoreWith <- function(types) {
    scorePathway(vorelPathway(data.frame(ID = ids, type = types), edges), x)
  }
  expected <- scoreWith(types)
  # Each other type is a type of its own, or the same text outside ASCII.
  many <- ifelse(types == "miRNA", "miRNA", sprintf("type%02d", seq_along(types)))
  accented <- ifelse(types == "miRNA", "miRNA", "g\u00e8ne")
  # The coverage counts only the types a column measures, which the many
  # one-node types change; the scores do not move.
  expect_identical(scoreWith(many), expected, ignore_attr = "coverage")
  expect_identical(scoreWith(accented), expected)
  expect_identical(scoreWith(enc2native(accented)), expected)
})

test_that("each column's count of measured nodes comes with its score, under every setting", {
  set.seed(11)
  case <- maskedCase(30, 9)
  p <- case$pathway
  data <- Vorel:::pathwayData(p, case$logFC)
  covered <- data$rows >= 0L
  values <- as.matrix(data$values)[data$rows[covered] + 1L, , drop = FALSE]
  want <- as.integer(colSums(!is.na(values)))
  for (missing in c("drop", "na", "zero")) {
    scored <- muffled(Vorel:::scoreData(p, data, missing, FALSE))
    expect_identical(scored$measured, want, info = missing)
    expect_identical(scored$coverage, want / length(data$rows), info = missing)
  }
})

test_that("the restriction entry refuses what is not one flag per node, or not type codes", {
  p <- vorelPathway(data.frame(ID = c("a", "b"), weights = 1, type = c("gene", "miRNA")),
                    data.frame(from = "a", to = "b", value = 1))
  flags <- "keep must be TRUE or FALSE for each of the 2 nodes"
  cases <- list(
    list(TRUE, 1:2, flags), list(c(1, 0), 1:2, flags), list(c(TRUE, NA), 1:2, flags),
    list(c(TRUE, FALSE), c(1, 2), "the nodes' type codes must be one integer per node (2)")
  )
  for (case in cases) {
    expect_error(Vorel:::nativeRestrictResolved(p$resolved, case[[1]], case[[2]]),
                 case[[3]], fixed = TRUE, class = "vorel_input_error")
  }
  kept <- Vorel:::nativeRestrictResolved(p$resolved, c(FALSE, TRUE), 2:1)
  expect_identical(kept, list(position = 0L, linkStart = c(0L, 0L), linkTo = integer(0),
                              linkValue = integer(0), weight = 1, miRNACount = 0))
})
