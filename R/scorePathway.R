#' Score a pathway against one or many logFC columns
#'
#' Scores a [vorelPathway()] in compiled code over its resolved structure, for
#' every column of `logFC` in one call. Each score equals, bit for bit, what
#' [computePathwayScore()] gives for the same pathway, processing order and
#' logFC values (`do.call(computePathwayScore, pathwayInputs(pathway, logFC))`),
#' wherever that routine succeeds.
#'
#' @section Missing values:
#' A node is covered when `logFC` holds a non-missing value for its
#' identifier. Only the signs of the values enter the score, and an uncovered
#' node gets one of two: with `missing = "na"` (the default) it is treated as
#' a missing value, exactly like an `NA` in `logFC`; with `missing = "zero"`
#' as a logFC of 0 (no change). `"na"` is the default because it keeps one
#' meaning for "not measured", whether a gene is absent from the data or
#' present with `NA`, and because a measured change of exactly 0 is then not
#' confused with no measurement. The two differ only in how uncovered nodes
#' compare with nodes whose logFC is exactly 0. The result's `"coverage"`
#' attribute gives the share of the pathway's nodes that each column covers:
#' a low coverage usually means that the identifiers of the data and of the
#' pathway differ (gene symbols against Entrez IDs, say). No coverage at all
#' draws a warning of class `"vorel_input_warning"`.
#'
#' @section Differences from computePathwayScore():
#' A pathway whose nodes have two or more types, none of them `"miRNA"` (genes
#' and compounds, say), is scored with no microRNA counted, as such a pathway
#' means; `computePathwayScore()` refuses it with
#' `"Index out of bounds: [index='miRNA']."`.
#'
#' @param pathway A [vorelPathway()] object.
#' @param logFC A numeric vector named by node identifier, a numeric matrix
#'   whose row names are node identifiers and whose columns are samples or
#'   contrasts, or `NULL` for the pathway's own `logFC` column. Rows for
#'   identifiers outside the pathway are ignored, so a genome-wide matrix can
#'   be given as it is; it is read in place, never copied.
#' @param missing How nodes that `logFC` does not cover are scored: `"na"` or
#'   `"zero"` (see Missing values).
#' @return A numeric vector with one score per column of `logFC`, named by
#'   the column names, with the attribute `"coverage"`.
#' @seealso [nodeScores()] for each node's part of the score.
#' @examples
#' p <- vorelPathway(
#'   read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel")),
#'   read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
#' )
#' scorePathway(p)
#'
#' # Three contrasts at once.
#' set.seed(1)
#' ids <- p$nodes$ID
#' m <- matrix(rnorm(3 * length(ids)), ncol = 3,
#'             dimnames = list(ids, c("treated", "knockdown", "rescue")))
#' scorePathway(p, m)
#' @export
scorePathway <- function(pathway, logFC = NULL, missing = c("na", "zero")) {
  checkPathway(pathway)
  missing <- checkChoice(missing, c("na", "zero"), "missing")
  data <- pathwayData(pathway, logFC)
  scored <- scoreData(pathway, data, missing, FALSE)
  structure(stats::setNames(scored$score, data$columns),
            coverage = stats::setNames(scored$coverage, data$columns))
}

# One compiled pass over every column; warns when a column covers no node.
scoreData <- function(pathway, data, missing, eachNode) {
  scored <- .Call(`_Vorel_scoreResolved`, pathway$resolved, data$values, data$rows,
                  missing == "zero", eachNode)
  if (any(scored$coverage == 0)) {
    inputWarning(sprintf(
      "logFC covers none of the pathway's nodes%s; check that its names are the pathway's node IDs",
      if (length(scored$coverage) > 1) " in some columns" else ""))
  }
  scored
}

# The logFC data for a pathway: the values (read in place), each node's row
# in them (0-based, -1 for none), and the column names.
pathwayData <- function(pathway, logFC) {
  ids <- pathway$nodes$ID
  if (is.null(logFC)) {
    values <- pathway$nodes$logFC
    if (is.null(values)) {
      inputError("the pathway has no logFC column: give logFC as a named vector or a matrix")
    }
    rows <- seq_along(ids) - 1L
    columns <- NULL
  } else {
    if (is.data.frame(logFC)) {
      inputError("logFC must be a named numeric vector or a numeric matrix, not a data frame; use as.matrix() on its numeric columns with the node IDs as row names")
    }
    checkNumber(logFC, "logFC")
    if (is.matrix(logFC)) {
      keys <- rownames(logFC)
      columns <- colnames(logFC)
      if (is.null(keys) && nrow(logFC)) inputError("logFC must have the node IDs as row names")
    } else {
      keys <- names(logFC)
      columns <- NULL
      if (is.null(keys) && length(logFC)) inputError("logFC must be named by node ID")
    }
    keys <- enc2utf8(as.character(keys))
    repeated <- unique(keys[duplicated(keys) & keys %in% ids])
    if (length(repeated)) {
      inputError(sprintf("logFC names %s more than once: %s; keep one value per node",
                         count(length(repeated), "pathway node"), listSome(repeated)))
    }
    rows <- match(ids, keys) - 1L
    rows[is.na(rows)] <- -1L
    values <- logFC
  }
  list(values = values, rows = rows, columns = columns)
}
