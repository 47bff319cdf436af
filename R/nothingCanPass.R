# Whether a collection's tests can reach its FDR target at all. The
# Benjamini-Hochberg correction over m tests passes a lone discovery only
# when its p is at most fdr / m (p.adjust() gives it m * p), and no test can
# report a p below its pMin: when every tested row of a sample has
# m * pMin above the target, a discovery there needs many tests at their
# floor together, and a single strong pathway cannot show. Said once for the
# run, with the draws or the design that would let a lone test pass.

# The collection's FDR target: one number strictly between 0 and 1.
checkFdrTarget <- function(fdr) {
  if (!is.numeric(fdr) || length(fdr) != 1 || is.na(fdr) || fdr <= 0 || fdr >= 1) {
    inputError(sprintf("fdr must be one number above 0 and below 1, the FDR target of the collection; not %s",
                       if (is.numeric(fdr) || is.logical(fdr)) paste(fdr, collapse = ", ")
                       else class(fdr)[[1]]))
  }
  as.numeric(fdr)
}

# Whether a test of floor pMin can be a lone discovery among m tests, by the
# arithmetic p.adjust() applies to the smallest p.
canPassAlone <- function(pMin, m, fdr) m * pMin <= fdr

# `rows` has the columns sample, p, pMin and exact; `design` (the settings
# of scorePathways()) `alternative`, the fixed `nperm` (NULL under the
# sequential rule), `exactLimit` and, for the nulls that relabel samples,
# `group`.
warnNothingCanPass <- function(rows, fdr, design) {
  tested <- !is.na(rows$p) & !is.na(rows$pMin)
  if (!any(tested)) return(invisible())
  sample <- as.character(rows$sample)[tested]
  pMin <- rows$pMin[tested]
  exact <- rows$exact[tested]
  m <- as.vector(table(sample)[sample])
  # Where a p of 0.05 would pass, the warning of tests whose pMin is above
  # 0.05 has told it, with the same way out.
  blocked <- tapply(!canPassAlone(pMin, m, fdr) & !canPassAlone(0.05, m, fdr),
                    factor(sample, unique(sample)), all)
  samples <- names(blocked)[blocked]
  if (!length(samples)) return(invisible())
  here <- sample %in% samples
  m <- max(m[here])
  sides <- if (design$alternative == "two.sided") 2 else 1
  ways <- c(if (!all(exact[here])) drawsWay(sides, m, fdr, design),
            if (any(exact[here])) designWay(sides, m, fdr, design))
  shown <- apart(fdr / m, min(pMin[here]))
  where <- if (length(blocked) > 1) {
    sprintf(" in %s %s", if (length(samples) == 1) "sample" else "samples", listSome(samples))
  } else {
    ""
  }
  inputWarning(sprintf(
    "no test can pass fdr = %s on its own%s: a lone discovery among %s needs p <= %s (%s / %d), and the smallest p these tests can give is %s; %s",
    format(fdr), where, count(m, "test"), shown[[1]], format(fdr), m, shown[[2]],
    paste(ways, collapse = "; ")),
    # A test too coarse for the collection: handlers of coarse tests take it.
    subclass = c("vorel_nothing_can_pass", "vorel_coarse_test", "vorel_collection_reports"))
}

# The fewest draws whose floor, sides / (draws + 1) (sides is 2 for a
# two-sided test), passes alone among m.
drawsToPass <- function(sides, m, fdr) {
  n <- max(1, ceiling(sides * m / fdr) - 1)
  while (!canPassAlone(sides / (n + 1), m, fdr)) n <- n + 1
  while (n > 1 && canPassAlone(sides / n, m, fdr)) n <- n - 1
  n
}

# How a drawn test gets there: more draws, or a higher cap under the
# sequential rule.
drawsWay <- function(sides, m, fdr, design) {
  sprintf("a drawn test reaches it with %s or more", drawsCall(sides, m, fdr, design))
}

drawsCall <- function(sides, m, fdr, design) {
  n <- drawsToPass(sides, m, fdr)
  if (is.null(design$nperm)) sprintf("nperm = sequentialDraws(maxPerm = %d)", n)
  else sprintf("nperm = %d", n)
}

# How an exact test gets there, which more draws cannot help: more samples
# per group for the nulls that relabel samples (the smallest balanced design
# whose assignments allow it), more measured nodes for the gene-level nulls.
designWay <- function(sides, m, fdr, design) {
  if (is.null(design$group)) {
    return("an exact test over so few arrangements of the measured signs cannot, whatever nperm is: more measured nodes give more of them, or null = backgroundNull() draws values instead")
  }
  sizes <- as.vector(table(design$group))
  given <- choose(sum(sizes), sizes[[1]])
  # Under a balanced design an assignment and its swap score alike, so the
  # floor counts both.
  n <- max(sizes)
  while (!canPassAlone(sides * 2 / choose(2 * n, n), m, fdr)) n <- n + 1
  assignments <- choose(2 * n, n)
  how <- if (assignments > design$exactLimit) {
    sprintf(", drawn with %s or more", drawsCall(sides, m, fdr, design))
  } else {
    ""
  }
  sprintf("the exact test over the %s label assignments of %d v %d samples cannot, whatever nperm is: %d v %d samples or more (%s assignments) can%s",
          format(given, big.mark = " "), sizes[[1]], sizes[[2]], n, n,
          format(assignments, big.mark = " "), how)
}

# Two numbers to 3 significant digits, or as many more as tell them apart.
apart <- function(a, b) {
  for (digits in 3:15) {
    shown <- c(format(signif(a, digits)), format(signif(b, digits)))
    if (shown[[1]] != shown[[2]]) break
  }
  shown
}
