# The arguments of the figures that are not data.

checkTitle <- function(main) {
  if (!is.null(main) && !(is.character(main) && length(main) == 1)) {
    inputError("main must be one text or NULL")
  }
  invisible(main)
}

# What the figure marks: nothing, or the relations the score rests on.
checkHighlight <- function(highlight) checkChoice(highlight, c("none", "relations"), "highlight")

# One label per node row.
checkLabels <- function(labels, n) {
  if (!is.atomic(labels) || length(dim(labels)) > 1) {
    inputError(sprintf("labels must be a vector of text, one per node, not %s", class(labels)[[1]]))
  }
  if (length(labels) != n) {
    inputError(sprintf("labels must give one text per node (%d), not %d", n, length(labels)))
  }
  if (is.character(labels) || is.factor(labels)) {
    bad <- notText(utf8Text(as.character(labels)))
    if (length(bad)) {
      inputError(sprintf('labels has text that is not UTF-8 in %s; convert it from the encoding it was written in, e.g. iconv(labels, from = "latin1", to = "UTF-8")',
                         rowList(bad)))
    }
  }
  invisible(labels)
}

# The row of the test `x` that `sample` names, by position or by name.
checkSampleRow <- function(sample, x) {
  row <- if (is.character(sample)) match(sample, x$sample) else sample
  if (length(row) != 1 || is.na(row) || row < 1 || row > nrow(x)) {
    inputError(sprintf("sample must name one row of the test, one of %s", listSome(x$sample)))
  }
  row
}
