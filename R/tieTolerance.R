# When two scores of one pathway are one score, and whether the measured
# values can move a pathway's score at all.
#
# Two arrangements with the same exact score can differ in their last bits:
# their sign patterns add the same terms in another grouping, each sum
# rounded on the way, so with fractional weights rounding alone would
# decide which null scores tie with the observed one (the same test gives
# other p-values for the weights w and 10 w). Each rounding errs by at most
# half an ulp of its result, and no node score, partial sum or total can
# exceed in size the score of the same pathway with every weight and link
# value made positive and every node moving alike: by induction over the
# processing order, each node's score is at most its |weight| plus |link|
# times the bound of each node it reads. Scores closer than 16 ulps of that
# bound (after the same scaling as the score) are taken as equal. The bound,
# not the score: the score can cancel to 0 while its terms stay large. A
# genuine difference between two scores of the same weights and links is a
# difference of whole terms, far above it unless the terms span nearly all
# of a double's 16 digits, where rounding has already made them unreliable.
#
# A score averaged over K orders is bounded by the largest of the orders'
# bounds, and its K - 1 additions and one division err by at most K ulps
# of that bound beyond what each order's score errs by.
tieTolerance <- function(resolved) {
  orders <- orderCountOf(resolved)
  (16 + orders - 1) * .Machine$double.eps * termBound(resolved)
}

# The number of processing orders a resolved pathway is scored over.
orderCountOf <- function(resolved) {
  if (is.null(resolved$orders)) 1L else length(resolved$orders) %/% length(resolved$weight)
}

# The scaled score of the pathway with |weights| and |link values| and every
# node of one sign: a bound on the size of every term of any of its scores
# (the largest over its orders).
termBound <- function(resolved) {
  n <- length(resolved$weight)
  if (!n) return(0)
  positive <- resolved
  positive$weight <- abs(resolved$weight)
  positive$linkValue <- abs(resolved$linkValue)
  if (!is.null(resolved$orders)) {
    return(max(abs(nativeOrderScores(positive, rep(1, n), seq_len(n) - 1L, FALSE, NULL))))
  }
  abs(nativeScoreResolved(positive, rep(1, n), seq_len(n) - 1L, FALSE, FALSE)$score)
}

# The two things a null's scores are read against, for the resolved pathway
# its scores come from and its measured nodes (by the resolved rows).
nullScaleOf <- function(resolved, measured, missing) {
  list(tolerance = tieTolerance(resolved), moves = hasMovingLink(resolved, measured, missing))
}

# Whether some signed link lets an arrangement of the measured values change
# the score. `measured` is by the resolved pathway's node rows. Under "drop"
# and "na" a link matters only between two measured nodes (an unmeasured
# node's NA code differs from every measured sign, whatever the draw); under
# "zero" an unmeasured node's 0 can equal a measured exact 0, so a signed
# link that reaches one measured node is enough.
hasMovingLink <- function(resolved, measured, missing) {
  from <- rep.int(seq_along(measured), diff(resolved$linkStart))
  to <- resolved$linkTo + 1L
  reach <- if (missing == "zero") measured[from] | measured[to] else measured[from] & measured[to]
  any(resolved$linkValue != 0L & reach)
}

# Why a column's null cannot test its score, or NA: `fixed` says that no
# signed link can move it, otherwise a null whose scores all tie (within
# `tolerance`) with each other and with the observed score has nothing to
# say about it.
untestableReason <- function(score, drawn, missing) {
  if (!drawn$moves) {
    return(if (missing == "zero") {
      "no signed edge reaches its measured nodes, so no arrangement of the values changes the score"
    } else {
      "no signed edge joins two of its measured nodes, so no arrangement of the values changes the score"
    })
  }
  null <- drawn$null
  spread <- max(null) - min(null)
  if (is.finite(spread) && spread <= drawn$tolerance && (drawn$exact || length(null) > 1) &&
      abs(score - null[[1]]) <= drawn$tolerance) {
    return("every arrangement of its measured values scores alike (the null scores are all equal, within rounding)")
  }
  NA_character_
}
