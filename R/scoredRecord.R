# What a test or a collection result records of what it scored: each
# pathway's stamp, a hash of each column's node values as scored,
# `unmeasured`, `lfcCutoff` and the null. A page drawn from a result checks it against the
# pathways and values it is given, so that it never shows one pathway's or
# one table's result beside another's map. Scores cannot be compared
# instead: a sample-label test's score counts only the genes its t passes.

# The record of one test: list(stamp, values (a hash per column),
# unmeasured, lfcCutoff, null).
scoredRecord <- function(pathway, data, missing, lfcCutoff, null) {
  list(stamp = pathwayStampText(pathway),
       values = scoredValuesHash(pathway, data, signsOnly = takesExpr(null)),
       unmeasured = missing, lfcCutoff = lfcCutoff, null = null)
}

# A pathway's stamp as one text; NA for an object without one.
pathwayStampText <- function(pathway) {
  stamp <- if (is.list(pathway)) pathway$stamp
  if (is.character(stamp) && length(stamp)) paste(stamp, collapse = ":") else NA_character_
}

# Each column's hash of the nodes' values as `data` gives them (node-table
# order, NA where a node has none, after lfcCutoff), with the node IDs: the
# same values of the same nodes hash alike whatever else their table holds.
# With `signsOnly`, of their signs: the sample-label null computes its logFC
# itself, and the caller's own difference of the group means may differ from
# it in the last bits, while only the signs enter the score.
scoredValuesHash <- function(pathway, data, signsOnly = FALSE) {
  nativeValuesHash(data$values, data$rows, enc2utf8(pathway$nodes$ID), signsOnly)
}

# The page's pathway and values against a test's record: refused (naming
# `test`) unless the test scored this pathway and, in its first row (the one
# the page shows), these values.
checkTestRecord <- function(test, pathway, logFC) {
  record <- attr(test, "scored", exact = TRUE)
  if (!is.list(record)) {
    inputError("test carries no record of the pathway and values it scored; pass a testPathway() result as it came (or a row of one), or test = NULL")
  }
  if (!identical(record$stamp, pathwayStampText(pathway))) {
    inputError("test was made on another pathway than the page's; pass testPathway() of this pathway with these values, or test = NULL")
  }
  data <- suppressWarnings(pathwayData(pathway, logFC, record$lfcCutoff),
                           classes = "vorel_input_warning")
  signsOnly <- isTRUE(takesExpr(record$null))
  if (!identical(scoredValuesHash(pathway, data, signsOnly)[[1]], record$values[[1]])) {
    inputError(sprintf('test scored other values (sample "%s") than the page is given for this pathway; pass the logFC column the test scored%s, or test = NULL',
                       test$sample[[1]],
                       if (signsOnly) ' (attr(test, "logFC") under sampleLabelNull())' else ""))
  }
  invisible()
}

# The pathways and values of a collection page against its result's record:
# refused (naming `result`) unless every row was scored on the pathway of its
# name and on the values of its sample that the page is given.
checkCollectionRecord <- function(result, pathways, columns) {
  record <- attr(result, "scored", exact = TRUE)
  if (!is.list(record)) {
    inputError("result carries no record of the pathways and values it scored; pass a scorePathways() result as it came (or rows of one)")
  }
  names <- unique(as.character(result$pathway))
  stamps <- vapply(pathways[names], pathwayStampText, "")
  other <- names[is.na(record$stamps[names]) | record$stamps[names] != stamps]
  if (length(other)) {
    inputError(sprintf("result was scored on other pathways than pathways gives for %s: %s; give the list that result was scored on",
                       count(length(other), "pathway"), listSome(other)))
  }
  pairs <- unique(data.frame(pathway = as.character(result$pathway),
                             sample = as.character(result$sample), stringsAsFactors = FALSE))
  differs <- vapply(seq_len(nrow(pairs)), function(r) {
    recorded <- record$values[pairs$pathway[[r]], pairs$sample[[r]]]
    if (is.na(recorded)) return(FALSE)  # a failed row scored no values
    p <- pathways[[pairs$pathway[[r]]]]
    data <- suppressWarnings(pathwayData(p, columns[[pairs$sample[[r]]]], record$lfcCutoff),
                             classes = "vorel_input_warning")
    !identical(scoredValuesHash(p, data, isTRUE(takesExpr(record$null))), recorded)
  }, NA)
  if (any(differs)) {
    shown <- sprintf('"%s" in "%s"', pairs$sample[differs], pairs$pathway[differs])
    inputError(sprintf("result scored other values than logFC gives for %s: %s; give the logFC that result was scored on",
                       count(sum(differs), "row"), listSome(shown, quote = FALSE)))
  }
  invisible()
}

# The record of a collection: each pathway's stamp by name, a pathways x
# samples matrix of the hashes of the values as scored (NA where a pathway
# failed), unmeasured, lfcCutoff and the null.
collectionRecord <- function(pathways, hashes, args) {
  samples <- args$samples
  list(stamps = stats::setNames(vapply(pathways, pathwayStampText, "", USE.NAMES = FALSE),
                                names(pathways)),
       values = matrix(hashes, nrow = length(pathways), byrow = TRUE,
                       dimnames = list(names(pathways), samples)),
       unmeasured = args$missing, lfcCutoff = args$lfcCutoff, null = if (args$tests) args$null)
}
