# A score that is not finite although every weight, edge value and measured
# logFC value it is made of is: the products of edge values along the paths
# outgrew a double (a chain of 60 links of value 2147483647 does). The score,
# and a test's p-value, cannot say anything then, so the caller is told why.
warnScoreOverflow <- function(pathway, data, score, measured) {
  if (all(is.finite(score))) return(invisible())
  bad <- which(!is.finite(score) & measured > 0L)
  if (!length(bad)) return(invisible())
  values <- as.matrix(data$values)
  rows <- data$rows[data$rows >= 0L] + 1L
  finite <- vapply(bad, function(j) {
    v <- values[rows, j]
    all(is.finite(v[!is.na(v)]))
  }, TRUE)
  bad <- bad[finite]
  if (!length(bad)) return(invisible())
  name <- pathway$name
  which <- if (is.character(name) && length(name) == 1 && !is.na(name)) {
    sprintf('pathway "%s"', name)
  } else {
    "the pathway"
  }
  columns <- if (is.null(data$columns)) "" else sprintf(" for %s", listSome(data$columns[bad]))
  inputWarning(sprintf(
    "the score of %s%s is %s although its weights, edge values and logFC values are finite: the products of its edge values along its paths overflow; give its edges values of a smaller size (1 and -1 for activation and inhibition)",
    which, columns, listSome(unique(format(score[bad])), quote = FALSE)))
}
