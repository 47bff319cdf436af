#' Is a pathway score larger than chance?
#'
#' Compares each observed pathway score with the scores of the same pathway
#' under random reassignments of logFC values to its nodes. The draws and the
#' scoring run in compiled code over the resolved pathway, four draws side by
#' side; no R code runs per permutation.
#'
#' @section The null distribution:
#' With `null = "permutation"` each draw reassigns the pathway's own logFC
#' values to its nodes uniformly at random (the node labels are permuted).
#' With `null = "background"` each draw gives the nodes values drawn without
#' replacement from `background`, for instance every measured gene, which
#' keeps the genome-wide balance of up and down: `background` is a numeric
#' vector (one background for every column), a matrix with one column per
#' logFC column, or `NULL` for all of `logFC`'s values. The same draws serve
#' every column, so the columns' tests are comparable. Missing values in the
#' pool are scored as `missing` says, like uncovered nodes.
#'
#' @section Random numbers and reproducibility:
#' The draws come from a xoshiro256++ generator seeded from R's random number
#' generator, so [set.seed()] makes a run reproducible, and under
#' [scorePathways()] each pathway's draws come from future's parallel-safe
#' streams. A draw of one of `m` positions is unbiased (Lemire's method,
#' which redraws rather than taking a remainder).
#'
#' @section P-values:
#' With `b` the number of null scores at least as extreme as the observed one
#' (at least as large for `"greater"`, at most as large for `"less"`), the
#' p-value is `(1 + b) / (nperm + 1)`, which is never 0 and keeps the test
#' valid. The two-sided p-value is twice the smaller of the two, capped at 1.
#' `pSE` is its Monte Carlo standard error, `sqrt(q * (1 - q) / nperm)` for
#' the one-sided value `q` (twice that for two-sided p-values): an estimate of
#' how much the p-value would move with another seed. More permutations
#' shrink it as `1 / sqrt(nperm)`.
#'
#' `nullMean` and `nullSd` are the mean and the sample standard deviation of
#' the null scores as [mean()] and [stats::sd()] define them, computed in
#' double arithmetic in the order of the draws, so that they too are the
#' same to the last bit on every platform. (`mean()` and `sd()` accumulate in
#' long double, whose width depends on the platform, and may differ from
#' them in the last bits.)
#'
#' @inheritParams scorePathway
#' @param nperm The number of draws.
#' @param null `"permutation"` or `"background"` (see The null distribution).
#' @param background For `null = "background"`: the values to draw from.
#' @param alternative `"two.sided"`, `"greater"` or `"less"`.
#' @param keepNull Whether to keep every null score and every draw.
#' @return A data frame of class `"vorel_test"`, one row per logFC column,
#'   with the columns `sample`, `score` (bit-identical to [scorePathway()]),
#'   `nullMean`, `nullSd`, `z` (`(score - nullMean) / nullSd`), `p` and `pSE`,
#'   and the attribute `"coverage"` as [scorePathway()] gives it.
#'   With `keepNull = TRUE` it has the attributes `"null"`, an `nperm` x
#'   columns matrix of null scores, and `"permutations"`, an integer matrix
#'   with one column per draw: for each node, in the order of the pathway's
#'   node table, the index of the value it was given (a row of the node table
#'   for `"permutation"`, a position in `background` for `"background"`), so
#'   that any null score can be recomputed with [computePathwayScore()].
#' @seealso [scorePathways()] for a whole collection; `plot()` of the result
#'   shows the observed score against its null distribution.
#' @examples
#' p <- vorelPathway(
#'   read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel")),
#'   read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
#' )
#' set.seed(1)
#' result <- testPathway(p, nperm = 2000)
#' result
#' plot(result)
#' @export
testPathway <- function(pathway, logFC = NULL, nperm = 10000,
                        null = c("permutation", "background"), background = NULL,
                        alternative = c("two.sided", "greater", "less"), keepNull = FALSE,
                        missing = c("na", "zero")) {
  checkPathway(pathway)
  null <- checkChoice(null, c("permutation", "background"), "null")
  alternative <- checkChoice(alternative, c("two.sided", "greater", "less"), "alternative")
  missing <- checkChoice(missing, c("na", "zero"), "missing")
  nperm <- checkCount(nperm, "nperm")
  if (!(isTRUE(keepNull) || isFALSE(keepNull))) inputError("keepNull must be TRUE or FALSE")
  data <- pathwayData(pathway, logFC)
  observed <- scoreData(pathway, data, missing, FALSE)
  pool <- nullPool(null, data, background, length(pathway$nodes$ID))
  drawn <- .Call(`_Vorel_permutationNull`, pathway$resolved, pool, nperm, missing == "zero",
                 keepNull, TRUE)
  # One background vector serves every column alike.
  columns <- length(observed$score)
  if (ncol(drawn$null) < columns) {
    drawn$null <- matrix(drawn$null, nperm, columns)
    drawn$mean <- rep(drawn$mean, columns)
    drawn$sd <- rep(drawn$sd, columns)
  }
  result <- testTable(observed$score, drawn, alternative, columnNames(data))
  attr(result, "histogram") <- lapply(seq_len(ncol(drawn$null)), function(j) nullHistogram(drawn$null[, j]))
  attr(result, "settings") <- list(nperm = nperm, null = null, alternative = alternative)
  attr(result, "coverage") <- observed$coverage
  if (keepNull) {
    attr(result, "null") <- structure(drawn$null, dimnames = list(NULL, result$sample))
    attr(result, "permutations") <- drawn$permutations
  }
  result
}

# A whole number >= 1 that fits an R integer.
checkCount <- function(x, what) {
  if (!is.numeric(x) || length(x) != 1 || is.na(x) || x < 1 || x != trunc(x) ||
      x > .Machine$integer.max) {
    inputError(sprintf("%s must be one whole number of at least 1, not %s", what,
                       paste(format(x), collapse = ", ")))
  }
  as.integer(x)
}

# What the draws take values from: the nodes' own values (one row per node,
# in node table order) or a background of at least as many values.
nullPool <- function(null, data, background, n) {
  if (null == "permutation") {
    if (!is.null(background)) inputError('background is used only with null = "background"')
    values <- as.matrix(data$values)
    pool <- matrix(NA_real_, n, ncol(values))
    covered <- data$rows >= 0L
    pool[covered, ] <- as.double(values[data$rows[covered] + 1L, , drop = FALSE])
    return(pool)
  }
  if (is.null(background)) background <- data$values
  checkNumber(background, "background")
  size <- NROW(background)
  if (size < n) {
    inputError(sprintf("background has %d values, fewer than the pathway's %d nodes", size, n))
  }
  if (is.matrix(background) && ncol(background) != NCOL(data$values)) {
    inputError(sprintf("background has %d columns; give one per logFC column (%d) or a vector",
                       ncol(background), NCOL(data$values)))
  }
  background
}

columnNames <- function(data) {
  k <- NCOL(data$values)
  if (!is.null(data$columns)) return(data$columns)
  if (k == 1 && !is.matrix(data$values)) "logFC" else as.character(seq_len(k))
}

# One row per column: the observed score against its null scores, whose mean
# and standard deviation come from the compiled draws.
testTable <- function(score, drawn, alternative, samples) {
  null <- drawn$null
  nperm <- nrow(null)
  nullMean <- drawn$mean
  nullSd <- drawn$sd
  above <- colSums(null >= rep(score, each = nperm))
  below <- colSums(null <= rep(score, each = nperm))
  greater <- (1 + above) / (nperm + 1)
  less <- (1 + below) / (nperm + 1)
  tail <- switch(alternative, greater = greater, less = less, two.sided = pmin(greater, less))
  factor <- if (alternative == "two.sided") 2 else 1
  out <- data.frame(
    sample = samples, score = score, nullMean = nullMean, nullSd = nullSd,
    z = (score - nullMean) / nullSd,
    p = pmin(1, factor * tail),
    pSE = factor * sqrt(tail * (1 - tail) / nperm),
    stringsAsFactors = FALSE
  )
  class(out) <- c("vorel_test", "data.frame")
  out
}

nullHistogram <- function(x) {
  x <- x[is.finite(x)]
  if (!length(x)) return(NULL)
  h <- graphics::hist(x, breaks = 40, plot = FALSE)
  list(breaks = h$breaks, counts = h$counts)
}

#' @export
print.vorel_test <- function(x, ...) {
  s <- attr(x, "settings")
  cat(sprintf("Vorel pathway test: %s null, %s draws, %s\n", s$null,
              format(s$nperm, big.mark = " "), s$alternative))
  print(structure(x, class = "data.frame"), row.names = FALSE, ...)
  invisible(x)
}

#' Plot a pathway test
#'
#' Draws the null distribution of the scores as a histogram with the
#' observed score marked, for one logFC column of a [testPathway()] result.
#'
#' @param x A `"vorel_test"` result.
#' @param sample Which column (row of `x`) to draw: its position or its name.
#' @param main The title; by default the sample and its p-value.
#' @param ... Further arguments to [graphics::plot()].
#' @return `x`, invisibly.
#' @examples
#' p <- vorelPathway(
#'   read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel")),
#'   read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
#' )
#' set.seed(1)
#' plot(testPathway(p, nperm = 2000))
#' @export
plot.vorel_test <- function(x, sample = 1, main = NULL, ...) {
  row <- if (is.character(sample)) match(sample, x$sample) else sample
  if (length(row) != 1 || is.na(row) || row < 1 || row > nrow(x)) {
    inputError(sprintf("sample must name one row of the test, one of %s", listSome(x$sample)))
  }
  h <- attr(x, "histogram")[[row]]
  if (is.null(h)) inputError("the null scores of this sample are not finite: nothing to plot")
  observed <- x$score[[row]]
  xlim <- range(h$breaks, if (is.finite(observed)) observed)
  if (is.null(main)) main <- sprintf("%s: p = %s", x$sample[[row]], format(x$p[[row]], digits = 3))
  graphics::plot(NULL, xlim = xlim, ylim = c(0, max(h$counts)), xlab = "pathway score",
                 ylab = "null draws", main = main, ...)
  graphics::rect(utils::head(h$breaks, -1), 0, h$breaks[-1], h$counts, col = "grey80",
                 border = "grey55")
  graphics::abline(v = observed, col = "firebrick", lwd = 2)
  graphics::legend("topright", bty = "n", lwd = c(2, 8), col = c("firebrick", "grey80"),
                   legend = c("observed score", "null distribution"))
  invisible(x)
}
