#' Each node's part of a pathway score
#'
#' Gives the score of every node for one logFC column, in processing order,
#' so that one can see which nodes drive the pathway score.
#'
#' The pathway score is the sum of the scores of the scored rows, added up in
#' processing order from 0, times the attribute `"scale"`, `(1 - f / n) / n`
#' for `n` scored nodes of which `f` count as microRNAs. Under
#' `unmeasured = "drop"` the scored rows are the measured ones (the other rows
#' stay in the table with the score `NA`, and `n` and `f` count measured
#' nodes only); under `"na"` and `"zero"` every row is scored:
#' `Reduce("+", ns$score[ns$measured], 0) * attr(ns, "scale")` equals
#' [scorePathway()] bit for bit under the default. (`sum()` may differ in the
#' last bits: it adds in extended precision.) A column that measures no node
#' gives `NA` scores and a warning, as for [scorePathway()].
#'
#' A pathway of several processing orders (`order = "average"` on a pathway
#' with cycles, see [vorelPathway()]) gives each node's mean score over the
#' orders, in the rows of its first order, and says so: the attribute
#' `"orders"` holds their number and the print a line. Its pathway score is
#' the mean of the orders' sums, which the node means add up to within
#' rounding (compare with [all.equal()]), not to the bit; each flip score is
#' still the pathway's score, over every order, with that one sign flipped.
#'
#' @inheritParams scorePathway
#' @param logFC As for [scorePathway()], but one column only: a named vector,
#'   a one-column matrix, or `NULL` for the pathway's `logFC` column.
#' @return A data frame with one row per processing position and the columns
#'   `ID`, `label` (the node table's `label`, the ID where there is none),
#'   `type`, `weight`, `measured` (whether the column gives the node a
#'   value), `logFC` (as scored, after `unmeasured` is applied: `NA` for a
#'   dropped node), `sign` (of logFC: 1, 0, -1 or `NA`), `score` (the node's
#'   score: its weight plus what its links take in; `NA` for a dropped node)
#'   , `share` (the node's part of the total: its score divided by the sum
#'   of the scored nodes' scores, so that the shares sum to 1; a negative
#'   share opposes the total, and a share above 1 means that other nodes
#'   cancel part of it) and
#'   `flipScore` (the pathway score with this node's sign flipped and every
#'   other value kept, bit for bit what [scorePathway()] gives for that
#'   logFC; `NA` for an unmeasured node), and `lfcSE` when `logFC` carries
#'   an `"lfcSE"` attribute (as [mapIdentifiers()] keeps from a DE table).
#'   Its attributes `"scale"` and `"pathwayScore"` give the scaling and the
#'   pathway score, and `"orders"` the number of orders a pathway of several
#'   averages over (absent for one order). It is of class `"vorel_node_scores"`: its print says, and
#'   its `summary()` lists, the nodes whose sign alone decides the sign of the
#'   pathway score, smallest change first, and whether that change is below
#'   its standard error.
#' @examples
#' p <- vorelPathway(
#'   read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel")),
#'   read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
#' )
#' ns <- nodeScores(p)
#' head(ns[order(-abs(ns$score)), ])
#' # The bundled pathway has a cycle: its node scores are means over its orders.
#' attr(ns, "orders")
#' all.equal(Reduce("+", ns$score[ns$measured], 0) * attr(ns, "scale"),
#'           as.vector(scorePathway(p)))
#' # In one order they add up to the score to the last bit.
#' q <- vorelPathway(p$nodes, p$edges, order = "downstream")
#' nq <- nodeScores(q)
#' Reduce("+", nq$score[nq$measured], 0) * attr(nq, "scale") == scorePathway(q)
#' # The nodes whose sign alone would turn the score around.
#' summary(ns)
#'
#' # Two genes without values: their rows stay, unscored.
#' logFC <- setNames(p$nodes$logFC, p$nodes$ID)[-(1:2)]
#' ns <- nodeScores(p, logFC)
#' ns[!ns$measured, ]
#' @export
nodeScores <- function(pathway, logFC = NULL, unmeasured = c("drop", "na", "zero"),
                       lfcCutoff = 0, ...) {
  # Earlier arguments can only arrive through `...`: an empty one costs no
  # look at the call.
  if (...length()) refuseOldArguments(match.call(), "nodeScores", names(formals(nodeScores)))
  out <- nodeTable(pathway, logFC, unmeasured, lfcCutoff)
  warnOneSign(logFC)
  out
}

# nodeScores()'s table; without `flips`, that is without the flip scores (a
# compiled pass per measured node, the costly part), a plain data frame of
# the other columns with the same attributes, for the figure, the pages and
# igraph, which show the node scores but not what a flip would give.
nodeTable <- function(pathway, logFC = NULL, unmeasured = c("drop", "na", "zero"),
                      lfcCutoff = 0, flips = TRUE) {
  checkPathway(pathway)
  missing <- checkUnmeasured(unmeasured)
  lfcCutoff <- checkCutoff(lfcCutoff, "lfcCutoff")
  checkOneColumn(logFC, "nodeScores()")
  data <- pathwayData(pathway, logFC, lfcCutoff)
  scored <- scoreData(pathway, data, missing, TRUE)
  node <- pathway$resolved$position + 1L
  measuredRow <- !is.na(scoredLogFC(data, "na"))
  measured <- measuredRow[node]
  value <- scoredLogFC(data, missing)[node]
  counted <- scoredNodes(measured, missing)
  total <- Reduce(`+`, scored$nodeScore[counted], 0)
  out <- data.frame(
    ID = pathway$nodes$ID[node], label = nodeLabels(pathway$nodes, NULL)[node],
    type = pathway$nodes$type[node],
    weight = pathway$nodes$weights[node], measured = measured, logFC = value,
    sign = sign(value), score = scored$nodeScore, share = scored$nodeScore / total,
    stringsAsFactors = FALSE
  )
  if (flips) out$flipScore <- flipScores(pathway, data, measuredRow, missing)[node]
  se <- attr(logFC, "lfcSE", exact = TRUE)
  if (!is.null(se)) out$lfcSE <- unname(se[match(out$ID, names(se))])
  if (flips) class(out) <- c("vorel_node_scores", "data.frame")
  scale <- scaleOf(pathway, scoredNodes(measuredRow, missing))
  out <- structure(out, scale = scale, pathwayScore = scored$score)
  # Node scores over several orders are means: the table says so.
  orders <- orderCountOf(pathway$resolved)
  if (orders > 1) attr(out, "orders") <- orders
  out
}

#' @rdname nodeScores
#' @param x,object The result of `nodeScores()`.
#' @param ... For `nodeScores()`, not used: an argument of another name is refused
#'   (`missing` is now `unmeasured`). Passed on to the data frame's print
#'   method; ignored by summary().
#' @export
print.vorel_node_scores <- function(x, ...) {
  plain <- x
  attributes(plain) <- attributes(x)[c("names", "row.names")]
  class(plain) <- "data.frame"
  print(plain, ...)
  # A subset (x[rows, cols], head()) keeps the class but not the score the
  # note reads: it prints as the data frame it is.
  if (isWholeNodeScores(x)) writeLines(hingeNote(summary(x)))
  orders <- attr(x, "orders", exact = TRUE)
  if (is.numeric(orders)) {
    writeLines(sprintf("Each node's score is its mean over the pathway's %d processing orders.", orders))
  }
  invisible(x)
}

# Any part of a node table is a plain data frame: its note speaks of the whole
# pathway, which rows or columns taken out of it no longer show.
#' @export
`[.vorel_node_scores` <- function(x, ...) {
  out <- NextMethod()
  if (is.data.frame(out)) {
    attr(out, "pathwayScore") <- NULL
    attr(out, "scale") <- NULL
    attr(out, "orders") <- NULL
    class(out) <- "data.frame"
  }
  out
}

# Whether a node table still holds what its summary reads.
isWholeNodeScores <- function(x) {
  score <- attr(x, "pathwayScore", exact = TRUE)
  is.double(score) && length(score) == 1 && all(c("ID", "logFC", "flipScore") %in% names(x))
}

#' @rdname nodeScores
#' @export
summary.vorel_node_scores <- function(object, ...) {
  if (!isWholeNodeScores(object)) {
    inputError("object is not a whole node table (a subset loses the pathway score a summary reads); summarise the result of nodeScores() itself")
  }
  score <- attr(object, "pathwayScore", exact = TRUE)
  hinge <- !is.na(object$flipScore) & !is.na(score) & score != 0 &
    sign(object$flipScore) != sign(score)
  out <- object[hinge, intersect(c("ID", "label", "logFC", "lfcSE", "score", "flipScore"),
                                 names(object)),
                drop = FALSE]
  out <- as.data.frame(unclass(out)[names(out)], stringsAsFactors = FALSE)
  out$belowSE <- if (is.null(out$lfcSE)) rep(NA, nrow(out)) else abs(out$logFC) < out$lfcSE
  out <- out[order(abs(out$logFC)), , drop = FALSE]
  rownames(out) <- NULL
  structure(out, pathwayScore = score, class = c("summary.vorel_node_scores", "data.frame"))
}

#' @rdname nodeScores
#' @export
print.summary.vorel_node_scores <- function(x, ...) {
  plain <- x
  class(plain) <- "data.frame"
  attr(plain, "pathwayScore") <- NULL
  if (nrow(plain)) print(plain, row.names = FALSE, ...)
  writeLines(hingeNote(x))
  invisible(x)
}

# What the nodes the sign of the score hinges on say, smallest change first.
hingeNote <- function(hinge) {
  score <- attr(hinge, "pathwayScore")
  if (is.na(score)) return("The score is NA: no node to flip.")
  if (!nrow(hinge)) {
    return(sprintf("No single node's sign flips the sign of the score (%s).", format(score)))
  }
  shown <- utils::head(hinge, 3)
  brief <- function(x, digits) vapply(x, format, "", digits = digits)
  what <- sprintf("%s, logFC %s%s, gives %s", nodeNames(shown), brief(shown$logFC, 2),
                  ifelse(shown$belowSE %in% TRUE,
                         sprintf(", below its standard error %s",
                                 brief(shown$lfcSE, 2)), ""),
                  brief(shown$flipScore, 4))
  trust <- if (any(hinge$belowSE %in% TRUE)) {
    "; a change below its standard error decides it"
  } else ""
  sprintf("The sign of the score (%s) hinges on %s: flipping the sign of %s alone turns it around (%s%s)%s. Score only the changes you trust: lfcCutoff, or padjCutoff in mapIdentifiers().",
          format(score, digits = 4), count(nrow(hinge), "node"),
          if (nrow(hinge) == 1) "that one" else "any one",
          paste(what, collapse = "; "), if (nrow(hinge) > 3) "; ..." else "", trust)
}

# Nodes as a reader knows them: "TP53 (hsa:7157)" by label and ID, the ID
# alone where the label is the ID or missing.
nodeNames <- function(nodes) {
  label <- if (is.null(nodes$label)) nodes$ID else nodes$label
  ifelse(is.na(label) | label == nodes$ID, nodes$ID, sprintf("%s (%s)", label, nodes$ID))
}

# By node row, the pathway score with that node's value negated, in one
# compiled call over every measured node; NA for the others. Negating a
# measured value keeps it measured, so every variant is scored over the same
# pathway as the column itself.
flipScores <- function(pathway, data, measured, missing) {
  out <- rep(NA_real_, length(measured))
  if (!any(measured)) return(out)
  keep <- scoredNodes(measured, missing)
  resolved <- scoredPathway(pathway, measured, missing)
  flip <- which(measured[keep]) - 1L
  out[which(keep)[flip + 1L]] <- nativeFlipScores(resolved, data$values, data$rows[keep],
                                                   missing == "zero", flip)
  out
}

# The scale of the pathway restricted to the nodes `keep` (by node row), as
# the scorer computes it; NA when none is kept. The compiled entry returns
# the scores, not the scale, so it is computed here too.
scaleOf <- function(pathway, keep) {
  n <- sum(keep)
  if (n == 0) return(NA_real_)
  (1 - miRNACountOf(pathway$nodes$type[keep]) / n) / n
}
