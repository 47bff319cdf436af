# The settings of a test that do not depend on its null: checked once,
# with the defaults filled in.

# The settings of a test, checked and with the defaults filled in; shared
# with scorePathways(), which checks them before any pathway runs.
checkTestSettings <- function(null, alternative, missing, strata, nperm, keepNull = FALSE,
                              mcError = 0.1, maxPerm = 1e7) {
  null <- checkChoice(null, c("permutation", "background", "samples"), "null")
  if (!is.null(strata) && !identical(strata, "type")) {
    inputError(sprintf('strata must be "type" (permute within node type) or NULL (pool all nodes), not %s',
                       if (is.character(strata)) paste0('"', strata[[1]], '"') else class(strata)[[1]]))
  }
  checkFlag(keepNull, "keepNull")
  c(list(null = null,
         alternative = checkChoice(alternative, c("two.sided", "greater", "less"), "alternative"),
         missing = checkMissing(missing), strata = strata),
    checkDraws(nperm, keepNull, mcError, maxPerm))
}

# nperm: a count of draws, or "auto" for the sequential rule with its
# relative error and cap, which are checked whichever nperm is given. Under
# "auto", nperm becomes the most arrangements an exact test enumerates and
# `sequential` holds the rule (else NULL).
checkDraws <- function(nperm, keepNull, mcError, maxPerm) {
  rule <- sequentialRule(mcError, maxPerm)
  if (!identical(nperm, "auto")) {
    if (is.character(nperm)) {
      inputError(sprintf('nperm must be one whole number of at least 1, or "auto" to draw until p is precise, not %s',
                         paste0('"', nperm, '"', collapse = ", ")))
    }
    return(list(nperm = checkCount(nperm, "nperm"), sequential = NULL))
  }
  if (keepNull) {
    inputError('keepNull = TRUE needs a fixed nperm: with nperm = "auto" the null can run to maxPerm draws; give nperm a number to keep the null')
  }
  list(nperm = min(autoExactLimit, rule$cap), sequential = rule)
}

# Which inputs each null takes.
checkNullInputs <- function(null, logFC, background, expr, group) {
  if (null != "background" && !is.null(background)) {
    inputError('background is used only with null = "background"')
  }
  if (null == "samples") {
    if (is.null(expr) || is.null(group)) {
      inputError('null = "samples" needs expr (genes x samples) and group (the two groups)')
    }
    if (!is.null(logFC)) {
      inputError('null = "samples" computes the logFC from expr and group; leave logFC NULL')
    }
    checkExpression(expr)
    checkGroup(group, ncol(expr))
  } else if (!is.null(expr) || !is.null(group)) {
    inputError('expr and group are used only with null = "samples"')
  }
  invisible(TRUE)
}
