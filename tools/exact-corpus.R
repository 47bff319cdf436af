# Scores a fixed corpus of random pathways and writes one line per pathway:
# the score in hexadecimal floating point (every bit), "NA" for NA or NaN (which
# of the two comes out of two NaN operands depends on operand order), or the
# error. Usage: Rscript tools/exact-corpus.R output-file
library(Vorel)
output <- commandArgs(trailingOnly = TRUE)[[1]]
set.seed(20261220)
edgePool <- c(-2.5, -1.7, -1, -0, 0, 0.9, 1, 1.5, 3, 7.9, 1e9, 2147483647.5, -2147483648.5)
# Values that take a whole pathway to NaN or out of range; a few cases get them.
specialEdges <- c(NA, NaN, Inf, -Inf, 3e9, -3e9)
specialWeights <- c(NA, NaN, 1e300, Inf)
ids <- c(sprintf("g%02d", 1:20), "NA", "mir-1")

scoreOne <- function() {
  special <- stats::runif(1) < 0.15
  n <- sample(1:25, 1)
  order <- sample(ids, n, replace = TRUE)
  rows <- unique(c(order, sample(ids, 3)))
  nodeData <- data.frame(
    ID = rows,
    logFC = sample(c(stats::rnorm(5), 0, -0, NA, NaN, Inf, -Inf), length(rows), TRUE),
    weights = sample(c(stats::runif(8, -3, 3), 0, -0, -1e-300, if (special) specialWeights),
                     length(rows), TRUE),
    type = sample(c("gene", "miRNA", "gene", "protein"), length(rows), TRUE)
  )
  if (stats::runif(1) < 0.8) nodeData$type[nodeData$type == "protein"] <- "gene"
  # Links may point to the node itself and repeat neighbours.
  links <- lapply(order, function(id) sample(order, sample(0:6, 1), replace = TRUE))
  values <- lapply(links, function(l) {
    sample(c(edgePool, stats::runif(4, -5, 5), stats::rnorm(2, 0, 1e6), if (special) specialEdges),
           length(l) + sample(0:1, 1), TRUE)
  })
  r <- tryCatch(
    computePathwayScore(nodeData, stats::setNames(seq_along(order), order),
                        stats::setNames(links, order), stats::setNames(values, order)),
    error = identity
  )
  if (inherits(r, "error")) return(paste("error", class(r)[[1]], conditionMessage(r)))
  if (is.na(r)) "NA" else sprintf("%a", r)
}

hex <- function(x) ifelse(is.na(x), "NA", sprintf("%a", x))

# The analysis layer: pathway objects scored over matrices of columns, node
# scores and permutation nulls, which run through the vector code.
layerOne <- function(i) {
  n <- sample(1:60, 1)
  ids <- sprintf("n%02d", seq_len(n))
  m <- stats::rpois(1, 3 * n)
  nodes <- data.frame(ID = ids, weights = sample(c(stats::runif(5, -2, 2), 0), n, TRUE),
                      type = sample(c("gene", "miRNA", "compound"), n, TRUE))
  edges <- data.frame(from = sample(ids, m, TRUE), to = sample(ids, m, TRUE),
                      value = sample(c(-3, -1, 1, 2, 1000), m, TRUE))
  p <- vorelPathway(nodes, edges, order = sample(c("downstream", "upstream", "table"), 1))
  x <- matrix(sample(c(stats::rnorm(6), 0, NA), n * 6, TRUE), n, dimnames = list(ids, NULL))
  test <- testPathway(p, x[, 1:5, drop = FALSE], nperm = 7 + i %% 5, keepNull = TRUE,
                      exactLimit = 7 + i %% 5)
  paste(c(hex(scorePathway(p, x)), hex(nodeScores(p, x[, 6, drop = FALSE])$score),
          hex(unlist(attr(test, "null"))), hex(test$nullMean), hex(test$nullSd)), collapse = " ")
}

# Which NaN comes out, in every bit, where NA and NaN meet: weights A = NaN,
# B = NA, C = 1, A linking C and B, B linking A, processed C, B, A; and the
# weights swapped.
payloadOne <- function(weights) {
  r <- computePathwayScore(
    data.frame(ID = c("A", "B", "C"), logFC = 1, weights = weights, type = "gene"),
    c(C = 1, B = 2, A = 3), list(C = character(0), B = "A", A = c("C", "B")),
    list(C = numeric(0), B = 1, A = c(1, 1)))
  paste("bits", paste(rev(as.character(writeBin(r, raw(), endian = "little"))), collapse = ""))
}

# Under missing = "drop", columns that each leave out other nodes, scored in
# one masked pass: complete, all-missing and gappy columns side by side,
# huge weights that take some scores to Inf or NaN, and node scores of a
# gappy column. Drawn after the cases above, so that theirs stay as they were.
maskedOne <- function(i) {
  n <- sample(5:60, 1)
  ids <- sprintf("n%02d", seq_len(n))
  m <- stats::rpois(1, 2.5 * n)
  nodes <- data.frame(ID = ids,
                      weights = sample(c(stats::runif(5, -2, 2), 0, -0, if (i %% 4 == 0) c(1e300, -1e300)),
                                       n, TRUE),
                      type = sample(c("gene", "miRNA", "compound"), n, TRUE))
  edges <- data.frame(from = sample(ids, m, TRUE), to = sample(ids, m, TRUE),
                      value = sample(c(-3, -1, 1, 2, 1000, 1e9, -2147483647), m, TRUE))
  p <- vorelPathway(nodes, edges, order = sample(c("downstream", "upstream", "table"), 1))
  rows <- if (i %% 2 == 0) ids else sample(ids, max(1, round(0.8 * n)))
  x <- matrix(sample(c(stats::rnorm(6), 0, -0, Inf, -Inf), length(rows) * 13, TRUE),
              length(rows), dimnames = list(rows, NULL))
  share <- sample(c(0, 0, 1, stats::runif(13, 0, 0.9)), 13, TRUE)
  for (j in seq_len(13)) x[stats::runif(length(rows)) < share[[j]], j] <- NA
  paste(c(hex(scorePathway(p, x)), hex(nodeScores(p, x[, 13, drop = FALSE])$score)),
        collapse = " ")
}

# Pathways with cycles scored as the mean over their orders (order =
# "average"): scores of full and gappy columns, node scores with their flip
# scores, and permutation nulls with and without the scorer's renumbered
# copy, each over every order. Drawn last, so that the cases above stay as
# they were.
averageOne <- function(i) {
  n <- sample(4:40, 1)
  ids <- sprintf("n%02d", seq_len(n))
  m <- stats::rpois(1, 2.5 * n)
  nodes <- data.frame(ID = ids,
                      weights = sample(c(stats::runif(5, -2, 2), 0, if (i %% 5 == 0) 1e300), n, TRUE),
                      type = sample(c("gene", "miRNA", "compound"), n, TRUE))
  edges <- data.frame(from = sample(ids, m, TRUE), to = sample(ids, m, TRUE),
                      value = sample(c(-3, -1, 1, 2, 1000), m, TRUE))
  p <- vorelPathway(nodes, edges, order = "average", orders = sample(c(2, 7, 64), 1))
  x <- matrix(sample(c(stats::rnorm(6), 0, NA), n * 6, TRUE), n, dimnames = list(ids, NULL))
  ns <- nodeScores(p, x[, 6, drop = FALSE])
  test <- testPathway(p, x[, 1:5, drop = FALSE], nperm = c(9, 70)[[1 + i %% 2]], keepNull = TRUE,
                      exactLimit = 5)
  paste(c(hex(scorePathway(p, x)), hex(scorePathway(p, x, unmeasured = "na")), hex(ns$score),
          hex(ns$flipScore), hex(unlist(attr(test, "null"))), hex(test$nullMean)),
        collapse = " ")
}

writeLines(c(vapply(seq_len(3000), function(i) scoreOne(), ""),
             suppressWarnings(vapply(seq_len(300), layerOne, "")),
             payloadOne(c(NaN, NA, 1)), payloadOne(c(NA, NaN, 1)),
             suppressWarnings(vapply(seq_len(300), maskedOne, "")),
             suppressWarnings(vapply(seq_len(150), averageOne, ""))), output)
