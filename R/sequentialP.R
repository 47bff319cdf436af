# nperm = "auto": Besag and Clifford's sequential Monte Carlo p-value. Each
# tail draws until h null scores are at least as extreme as the observed one
# and reports p = h / L, L the draw that brought the h-th; a tail that has
# fewer than h at the cap reports (b + 1) / (cap + 1) as a fixed-size test
# would. Both are valid p-values. The relative standard error of h / L is
# about sqrt((1 - p) / h), so h = ceiling(1 / mcError^2) keeps it below
# mcError. A two-sided p doubles the smaller tail's p, so both tails run.
#
# The draws come in rounds (1000, then each round twice the last) of one
# native call each, so R's overhead does not grow with the draws, and each
# round is counted as it is drawn, so memory does not either. The p
# depends only on the draws up to L, never on where a round ends, and the
# rounds' sizes depend only on the counts, so a seed gives the same rounds,
# the same stream consumed and the same p on every worker.

#' Draw until the p-value is precise
#'
#' Gives `nperm =` of [testPathway()] or [scorePathways()] Besag and
#' Clifford's sequential rule: each test draws in rounds until its p-value
#' has the relative Monte Carlo error `mcError`, or `maxPerm` draws are
#' made. `nperm = "auto"` means `sequentialDraws()`. See Draws until p is
#' precise in [testPathway()].
#'
#' @param mcError The relative Monte Carlo error of the p-value to reach,
#'   from `1 / sqrt(2^31 - 1)` (about 2.16e-05) to below 1; draws stop at
#'   `ceiling(1 / mcError^2)` exceedances.
#' @param maxPerm The most draws a test makes, a whole number from 20 to
#'   `2^31 - 1`.
#' @param x Draws as `sequentialDraws()` makes them.
#' @param ... Not used.
#' @return An object of class `"vorel_sequential_draws"`.
#' @examples
#' sequentialDraws(mcError = 0.05, maxPerm = 1e6)
#' @export
sequentialDraws <- function(mcError = 0.1, maxPerm = 1e7) {
  sequentialRule(mcError, maxPerm)
  structure(list(mcError = mcError, maxPerm = maxPerm), class = "vorel_sequential_draws")
}

# The rule of draws sequentialDraws() made, checked again from its parts.
checkSequentialDraws <- function(x) {
  if (!is.list(x)) inputError("nperm is a damaged sequentialDraws(); make it again with sequentialDraws()")
  sequentialRule(x$mcError, x$maxPerm)
}

# The rule's settings, checked: exceedances to stop at and the cap on draws.
# The count h and the draws are integers in R and in the compiled count, so
# both stay below 2^31.
sequentialRule <- function(mcError, maxPerm) {
  h <- if (is.numeric(mcError) && length(mcError) == 1 && !is.na(mcError) && mcError > 0) {
    ceiling(1 / mcError^2 - 1e-9)
  }
  if (is.null(h) || mcError >= 1 || h > .Machine$integer.max) {
    inputError(sprintf("mcError must be one number from %s to below 1 (the relative Monte Carlo error of p, 0.1 for 10%%; the rule stops at 1 / mcError^2 exceedances, at most 2^31 - 1), not %s",
                       format(signif(1 / sqrt(.Machine$integer.max), 3)),
                       paste(format(mcError), collapse = ", ")))
  }
  if (!is.numeric(maxPerm) || length(maxPerm) != 1 || is.na(maxPerm) || maxPerm != trunc(maxPerm) ||
      maxPerm < 20 || maxPerm > .Machine$integer.max) {
    # Fewer than 20 draws give no standard deviation for z and no usable p.
    inputError(sprintf('maxPerm must be one whole number from 20 to 2^31 - 1 = %d (it caps the draws of sequentialDraws()), not %s',
                       .Machine$integer.max, paste(format(maxPerm), collapse = ", ")))
  }
  list(h = as.integer(h), cap = as.integer(maxPerm))
}

# The size of the next round, given the last one and the draws so far.
nextRound <- function(last, done, cap) {
  as.integer(min(if (last == 0L) 1000 else 2 * last, cap - done))
}

# Draws rounds of `drawRound(size, active, counting)` until each column's
# tails that `alternative` needs have h exceedances or the cap is reached.
# The compiled code counts each round's draws as it makes them
# (src/sequential_counts.h), so no round is held whole: drawRound returns
# list(null (the round's draws x null columns when counting$keep, which the
# first round asks), mean and sd (one per null column; one null column may
# serve every column), tails (counting's tails after the round)). A column
# whose p is settled draws no further: its later rounds would only be scored
# and thrown away, and a collection under the null would otherwise pay, in
# every column, for the slowest column of its pathway. Returns one state per
# column: the first round's null scores (for plot() and the untestable
# check), the running mean and sd of the column's draws, and per tail the
# count and the draw at which it reached h (NA if it did not).
sequentialNull <- function(drawRound, score, tolerance, rule, alternative) {
  k <- length(score)
  tails <- list(above = integer(k), below = integer(k),
                stopAbove = rep(NA_integer_, k), stopBelow = rep(NA_integer_, k))
  moments <- vector("list", k)
  draws <- integer(k)
  first <- NULL
  done <- 0L
  last <- 0L
  active <- seq_len(k)
  repeat {
    size <- nextRound(last, done, rule$cap)
    drawn <- drawRound(size, active, sequentialCounting(score, tolerance, tails, active, rule,
                                                        done, is.null(first)))
    if (is.null(first)) first <- drawn$null
    for (side in names(tails)) tails[[side]][active] <- drawn$tails[[side]]
    for (i in seq_along(active)) {
      j <- active[[i]]
      column <- min(i, length(drawn$mean))
      moments[[j]] <- poolMoments(moments[[j]],
                                  list(mean = drawn$mean[[column]], sd = drawn$sd[[column]]),
                                  done, size)
    }
    draws[active] <- done + size
    done <- done + size
    last <- size
    active <- active[!resolvedTails(tails, alternative)[active]]
    if (done >= rule$cap || !length(active)) break
  }
  lapply(seq_len(k), function(j) {
    list(null = first[, min(j, ncol(first))], mean = moments[[j]]$mean,
         sd = sqrt(moments[[j]]$m2 / (draws[[j]] - 1)),
         sequential = list(h = rule$h, cap = rule$cap, draws = draws[[j]],
                           above = tails$above[[j]], below = tails$below[[j]],
                           stopAbove = tails$stopAbove[[j]], stopBelow = tails$stopBelow[[j]]))
  })
}

# What the compiled count of a round reads for the columns `active`: their
# scores and tie tolerances, their tails so far (a tail that reaches h
# records the draw, counted from the first round, that did it and counts no
# further), h, the draws of the earlier rounds and whether to return the
# round's draws.
sequentialCounting <- function(score, tolerance, tails, active, rule, done, keep) {
  c(list(score = as.double(score[active]), tolerance = as.double(tolerance[active])),
    lapply(tails, `[`, active), list(h = rule$h, done = done, keep = keep))
}

# A round whose draws were made whole by another entry (the sample-label
# null's), counted as the compiled rounds count their own.
countedRound <- function(drawn, counting) {
  list(null = if (counting$keep) drawn$null, mean = drawn$mean, sd = drawn$sd,
       tails = nativeCountTails(drawn$null, counting))
}

# The pools of a round for the columns `active` only: each stratum's pool
# (one column per logFC column) cut to those columns. A pool of one column
# serves every column and stays whole.
activePools <- function(pooled, active) {
  pools <- lapply(pooled[[1]], function(pool) {
    if (NCOL(pool) > 1) pool[, active, drop = FALSE] else pool
  })
  list(pools, pooled[[2]])
}

# Whether each column's p is settled: the tails the alternative reads have
# all reached h.
resolvedTails <- function(tails, alternative) {
  switch(alternative,
         greater = !is.na(tails$stopAbove),
         less = !is.na(tails$stopBelow),
         two.sided = !is.na(tails$stopAbove) & !is.na(tails$stopBelow))
}

# The mean and sum of squared deviations of all draws so far, a round's
# (from its native mean and sd) merged in by Chan's pairwise update, in
# double arithmetic and the rounds' order, so the same draws give the same
# bits. One round alone keeps the native mean and sd unchanged.
poolMoments <- function(moments, drawn, done, size) {
  m2 <- if (size > 1) drawn$sd^2 * (size - 1) else rep(0, length(drawn$mean))
  if (is.null(moments)) return(list(mean = drawn$mean, m2 = m2))
  total <- done + size
  delta <- drawn$mean - moments$mean
  list(mean = moments$mean + delta * (size / total),
       m2 = moments$m2 + m2 + delta * delta * (done / total * size))
}

# One tail's p-value and standard error: h / L once it reached h (the
# sequential estimator, whose standard error is about p sqrt((1 - p) / h)),
# else (b + 1) / (n + 1) with the fixed-size error sqrt(q (1 - q) / n).
tailP <- function(count, stop, draws, h) {
  if (!is.na(stop)) {
    p <- h / stop
    list(p = p, se = p * sqrt((1 - p) / h), exceed = count, nperm = stop)
  } else {
    q <- (count + 1) / (draws + 1)
    list(p = q, se = sqrt(q * (1 - q) / draws), exceed = count, nperm = draws)
  }
}

# A column's reported p, pSE, exceed, nperm (the draws its p rests on) and
# pMin (the floor at the cap) under the sequential rule; two-sided doubles the
# tail with the smaller p.
sequentialRow <- function(s, alternative) {
  greater <- tailP(s$above, s$stopAbove, s$draws, s$h)
  less <- tailP(s$below, s$stopBelow, s$draws, s$h)
  tail <- switch(alternative, greater = greater, less = less,
                 two.sided = if (less$p < greater$p) less else greater)
  factor <- if (alternative == "two.sided") 2 else 1
  list(p = min(1, factor * tail$p), pSE = factor * tail$se, exceed = as.integer(tail$exceed),
       nperm = as.integer(tail$nperm), pMin = min(1, factor / (s$cap + 1)))
}
