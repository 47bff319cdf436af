#' Score a pathway against one or many logFC columns
#'
#' Scores a [vorelPathway()] in compiled code over its resolved structure, for
#' every column of `logFC` in one call. Each score equals, bit for bit, what
#' [computePathwayScore()] gives for the same pathway, processing order and
#' logFC values (`do.call(computePathwayScore, pathwayInputs(pathway, logFC))`),
#' wherever that routine succeeds.
#'
#' @section What the score means:
#' Every node's score is its weight plus what its links take in: for each
#' node it links to, the link's value (1 for activation, -1 for inhibition)
#' times that node's score, negated when the two nodes changed in opposite
#' directions. A link adds to the score when the data agree with it, an
#' activation between two nodes that moved the same way or an inhibition
#' between two that moved apart, and takes away when they contradict it
#' (for the usual positive scores of the nodes it reaches). The pathway
#' score is the total over the nodes, scaled by their number and the share
#' of microRNAs.
#'
#' So a large positive score says that the measured changes follow the
#' pathway's signed wiring along its chains of links: the pathway behaves as
#' drawn. A negative score says that more of the changes go against the
#' wiring than with it, weighted by how much lies downstream of them: the
#' pathway as drawn does not explain the data. Only whether two nodes moved
#' the same way enters, never which way: turning every logFC around gives
#' the same score, so a positive score fits a pathway switched on as well as
#' one switched off. Weights count positively even without any link, so a
#' small positive score may mean no pattern at all; [testPathway()] says
#' whether a score is larger than chance.
#'
#' @section Missing values:
#' A node is measured in a column when that column gives it a non-missing
#' value; it is not when `logFC` has no row for its identifier or holds `NA`
#' or `NaN` there. Only the signs of the values enter the score.
#'
#' With `missing = "drop"` (the default) each column is scored over the
#' pathway restricted to its measured nodes and the links between them, in
#' the full pathway's processing order: an unmeasured node adds no weight and
#' changes no link's sign, and the node count and the microRNA share are
#' counted over the measured nodes. The score is the one of the pathway
#' rebuilt without the unmeasured nodes, bit for bit.
#'
#' With `missing = "na"` an unmeasured node keeps its place with the sign
#' `NA`, and with `missing = "zero"` with the sign of 0 (no change). Either
#' sign differs from those of the measured nodes (for `"zero"`, from every
#' sign but that of an exact 0), so every link between an unmeasured and a
#' measured node is negated, and the unmeasured node's weight still counts.
#' The fewer nodes are measured, the further this moves the score, by an
#' amount that says nothing about the data; that is why `"drop"` is the
#' default. `"na"` and `"zero"` give what [computePathwayScore()] gives for
#' the full pathway with the missing values left as `NA` or set to 0.
#'
#' The result's `"coverage"` attribute gives the share of the pathway's
#' nodes that each column measures: a low coverage usually means that the
#' identifiers of the data and of the pathway differ (gene symbols against
#' Entrez IDs, say), which `mapIdentifiers()` reconciles.
#'
#' @section No coverage:
#' A column that measures none of the pathway's nodes scores `NA`, under
#' every setting of `missing`, and draws one warning of class
#' `"vorel_no_coverage"` (a subclass of `"vorel_input_warning"`) that shows a
#' few of the data's names beside a few node identifiers. To muffle it, catch
#' the class:
#' `withCallingHandlers(..., vorel_no_coverage = function(w) invokeRestart("muffleWarning"))`.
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
#'   be given as it is; it is read in place, never copied. A DE result table
#'   or values under other identifiers go through `mapIdentifiers()` first.
#' @param missing How nodes that a column does not measure are scored:
#'   `"drop"`, `"na"` or `"zero"` (see Missing values).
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
#'
#' # A gene without a value is left out under the default; "na" negates its links.
#' m[ids[1], "treated"] <- NA
#' scorePathway(p, m)
#' scorePathway(p, m, missing = "na")
#' @export
scorePathway <- function(pathway, logFC = NULL, missing = c("drop", "na", "zero")) {
  checkPathway(pathway)
  missing <- checkMissing(missing)
  data <- pathwayData(pathway, logFC)
  scored <- scoreData(pathway, data, missing, FALSE)
  structure(stats::setNames(scored$score, data$columns),
            coverage = stats::setNames(scored$coverage, data$columns))
}

# Every column scored in compiled code: the score, the share of the nodes
# measured (`coverage`), their count (`measured`) and, with eachNode, each
# node's score by processing position (NA for a dropped node). A column that
# measures no node scores NA and draws a "vorel_no_coverage" warning.
scoreData <- function(pathway, data, missing, eachNode) {
  n <- length(data$rows)
  scored <- if (missing == "drop") {
    scoreMeasured(pathway, data, eachNode)
  } else {
    scored <- nativeScoreResolved(pathway$resolved, data$values, data$rows, missing == "zero",
                                  eachNode)
    # coverage is count / n in double arithmetic, which round() inverts exactly.
    scored$measured <- as.integer(round(scored$coverage * n))
    scored
  }
  warnScoreOverflow(pathway, data, scored$score, scored$measured)
  none <- which(scored$measured == 0L)
  if (length(none)) {
    scored$score[none] <- NA_real_
    if (eachNode) scored$nodeScore[] <- NA_real_
    warnNoCoverage(pathway, data, none)
  }
  scored
}

# Under missing = "drop": each column scored over the pathway restricted to
# its measured nodes. Columns that measure the same nodes share one
# restriction and one compiled pass.
scoreMeasured <- function(pathway, data, eachNode) {
  n <- length(data$rows)
  patterns <- measuredPatterns(data)
  score <- rep(NA_real_, NCOL(data$values))
  nodeScore <- if (eachNode) rep(NA_real_, n) else numeric(0)
  groups <- length(patterns$first)
  # Several patterns score the columns of each; a genome-wide matrix is cut
  # to the nodes' rows first, once.
  values <- data$values
  rows <- data$rows
  if (groups > 1 && NROW(values) > 8 * sum(patterns$covered)) {
    values <- values[rows[patterns$covered] + 1L, , drop = FALSE]
    rows <- cumsum(patterns$covered) - 1L
  }
  for (g in seq_len(groups)) {
    keep <- patterns$covered
    keep[patterns$missing[[g]]] <- FALSE
    if (!any(keep)) next
    columns <- which(patterns$group == g)
    restricted <- restrictResolved(pathway$resolved, pathway$nodes$type, keep)
    scored <- nativeScoreResolved(restricted,
                                  if (groups > 1) values[, columns, drop = FALSE] else values,
                                  rows[keep], FALSE, eachNode)
    score[columns] <- scored$score
    if (eachNode) nodeScore[keep[pathway$resolved$position + 1L]] <- scored$nodeScore
  }
  list(score = score, coverage = patterns$measured / n, measured = patterns$measured,
       nodeScore = nodeScore)
}

# The warning that some columns cover none of the pathway's nodes: a few of
# logFC's names beside a few node IDs when the names are the trouble, else
# the columns whose values for the nodes are all missing.
warnNoCoverage <- function(pathway, data, columns) {
  ids <- pathway$nodes$ID
  where <- columnsLabel(data, columns)
  named <- sum(ids %in% data$keys)
  problem <- if (data$fromTable) {
    "its logFC column is all missing"
  } else if (!length(data$keys)) {
    "logFC has no values"
  } else if (named == 0) {
    sprintf("its names look like %s where the nodes are %s; map them with mapIdentifiers()",
            listSome(data$keys, 3L, dots = TRUE), listSome(ids, 3L, dots = TRUE))
  } else {
    sprintf("its values for the %s it names are all missing", count(named, "node"))
  }
  message <- sprintf("logFC covers none of the pathway's %s%s: %s",
                     count(length(ids), "node"), where, problem)
  inputWarning(message, subclass = "vorel_no_coverage")
}

# ' in column "c1"', ' in columns 2, 3', or nothing for a vector.
columnsLabel <- function(data, columns) {
  if (!is.matrix(data$values)) return("")
  names <- data$columns
  shown <- if (is.null(names)) listSome(columns, quote = FALSE) else listSome(names[columns])
  sprintf(" in %s %s", if (length(columns) == 1) "column" else "columns", shown)
}
