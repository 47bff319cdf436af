# Checks of the caller's arguments to the exported functions, in one place:
# each stops with a "vorel_input_error" that names the argument and what it
# must be, and those that fill in a default return the argument as it is used.

# --- choices and numbers -----------------------------------------------------

# One of `choices`, by match.arg()'s convention: the whole default vector
# means its first, anything else must be one of them. The error is classed,
# which match.arg()'s own is not.
checkChoice <- function(x, choices, what) {
  if (identical(x, choices)) return(choices[[1]])
  if (is.character(x) && length(x) == 1 && x %in% choices) return(x)
  shown <- if (is.character(x) && length(x) == 1) {
    sprintf('"%s"', x)
  } else if (is.character(x) && length(x) > 1) {
    sprintf("%s (%s); give one", count(length(x), "value"), listSome(x))
  } else {
    class(x)[[1]]
  }
  inputError(sprintf("%s must be %s, not %s", what,
                     paste(sprintf('"%s"', choices), collapse = " or "), shown))
}

# TRUE or FALSE, one of them and not NA.
checkFlag <- function(x, what) {
  if (!(isTRUE(x) || isFALSE(x))) inputError(sprintf("%s must be TRUE or FALSE", what))
  invisible(x)
}

# Numbers, or logicals (NA columns come as logical); factors are not.
isNumberLike <- function(x) (is.numeric(x) || is.logical(x)) && !is.factor(x)

checkNumber <- function(x, what) {
  if (!isNumberLike(x)) inputError(sprintf("%s must be numeric, not %s", what, class(x)[[1]]))
  checkDim(x, what)
}

# Stops unless x's dim, if it has one, describes exactly the values it holds:
# an edited or damaged file can claim more cells than there are, which
# compiled code would read past the end.
checkDim <- function(x, what) {
  d <- attr(x, "dim", exact = TRUE)
  if (is.null(d)) return(invisible(x))
  counts <- is.integer(d) && length(d) >= 1 && !anyNA(d) && all(d >= 0)
  if (!counts) {
    inputError(sprintf("%s is a damaged matrix: its dim attribute (%s) is not non-negative whole counts; rebuild it from its values with matrix()",
                       what, paste(as.character(unlist(d)), collapse = " x ")))
  }
  cells <- prod(as.double(d))
  if (cells != length(x)) {
    inputError(sprintf("%s is a damaged matrix: its dim attribute says %s = %s values but it holds %s; rebuild it from its values with matrix()",
                       what, paste(d, collapse = " x "), format(cells, scientific = FALSE),
                       format(length(x), scientific = FALSE)))
  }
  invisible(x)
}

# --- logFC and missing -------------------------------------------------------

# The settings of `missing`, the default first: checked as every choice is,
# the same way by every entry point.
missingSettings <- c("drop", "na", "zero")

checkMissing <- function(missing) checkChoice(missing, missingSettings, "missing")

# The entries that show one column's node scores take one logFC column.
checkOneColumn <- function(logFC, caller) {
  if (is.matrix(logFC) && ncol(logFC) != 1) {
    inputError(sprintf("%s takes one logFC column, not %d; pick one, e.g. logFC[, 1]",
                       caller, ncol(logFC)))
  }
  invisible(logFC)
}

# Stops unless logFC is a numeric vector or matrix, saying what to pass
# instead of the usual look-alikes.
checkLogFCType <- function(logFC) {
  if (is.data.frame(logFC)) {
    inputError("logFC must be a named numeric vector or a numeric matrix, not a data frame; map a DE result table with mapIdentifiers(), or pass as.matrix() of its numeric columns with the node IDs as row names")
  }
  if (is.factor(logFC)) {
    inputError("logFC must be numeric, not a factor, whose codes are not its values; pass setNames(as.numeric(as.character(logFC)), names(logFC))")
  }
  if (is.list(logFC)) {
    inputError("logFC must be a named numeric vector or a numeric matrix, not a list; pass unlist(logFC) for a list of single numbers named by node ID")
  }
  checkNumber(logFC, "logFC")
}

# Stops when the node IDs are logFC's column names more than its row names:
# samples in rows and genes in columns.
checkNotTransposed <- function(logFC, ids) {
  byColumn <- sum(ids %in% colnames(logFC))
  byRow <- sum(ids %in% rownames(logFC))
  if (byColumn > byRow) {
    inputError(sprintf("logFC has the pathway's node IDs as column names (%d of %s) rather than row names (%d); pass t(logFC), genes in rows and samples in columns",
                       byColumn, count(length(ids), "node"), byRow))
  }
}

# --- test settings -----------------------------------------------------------

# The settings of a test, checked and with the defaults filled in; shared
# with scorePathways(), which checks them before any pathway runs.
checkTestSettings <- function(null, alternative, missing, strata, nperm, keepNull = FALSE) {
  null <- checkChoice(null, c("permutation", "background", "samples"), "null")
  if (!is.null(strata) && !identical(strata, "type")) {
    inputError(sprintf('strata must be "type" (permute within node type) or NULL (pool all nodes), not %s',
                       if (is.character(strata)) paste0('"', strata[[1]], '"') else class(strata)[[1]]))
  }
  checkFlag(keepNull, "keepNull")
  list(null = null,
       alternative = checkChoice(alternative, c("two.sided", "greater", "less"), "alternative"),
       missing = checkMissing(missing),
       strata = strata, nperm = checkCount(nperm, "nperm"))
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
    if (!is.matrix(expr) || !isNumberLike(expr) || is.null(rownames(expr))) {
      inputError("expr must be a numeric matrix of genes x samples with the node IDs as row names")
    }
    levels <- if (is.factor(group)) levels(droplevels(group)) else unique(group[!is.na(group)])
    if (length(group) != ncol(expr) || anyNA(group) || length(levels) != 2) {
      inputError(sprintf(
        "group must give each of expr's %d samples one of two groups (a factor of two levels); it has %d values and %d distinct groups",
        ncol(expr), length(group), length(levels)))
    }
  } else if (!is.null(expr) || !is.null(group)) {
    inputError('expr and group are used only with null = "samples"')
  }
  invisible(TRUE)
}

# A whole number >= 1 that fits an R integer.
checkCount <- function(x, what) {
  if (!is.numeric(x) || length(x) != 1 || is.na(x) || x < 1 || x != trunc(x) ||
      x > .Machine$integer.max) {
    inputError(sprintf("%s must be one whole number of at least 1, not %s", what,
                       paste(format(x), collapse = ", ")))
  }
  as.integer(x)
}

# --- collections -------------------------------------------------------------

# Every argument of scorePathways(), checked before any pathway runs, with
# the defaults filled in.
checkCollectionArguments <- function(pathways, logFC, nperm, null, background, alternative,
                                     missing, strata, minSize, maxSize, expr, group,
                                     chunkSize, scheduling) {
  checkCollection(pathways)
  tests <- !identical(nperm, 0) && !identical(nperm, 0L)
  settings <- checkTestSettings(null, alternative, missing, strata, if (tests) nperm else 1)
  if (!tests) settings$nperm <- 0L
  if (settings$null == "samples" && !tests) {
    inputError('null = "samples" tests only: give nperm > 0, or a logFC to score')
  }
  checkNullInputs(settings$null, logFC, background, expr, group)
  if (settings$null != "samples") {
    if (is.null(logFC)) inputError("logFC is missing: give a named numeric vector or a numeric matrix")
    settings$samples <- collectionSamples(logFC)
  } else {
    settings$samples <- "logFC"
  }
  if (settings$null == "background" && tests) {
    # Once here rather than once per pathway.
    backgroundPools(background, list(values = logFC), length(settings$samples), settings$strata)
  }
  checkSizes(minSize, maxSize)
  if (!is.null(chunkSize) && !(is.numeric(chunkSize) && length(chunkSize) == 1 &&
                               !is.na(chunkSize) && chunkSize > 0)) {
    inputError("future.chunk.size must be NULL or one positive number of pathways per chunk")
  }
  if (!(is.logical(scheduling) || is.numeric(scheduling)) || length(scheduling) != 1 ||
      is.na(scheduling)) {
    inputError("future.scheduling must be one number (chunks per worker) or TRUE or FALSE")
  }
  c(settings, list(logFC = logFC, background = background, minSize = minSize,
                   maxSize = maxSize, expr = expr, group = group))
}

checkSizes <- function(minSize, maxSize) {
  for (what in c("minSize", "maxSize")) {
    x <- get(what)
    if (!is.numeric(x) || length(x) != 1 || is.na(x) || x < 0 ||
        (is.finite(x) && x != trunc(x))) {
      inputError(sprintf("%s must be one whole number of at least 0 (or Inf for maxSize), not %s",
                         what, paste(format(x), collapse = ", ")))
    }
  }
  if (is.infinite(minSize)) inputError("minSize must be finite")
  if (minSize > maxSize) {
    inputError(sprintf("minSize (%s) is above maxSize (%s): no pathway could be tested",
                       format(minSize), format(maxSize)))
  }
  invisible(TRUE)
}

checkCollection <- function(pathways) {
  if (!is.list(pathways) || inherits(pathways, "vorel_pathway")) {
    inputError("pathways must be a named list of vorel_pathway objects (see vorelPathway())")
  }
  names <- names(pathways)
  if (!length(pathways)) inputError("pathways is empty")
  if (is.null(names) || anyNA(names) || any(names == "")) {
    inputError("pathways must be named: every pathway needs a name for the result table")
  }
  repeated <- unique(names[duplicated(names)])
  if (length(repeated)) {
    inputError(sprintf("pathways has %s: %s", count(length(repeated), "repeated name"),
                       listSome(repeated)))
  }
  invisible(pathways)
}

# The sample names the result rows carry, one per logFC column.
collectionSamples <- function(logFC) {
  if (!isNumberLike(logFC)) {
    inputError(sprintf("logFC must be a named numeric vector or a numeric matrix, not %s",
                       class(logFC)[[1]]))
  }
  checkDim(logFC, "logFC")
  columnNames(list(values = logFC, columns = if (is.matrix(logFC)) colnames(logFC)))
}

# --- tables ------------------------------------------------------------------

# Stops unless `table` is a data frame with the columns `required`, of which
# `numeric` hold numbers.
checkTable <- function(table, what, required, numeric) {
  if (!is.data.frame(table)) {
    inputError(sprintf("%s must be a data frame, not %s", what, class(table)[[1]]))
  }
  missing <- setdiff(required, names(table))
  if (length(missing)) {
    inputError(sprintf("%s lacks the column%s %s", what, if (length(missing) > 1) "s" else "",
                       paste0('"', missing, '"', collapse = ", ")))
  }
  for (column in numeric) {
    checkNumber(table[[column]], paste0(what, "$", column))
  }
}

# --- expression --------------------------------------------------------------

# A genes x samples numeric matrix with row names, at least two samples.
checkExpression <- function(expr) {
  if (is.data.frame(expr)) {
    inputError("expr must be a numeric matrix of genes x samples, not a data frame; use as.matrix() on its numeric columns with the node IDs as row names")
  }
  if (!is.matrix(expr) || !is.numeric(expr)) {
    inputError(sprintf("expr must be a numeric matrix of genes x samples, not %s",
                       if (is.matrix(expr)) paste(typeof(expr), "matrix") else class(expr)[[1]]))
  }
  if (is.null(rownames(expr))) {
    inputError("expr must have the node IDs as row names")
  }
  invisible(expr)
}

# --- summaries ---------------------------------------------------------------

# A summary is a plain list of counts; one edited by hand is refused by name
# rather than failing halfway through the print.
checkSummary <- function(x) {
  counts <- c("nodes", "miRNAs", "edges", "activating", "inhibiting", "zero", "selfLinks",
              "repeated", "components", "cycles", "cycleNodes", "largestCycle", "levels")
  fits <- is.list(x) && all(vapply(counts, function(k) {
    v <- x[[k]]
    is.numeric(v) && length(v) == 1 && !is.na(v)
  }, TRUE)) && is.table(x$types) && is.character(x$order) && length(x$order) == 1 &&
    x$order %in% c(orderMethods, "explicit") && is.character(x$notes) &&
    length(x$logFC) == 1 && (is.na(x$logFC) || is.numeric(x$logFC))
  if (!fits) {
    inputError("x is a damaged summary of a vorel_pathway; make it again with summary() of the pathway")
  }
  invisible(x)
}
