#' Is a pathway score larger than chance?
#'
#' Compares each observed pathway score with the scores of the same pathway
#' under a null distribution: random rearrangements of the measured values
#' over the measured nodes, values drawn from a background, or random
#' reassignments of the sample labels; each asks its own question (see The
#' nulls and what they test). The draws and the scoring run in
#' compiled code over the resolved pathway, four draws side by side; no R
#' code runs per permutation.
#'
#' @section The nulls and what they test:
#' Each null asks its own question and rests on its own assumption, and a p
#' says no more than both. The rates below are the shares of simulated data
#' sets with p <= 0.05.
#' - `permutationNull()` (the default) asks whether the arrangement matters
#'   given these values: each draw permutes the pathway's own measured values
#'   over its measured nodes (within node type), so it tests that the graph's
#'   wiring, not the values themselves, makes the score. It assumes the genes
#'   are exchangeable, every arrangement as likely as the observed one. Genes
#'   that co-vary along the wiring break that without any treatment effect:
#'   with a shared factor of rho = 0.3 along the edges (10 against 10
#'   samples, no effect) it rejected in 34 to 48 percent of data sets. A
#'   small p from a DE table alone may be co-expression, not a response.
#' - `backgroundNull()` is competitive: it asks whether the pathway's
#'   measured genes are more coordinated along its edges than genes drawn
#'   from the background. Each draw gives the measured nodes values drawn
#'   without replacement from `background`, for instance every measured
#'   gene, which keeps the genome-wide balance of up and down. It assumes the
#'   genes are independent, as random picks from the background are: under
#'   the same co-expression it rejected in 40 to 65 percent (53 to 57 percent
#'   for a pathway-wide factor on PI3K-Akt).
#' - `sampleLabelNull(expr, group)` is self-contained: it asks whether
#'   anything in the pathway is differentially expressed, testing that the
#'   group labels are exchangeable. Each draw reassigns the labels of
#'   `expr`'s samples (keeping the group sizes) and recomputes the
#'   statistic, which keeps the genes' correlation that both gene-level
#'   nulls break; it is valid when the samples are exchangeable. A small p
#'   says that some of the pathway's genes change, not that the changes
#'   follow the wiring: with 30 linked genes changed by 2 SD in random
#'   directions it rejected in 96 percent of data sets, half of them with a
#'   negative score. In unbalanced designs whose groups differ in spread it
#'   is anti-conservative (4 against 16 samples, one group's SD 3 times the
#'   other's: 0.096 at 0.05), and a warning says so when the larger group is
#'   at least twice the smaller and the median ratio of the groups' per-gene
#'   SDs is 2 or more.
#'
#'   **The statistic.** For every assignment, the observed one included,
#'   each measured gene gets Welch's t from its row of `expr`: the
#'   difference of the group means over `sqrt(var1 / n1 + var2 / n2)`, with
#'   the sample variances. Only the genes with `|t| >= tCutoff` count in
#'   that assignment, each with the sign of its difference of means (the
#'   logFC, computed as below); the others are unmeasured for it, scored as
#'   `unmeasured` says (under `"drop"` left out of its pathway, under `"na"` or
#'   `"zero"` given an NA or a 0). So the pattern of counted genes changes
#'   from draw to draw, and that is part of the statistic: a relabelling
#'   that mixes the groups leaves few genes with a large t, where the sign
#'   pattern alone would be reproduced by nearly every relabelling. A draw
#'   that counts no gene scores 0 under `"drop"`. A node without a row in
#'   `expr`, or whose row has an NA, is unmeasured in every assignment, as `unmeasured` says; it never counts. A gene whose two groups
#'   have no spread has `|t| = Inf` when its means differ; a gene whose
#'   values are all equal has an NA t and never counts. `tCutoff = 0`
#'   counts every measured gene and computes no t: the sign pattern alone,
#'   which has almost no power (a 20-gene chain with a 10-SD shift following
#'   every edge, 6 against 6 samples, gives p = 1 over the 924 assignments;
#'   with the default cut-off `tCutoff = 3`, 0.004). The t takes two samples in
#'   each group: a group of one is refused unless `tCutoff = 0`. The
#'   result's attribute `"t"` holds each node's observed t (NA where
#'   unmeasured) and `"counted"` which nodes the observed score counts.
#'
#'   In simulations (60-gene chain, 30 genes moved by 2 SD, 6 against 6
#'   samples) it found the shift in 40 of 40 data sets, the
#'   gene-permutation null in about one in eight; with block-correlated
#'   genes (rho 0.3 to 0.6, 6 against 6 to 10 against 10) and no effect, p
#'   <= 0.05 came out in 1.5 to 4 percent of data sets: valid, and
#'   conservative, because the many draws that count no gene tie.
#'
#'   It does not rank pathways by how closely their changes follow the
#'   wiring (that is the coherence null's question). The score is
#'   sign-symmetric, so every assignment ties with its complement, and small
#'   designs have a floor: balanced ones cannot reach 0.05 below about 5
#'   samples per group (the smallest two-sided p is 0.2 for 3 against 3
#'   samples, 4/70 = 0.057 for 4 against 4, 0.095 for 2 against 5; `pMin`
#'   reports it, and a warning says when it exceeds 0.05), and a collection
#'   needs a lower floor still (see Tests that cannot pass in
#'   [scorePathways()]). A fixed `tCutoff` also means that the same shift
#'   counts more genes in a larger study. Under `"na"` the uncounted genes'
#'   NA codes agree with one another as NA codes always do; prefer the
#'   default `"drop"`.
#' - `coherenceNull(expr, group)` asks whether the changes follow the wiring
#'   beyond what differential expression alone gives. Under each label
#'   assignment it scores the measured changes (every measured gene counted,
#'   no t screen) minus that score's expectation over permutations of the
#'   nodes within the strata, over their spread (see [coherenceNull()]),
#'   and calibrates the observed difference by
#'   relabelling the samples. With the pattern of changes fixed the
#'   expectation depends only on each stratum's counts of down, unchanged and
#'   up codes: it is exact where the arrangements are few, else taken from
#'   one fixed set of draws shared by every assignment. Like the sample-label
#'   null it assumes exchangeable samples and keeps the genes' correlation.
#'   Its error rates under co-expression along the wiring, under changes in
#'   random directions and under a pathway-wide shift, and its power, are
#'   measured in bench/coherence.md.
#'
#' Choose by the question. With the samples, `sampleLabelNull()` asks
#' whether the pathway responds at all and `coherenceNull()` whether its
#' changes follow the wiring. With only a table of changes the gene-level
#' nulls are what remains: their p holds only as far as the genes are
#' exchangeable (or independent), which co-expression breaks. A gene-level
#' null is no remedy for a small design: it changes the question and the
#' assumption, not the information in the samples.
#'
#' @section What the draws keep fixed:
#' Which nodes are measured stays as observed under every `unmeasured` setting: only measured values move, and only over measured nodes. An
#' unmeasured node keeps what the observed score gave it: its NA or 0 code
#' under `"na"` and `"zero"`, its absence under `"drop"` (the null of the
#' pathway restricted to its measured nodes). With `strata = "type"` (the default of the null's constructor) values move only within node type: the measured miRNAs exchange
#' values among themselves, as do the measured genes, so an assay-wide
#' shift of one type is not taken for coordination; `strata = NULL` pools
#' all measured nodes. Under the background null each type draws from its
#' own values when `background` is a list named by type; a plain vector or
#' matrix serves every type.
#'
#' `background` is a numeric vector (one background for every column), a
#' matrix with one column per logFC column, a list of those named by node
#' type, or `NULL` for the background that [mapIdentifiers()] keeps with its
#' result (every gene of the mapped table, before the restriction to the
#' pathways' nodes), and for a logFC without one (a plain vector or matrix, or
#' a mapped result that lost it to subsetting) all of `logFC`'s values, with
#' a warning of class `"vorel_input_warning"`. Missing values in a
#' background are left out of its pool, with a warning that counts them
#' (silently for the default, where a missing logFC is only a gene not
#' measured); a pool with fewer values than the measured nodes that draw
#' from it is refused.
#'
#' Columns with the same measured nodes (and, under a background matrix,
#' the same missing background values) share their draws, so their tests
#' are comparable. Columns with different measured patterns each get their
#' own draws, taken one pattern after another in the order in which the
#' patterns first appear among the columns: a column's draws then depend on
#' its pattern and on the patterns of the columns before it.
#'
#' @section Exact tests:
#' Only the signs of the values enter the score. When the distinct
#' arrangements of the measured sign codes within the strata (per stratum,
#' `n!` over the product of the factorials of the codes' counts) number at
#' most `exactLimit`, the permutation null enumerates every one of them in
#' compiled code instead of drawing. Each distinct arrangement is equally
#' likely, so `p` is the share of arrangements at least as extreme as the
#' observed one (the observed included), `pSE` is 0, `nperm` their number
#' and `exact` is `TRUE`. The background null always draws. Under `sampleLabelNull()` the label assignments are enumerated in the same way where
#' they can be counted.
#'
#' @section Random numbers and reproducibility:
#' The draws come from a xoshiro256++ generator seeded from R's random number
#' generator, so [set.seed()] makes a run reproducible, and under
#' [scorePathways()] each pathway's draws come from future's parallel-safe
#' streams. A draw of one of `m` positions is unbiased (Lemire's method,
#' which redraws rather than taking a remainder).
#'
#' @section Ties:
#' Two arrangements with the same exact score can give scores that differ
#' in their last bits, since their terms are added in another grouping; with
#' fractional weights, rounding alone would then decide which null scores
#' count as at least as extreme (the weights `w` and `10 * w` would give
#' different p-values). Null scores within a tolerance of the observed one
#' therefore count as ties: 16 times `.Machine$double.eps` times a bound on
#' the size of every term of the pathway's scores, the score of the same
#' pathway (as scored, restricted under `"drop"`) with every weight and edge
#' value made positive and every node moving alike. Rounding in these sums
#' stays within a few such units, while two genuinely different scores
#' differ by whole terms, far more. The tolerance scales with the terms, not
#' with the score, which can cancel to 0 while its terms are large. The
#' scores themselves are never changed.
#'
#' @section P-values:
#' With `b` the number of null scores at least as extreme as the observed one
#' (at least as large for `"greater"`, at most as large for `"less"`, ties
#' within the tolerance above included), the
#' Monte Carlo p-value is `(1 + b) / (nperm + 1)`, which is never 0 and keeps
#' the test valid. The two-sided p-value is twice the smaller of the two,
#' capped at 1, and `exceed` is then the smaller tail's `b`: with `nperm`,
#' the count to pool runs by. `pSE` is the Monte Carlo standard error,
#' `sqrt(q * (1 - q) / nperm)` for the one-sided value `q` (twice that for
#' two-sided p-values): an estimate of how much the p-value would move with
#' another seed. More permutations shrink it as `1 / sqrt(nperm)`.
#'
#' @section Draws until p is precise (nperm = sequentialDraws()):
#' With `nperm = sequentialDraws(mcError, maxPerm)` (`"auto"` is `sequentialDraws()`) the draws come in rounds (1000, then each round
#' twice the last, each one compiled call) and stop by Besag and Clifford's
#' sequential rule, which keeps the p-value valid: a tail draws until `h =
#' ceiling(1 / mcError^2)` null scores are at least as extreme as the observed
#' one (100 for the default `mcError = 0.1`) and its p is then `h / L`, `L`
#' the draw that brought the `h`-th. A tail with fewer than `h` when
#' `maxPerm` draws are made has the fixed-size p `(b + 1) / (maxPerm + 1)`.
#' A two-sided p is twice the smaller of the two tails' p-values (at most 1),
#' so both tails draw until they stop. A p near 0.5 thus needs a few hundred
#' draws, and a p near 1e-5 about 1e7; only the draws up to `L` enter, so
#' where a round ends changes nothing, and the rounds consume the random
#' stream alike on every worker. `nperm` is then the draws the p rests on
#' (`L`, or `maxPerm`), `exceed` the tail's count (`h`, or `b`), `pSE` the
#' standard error of the estimator, `p * sqrt((1 - p) / h)` for `h / L` (so
#' the relative error is below `mcError`) and `sqrt(q * (1 - q) / maxPerm)`
#' at the cap (doubled two-sided), and `pMin` the floor at the cap, `1 /
#' (maxPerm + 1)` (`2 / (maxPerm + 1)` two-sided). Columns that share
#' their draws share each round, but a column whose p is settled draws no
#' further rounds: a collection under the null pays for each column's own
#' draws, not, in every column, for the slowest one, and a column's row is
#' as if it had drawn its rounds alone. Each round is counted as it is
#' drawn, so memory does not grow with the draws (past about 32 MB a call,
#' a round's later draws are made again for its mean and standard deviation
#' rather than kept, so that part of a round takes up to three times as
#' long). `nullMean` and
#' `nullSd` come from every draw of the column, pooled round by round; the
#' null scores kept for `plot()` are those of the first round. Arrangements (and label
#' assignments) that number at most `exactLimit` (or `maxPerm`, if fewer) are enumerated, exactly as above. `keepNull =
#' TRUE` is refused with `sequentialDraws()`, whose null can run to `maxPerm` draws.
#'
#' `nullMean` and `nullSd` are the mean and the sample standard deviation of
#' the null scores as [mean()] and [stats::sd()] define them, computed in
#' double arithmetic in the order of the draws, so that they too are the
#' same to the last bit on every platform. (`mean()` and `sd()` accumulate in
#' long double, whose width depends on the platform, and may differ from
#' them in the last bits.) A `nullSd` within the tolerance counts as 0:
#' `z` is then `NA`, with a warning of class `"vorel_input_warning"`.
#'
#' `pMin` is the smallest p-value the test could report for the column,
#' given its null: for a drawn null `1 / (nperm + 1)` (`2 / (nperm + 1)`
#' two-sided); for an exact one the share of the arrangements that tie with
#' the most extreme one (the largest null score for `"greater"`, the
#' smallest for `"less"`, the smaller of the two shares doubled two-sided,
#' at most 1), which counts an arrangement's mirror image under the score's
#' symmetry in the signs, since it scores the same. A 4 against 4 sample-label
#' test has 70 assignments, each tied with its swap, so its two-sided
#' `pMin` is `4 / 70`, above 0.05. When `pMin` is above 0.05 for a column,
#' one warning of class `"vorel_coarse_test"` (a `"vorel_input_warning"`)
#' names the columns and what would reach it: more draws, or for an exact
#' test, which more draws cannot help, more measured nodes or samples.
#'
#' @section Columns the null cannot test:
#' When no signed edge joins two measured nodes (under `"zero"`: reaches a
#' measured node), or every arrangement scores alike (the null scores all
#' equal the observed one within the tolerance), no arrangement of the
#' values can move the score and the test has nothing to say: `z`, `p`,
#' `pSE`, `exceed` and `pMin` are `NA` (not a p of 1), the reason is in the
#' attribute `"untestable"`, and one warning of class `"vorel_untestable"`
#' (a `"vorel_input_warning"`) names the columns and the reason.
#'
#' A column that covers none of the pathway's nodes has `NA` in every
#' column of its row and draws a warning of class `"vorel_no_coverage"` (a
#' `"vorel_input_warning"`).
#'
#' @param pathway A [vorelPathway()] object.
#' @param logFC As for [scorePathway()]; `NULL` under [sampleLabelNull()],
#'   which computes it from its `expr` and `group`.
#' @param nperm The number of draws, or [sequentialDraws()] (`"auto"` is
#'   `sequentialDraws()`) to draw until the p-value is precise (see Draws until
#'   p is precise).
#' @param null The null distribution: [permutationNull()] (the default),
#'   [backgroundNull()], [sampleLabelNull()] or `coherenceNull()`, each with
#'   its own arguments (see The nulls and what they test).
#' @param alternative `"two.sided"`, `"greater"` or `"less"`.
#' @param keepNull Whether to keep every null score and every draw.
#' @param unmeasured How nodes that `logFC` does not cover are scored:
#'   `"drop"` (the default: the pathway restricted to its measured nodes),
#'   `"na"` or `"zero"`, as for [scorePathway()].
#' @param lfcCutoff As for [scorePathway()]: values of magnitude below it
#'   count as unmeasured, in the observed score and in every draw, and are
#'   never drawn onto measured nodes.
#' @param exactLimit The most arrangements (or label assignments) an exact
#'   test enumerates, whatever `nperm` is: a whole number from 0 (always draw)
#'   to `2^31 - 1` (see Exact tests).
#' @param ... Not used: the arguments of earlier versions (`missing`,
#'   `background`, `strata`, `expr`, `group`, `tCutoff`, `mcError`, `maxPerm`,
#'   a `null` given as text) are refused with the call that now does the same.
#' @return A data frame of class `"vorel_test"`, one row per logFC column,
#'   with the columns `sample`, `score` (bit-identical to [scorePathway()]),
#'   `nullMean`, `nullSd`, `z` (`(score - nullMean) / nullSd`), `p`, `pSE`,
#'   `exceed` (the count `b` behind `p`), `nperm` (the draws, or the
#'   arrangements of an exact test), `exact` and `pMin` (the smallest p the
#'   test can give), and the attributes `"measured"` (each column's count of
#'   measured nodes), `"coverage"` (their share of the nodes of the types the
#'   column measures at all: a gene table that reaches 33 of a pathway's 34
#'   genes and none of its 48 compounds covers 33 / 34), `"typeCoverage"`
#'   (a data frame of `sample`, `type`, `nodes` and `measured`, which
#'   [summary()][summary.vorel_test] prints) and `"untestable"` (`NA`, or
#'   why a column has no p), and `"scored"`, the record of what was scored
#'   (the pathway's stamp, a hash of each column's values as scored,
#'   `unmeasured`, `lfcCutoff` and the null), which [writePathwayPage()]
#'   checks against the pathway and values it is given; under
#'   `sampleLabelNull()` also `"logFC"` (each
#'   node's difference of the group means), `"t"` (its Welch t, `NULL` with
#'   `tCutoff = 0`) and `"counted"` (whether the observed score counts it).
#'   A result cut by rows with `[` or [subset()]
#'   keeps these, cut to its rows; see [print.vorel_test()]. With `keepNull = TRUE` it has the attributes `"null"`, a matrix
#'   of null scores with a column per logFC column (a list by column when
#'   their numbers differ), and `"permutations"`, an integer matrix with one
#'   column per draw (a list by column when the columns' draws differ): for
#'   each node, in the order of the pathway's node table, the index of the
#'   value it was given (a row of the node table for `"permutation"`, where
#'   an unmeasured node keeps its own row; a position in `background`, or in
#'   its element for the node's type, for `"background"`, where an
#'   unmeasured node has `NA`), so that any null score can be recomputed
#'   with [computePathwayScore()]. Without `keepNull`, the attribute
#'   `"nullScores"` keeps the null scores (a list by column, `NULL` for an
#'   uncovered one) for `plot()`, which bins them when it draws.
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
testPathway <- function(pathway, logFC = NULL, nperm = 10000, null = permutationNull(),
                        alternative = c("two.sided", "greater", "less"), keepNull = FALSE,
                        unmeasured = c("drop", "na", "zero"), lfcCutoff = 0, exactLimit = 1e4,
                        ...) {
  refuseOldArguments(match.call(), "testPathway", names(formals(testPathway)))
  checkPathway(pathway)
  lfcCutoff <- checkCutoff(lfcCutoff, "lfcCutoff")
  given <- checkNullObject(null)
  settings <- checkTestSettings(alternative, unmeasured, nperm, keepNull, exactLimit)
  sequential <- settings$sequential
  nullObject <- null
  null <- given$kind
  checkNullLogFC(null, logFC)
  checkCutoffNull(lfcCutoff, null)
  background <- given$background
  strata <- given$strata
  expr <- given$expr
  group <- given$group
  tCutoff <- given$tCutoff
  missing <- settings$missing
  nperm <- settings$nperm
  exactLimit <- settings$exactLimit
  if (takesExpr(null)) {
    labelled <- if (null == "samples") {
      labelTest(pathway, expr, group, tCutoff, nperm, exactLimit, missing, keepNull,
                sequential, settings$alternative, lfcCutoff)
    } else {
      coherenceTest(pathway, given, nperm, exactLimit, missing, keepNull, sequential,
                    settings$alternative)
    }
    drawn <- labelled$drawn
    data <- labelled$data
    observed <- labelled$observed
    nulls <- labelled$nulls
  } else {
    data <- pathwayData(pathway, logFC, lfcCutoff)
    oneSigned <- warnOneSign(logFC)
    observed <- observedScores(pathway, data, missing)
    pools <- if (null == "background") {
      if (is.null(background)) warnNoGenomePool(logFC)
      backgroundPools(background, data, ncol(observed$values), strata, lfcCutoff)
    }
    # Each single order's p is drawn from where the test's draws start.
    start <- if (orderCountOf(pathway$resolved) > 1 && is.null(sequential)) generatorState()
    nulls <- geneNulls(pathway, observed, null, pools, nperm, exactLimit, missing, strata,
                       keepNull, sequential, settings$alternative)
  }
  result <- testTable(observed$score, nulls, settings$alternative, columnNames(data), missing)
  # Over several orders, each order's own score, for the print's spread (the
  # sample-label null's observed score counts the genes its t screen keeps,
  # which these passes do not).
  if (null != "samples") {
    attr(result, "orderScores") <- orderScoresOf(pathway, data, missing, result$sample)
  }
  if (!takesExpr(null) && !is.null(start)) {
    attr(result, "orderP") <- orderPValues(pathway, start, result$sample, list(
      logFC = logFC, nperm = nperm, null = nullObject, alternative = settings$alternative,
      unmeasured = missing, lfcCutoff = lfcCutoff, exactLimit = exactLimit))
  }
  if (null == "samples") result <- noneCounted(result, drawn, tCutoff)
  result <- noSignedEdge(result, pathway)
  if (!takesExpr(null)) result <- oneSignedValues(result, oneSigned)
  warnUntestable(result)
  warnFlatNull(result)
  warnSmallestP(sprintf('"%s"', result$sample), result$pMin, result$exact, null,
                settings$alternative)
  # plot() bins the null scores when it draws them; without keepNull they
  # are kept for it (already computed, so nothing is built here).
  if (!keepNull) attr(result, "nullScores") <- lapply(nulls, function(x) x$null)
  attr(result, "settings") <- list(nperm = if (is.null(sequential)) nperm else sequential$cap,
                                   null = null, alternative = settings$alternative,
                                   missing = missing, strata = strata,
                                   background = if (null == "background") poolSize(pools),
                                   sequential = sequential,
                                   tCutoff = if (null == "samples") tCutoff)
  attr(result, "coverage") <- observed$coverage
  attr(result, "measured") <- observed$measured
  attr(result, "typeCoverage") <- observed$types
  attr(result, "scored") <- scoredRecord(pathway, data, missing, lfcCutoff, null)
  if (null == "coherence") {
    attr(result, "logFC") <- drawn$logFC
    attr(result, "rawScore") <- drawn$raw
    attr(result, "expected") <- drawn$expected
    attr(result, "expectedSd") <- drawn$expectedSd
  }
  if (null == "samples") {
    attr(result, "logFC") <- drawn$logFC
    attr(result, "t") <- drawn$t
    attr(result, "counted") <- drawn$counted
  }
  if (keepNull) {
    attr(result, "null") <- keptNull(nulls, result$sample)
    attr(result, "permutations") <- keptPermutations(nulls, result$sample)
  }
  result
}

# The null scores as kept: a matrix (draws x columns) when every column has
# as many, otherwise a list named by column; NULL for an uncovered column.
keptNull <- function(nulls, samples) {
  scores <- lapply(nulls, function(x) x$null)
  sizes <- unique(lengths(scores))
  if (length(sizes) == 1 && sizes > 0) {
    return(matrix(unlist(scores), ncol = length(scores), dimnames = list(NULL, samples)))
  }
  stats::setNames(scores, samples)
}

# The draws as kept: one matrix when every column has the same draws,
# otherwise a list named by column.
keptPermutations <- function(nulls, samples) {
  draws <- vapply(nulls, function(x) if (is.null(x)) NA_integer_ else x$draws, 0L)
  shared <- length(unique(draws)) == 1 && !is.na(draws[[1]])
  if (length(nulls) == 1 || shared) return(nulls[[1]]$permutations)
  stats::setNames(lapply(nulls, function(x) x$permutations), samples)
}

# One row per column: the observed score against its null scores, whose mean
# and standard deviation come from the compiled code. A Monte Carlo p is
# (1 + b) / (m + 1), an exact one b / m, with the observed arrangement among
# the m; b counts the null scores at least as extreme within the pathway's
# tie tolerance. An uncovered column (no null) has NA throughout; a column
# whose null cannot test it has NA in what the test would say (z, p, pSE,
# exceed, pMin) and the reason in the attribute "untestable".
testTable <- function(score, nulls, alternative, samples, missing) {
  covered <- !vapply(nulls, is.null, NA)
  pick <- function(what, na) vapply(nulls, function(x) if (is.null(x)) na else x[[what]], na)
  m <- vapply(nulls, function(x) length(x$null), 0L)
  tolerance <- pick("tolerance", NA_real_)
  above <- vapply(seq_along(nulls), function(j) {
    sum(nulls[[j]]$null >= score[[j]] - tolerance[[j]])
  }, 0L)
  below <- vapply(seq_along(nulls), function(j) {
    sum(nulls[[j]]$null <= score[[j]] + tolerance[[j]])
  }, 0L)
  reason <- vapply(seq_along(nulls), function(j) {
    if (covered[[j]]) untestableReason(score[[j]], nulls[[j]], missing) else NA_character_
  }, "")
  tested <- covered & is.na(reason)
  exact <- pick("exact", NA)
  shift <- ifelse(exact, 0, 1)
  greater <- (shift + above) / (m + shift)
  less <- (shift + below) / (m + shift)
  tail <- switch(alternative, greater = greater, less = less, two.sided = pmin(greater, less))
  exceed <- switch(alternative, greater = above, less = below, two.sided = pmin(above, below))
  factor <- if (alternative == "two.sided") 2 else 1
  nullMean <- pick("mean", NA_real_)
  nullSd <- pick("sd", NA_real_)
  # An sd within rounding of the pathway's terms is no spread to scale by.
  spread <- nullSd > tolerance
  pMin <- vapply(seq_along(nulls), function(j) {
    if (tested[[j]]) smallestP(nulls[[j]], alternative) else NA_real_
  }, 0)
  out <- data.frame(
    sample = samples, score = score, nullMean = nullMean, nullSd = nullSd,
    z = ifelse(tested & spread, (score - nullMean) / nullSd, NA_real_),
    p = ifelse(tested, pmin(1, factor * tail), NA_real_),
    pSE = ifelse(tested, ifelse(exact, 0, factor * sqrt(tail * (1 - tail) / m)), NA_real_),
    exceed = ifelse(tested, exceed, NA_integer_), nperm = ifelse(covered, m, NA_integer_),
    exact = exact, pMin = pMin, stringsAsFactors = FALSE
  )
  # The sequential rule's columns replace the fixed-size ones.
  for (j in which(covered)) {
    rule <- nulls[[j]]$sequential
    if (is.null(rule)) next
    row <- sequentialRow(rule, alternative)
    out$nperm[[j]] <- if (tested[[j]]) row$nperm else rule$draws
    if (tested[[j]]) out[j, c("p", "pSE", "exceed", "pMin")] <- row[c("p", "pSE", "exceed", "pMin")]
  }
  class(out) <- c("vorel_test", "data.frame")
  attr(out, "untestable") <- reason
  out
}

# The columns whose null cannot test their score, in one warning: p is NA,
# and why.
warnUntestable <- function(result) {
  reason <- attr(result, "untestable")
  which <- !is.na(reason)
  if (!any(which)) return(invisible())
  parts <- vapply(split(result$sample[which], factor(reason[which], unique(reason[which]))),
                  listSome, "")
  shown <- sprintf("%s: %s", parts, unique(reason[which]))
  # A reason that gives its own way out needs no other.
  advice <- if (all(grepl("; lower tCutoff", reason[which], fixed = TRUE) |
                    startsWith(reason[which], noSignedEdgeReason) |
                    startsWith(reason[which], oneSignReason))) "" else
    "; check that the data measure the nodes that the pathway's signed edges join (mapIdentifiers() reconciles identifiers)"
  inputWarning(sprintf("p is NA for %s%s", paste(shown, collapse = "; "), advice),
               subclass = c("vorel_untestable", "vorel_collection_reports"))
}

# A pathway without a signed edge (a map whose relations are all bindings,
# say, or that has no edges) can be tested by no data: the reason says so
# rather than sending the caller to check the identifiers.
noSignedEdge <- function(result, pathway) {
  reason <- attr(result, "untestable")
  if (any(trunc(pathway$edges$value) != 0) || !any(!is.na(reason))) return(result)
  attr(result, "untestable")[!is.na(reason)] <- sprintf(
    "%s (%s), so no arrangement of the values changes the score; a map whose relations give no activation or inhibition has nothing to test",
    noSignedEdgeReason,
    if (nrow(pathway$edges)) sprintf("its %s all score as 0", count(nrow(pathway$edges), "edge")) else "it has no edges")
  result
}

noSignedEdgeReason <- "the pathway has no signed edge"

# Values all of one sign (p-values given as logFC, say) move no score when
# rearranged: the reason says so rather than sending the caller to check the
# identifiers. `columns` are those warnOneSign() named.
oneSignedValues <- function(result, columns) {
  reason <- attr(result, "untestable")
  flat <- intersect(columns, which(!is.na(reason)))
  if (!length(flat)) return(result)
  attr(result, "untestable")[flat] <- sprintf(
    "%s (see the warning before), so every arrangement scores alike; pass log fold changes",
    oneSignReason)
  result
}

oneSignReason <- "its values are all of one sign"

# Tested columns whose null does not spread beyond rounding have no z.
warnFlatNull <- function(result) {
  flat <- which(!is.na(result$p) & is.na(result$z) & result$nperm > 1)
  if (length(flat)) {
    inputWarning(sprintf(
      "the null scores of %s do not vary beyond rounding, so z is NA; p still compares the score with them",
      listSome(result$sample[flat])))
  }
}
