# The coherence null: whether the measured changes follow the pathway's
# wiring beyond what their amount of differential expression alone gives.
#
# Under each assignment of the samples to the two groups (the observed one
# and the relabelled ones, the group sizes kept) every measured node gets the
# sign of its difference of group means (computed as the sample-label null
# computes it; 0 only where the means are equal): no t screen, every
# measured gene counts. The statistic is that pattern's score minus the
# score's expectation over arrangements of the same codes over the measured
# nodes within the strata, as the permutation null arranges them. That
# expectation depends only on each stratum's counts of -1, 0 and +1 codes:
# it is the mean over every distinct arrangement where there are at most
# `expectationDraws` of them, else the mean over `expectationDraws` fixed
# permutations of each stratum's nodes, drawn once per test from R's
# generator and shared by every assignment, so the statistic is one fixed
# function of the assignment. The observed centred score is compared with
# the relabelled ones, as the sample-label null compares its scores.
#
# Returns list(logFC (named by node ID, NA where unmeasured), score (the
# observed centred score), raw (the observed score), expected (its
# expectation), null (one column, a row per assignment), mean, sd, exact,
# permutations (with keepNull, each assignment's labels as 1/2 codes),
# patterns (the distinct count patterns whose expectation was computed)).
coherenceDraws <- function(pathway, expr, group, strata, expectationDraws, nperm, missing,
                           keepNull, enumerateUpTo = nperm, ranks = NULL) {
  node <- nodeExpression(pathway, expr)
  measured <- node$rows >= 0L
  layout <- nullLayout(pathway, measured, strataLabels(pathway, strata), missing)
  scale <- nullScaleOf(scoredPathway(pathway, measured, missing),
                       measured[scoredNodes(measured, missing)], missing)
  # The node-table row of each of the layout's rows.
  order <- c(unlist(layout$strata, use.names = FALSE), layout$fixed)
  sizes <- unname(lengths(layout$strata))
  if (is.null(ranks)) ranks <- fixedRanks(sizes, expectationDraws)
  drawn <- nativeCoherenceNull(layout$resolved, node$expr, node$rows[order], groupCodes(group),
                               nperm, enumerateUpTo, missing == "zero", keepNull, sizes, ranks,
                               expectationDraws, scale$tolerance)
  ids <- pathway$nodes$ID
  logFC <- stats::setNames(rep(NA_real_, length(ids)), ids)
  logFC[order] <- drawn$logFC
  # Standardised scores tie within the scores' tolerance over the
  # narrowest spread that divided one.
  if (is.finite(drawn$smallestSd)) scale$tolerance <- scale$tolerance / drawn$smallestSd
  c(list(logFC = logFC, raw = drawn$score, score = drawn$standardised, ranks = ranks,
         scale = scale),
    drawn[c("expected", "expectedSd", "null", "mean", "sd", "exact", "permutations", "patterns")])
}

# `draws` uniform permutations of each stratum's nodes, from R's generator:
# each drawn row's 0-based place among its stratum's nodes, a column per
# permutation.
fixedRanks <- function(sizes, draws) {
  places <- matrix(0L, sum(sizes), draws)
  offset <- 0L
  for (size in sizes) {
    rows <- offset + seq_len(size)
    # Ranks of uniform values, column by column: one call draws them all.
    keys <- matrix(stats::runif(size * draws), size)
    places[rows, ] <- apply(keys, 2, order) - 1L
    offset <- offset + size
  }
  places
}

# The observed side and the null of a test under the coherence null, as
# labelTest() gives them for the sample-label null; under sequentialDraws()
# rounds are drawn until p is precise, every round centred by the same fixed
# permutations.
coherenceTest <- function(pathway, given, nperm, exactLimit, missing, keepNull, sequential,
                          alternative) {
  first <- if (is.null(sequential)) nperm else nextRound(0L, 0L, sequential$cap)
  drawn <- coherenceDraws(pathway, given$expr, given$group, given$strata, given$expectationDraws,
                          first, missing, keepNull, enumerateUpTo = exactLimit)
  data <- pathwayData(pathway, drawn$logFC, 0)
  observed <- observedScores(pathway, data, missing)
  observed$score <- drawn$score
  nulls <- list(NULL)
  if (observed$measured > 0) {
    scale <- drawn$scale
    null <- if (is.null(sequential) || isTRUE(drawn$exact)) {
      list(null = drawn$null[, 1], mean = drawn$mean, sd = drawn$sd, exact = isTRUE(drawn$exact),
           permutations = drawn$permutations, draws = 1L)
    } else {
      held <- drawn
      drawRound <- function(size, active, counting) {
        if (is.null(held)) {
          held <- coherenceDraws(pathway, given$expr, given$group, given$strata,
                                 given$expectationDraws, size, missing, FALSE,
                                 enumerateUpTo = 0L, ranks = drawn$ranks)
        }
        out <- countedRound(held, counting)
        held <<- NULL
        out
      }
      c(sequentialNull(drawRound, drawn$score, scale$tolerance, sequential, alternative)[[1]],
        list(exact = FALSE, permutations = NULL, draws = 1L))
    }
    nulls <- list(c(null, scale))
  }
  list(drawn = drawn, data = data, observed = observed, nulls = nulls)
}
