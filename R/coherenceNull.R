#' Does a pathway's change follow its wiring beyond what its amount of change gives?
#'
#' A null for [testPathway()] and [scorePathways()] that asks whether the
#' measured changes follow the pathway's wiring (activations joining genes
#' that move together, inhibitions genes that move apart) more than the
#' same amount of differential expression arranged at random over the
#' pathway would. It holds its level where the other nulls answer other
#' questions: under co-expression along the wiring without a treatment
#' effect (where the gene-level nulls reject far too often), and under
#' changes that do not follow the wiring, such as a pathway-wide shift in
#' one direction or strong changes of random sign (where the sample-label
#' null rejects, rightly, since something is differentially expressed).
#'
#' @section The statistic:
#' For an assignment of the samples to the two groups, every measured node
#' gets the sign of its difference of group means (the second level's mean
#' minus the first's, computed as [sampleLabelNull()] computes it): every
#' measured gene counts, with no t screen, and the code is 0 only where the
#' two means are equal. The pathway's score of that sign pattern is then
#' compared with the scores of the same codes arranged over the measured
#' nodes within the strata (as [permutationNull()] arranges them): the
#' statistic is the score minus the mean of those scores, divided by their
#' standard deviation. These depend only on each stratum's counts of -1, 0
#' and +1 codes, so they are computed once per count pattern: over every
#' distinct arrangement where there are at most `expectationDraws` of them,
#' else over `expectationDraws` permutations of each stratum's nodes drawn
#' once per test (from R's generator, so [set.seed()] makes it reproducible)
#' and shared by every assignment. A pattern whose arrangements all score
#' alike (every code equal, say) has statistic 0. Dividing by the spread
#' matters: a one-direction shift leaves few codes of the other sign, whose
#' arrangements spread the score differently from the near-even patterns of
#' the relabelled samples (centred only, the statistic rejected 10 percent
#' of 200 one-direction data sets at 0.05 in the measurement below, with the map scored in
#' one order).
#'
#' The observed assignment's statistic is compared with those of `nperm`
#' random reassignments of the labels (the group sizes kept), or of every
#' assignment where there are at most `exactLimit`, as under
#' [sampleLabelNull()]; two-sided unless told, with `pMin` the smallest p
#' the design allows. The result's `score` is the observed statistic; its
#' attributes `"logFC"` (each node's difference of group means),
#' `"rawScore"` (the pathway's score of the observed signs, which
#' [scorePathway()] gives for `"logFC"`), `"expected"` and `"expectedSd"`
#' (the mean and standard deviation of that score over the arrangements of
#' its codes).
#'
#' @section Assumptions:
#' The samples are exchangeable under the null of no coordinated change:
#' the test relabels them. That holds with no treatment effect whatever the
#' genes' correlation; with a treatment effect that does not follow the
#' wiring it holds approximately, since the centred statistic of such a
#' pattern is near 0 under every assignment. Groups of unequal size and
#' unequal spread make samples not exchangeable: a warning
#' (class `"vorel_input_warning"`) says so when the sizes differ twofold or
#' more and the median per-gene ratio of the groups' standard deviations is
#' 2 or more. Small designs have few assignments (pMin), as under
#' [sampleLabelNull()].
#'
#' @section Boxes and groups:
#' A node with members (a KEGG complex or a box of genes read as one node)
#' takes, in every assignment, the mean of its members' measured rows of
#' `expr`, sample by sample (their sum in the members' order divided by
#' their number), computed once; a row named by the node's own ID wins. So
#' a box moves as its genes move together, by one rule fixed across
#' assignments.
#'
#' @section Measured error rates:
#' On a cell-cycle-shaped map of 104 genes and 595 edges (every box and
#' group expanded, its cycle scored as the mean over 64 orders), 10 against
#' 10 samples, 400 data sets each, p <= 0.05 came out in 4.5 percent of data
#' sets under co-expression along the wiring (rho = 0.3) with no effect, 4
#' percent with 30 linked genes changed by 2 SD in random directions and 2.5
#' percent with every gene shifted by 0.5 SD in one direction (the
#' sample-label null: 2, 70 and 35 percent), and in all but at most 1
#' percent with every gene shifted by 0.5 SD along a wiring-following sign
#' pattern (the sample-label null: 53 percent); a test of 999 assignments
#' took about 0.34 s there. See bench/coherence.md.
#'
#' @inheritParams nulls
#' @param expectationDraws The permutations of the measured nodes over
#'   which a count pattern's mean and spread are taken, and the most
#'   arrangements of a pattern that are enumerated instead; at most 100 000.
#' @return An object of class `"vorel_coherence_null"` and `"vorel_null"`
#'   for `null =` of [testPathway()] or [scorePathways()].
#' @seealso [sampleLabelNull()], [permutationNull()], [testPathway()].
#' @examples
#' p <- vorelPathway(
#'   read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel")),
#'   read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
#' )
#' ids <- p$nodes$ID
#' set.seed(1)
#' expr <- matrix(rnorm(length(ids) * 20), length(ids), 20, dimnames = list(ids, NULL))
#' group <- rep(c("control", "treated"), each = 10)
#' testPathway(p, nperm = 999, null = coherenceNull(expr, group))
#' @export
coherenceNull <- function(expr, group, strata = "type", assay = NULL, expectationDraws = 1000) {
  if (missing(expr) || missing(group)) {
    inputError("coherenceNull() needs expr (genes x samples) and group (the two groups): coherenceNull(expr, group)")
  }
  input <- expressionGroups(expr, group, assay)
  strata <- checkStrata(strata)
  expectationDraws <- checkCount(expectationDraws, "expectationDraws")
  # The permutations are held as a table of the measured nodes' places.
  if (expectationDraws > 1e5) {
    inputError(sprintf("expectationDraws must be at most 100 000 (its permutations are held whole), not %s; the patterns' means settle long before",
                       format(expectationDraws, big.mark = " ")))
  }
  warnUnbalancedSpread(input$expr, input$codes)
  structure(list(expr = input$expr, group = input$group, strata = strata,
                 expectationDraws = expectationDraws),
            class = c("vorel_coherence_null", "vorel_null"))
}

# The coherence null's draws. Under each assignment of the samples to the
# two groups (the observed one and the relabelled ones, the group sizes
# kept) every measured node gets the sign of its difference of group means
# (computed as the sample-label null computes it; 0 only where the means are
# equal): no t screen, every measured gene counts. The statistic is that
# pattern's score minus the score's mean over arrangements of the same codes
# over the measured nodes within the strata (as the permutation null
# arranges them), over their standard deviation. Both depend only on each
# stratum's counts of -1, 0 and +1 codes: they come from every distinct
# arrangement where there are at most `expectationDraws`, else from
# `expectationDraws` fixed permutations of each stratum's nodes, drawn once
# per test from R's generator (or given as `ranks`, for a later round) and
# shared by every assignment, so the statistic is one fixed function of the
# assignment.
#
# Returns list(logFC (named by node ID, NA where unmeasured), raw (the
# observed score), score (its standardised statistic), ranks, scale (the
# tolerance of ties among the statistics, and whether they can move),
# expected and expectedSd (the observed pattern's mean and sd), null (one
# column, a row per assignment), mean, sd, exact, permutations (with
# keepNull, each assignment's labels as 1/2 codes), patterns (the distinct
# count patterns computed)).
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
    # The order of uniform values is a uniform permutation; one call draws
    # them all, column by column.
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
