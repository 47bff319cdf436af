# Every argument of scorePathways() that does not depend on one pathway,
# checked before any pathway runs, with the defaults filled in and the null's
# settings laid out for the tasks. What does (a background pool's size,
# logFC's names against the nodes) is each task's.
checkCollectionArguments <- function(pathways, logFC, nperm, null, alternative, unmeasured,
                                     minSize, maxSize, chunkSize, scheduling, lfcCutoff = 0,
                                     exactLimit = 1e4) {
  checkCollection(pathways)
  tests <- !identical(nperm, 0) && !identical(nperm, 0L)
  given <- checkNullObject(null)
  settings <- checkTestSettings(alternative, unmeasured, if (tests) nperm else 1,
                                exactLimit = exactLimit)
  settings$tests <- tests
  settings$draws <- if (tests) nperm
  if (!tests) settings$nperm <- 0L
  settings$null <- given$kind
  if (takesExpr(given$kind) && !tests) {
    inputError(sprintf("%s tests only: give nperm > 0, or a logFC to score",
                       if (given$kind == "samples") "sampleLabelNull()" else "coherenceNull()"))
  }
  checkNullLogFC(given$kind, logFC)
  if (!takesExpr(given$kind)) {
    if (is.null(logFC)) inputError("logFC is missing: give a named numeric vector or a numeric matrix")
    settings$samples <- collectionSamples(logFC)
    checkLogFCKeyed(logFC)
  } else {
    settings$samples <- "logFC"
  }
  checkSizes(minSize, maxSize)
  checkChunking(chunkSize, scheduling)
  lfcCutoff <- checkCutoffNull(checkCutoff(lfcCutoff, "lfcCutoff"), given$kind)
  c(settings, list(logFC = logFC, background = given$background, strata = given$strata,
                   minSize = minSize, maxSize = maxSize, expr = given$expr, group = given$group,
                   lfcCutoff = lfcCutoff, tCutoff = given$tCutoff,
                   expectationDraws = given$expectationDraws))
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

# How future_lapply() cuts the pathways into chunks.
checkChunking <- function(chunkSize, scheduling) {
  if (!is.null(chunkSize) && !(is.numeric(chunkSize) && length(chunkSize) == 1 &&
                               !is.na(chunkSize) && chunkSize > 0)) {
    inputError("future.chunk.size must be NULL or one positive number of pathways per chunk")
  }
  if (!(is.logical(scheduling) || is.numeric(scheduling)) || length(scheduling) != 1 ||
      is.na(scheduling)) {
    inputError("future.scheduling must be one number (chunks per worker) or TRUE or FALSE")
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
  checkLogFCType(logFC)
  columnNames(list(values = logFC, columns = if (is.matrix(logFC)) colnames(logFC)))
}
