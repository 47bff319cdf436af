#' How much the processing order decides a pathway's score
#'
#' Inside a cycle a node reads the scores of the nodes processed before it,
#' so the order of a cycle's nodes changes the score. `order = "average"`
#' (see [vorelPathway()]) scores the mean over a fixed set of orders;
#' `orderSensitivity()` shows how far single orders spread around it: it
#' scores the pathway under `orders` random single orders, each a uniform
#' random permutation of every cycle's nodes (every strongly connected
#' component of two or more nodes), the components between them in the
#' downstream order. The orders come from R's generator, so `set.seed()`
#' makes them reproducible. A pathway without such a cycle has one order:
#' it gives one row, and its print says so.
#'
#' With `nperm > 0` each order is also tested with [testPathway()] under its
#' default null (`permutationNull()`) and `nperm` draws, every order with the
#' same draws (R's generator is set back to one state before each test), so
#' that the p-values differ by the order alone.
#'
#' Each single order keeps the pathway's links in their order, so a single
#' order that is one of the pathway's own gives that order's score to the
#' last bit.
#'
#' @inheritParams scorePathway
#' @param logFC One column of logFC values, as for [scorePathway()].
#' @param orders The number of random single orders, a whole number of at
#'   least 1.
#' @param nperm 0, or the draws of each order's test.
#' @return A data frame of class `"vorel_order_sensitivity"` with a row per
#'   order: `order` (its number), `score` and, with `nperm > 0`, `p`. Its
#'   attributes: `"pathwayScore"`, the pathway's own score (the mean over its
#'   orders under `"average"`), `"cycles"`, the number of cycles of several
#'   nodes, and `"orders"`, the single orders as node identifiers (a
#'   character matrix with a column per row). Its print gives the range of
#'   the scores and whether they disagree on the sign (or, with p-values, on
#'   the side of 0.05).
#' @seealso [vorelPathway()] for `order = "average"`, [processingOrder()].
#' @examples
#' p <- vorelPathway(
#'   read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel")),
#'   read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
#' )
#' set.seed(1)
#' s <- orderSensitivity(p, orders = 20)
#' s
#' range(s$score)
#' @export
orderSensitivity <- function(pathway, logFC = NULL, orders = 100, nperm = 0,
                             unmeasured = c("drop", "na", "zero")) {
  checkPathway(pathway)
  orders <- checkCount(orders, "orders")
  nperm <- checkTestDraws(nperm)
  missing <- checkUnmeasured(unmeasured)
  checkOneColumn(logFC, "orderSensitivity()")
  component <- pathway$graph$component
  cycles <- sum(tabulate(component) > 1)
  positions <- if (cycles) {
    lapply(seq_len(orders), function(k) randomSingleOrder(component))
  } else {
    list(pathway$resolved$position)
  }
  singles <- lapply(positions, function(position) singleOrderPathway(pathway, position))
  score <- vapply(singles, function(p) as.vector(scorePathway(p, logFC, unmeasured = missing)), 0)
  out <- data.frame(order = seq_along(singles), score = score)
  if (nperm > 0) out$p <- sameDrawP(singles, logFC, nperm, missing)
  ids <- pathway$nodes$ID
  structure(out, class = c("vorel_order_sensitivity", "data.frame"),
            pathwayScore = as.vector(scorePathway(pathway, logFC, unmeasured = missing)),
            cycles = cycles,
            orders = matrix(ids[unlist(positions) + 1L], nrow = length(ids)))
}

# 0 (no test), or a count of draws.
checkTestDraws <- function(nperm) {
  if (is.numeric(nperm) && length(nperm) == 1 && !is.na(nperm) && nperm == 0) return(0L)
  if (!is.numeric(nperm) || length(nperm) != 1 || is.na(nperm) || nperm < 1 ||
      nperm != trunc(nperm) || nperm > .Machine$integer.max) {
    inputError(sprintf("nperm must be 0 (scores only) or one whole number of at least 1, not %s",
                       paste(format(nperm), collapse = ", ")))
  }
  as.integer(nperm)
}

# A uniform random permutation of each strongly connected component's node
# rows (0-based), the components in their completion order: downstream
# first.
randomSingleOrder <- function(component) {
  rows <- split(seq_along(component) - 1L, component)
  unlist(lapply(rows, function(r) if (length(r) > 1) r[sample.int(length(r))] else r),
         use.names = FALSE)
}

# Each single order's p under the default null, all from one state of R's
# generator; a warning that the first test raises is not raised again.
sameDrawP <- function(singles, logFC, nperm, missing) {
  if (!exists(".Random.seed", envir = globalenv(), inherits = FALSE)) stats::runif(1)
  state <- get(".Random.seed", envir = globalenv(), inherits = FALSE)
  seen <- character(0)
  vapply(singles, function(p) {
    assign(".Random.seed", state, envir = globalenv())
    withCallingHandlers(testPathway(p, logFC, nperm = nperm, unmeasured = missing)$p,
                        warning = function(w) {
                          message <- conditionMessage(w)
                          if (message %in% seen) invokeRestart("muffleWarning")
                          seen <<- c(seen, message)
                        })
  }, 0)
}

#' @rdname orderSensitivity
#' @param x The result of `orderSensitivity()`.
#' @param ... Passed on to the data frame's print method.
#' @export
print.vorel_order_sensitivity <- function(x, ...) {
  writeLines(orderSpreadNote(x$score, attr(x, "pathwayScore", exact = TRUE),
                             attr(x, "cycles", exact = TRUE), x$p))
  plain <- x
  attributes(plain) <- attributes(x)[c("names", "row.names")]
  class(plain) <- "data.frame"
  print(plain, row.names = FALSE, ...)
  invisible(x)
}

# What the single orders' scores say, in one line.
orderSpreadNote <- function(score, pathwayScore, cycles, p = NULL) {
  if (!isTRUE(cycles > 0)) {
    return("The pathway has no cycle of several nodes: it has one processing order, one row.")
  }
  disagree <- orderDisagreement(score, p)
  sprintf("%s random single orders of %s: scores from %s to %s (the pathway's score %s)%s",
          length(score), count(cycles, "cycle"), format(min(score), digits = 4),
          format(max(score), digits = 4), format(pathwayScore, digits = 4),
          if (nzchar(disagree)) sprintf("; they disagree on %s", disagree) else "")
}

# On what single orders disagree: the score's sign, the side of 0.05 of p.
orderDisagreement <- function(score, p = NULL) {
  what <- c(
    if (any(score > 0, na.rm = TRUE) && any(score < 0, na.rm = TRUE)) "the sign of the score",
    if (!is.null(p) && any(p <= 0.05, na.rm = TRUE) && any(p > 0.05, na.rm = TRUE)) "the side of 0.05"
  )
  paste(what, collapse = " and ")
}

# The observed score of each column under each of the pathway's orders, as
# the test averages them: an orders x columns matrix, or NULL for a pathway
# of one order (which costs nothing).
orderScoresOf <- function(pathway, data, missing, samples) {
  resolved <- pathway$resolved
  if (is.null(resolved$orders)) return(NULL)
  types <- if (missing == "drop") typeCodes(pathway$nodes$type)
  values <- data$values
  columns <- NCOL(values)
  scores <- vapply(seq_len(columns), function(j) {
    column <- if (columns == 1) values else values[, j, drop = FALSE]
    nativeOrderScores(resolved, column, data$rows, missing == "zero", types)
  }, numeric(orderCountOf(resolved)))
  matrix(scores, ncol = columns, dimnames = list(NULL, samples))
}

# The state of R's generator, made first if the session has none, so that
# draws can be started again from it.
generatorState <- function() {
  if (!exists(".Random.seed", envir = globalenv(), inherits = FALSE)) stats::runif(1)
  get(".Random.seed", envir = globalenv(), inherits = FALSE)
}

# Each of the pathway's own orders' p, by a test of that order alone with the
# test's arguments and draws (from `start`, where the test's began): an
# orders x columns matrix for the print's note when they fall on both sides
# of 0.05. The session's generator is left where the test left it. As many
# single-order passes as the test made, so the test costs about twice.
orderPValues <- function(pathway, start, samples, test) {
  env <- globalenv()
  after <- env[[".Random.seed"]]
  on.exit(env[[".Random.seed"]] <- after)
  resolved <- pathway$resolved
  n <- length(resolved$weight)
  p <- vapply(seq_len(orderCountOf(resolved)), function(k) {
    env[[".Random.seed"]] <- start
    single <- singleOrderPathway(pathway, resolved$orders[(k - 1L) * n + seq_len(n)])
    # The test itself has raised whatever these would.
    suppressWarnings(do.call(testPathway, c(list(single), test))$p)
  }, numeric(length(samples)))
  # vapply() gives a column per order (a vector for one column of values).
  p <- if (length(samples) == 1) matrix(p, ncol = 1) else t(p)
  dimnames(p) <- list(NULL, samples)
  p
}
