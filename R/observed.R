# The observed scores of a test: each column scored under its `missing`
# setting, NA for a column that covers no node (with one classed warning),
# beside the nodes' values in node-table order, which the nulls draw from.
observedScores <- function(pathway, data, missing) {
  values <- nodeValues(data, length(pathway$nodes$ID))
  measured <- colSums(!is.na(values))
  score <- if (missing == "drop") {
    droppedScores(pathway, values)
  } else {
    .Call(`_Vorel_scoreResolved`, pathway$resolved, data$values, data$rows, missing == "zero",
          FALSE)$score
  }
  score[measured == 0] <- NA_real_
  if (any(measured == 0)) noCoverageWarning(pathway, data, measured)
  list(score = score, coverage = measured / nrow(values), measured = as.integer(measured),
       values = values)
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

# Under missing = "drop": each column scores the pathway restricted to its
# measured nodes; columns with one measured pattern share the restriction.
droppedScores <- function(pathway, values) {
  patterns <- measuredPatterns(values)
  score <- rep(NA_real_, ncol(values))
  for (columns in split(seq_len(ncol(values)), patterns)) {
    keep <- !is.na(values[, columns[[1]]])
    if (!any(keep)) next
    restricted <- restrictResolved(pathway$resolved, pathway$nodes$type, keep)
    score[columns] <- .Call(`_Vorel_scoreResolved`, restricted,
                            values[keep, columns, drop = FALSE], seq_len(sum(keep)) - 1L,
                            FALSE, FALSE)$score
  }
  score
}

# A label per column that columns with the same measured nodes share, as a
# factor whose levels follow the columns' order.
measuredPatterns <- function(values, extra = NULL) {
  key <- vapply(seq_len(ncol(values)), function(j) {
    paste(c(which(!is.na(values[, j])), "|", extra[[j]]), collapse = " ")
  }, "")
  factor(key, levels = unique(key))
}

# One warning for the columns that cover no node, with a few node IDs and a
# few logFC names side by side; its class lets a caller handle it apart.
noCoverageWarning <- function(pathway, data, measured) {
  names <- if (is.matrix(data$values)) rownames(data$values) else names(data$values)
  columns <- if (length(measured) > 1) {
    sprintf(" in %s", count(sum(measured == 0), "column"))
  } else {
    ""
  }
  message <- sprintf(
    "logFC covers none of the pathway's nodes%s: node IDs %s; logFC names %s. Map the names onto the node IDs with mapIdentifiers()",
    columns, listSome(pathway$nodes$ID, 3), if (length(names)) listSome(names, 3) else "none")
  warning(structure(class = c("vorel_no_coverage", "vorel_input_warning", "warning", "condition"),
                    list(message = message, call = userCall())))
}
