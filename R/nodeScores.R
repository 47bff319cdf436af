#' Each node's part of a pathway score
#'
#' Gives the score of every node for one logFC column, in processing order,
#' so that one can see which nodes drive the pathway score.
#'
#' The pathway score is the sum of the `score` column, added up in processing
#' order from 0, times the attribute `"scale"`, `(1 - f / n) / n` for `n`
#' nodes of which `f` count as microRNAs:
#' `Reduce("+", ns$score, 0) * attr(ns, "scale")` equals
#' [scorePathway()] bit for bit. (`sum()` may differ in the last bits: it
#' adds in extended precision.)
#'
#' @inheritParams scorePathway
#' @param logFC As for [scorePathway()], but one column only: a named vector,
#'   a one-column matrix, or `NULL` for the pathway's `logFC` column.
#' @return A data frame with one row per processing position and the columns
#'   `ID`, `type`, `weight`, `logFC` (as scored, after `missing` is applied),
#'   `sign` (of logFC: 1, 0, -1 or `NA`), `score` (the node's score: its
#'   weight plus what its links take in) and `share` (the node's score divided
#'   by the sum of all node scores). Its attributes `"scale"` and
#'   `"pathwayScore"` give the scaling and the pathway score.
#' @examples
#' p <- vorelPathway(
#'   read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel")),
#'   read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
#' )
#' ns <- nodeScores(p)
#' head(ns[order(-abs(ns$score)), ])
#' Reduce("+", ns$score, 0) * attr(ns, "scale") == scorePathway(p)
#' @export
nodeScores <- function(pathway, logFC = NULL, missing = c("na", "zero")) {
  checkPathway(pathway)
  missing <- checkChoice(missing, c("na", "zero"), "missing")
  if (is.matrix(logFC) && ncol(logFC) != 1) {
    inputError(sprintf("nodeScores() takes one logFC column, not %d; pick one, e.g. logFC[, 1]",
                       ncol(logFC)))
  }
  data <- pathwayData(pathway, logFC)
  scored <- scoreData(pathway, data, missing, TRUE)
  node <- pathway$resolved$position + 1L
  value <- scoredLogFC(data, missing)[node]
  total <- Reduce(`+`, scored$nodeScore, 0)
  out <- data.frame(
    ID = pathway$nodes$ID[node], type = pathway$nodes$type[node],
    weight = pathway$nodes$weights[node], logFC = value, sign = sign(value),
    score = scored$nodeScore, share = scored$nodeScore / total,
    stringsAsFactors = FALSE
  )
  structure(out, scale = scaleOf(pathway), pathwayScore = scored$score)
}

# The logFC value each node is scored with, by node row.
scoredLogFC <- function(data, missing) {
  rows <- data$rows
  value <- rep(NA_real_, length(rows))
  value[rows >= 0L] <- as.double(data$values[rows[rows >= 0L] + 1L])
  if (missing == "zero") value[is.na(value)] <- 0
  value
}

scaleOf <- function(pathway) {
  n <- length(pathway$resolved$position)
  (1 - pathway$resolved$miRNACount / n) / n
}
