# The gene-level nulls of testPathway(): draws (or every arrangement) of the
# measured values over the measured nodes, stratum by stratum, with the
# unmeasured nodes kept as the observed score has them. The result holds one
# entry per logFC column: NULL for a column that covers no node, otherwise
# list(null, mean, sd, exact, permutations, draws, tolerance, moves), where
# columns with the same `draws` number share their draws, `tolerance` is how
# close two of the pathway's scores are to be one (tieTolerance()) and
# `moves` whether an arrangement of the values can change the score at all.
geneNulls <- function(pathway, observed, null, pools, nperm, exactLimit, missing, strata,
                      keepNull, sequential = NULL, alternative = "two.sided") {
  values <- observed$values
  labels <- strataLabels(pathway, strata)
  extra <- if (null == "background") pools$pattern
  columns <- vector("list", ncol(values))
  draws <- 0L
  for (group in split(seq_len(ncol(values)), nullPatterns(values, extra))) {
    keep <- !is.na(values[, group[[1]]])
    if (!any(keep)) next
    layout <- nullLayout(pathway, keep, labels, missing)
    scale <- nullScale(layout, missing)
    if (null == "permutation") {
      total <- vapply(group, function(j) arrangementCount(values[, j], layout, exactLimit), 0)
      for (k in which(!is.na(total))) {
        columns[[group[[k]]]] <- c(exactNull(values[, group[[k]]], layout, total[[k]], missing,
                                             keepNull), scale)
      }
      group <- group[is.na(total)]
      if (!length(group)) next
      drawFrom <- lapply(layout$strata, function(rows) values[rows, group, drop = FALSE])
      index <- layout$strata
    } else {
      # A loop, not lapply(): its errors name the caller's call.
      drawFrom <- index <- list()
      for (s in names(layout$strata)) {
        pool <- backgroundPool(pools, s, group, length(layout$strata[[s]]), strata)
        drawFrom[[s]] <- pool$values
        index[[s]] <- pool$index
      }
    }
    pooled <- list(drawFrom, unname(lengths(layout$strata)))
    draws <- draws + 1L
    if (!is.null(sequential)) {
      drawRound <- function(size, active, counting) {
        nativeSequentialRound(layout$resolved, activePools(pooled, active), size,
                              missing == "zero", counting)
      }
      ruled <- sequentialNull(drawRound, observed$score[group], rep(scale$tolerance, length(group)),
                              sequential, alternative)
      for (k in seq_along(group)) {
        columns[[group[[k]]]] <- c(ruled[[k]], list(exact = FALSE, permutations = NULL,
                                                    draws = draws), scale)
      }
      next
    }
    drawn <- nativePermutationNull(layout$resolved, pooled, nperm, missing == "zero", keepNull)
    kept <- if (keepNull) keptIndex(drawn$permutations, layout, index, null, length(keep))
    for (k in seq_along(group)) {
      # One background vector gives one null column, which serves every column.
      column <- min(k, ncol(drawn$null))
      columns[[group[[k]]]] <- c(list(null = drawn$null[, column], mean = drawn$mean[[column]],
                                      sd = drawn$sd[[column]], exact = FALSE, permutations = kept,
                                      draws = draws), scale)
    }
  }
  columns
}

# What the null's scores are measured against: the tolerance of ties among
# them and whether a signed link lets the draws move them (the layout's
# measured nodes come first).
nullScale <- function(layout, missing) {
  resolved <- layout$resolved
  nullScaleOf(resolved, seq_along(resolved$weight) <= sum(lengths(layout$strata)), missing)
}

# Each node's stratum: its type, or one stratum for all.
strataLabels <- function(pathway, strata) {
  if (is.null(strata)) rep("all", nrow(pathway$nodes)) else pathway$nodes$type
}

# The pathway the draws score (restricted to the measured nodes under
# "drop"), its rows relabelled so that each stratum's measured nodes are
# contiguous, strata in C-locale order of their labels, and the nodes that
# keep their code come last. `strata` gives each stratum's node-table rows.
nullLayout <- function(pathway, keep, labels, missing) {
  resolved <- scoredPathway(pathway, keep, missing)
  rows <- which(scoredNodes(keep, missing))
  measured <- which(keep[rows])
  measuredLabels <- labels[rows[measured]]
  levels <- sort(unique(measuredLabels), method = "radix")
  # The factor built from one match: factor() would also sort and write out.
  local <- split(measured, structure(match(measuredLabels, levels), levels = levels,
                                     class = "factor"))
  order <- c(unlist(local, use.names = FALSE), which(!keep[rows]))
  list(resolved = relabelResolved(resolved, order),
       strata = lapply(local, function(j) rows[j]),
       fixed = rows[!keep[rows]])
}

# A resolved pathway whose node rows are renumbered: new row r is old row
# order[r]. Each node keeps its links in their order and its place in the
# processing order, so every score keeps its bits.
relabelResolved <- function(resolved, order) {
  newRow <- integer(length(order))
  newRow[order] <- seq_along(order) - 1L
  degree <- diff(resolved$linkStart)
  links <- sequence(degree[order], from = resolved$linkStart[order] + 1L)
  out <- list(
    position = newRow[resolved$position + 1L],
    linkStart = c(0L, cumsum(degree[order])),
    linkTo = newRow[resolved$linkTo[links] + 1L],
    linkValue = resolved$linkValue[links],
    weight = resolved$weight[order],
    miRNACount = resolved$miRNACount
  )
  # A pathway of several orders keeps them all, renumbered alike.
  if (!is.null(resolved$orders)) out$orders <- newRow[resolved$orders + 1L]
  out
}

# The number of distinct arrangements of a column's measured sign codes
# within the strata (per stratum n! over the product of the codes' counts'
# factorials), or NA when there are more than exactLimit.
arrangementCount <- function(x, layout, exactLimit) {
  # The codes -1, 0 and 1 as bins 1 to 3: a factor of doubles would write
  # every value out as text first.
  counts <- lapply(layout$strata, function(rows) tabulate(sign(x[rows]) + 2, 3))
  logTotal <- sum(vapply(counts, function(k) lfactorial(sum(k)) - sum(lfactorial(k)), 0))
  if (logTotal > log(exactLimit) + 1e-6) return(NA_real_)
  # Exact in doubles: a product of binomial coefficients below 2^31.
  total <- prod(vapply(counts, function(k) prod(choose(cumsum(k), k)), 0))
  if (total > exactLimit) NA_real_ else total
}

# Every arrangement of one column's measured values, scored in compiled code.
exactNull <- function(x, layout, total, missing, keepNull) {
  drawn <- nativeExactNull(layout$resolved, lapply(layout$strata, function(rows) x[rows]), total,
                           missing == "zero", keepNull)
  kept <- if (keepNull) keptIndex(drawn$permutations, layout, layout$strata, "permutation", length(x))
  list(null = drawn$null[, 1], mean = drawn$mean, sd = drawn$sd, exact = TRUE,
       permutations = kept, draws = NA_integer_)
}

# The draws' pool positions as what they index: per node, in node-table
# order, the node-table row (permutation) or the background position
# (background) of the value it was given. A node that keeps its code keeps
# its own row, or under the background null NA (no value).
keptIndex <- function(positions, layout, index, null, n) {
  out <- matrix(if (null == "permutation") seq_len(n) else NA_integer_, n, ncol(positions))
  offset <- 0L
  for (s in seq_along(layout$strata)) {
    rows <- layout$strata[[s]]
    drawnRows <- offset + seq_along(rows)
    out[rows, ] <- index[[s]][positions[drawnRows, , drop = FALSE]]
    offset <- offset + length(rows)
  }
  out
}
