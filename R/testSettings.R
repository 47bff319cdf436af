# The settings of a test that do not depend on its null: checked once, with
# the defaults filled in; shared with scorePathways(), which checks them
# before any pathway runs.
checkTestSettings <- function(alternative, unmeasured, nperm, keepNull = FALSE, exactLimit = 1e4) {
  checkFlag(keepNull, "keepNull")
  c(list(alternative = checkChoice(alternative, c("two.sided", "greater", "less"), "alternative"),
         missing = checkUnmeasured(unmeasured)),
    checkDraws(nperm, keepNull, checkExactLimit(exactLimit)))
}

# nperm: a count of draws, or sequentialDraws() (which "auto" stands for) for
# the sequential rule. Returns the count (NULL under the rule), the rule
# (else NULL) and the most arrangements an exact test enumerates: exactLimit,
# and under the rule no more than its cap on draws.
checkDraws <- function(nperm, keepNull, exactLimit) {
  if (identical(nperm, "auto")) nperm <- sequentialDraws()
  if (inherits(nperm, "vorel_sequential_draws")) {
    rule <- checkSequentialDraws(nperm)
    if (keepNull) {
      inputError("keepNull = TRUE needs a fixed nperm: with nperm = sequentialDraws() the null can run to maxPerm draws; give nperm a number to keep the null")
    }
    return(list(nperm = NULL, sequential = rule, exactLimit = min(exactLimit, rule$cap)))
  }
  if (is.character(nperm)) {
    inputError(sprintf('nperm must be one whole number of at least 1, or sequentialDraws() (or "auto") to draw until p is precise, not %s',
                       paste0('"', nperm, '"', collapse = ", ")))
  }
  list(nperm = checkCount(nperm, "nperm"), sequential = NULL, exactLimit = exactLimit)
}

# The most arrangements (or label assignments) an exact test enumerates: a
# whole number from 0 (always draw) to 2^31 - 1.
checkExactLimit <- function(exactLimit) {
  if (!is.numeric(exactLimit) || length(exactLimit) != 1 || is.na(exactLimit) || exactLimit < 0 ||
      exactLimit != trunc(exactLimit) || exactLimit > .Machine$integer.max) {
    inputError(sprintf("exactLimit must be one whole number from 0 (always draw) to 2^31 - 1, the most arrangements an exact test enumerates; not %s",
                       paste(format(exactLimit), collapse = ", ")))
  }
  as.integer(exactLimit)
}

# logFC against the null: the sample-label null computes its own from expr
# and group.
checkNullLogFC <- function(null, logFC) {
  if (takesExpr(null) && !is.null(logFC)) {
    inputError(sprintf("%s computes the logFC from expr and group; leave logFC NULL",
                       if (null == "samples") "sampleLabelNull()" else "coherenceNull()"))
  }
  invisible(TRUE)
}

# The sample-label null recomputes logFC for every assignment in compiled
# code, where no cut-off is applied: the observed score would be cut and its
# null not.
checkCutoffNull <- function(lfcCutoff, null) {
  if (lfcCutoff > 0 && takesExpr(null)) {
    inputError(sprintf("lfcCutoff = %s cannot be used with %s, whose logFC values are recomputed for every label assignment; give lfcCutoff = 0 (%s), or test the cut values with permutationNull()",
                       format(lfcCutoff), if (null == "samples") "sampleLabelNull()" else "coherenceNull()",
                       if (null == "samples") "its tCutoff counts the genes by their t" else "it counts every measured gene"))
  }
  invisible(lfcCutoff)
}
