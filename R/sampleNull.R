# The sample-label null: the pathway's score under re-assignments of the two
# groups' labels to the samples of an expression matrix, the group sizes kept.
# The genes keep their values in every sample, so whatever the samples share
# across genes (their correlation) is kept; the null tests that the labels
# are exchangeable, self-contained for the pathway.
#
# `expr` is a genes x samples numeric matrix of log-scale expression whose row
# names are node IDs (rows of other IDs are ignored; a node ID on two rows is
# refused); `group` a two-level factor, or what as.factor() makes one of, with
# one entry per column. A node is measured when `expr` has a row named by its
# ID and that row has no NA (a group node without such a row takes the mean
# of its members' measured rows, nodeExpression()); the measured nodes are
# then the same under every
# assignment, and the others are scored as `missing` says ("drop": the
# pathway restricted to its measured nodes; "na" or "zero": scored with an NA
# or a 0). Infinite values are refused; a row with a value too large for its
# group sums to stay finite under every assignment leaves its node
# unmeasured, with a warning. The observed logFC
# of a measured node is the mean of the second level's samples minus the mean
# of the first level's, each mean the sum of the samples' values in column
# order (starting from 0, one rounding per addition) divided by the group's
# size: in R, `s <- 0; for (j in which(group == level)) s <- s + expr[, j]`,
# then `s / length(which(group == level))`. The null's assignments use the
# same compiled arithmetic, so the observed assignment scores the observed
# logFC to the last bit.
#
# When choose(samples, group size) is at most enumerateUpTo (nperm unless
# told), every assignment is scored once (the observed one included) and
# `exact` is TRUE; otherwise
# nperm assignments are drawn uniformly from xoshiro256++ seeded from R's
# generator (an enumeration leaves R's generator untouched).
#
# With tCutoff above 0 each assignment, the observed one included, counts
# only the measured genes whose Welch t (the difference of the group means
# over sqrt(var1 / n1 + var2 / n2)) is at least tCutoff in size, each with
# the sign of its difference of means as above; the others are scored as
# unmeasured in that assignment (left out under "drop", where a draw that
# counts none scores 0). A node without a row or with an NA is unmeasured in
# every assignment, as before; a gene whose values are all equal has an NA t
# and never counts. The t needs two samples in each group; it does not
# depend on the scale of expr (the compiled side scales each gene's row by a
# power of two first, exactly), so expr * 1e200 counts the genes expr does.
#
# Returns list(logFC (named by node ID, NA where unmeasured), t (likewise;
# NULL with tCutoff = 0), counted (by node ID), score (the observed
# assignment's score as a draw scores it), null (a matrix
# with one column, a row per assignment), mean and sd of the null (as
# testPathway() reports them), exact, permutations (with keepNull, each
# assignment's labels as 1/2 codes, samples x assignments; else NULL)).
# Given `counting` (a round of sequentialDraws(), see sequentialCounting()),
# the nperm draws are counted as they are made and it returns list(null =
# NULL, mean, sd, tails) instead.
labelNullDraws <- function(pathway, expr, group, nperm, missing, keepNull,
                           enumerateUpTo = nperm, tCutoff = 0, counting = NULL) {
  codes <- groupCodes(group)
  node <- nodeExpression(pathway, expr)
  expr <- node$expr
  rows <- node$rows
  measured <- rows >= 0L
  ids <- pathway$nodes$ID
  resolved <- scoredPathway(pathway, measured, missing)
  scored <- scoredNodes(measured, missing)
  rows <- rows[scored]
  types <- if (missing == "drop" && tCutoff > 0) typeCodes(pathway$nodes$type[scored])
  # The compiled entry checks the count and the flag it reads. A round of
  # nperm = "auto" (`counting`, R/sequentialP.R) is counted as it is drawn.
  if (!is.null(counting)) {
    return(nativeSequentialLabelRound(resolved, expr, rows, codes, nperm, enumerateUpTo,
                                      missing == "zero", keepNull, tCutoff, types, counting))
  }
  drawn <- nativeSampleLabelNull(resolved, expr, rows, codes, nperm, enumerateUpTo,
                                 missing == "zero", keepNull, tCutoff, types)
  byNode <- function(x) {
    out <- stats::setNames(rep(NA_real_, length(ids)), ids)
    out[measured] <- x[measured[scored]]
    out
  }
  drawn$logFC <- byNode(drawn$logFC)
  drawn$t <- if (tCutoff > 0) byNode(drawn$t) else NULL
  # NA |t| (a gene whose values are all equal) is not counted.
  drawn$counted <- if (tCutoff == 0) measured else measured & !is.na(drawn$t) & abs(drawn$t) >= tCutoff
  names(drawn$counted) <- ids
  drawn
}

# The group codes of labels that sampleLabelNull() checked: 1 for the first
# level, 2 for the second.
groupCodes <- function(group) as.integer(as.factor(group))

# tCutoff as sampleLabelNull() reads it: one number, 0 or more; a t needs
# two samples in each group, a check across tCutoff and group that lives
# here, with both.
checkTCutoff <- function(tCutoff, codes) {
  if (!is.numeric(tCutoff) || length(tCutoff) != 1 || is.na(tCutoff) || tCutoff < 0 ||
      !is.finite(tCutoff)) {
    inputError("tCutoff must be one finite number, 0 or more (0 counts every measured gene)")
  }
  sizes <- tabulate(codes, 2)
  if (tCutoff > 0 && any(sizes < 2)) {
    inputError(sprintf("group has a single sample in a group (%d against %d), which has no variance for a t; give each group two samples or more, or tCutoff = 0 to count every gene",
                       sizes[[1]], sizes[[2]]))
  }
  as.double(tCutoff)
}

# Each node's row in expr (0-based), or -1 where the node is not measured:
# no row of that name, NA in its row, or a value beyond largestAveraged().
measuredRows <- function(pathway, expr) {
  rows <- usableRows(expr, enc2utf8(as.character(rownames(expr))), pathway$nodes$ID)
  if (all(is.na(rows))) {
    inputError("expr measures none of the pathway's nodes (a row named by a node ID, without NA); check that its row names are the pathway's node IDs")
  }
  rows[is.na(rows)] <- 0L
  rows - 1L
}

# The rows of expr (1-based) named by `ids`, NA where a row is missing, has
# an NA or a value beyond largestAveraged(); `keys` are expr's row names. A
# name on two rows and an infinite value are refused.
usableRows <- function(expr, keys, ids) {
  repeated <- unique(keys[duplicated(keys) & keys %in% ids])
  if (length(repeated)) {
    inputError(sprintf("expr has more than one row for %s: %s; keep one row per node",
                       count(length(repeated), "pathway node"), listSome(repeated)))
  }
  rows <- match(ids, keys)
  present <- !is.na(rows)
  values <- expr[rows[present], , drop = FALSE]
  infinite <- ids[present][rowSums(is.infinite(values)) > 0]
  if (length(infinite)) {
    inputError(sprintf("expr has infinite values for %s: %s; log-scale expression is finite (an NA leaves a node unmeasured)",
                       count(length(infinite), "pathway node"), listSome(infinite)))
  }
  huge <- rowSums(abs(values) > largestAveraged(ncol(expr)), na.rm = TRUE) > 0
  if (any(huge)) {
    inputWarning(sprintf("expr has values too large to average for %s: %s; %s unmeasured (log-scale expression is far smaller)",
                         count(sum(huge), "pathway node"), listSome(ids[present][huge]),
                         if (sum(huge) == 1) "it is left" else "they are left"))
  }
  rows[present][huge | rowSums(is.na(values)) > 0] <- NA
  rows
}

# The largest magnitude a measured gene's values may have among `samples`
# samples. Below it no group's sum, mean or difference of means overflows in
# any assignment (a sum of k values, one rounding per addition, stays below
# k times the largest times (1 + 2^-53)^k), so each measured gene's
# statistic is finite in the observed assignment and in every null one, and
# the genes measured are the same in all of them. A gene beyond it would
# have a non-finite statistic in some assignments only.
largestAveraged <- function(samples) .Machine$double.xmax / (4 * samples)

# The observed score of the sample-label null: the score of the genes that
# the observed assignment counts, as scorePathway() gives it; the score of a
# draw that counts none (0 under "drop") when it counts none.
countedScore <- function(pathway, drawn, missing, lfcCutoff) {
  if (!any(drawn$counted)) return(drawn$score)
  counted <- pathwayData(pathway, replace(drawn$logFC, !drawn$counted, NA), lfcCutoff)
  scoreData(pathway, counted, missing, FALSE)$score
}

# The sample-label null of one column as testTable() reads it: the first
# draws (or the enumeration) as they are, or under the sequential rule those
# draws as its first round and further rounds drawn until p is precise.
labelNull <- function(drawn, pathway, expr, group, missing, keepNull, sequential, score,
                      tolerance, alternative, tCutoff) {
  exact <- isTRUE(drawn$exact)
  if (is.null(sequential) || exact) {
    return(list(null = drawn$null[, 1], mean = drawn$mean, sd = drawn$sd, exact = exact,
                permutations = drawn$permutations, draws = 1L))
  }
  # The first round is the draws that decided against enumerating.
  first <- drawn
  drawRound <- function(size, active, counting) {
    if (is.null(first)) {
      return(labelNullDraws(pathway, expr, group, size, missing, FALSE, enumerateUpTo = 0L,
                             tCutoff = tCutoff, counting = counting))
    }
    out <- countedRound(first, counting)
    first <<- NULL
    out
  }
  c(sequentialNull(drawRound, score, tolerance, sequential, alternative)[[1]],
    list(exact = FALSE, permutations = NULL, draws = 1L))
}

# Under the sample-label null a flat null where the observed labels count no
# gene means that tCutoff, not the data's coverage, left nothing to test.
noneCounted <- function(result, drawn, tCutoff) {
  reason <- attr(result, "untestable")
  if (tCutoff > 0 && !any(drawn$counted) && !is.na(reason[[1]])) {
    attr(result, "untestable")[[1]] <- sprintf(
      "no gene's |t| reaches tCutoff = %s under the observed labels, and every assignment scores alike; lower tCutoff (0 counts every measured gene)",
      format(tCutoff))
  }
  result
}

# The observed side and the null of a test under the sample-label null: the
# draws (or the enumeration; under sequentialDraws() the first round's call
# decides, by exactLimit, whether the assignments are few enough to
# enumerate), the observed logFC's data and scores, and the null of its one
# column as testTable() reads it.
labelTest <- function(pathway, expr, group, tCutoff, nperm, exactLimit, missing, keepNull,
                      sequential, alternative, lfcCutoff) {
  drawn <- labelNullDraws(pathway, expr, group,
                          if (is.null(sequential)) nperm else nextRound(0L, 0L, sequential$cap),
                          missing, keepNull, enumerateUpTo = exactLimit, tCutoff = tCutoff)
  data <- pathwayData(pathway, drawn$logFC, lfcCutoff)
  observed <- observedScores(pathway, data, missing)
  observed$score <- countedScore(pathway, drawn, missing, lfcCutoff)
  nulls <- if (observed$measured > 0) {
    measured <- !is.na(drawn$logFC)
    scale <- nullScaleOf(scoredPathway(pathway, measured, missing),
                         measured[scoredNodes(measured, missing)], missing)
    list(c(labelNull(drawn, pathway, expr, group, missing, keepNull, sequential,
                     observed$score, scale$tolerance, alternative, tCutoff), scale))
  } else {
    list(NULL)
  }
  list(drawn = drawn, data = data, observed = observed, nulls = nulls)
}
