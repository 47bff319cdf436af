# The smallest p a test can report, given its null, and the warning when no
# test asked for can come below 0.05.

# Drawn: the observed score beyond every draw, 1 / (m + 1) (twice that
# two-sided). Exact: the observed arrangement is one of the m, so at best it
# is the most extreme one, and the arrangements that tie with that (within
# the tie tolerance) count with it; the complement of an arrangement under
# the score's symmetry in the signs scores the same, so it counts too. A
# two-sided p doubles the smaller tail.
smallestP <- function(drawn, alternative) {
  factor <- if (alternative == "two.sided") 2 else 1
  m <- length(drawn$null)
  if (!drawn$exact) return(min(1, factor / (m + 1)))
  null <- drawn$null
  top <- sum(null >= max(null) - drawn$tolerance) / m
  bottom <- sum(null <= min(null) + drawn$tolerance) / m
  tail <- switch(alternative, greater = top, less = bottom, two.sided = min(top, bottom))
  min(1, factor * tail)
}

# One warning for every test (by its label) whose pMin is above 0.05,
# saying what would reach it: more draws for a drawn null, a larger design
# for an exact one, which more draws cannot help.
warnSmallestP <- function(labels, pMin, exact, null, alternative) {
  coarse <- which(pMin > 0.05)
  if (!length(coarse)) return(invisible())
  shown <- sprintf("%s (pMin %s)", labels[coarse], format(signif(pMin[coarse], 3)))
  ways <- character(0)
  if (!all(exact[coarse])) {
    ways <- sprintf("a drawn null reaches 0.05 with nperm = %d or more",
                    if (alternative == "two.sided") 39L else 19L)
  }
  if (any(exact[coarse])) {
    ways <- c(ways, if (takesExpr(null)) {
      "an exact test over so few label assignments cannot: more samples per group give more of them"
    } else {
      'an exact test over so few arrangements of the measured signs cannot: more measured nodes give more of them, or null = backgroundNull() draws values instead'
    })
  }
  inputWarning(sprintf("no p below 0.05 can come out of the test for %s; %s",
                       listSome(shown, quote = FALSE), paste(ways, collapse = "; ")),
               subclass = c("vorel_coarse_test", "vorel_collection_reports"))
}
