#' Print and summarise a pathway
#'
#' `print()` gives a short account of what a [vorelPathway()] holds;
#' `summary()` returns the counts behind it (nodes by type, edges by sign,
#' connected components, cycles, levels, the order and what a reader could
#' not use), which print in more detail. A damaged object (edited by hand,
#' or read from a damaged file) is refused with an error of class
#' `"vorel_input_error"` that names the part that is wrong.
#'
#' @param x,object A `vorel_pathway`, or its summary.
#' @param ... Unused.
#' @return `print()` returns `x` invisibly; `summary()` an object of class
#'   `"summary.vorel_pathway"`, a list of the counts.
#' @examples
#' p <- vorelPathway(
#'   read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel")),
#'   read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
#' )
#' p
#' summary(p)
#' @name pathway-summary
NULL

#' @rdname pathway-summary
#' @export
summary.vorel_pathway <- function(object, ...) {
  checkPathway(object, "object")
  nodes <- object$nodes
  value <- object$edges$value
  g <- object$graph
  cycles <- unique(g$component[g$cyclic])
  structure(list(
    nodes = nrow(nodes),
    miRNAs = sum(nodes$type == "miRNA"),
    types = table(nodes$type),
    edges = length(value),
    activating = sum(value > 0),
    inhibiting = sum(value < 0),
    zero = sum(value == 0),
    selfLinks = sum(object$edges$from == object$edges$to),
    repeated = sum(duplicated(object$edges[c("from", "to", "value")])),
    opposite = oppositePairs(object$edges),
    components = length(unique(g$weak)),
    cycles = length(cycles),
    cycleNodes = sum(g$cyclic),
    largestCycle = if (length(cycles)) max(tabulate(g$component[g$cyclic])) else 0L,
    levels = if (nrow(nodes)) max(g$level) + 1L else 0L,
    order = object$order,
    orders = orderCountOf(object$resolved),
    logFC = if (is.null(nodes$logFC)) NA_integer_ else sum(!is.na(nodes$logFC)),
    notes = object$notes,
    title = object$title,
    name = object$name
  ), class = "summary.vorel_pathway")
}

#' @rdname pathway-summary
#' @export
print.vorel_pathway <- function(x, ...) {
  checkPathway(x, "x")
  s <- summary(x)
  cat(pathwayHeadline(s), "\n", sep = "")
  cat("  types:  ", typeLine(s), "\n", sep = "")
  cat("  graph:  ", graphLine(s), "\n", sep = "")
  cat("  order:  ", orderLine(s$order, s$orders), "\n", sep = "")
  if (!is.na(s$logFC)) cat("  logFC:  ", sprintf("node table column (%d of %d nodes)", s$logFC, s$nodes), "\n", sep = "")
  if (length(s$notes)) cat("  notes:  ", count(length(s$notes), "note"), " (see summary())\n", sep = "")
  invisible(x)
}

#' @rdname pathway-summary
#' @export
print.summary.vorel_pathway <- function(x, ...) {
  checkSummary(x)
  cat(pathwayHeadline(x), "\n", sep = "")
  cat("  types:  ", typeLine(x), "\n", sep = "")
  cat(sprintf("  edges:  %d activating, %d inhibiting, %d of value 0; %d self-links, %d repeated\n",
              x$activating, x$inhibiting, x$zero, x$selfLinks, x$repeated))
  if (isTRUE(x$opposite > 0)) {
    cat(sprintf("          %s with both an activating and an inhibiting edge (opposite terms, which cancel where equal in size)\n",
                count(x$opposite, "node pair")))
  }
  cat("  graph:  ", graphLine(x), "\n", sep = "")
  if (x$cycles) {
    cat(sprintf("          %s in cycles, the largest of %s\n", count(x$cycleNodes, "node"),
                count(x$largestCycle, "node")))
  }
  cat("  order:  ", orderLine(x$order, x$orders), "\n", sep = "")
  cat("  logFC:  ", if (is.na(x$logFC)) "none in the node table"
      else sprintf("node table column (%d of %d nodes)", x$logFC, x$nodes), "\n", sep = "")
  for (note in x$notes) cat("  note:   ", note, "\n", sep = "")
  invisible(x)
}

pathwayHeadline <- function(s) {
  title <- if (is.character(s$title) && length(s$title) == 1) {
    sprintf(' "%s"%s', s$title, if (is.character(s$name) && length(s$name) == 1) sprintf(" (%s)", s$name) else "")
  } else ""
  sprintf("Vorel pathway%s: %s (%s), %s", title, count(s$nodes, "node"), count(s$miRNAs, "miRNA"),
          count(s$edges, "edge"))
}

# The node pairs linked by both a positive and a negative edge.
oppositePairs <- function(edges) {
  pair <- paste(edges$from, edges$to, sep = "\r")
  sum(pair[edges$value > 0] %in% pair[edges$value < 0] & !duplicated(pair[edges$value > 0]))
}

typeLine <- function(s) paste(sprintf("%s %d", names(s$types), s$types), collapse = ", ")

graphLine <- function(s) {
  sprintf("%s, %s, %s", count(s$components, "connected component"), count(s$cycles, "cycle"),
          count(s$levels, "level"))
}

orderLine <- function(order, orders = 1L) {
  switch(order,
    average = sprintf("average (the mean score over %s of each cycle's nodes, downstream between cycles)",
                      count(orders, "order")),
    downstream = "downstream (each node after the nodes it links to; ties by identifier)",
    upstream = "upstream (the reverse of downstream)",
    table = "table (the node table's rows)",
    explicit = "explicit (given by the caller)"
  )
}

# --- tests -------------------------------------------------------------------

#' Print and summarise a pathway test
#'
#' `print()` shows a [testPathway()] result under a line that says which
#' null it drew and what that null tests; `summary()` adds, for each column,
#' the smallest p the test could give (`pMin`), why a column has no p, and
#' how many nodes of each type the column measures. A result cut with `[`,
#' [subset()] or [head()] stays a test while it keeps every column of one
#' (its null scores and counts cut to the rows it keeps); one that lost
#' columns is a plain data frame.
#'
#' A test of a pathway of several processing orders (`order = "average"` on
#' a pathway with cycles, see [vorelPathway()]) under a gene-level null keeps each order's own score
#' of each column as the attribute `"orderScores"` (an orders x columns
#' matrix, whose column means are the scores); print and summary then give,
#' for each column whose single orders disagree on the sign of the score or
#' on the side of 0.05, the range of their scores and p. With a fixed
#' `nperm`, each order's p comes from a test of that order alone over the
#' same draws (or arrangements), kept as the attribute `"orderP"` (orders x
#' columns): the test then costs about twice what it would, and only where
#' the pathway has cycles. Under `sequentialDraws()` and the nulls that
#' relabel samples there is no `"orderP"`: [orderSensitivity()] with `nperm`
#' gives single orders' p.
#'
#' @param x,object A `"vorel_test"` result, or its summary.
#' @param ... Passed on to the data frame's `print()`.
#' @return `print()` returns `x` invisibly; `summary()` an object of class
#'   `"summary.vorel_test"`: a list of the results, the settings, the
#'   reasons for NA p-values and the per-type coverage (a data frame with
#'   the columns `sample`, `type`, `nodes` and `measured`).
#' @name test-summary
#' @export
print.vorel_test <- function(x, ...) {
  if (!isWholeTest(x)) {
    print(structure(x, class = "data.frame"), ...)
    return(invisible(x))
  }
  testIntro(attr(x, "settings"), x$exact)
  print(structure(x, class = "data.frame"), row.names = FALSE, ...)
  writeLines(orderSpreadLines(x$sample, attr(x, "orderScores", exact = TRUE),
                              attr(x, "orderP", exact = TRUE)))
  invisible(x)
}

#' @rdname test-summary
#' @export
summary.vorel_test <- function(object, ...) {
  if (!isWholeTest(object)) {
    inputError("object is not a whole vorel_test (it lost the settings a summary reads); summarise the result of testPathway() itself, or as.data.frame() of this one")
  }
  untestable <- attr(object, "untestable", exact = TRUE)
  structure(list(
    results = structure(object, class = "data.frame")[c("sample", "score", "z", "p", "pMin")],
    settings = attr(object, "settings"), exact = object$exact,
    untestable = if (is.null(untestable)) rep(NA_character_, nrow(object)) else untestable,
    typeCoverage = attr(object, "typeCoverage", exact = TRUE),
    orderScores = attr(object, "orderScores", exact = TRUE),
    orderP = attr(object, "orderP", exact = TRUE)
  ), class = "summary.vorel_test")
}

#' @rdname test-summary
#' @export
print.summary.vorel_test <- function(x, ...) {
  testIntro(x$settings, x$exact)
  print(x$results, row.names = FALSE, ...)
  for (k in which(!is.na(x$untestable))) {
    cat(sprintf('  "%s": p is NA: %s\n', x$results$sample[[k]], x$untestable[[k]]))
  }
  writeLines(orderSpreadLines(x$results$sample, x$orderScores, x$orderP))
  types <- x$typeCoverage
  if (!is.null(types)) {
    for (sample in unique(types$sample)) {
      mine <- types[types$sample == sample, ]
      cat(sprintf('  "%s" measures %s\n', sample,
                  paste(sprintf("%s %d of %d", mine$type, mine$measured, mine$nodes),
                        collapse = ", ")))
    }
  }
  invisible(x)
}

# For a test over several orders, a line for each column whose single
# orders disagree on the sign of the score or on the side of 0.05 of p: the
# range of their scores and p.
orderSpreadLines <- function(samples, orderScores, orderP = NULL) {
  if (!is.matrix(orderScores) || is.null(colnames(orderScores))) return(character(0))
  lines <- vapply(samples, function(sample) {
    if (!sample %in% colnames(orderScores)) return("")
    score <- orderScores[, sample]
    p <- if (is.matrix(orderP) && sample %in% colnames(orderP)) orderP[, sample]
    disagree <- orderDisagreement(score, p)
    if (!nzchar(disagree)) return("")
    sprintf('  "%s": its %d orders disagree on %s: single orders score from %s to %s%s; see orderSensitivity()',
            sample, length(score), disagree, format(min(score), digits = 4),
            format(max(score), digits = 4),
            if (is.null(p)) "" else sprintf(", p from %s to %s", format(min(p, na.rm = TRUE), digits = 3),
                                            format(max(p, na.rm = TRUE), digits = 3)))
  }, "")
  lines[nzchar(lines)]
}

# Whether a test result still holds what its print reads: every column and
# the settings.
isWholeTest <- function(x) {
  s <- attr(x, "settings", exact = TRUE)
  all(testResultColumns %in% names(x)) && is.list(s) &&
    all(vapply(s[c("null", "alternative")], function(v) is.character(v) && length(v) == 1, NA)) &&
    is.numeric(s$nperm) && length(s$nperm) == 1
}

# The lines above a test's table: the null, its draws, what it tests and what
# it draws from.
testIntro <- function(s, exact) {
  cat(testHeadline(s, exact), "\n", sep = "")
  cat(sprintf("  tests: %s\n", nullHypothesis(s$null, s$strata, s$tCutoff)))
  if (!is.null(s$background)) cat(sprintf("  draws from: a background of %s values\n", s$background))
}

testHeadline <- function(s, exact) {
  exact <- exact %in% TRUE
  draws <- if (length(exact) && all(exact)) {
    "every arrangement (exact)"
  } else if (!is.null(s$sequential)) {
    sprintf("sequential draws (to %d exceedances, at most %s)%s", s$sequential$h,
            format(s$sequential$cap, big.mark = " ", scientific = FALSE),
            if (any(exact)) ", exact where countable" else "")
  } else {
    sprintf("%s draws%s", format(s$nperm, big.mark = " "), if (any(exact)) ", exact where countable" else "")
  }
  sprintf("Vorel pathway test: %s null, %s, %s", s$null, draws, s$alternative)
}

# What each null tests, in one line.
nullHypothesis <- function(null, strata = "type", tCutoff = NULL) {
  within <- if (is.null(strata)) "" else " within node type"
  counted <- if (is.null(tCutoff) || tCutoff == 0) "every measured gene counted" else
    sprintf("genes counted where |t| >= %s", format(tCutoff))
  switch(null,
    permutation = sprintf("the arrangement of the measured values on the graph does not matter (values permuted%s)", within),
    background = sprintf("the measured nodes are no more coordinated than values drawn from the background%s", within),
    samples = sprintf("the group labels are exchangeable (self-contained; labels permuted, %s)", counted),
    coherence = sprintf("the changes follow the wiring no more than their amount of change alone gives (score standardised by its mean and sd over arrangements of its signs%s; labels permuted)", within)
  )
}

# --- summaries ---------------------------------------------------------------

# A summary is a plain list of counts; one edited by hand is refused by name
# rather than failing halfway through the print.
checkSummary <- function(x) {
  counts <- c("nodes", "miRNAs", "edges", "activating", "inhibiting", "zero", "selfLinks",
              "repeated", "components", "cycles", "cycleNodes", "largestCycle", "levels")
  fits <- is.list(x) && all(vapply(counts, function(k) {
    v <- x[[k]]
    is.numeric(v) && length(v) == 1 && !is.na(v)
  }, TRUE)) && is.table(x$types) && is.character(x$order) && length(x$order) == 1 &&
    x$order %in% c(orderMethods, "explicit") && is.character(x$notes) &&
    (is.null(x$orders) || (is.numeric(x$orders) && length(x$orders) == 1 && !is.na(x$orders))) &&
    length(x$logFC) == 1 && (is.na(x$logFC) || is.numeric(x$logFC))
  if (!fits) {
    inputError("x is a damaged summary of a vorel_pathway; make it again with summary() of the pathway")
  }
  invisible(x)
}

# --- nulls and draws ---------------------------------------------------------

#' @rdname nulls
#' @export
print.vorel_null <- function(x, ...) {
  checkNullObject(x, "x")
  cat(nullLines(x), sep = "\n")
  invisible(x)
}

# What a null tests and with which settings, a line each.
nullLines <- function(x) {
  kind <- nullKind(x)
  within <- if (is.null(x$strata)) "all measured nodes pooled" else "within node type"
  switch(kind,
    permutation = c("<vorel null: permutation>",
                    sprintf("measured values rearranged over the measured nodes, %s", within)),
    background = c("<vorel null: background>",
                   sprintf("measured nodes given values drawn from %s, %s",
                           backgroundLabel(x$background), within)),
    samples = c("<vorel null: sample labels>",
                sprintf("%s reassigned between the groups %s, genes counted at |t| >= %s",
                        count(ncol(x$expr), "sample"),
                        groupSizes(x),
                        format(x$tCutoff))),
    coherence = c("<vorel null: coherence>",
                  sprintf("%s reassigned between the groups %s; each score standardised by its mean and sd over arrangements of its signs %s (%s fixed permutations where they are more)",
                          count(ncol(x$expr), "sample"),
                          groupSizes(x),
                          within, format(x$expectationDraws))))
}

# The groups of a null that relabels samples, each with its size.
groupSizes <- function(x) {
  paste(sprintf('"%s" (%d)', levels(as.factor(x$group)), tabulate(checkGroup(x$group, ncol(x$expr)), 2)),
        collapse = " and ")
}

backgroundLabel <- function(background) {
  if (is.null(background)) return("the genome-wide background kept with logFC")
  if (is.list(background)) {
    return(sprintf("a background by type (%s)", listSome(names(background), quote = FALSE)))
  }
  if (is.matrix(background)) {
    return(sprintf("a background of %s x %s", count(nrow(background), "value"),
                   count(ncol(background), "column")))
  }
  sprintf("a background of %s", count(length(background), "value"))
}

#' @rdname sequentialDraws
#' @export
print.vorel_sequential_draws <- function(x, ...) {
  rule <- checkSequentialDraws(x)
  cat("<vorel draws: sequential>\n",
      sprintf("until %s are at least as extreme as the observed score (mcError = %s), at most %s draws\n",
              count(rule$h, "null score"), format(x$mcError), format(x$maxPerm, big.mark = ",",
                                                                     scientific = FALSE)),
      sep = "")
  invisible(x)
}
