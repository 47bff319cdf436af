# The observed scores of a test, as scorePathway() gives them (NA and one
# classed warning for a column that covers no node), beside the nodes' values
# in node-table order, which the nulls draw from.
observedScores <- function(pathway, data, missing) {
  scored <- scoreData(pathway, data, missing, FALSE)
  scored$values <- nodeValues(data, length(pathway$nodes$ID))
  scored
}

# Each node's value (a row per node, a column per logFC column), NA where the
# data have none.
nodeValues <- function(data, n) {
  values <- as.matrix(data$values)
  out <- matrix(NA_real_, n, ncol(values))
  covered <- data$rows >= 0L
  out[covered, ] <- as.double(values[data$rows[covered] + 1L, , drop = FALSE])
  out
}

# A label per column that columns with the same measured nodes (and the same
# `extra`, such as a background's own pattern) share, as a factor whose
# levels follow the columns' order.
nullPatterns <- function(values, extra = NULL) {
  key <- vapply(seq_len(ncol(values)), function(j) {
    paste(c(which(!is.na(values[, j])), "|", extra[[j]]), collapse = " ")
  }, "")
  factor(key, levels = unique(key))
}
