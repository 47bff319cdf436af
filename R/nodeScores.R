#' Each node's part of a pathway score
#'
#' Gives the score of every node for one logFC column, in processing order,
#' so that one can see which nodes drive the pathway score.
#'
#' The pathway score is the sum of the scores of the scored rows, added up in
#' processing order from 0, times the attribute `"scale"`, `(1 - f / n) / n`
#' for `n` scored nodes of which `f` count as microRNAs. Under
#' `missing = "drop"` the scored rows are the measured ones (the other rows
#' stay in the table with the score `NA`, and `n` and `f` count measured
#' nodes only); under `"na"` and `"zero"` every row is scored:
#' `Reduce("+", ns$score[ns$measured], 0) * attr(ns, "scale")` equals
#' [scorePathway()] bit for bit under the default. (`sum()` may differ in the
#' last bits: it adds in extended precision.) A column that measures no node
#' gives `NA` scores and a warning, as for [scorePathway()].
#'
#' @inheritParams scorePathway
#' @param logFC As for [scorePathway()], but one column only: a named vector,
#'   a one-column matrix, or `NULL` for the pathway's `logFC` column.
#' @return A data frame with one row per processing position and the columns
#'   `ID`, `type`, `weight`, `measured` (whether the column gives the node a
#'   value), `logFC` (as scored, after `missing` is applied: `NA` for a
#'   dropped node), `sign` (of logFC: 1, 0, -1 or `NA`), `score` (the node's
#'   score: its weight plus what its links take in; `NA` for a dropped node)
#'   and `share` (the node's score divided by the sum of the node scores).
#'   Its attributes `"scale"` and `"pathwayScore"` give the scaling and the
#'   pathway score.
#' @examples
#' p <- vorelPathway(
#'   read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel")),
#'   read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
#' )
#' ns <- nodeScores(p)
#' head(ns[order(-abs(ns$score)), ])
#' Reduce("+", ns$score[ns$measured], 0) * attr(ns, "scale") == scorePathway(p)
#'
#' # Two genes without values: their rows stay, unscored.
#' logFC <- setNames(p$nodes$logFC, p$nodes$ID)[-(1:2)]
#' ns <- nodeScores(p, logFC)
#' ns[!ns$measured, ]
#' @export
nodeScores <- function(pathway, logFC = NULL, missing = c("drop", "na", "zero")) {
  checkPathway(pathway)
  missing <- checkMissing(missing)
  checkOneColumn(logFC, "nodeScores()")
  data <- pathwayData(pathway, logFC)
  scored <- scoreData(pathway, data, missing, TRUE)
  node <- pathway$resolved$position + 1L
  measuredRow <- !is.na(scoredLogFC(data, "na"))
  measured <- measuredRow[node]
  value <- scoredLogFC(data, missing)[node]
  counted <- scoredNodes(measured, missing)
  total <- Reduce(`+`, scored$nodeScore[counted], 0)
  out <- data.frame(
    ID = pathway$nodes$ID[node], type = pathway$nodes$type[node],
    weight = pathway$nodes$weights[node], measured = measured, logFC = value,
    sign = sign(value), score = scored$nodeScore, share = scored$nodeScore / total,
    stringsAsFactors = FALSE
  )
  scale <- scaleOf(pathway, scoredNodes(measuredRow, missing))
  structure(out, scale = scale, pathwayScore = scored$score)
}

# The scale of the pathway restricted to the nodes `keep` (by node row), as
# the scorer computes it; NA when none is kept. The compiled entry returns
# the scores, not the scale, so it is computed here too.
scaleOf <- function(pathway, keep) {
  n <- sum(keep)
  if (n == 0) return(NA_real_)
  (1 - miRNACountOf(pathway$nodes$type[keep]) / n) / n
}
