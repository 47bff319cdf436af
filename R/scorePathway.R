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
#' (for the usual positive scores of the nodes it reaches). The nodes are
#' scored one at a time in the processing order, and a linked node that
#' still scores zero contributes its weight instead: one not scored yet (in
#' a cycle), and one whose score came out exactly 0. The pathway score is
#' the total over the nodes, scaled by their number and the share of
#' microRNAs.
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
#' Only the signs of the values enter (the weights and the links' values
#' give the sizes), so a change at the noise level counts as much as the
#' largest one: flipping the sign of one small change can turn the score
#' around while the table's largest changes contribute almost nothing.
#' `lfcCutoff` (and `padjCutoff` or `lfcCutoff` of [mapIdentifiers()]) makes
#' the changes one does not trust unmeasured, so that they add no weight and
#' change no link's sign; the nulls of [testPathway()] keep them unmeasured
#' too. [nodeScores()] gives each node's `flipScore`, the score with that
#' node's sign flipped, which tells how fragile a score is: its print names
#' the nodes whose sign alone decides the sign of the score.
#'
#' Raw scores are not comparable across pathways: their scale depends on
#' the pathway's size, wiring and weights. Compare pathways by the `p` or
#' `z` of [testPathway()] or [scorePathways()]; `z` is the score in units of
#' the null's spread, but the null is not normal, so `z` is not a standard
#' normal deviate and `p` is the one to read as a probability.
#'
#' @section Missing values:
#' A node is measured in a column when that column gives it a non-missing
#' value; it is not when `logFC` has no row for its identifier or holds `NA`
#' or `NaN` there. Only the signs of the values enter the score.
#'
#' With `unmeasured = "drop"` (the default) each column is scored over the
#' pathway restricted to its measured nodes and the links between them, in
#' the full pathway's processing order: an unmeasured node adds no weight and
#' changes no link's sign, and the node count and the microRNA share are
#' counted over the measured nodes. The score is the one of the pathway
#' rebuilt without the unmeasured nodes, bit for bit.
#'
#' With `unmeasured = "na"` an unmeasured node keeps its place with the sign
#' `NA`, and with `unmeasured = "zero"` with the sign of 0 (no change). Either
#' sign differs from those of the measured nodes (for `"zero"`, from every
#' sign but that of an exact 0), so every link between an unmeasured and a
#' measured node is negated, and the unmeasured node's weight still counts.
#' The fewer nodes are measured, the further this moves the score, by an
#' amount that says nothing about the data; that is why `"drop"` is the
#' default. `"na"` and `"zero"` give what [computePathwayScore()] gives for
#' the full pathway with the missing values left as `NA` or set to 0.
#'
#' The result's `"coverage"` attribute gives, for each column, the share of
#' the pathway's nodes of the types that column measures at all (as for
#' [testPathway()] and [scorePathways()]): a gene table that reaches 33 of a
#' pathway's 34 genes and none of its 48 compounds covers 33 / 34. A low
#' coverage usually means that the identifiers of the data and of the
#' pathway differ (gene symbols against Entrez IDs, say), which
#' `mapIdentifiers()` reconciles.
#'
#' @section No coverage:
#' A column that measures none of the pathway's nodes scores `NA`, under
#' every setting of `unmeasured`, and draws one warning of class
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
#' @param unmeasured How nodes that a column does not measure are scored:
#'   `"drop"`, `"na"` or `"zero"` (see Missing values).
#' @param lfcCutoff A number from 0: a value whose magnitude is below it
#'   counts as unmeasured (`NA`), so that only the changes one trusts enter
#'   the score; 0 (the default) cuts nothing. Not DESeq2's `lfcThreshold`,
#'   which sets the null hypothesis of DESeq2's test, nor its `alpha`, the
#'   target of its independent filtering: this only decides which values
#'   count as measured.
#' @param ... Not used: an argument of another name is refused (`missing`
#'   is now `unmeasured`).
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
#' scorePathway(p, m, unmeasured = "na")
#' @export
scorePathway <- function(pathway, logFC = NULL, unmeasured = c("drop", "na", "zero"),
                         lfcCutoff = 0, ...) {
  # Earlier arguments can only arrive through `...`: an empty one costs no
  # look at the call.
  if (...length()) refuseOldArguments(match.call(), "scorePathway", names(formals(scorePathway)))
  checkPathway(pathway)
  missing <- checkUnmeasured(unmeasured)
  lfcCutoff <- checkCutoff(lfcCutoff, "lfcCutoff")
  data <- pathwayData(pathway, logFC, lfcCutoff)
  warnOneSign(logFC)
  scored <- scoreData(pathway, data, missing, FALSE)
  # The attributes set directly: structure() costs microseconds a call.
  score <- scored$score
  # The share of the nodes of the types a column measures, as tests and
  # collections give it (typedCoverage()), not scored$coverage's share of all.
  coverage <- columnCoverage(pathway$nodes$type, data, scored)
  names(score) <- data$columns
  names(coverage) <- data$columns
  attr(score, "coverage") <- coverage
  score
}

# Every column scored in compiled code: the score, the share of the nodes
# measured (`coverage`), their count (`measured`) and, with eachNode, each
# node's score by processing position (NA for a dropped node). A column that
# measures no node scores NA and draws a "vorel_no_coverage" warning.
scoreData <- function(pathway, data, missing, eachNode) {
  scored <- if (missing == "drop") {
    scoreMeasured(pathway, data, eachNode)
  } else {
    nativeScoreResolved(pathway$resolved, data$values, data$rows, missing == "zero", eachNode)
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
# its measured nodes, all columns in one compiled pass that leaves out each
# column's unmeasured nodes.
scoreMeasured <- function(pathway, data, eachNode) {
  types <- pathway$nodes$type
  scored <- nativeScoreDropped(pathway$resolved, data$values, data$rows, eachNode, types)
  if (is.null(scored)) {
    scored <- nativeScoreDropped(pathway$resolved, data$values, data$rows, eachNode,
                                 typeCodes(types))
  }
  scored
}

# The warning that some columns cover none of the pathway's nodes: a few of
# logFC's names beside a few node IDs when the names are the trouble, else
# the columns whose values for the nodes are all missing.
warnNoCoverage <- function(pathway, data, columns) {
  cut <- columns[cutColumns(pathway, data, columns)]
  if (length(cut)) warnNothingPasses(pathway, data, cut)
  columns <- setdiff(columns, cut)
  if (!length(columns)) return(invisible(NULL))
  ids <- pathway$nodes$ID
  where <- columnsLabel(data, columns)
  # The names as the text they match as (logFCRows() may keep them as given).
  data$keys <- enc2utf8(as.character(data$keys))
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
  inputWarning(message, subclass = c("vorel_no_coverage", "vorel_collection_reports"))
}

# Which of `columns` measure nothing because of a cut-off: lfcCutoff cut
# every value they gave the nodes, or mapIdentifiers()'s cut-offs left the
# nodes it reached without one.
cutColumns <- function(pathway, data, columns) {
  byLfc <- if (is.null(data$uncut)) FALSE else data$uncut[columns] > 0
  mapped <- data$mappedCuts
  byMapping <- !is.null(mapped) && any(pathway$nodes$ID %in% mapped$nodes)
  byLfc | byMapping
}

# A pathway where no value passes the cut-offs: an NA of its own, not a
# mapping problem. A subclass of "vorel_no_coverage", so that whoever
# muffles that muffles this too.
warnNothingPasses <- function(pathway, data, columns) {
  mapped <- data$mappedCuts
  cutoffs <- c(if (!is.null(data$uncut) && any(data$uncut[columns] > 0)) {
    sprintf("lfcCutoff = %s", format(data$lfcCutoff))
  }, if (!is.null(mapped$padjCutoff)) {
    sprintf("padjCutoff = %s (in mapIdentifiers())", format(mapped$padjCutoff))
  }, if (!is.null(mapped) && mapped$lfcCutoff > 0) {
    sprintf("lfcCutoff = %s (in mapIdentifiers())", format(mapped$lfcCutoff))
  })
  inputWarning(sprintf(
    "no value passes %s for the pathway's %s%s: the score is NA; lower the cut-off to score it",
    paste(cutoffs, collapse = " and "), count(length(pathway$nodes$ID), "node"),
    columnsLabel(data, columns)), subclass = c("vorel_nothing_passes", "vorel_no_coverage",
                                                   "vorel_collection_reports"))
}

# ' in column "c1"', ' in columns 2, 3', or nothing for a vector.
columnsLabel <- function(data, columns) {
  if (!is.matrix(data$values)) return("")
  names <- data$columns
  shown <- if (is.null(names)) listSome(columns, quote = FALSE) else listSome(names[columns])
  sprintf(" in %s %s", if (length(columns) == 1) "column" else "columns", shown)
}
