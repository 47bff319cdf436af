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

writeLines(vapply(seq_len(3000), function(i) scoreOne(), ""), output)
