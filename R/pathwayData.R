# How logFC values become what a column is scored over: each node's row in
# the values, each node's value as scored, and which nodes a column is scored
# over under `missing`: the measured ones under "drop" (the pathway
# restricted to them, or masked in the compiled pass), every node under "na"
# and "zero". Every entry point reads its data through these.

# The logFC data for a pathway: the values (read in place), each node's row
# in them (0-based, -1 for none), the column names, the names the values
# carry (`keys`) and whether they are the node table's own (`fromTable`).
# A node the values do not name takes its members' (reachMembers()).
# Values whose magnitude is below `lfcCutoff` count as unmeasured (see
# cutValues()); `cuts` keeps the cut-offs that made values unmeasured.
pathwayData <- function(pathway, logFC, lfcCutoff = 0) {
  ids <- pathway$nodes$ID
  if (is.null(logFC)) {
    values <- pathway$nodes$logFC
    if (is.null(values)) {
      inputError("the pathway has no logFC column: give logFC as a named vector or a matrix")
    }
    data <- list(values = values, rows = seq_along(ids) - 1L, columns = NULL, keys = ids,
                 fromTable = TRUE)
  } else {
    named <- logFCRows(logFC, ids)
    data <- reachMembers(givenData(logFC, named$rows, named$keys), pathway)
  }
  cutValues(data, lfcCutoff)
}

# The data of values the caller gave, whose row `rows[v]` (0-based, -1 for
# none) is node v's and whose names are `keys`.
givenData <- function(logFC, rows, keys) {
  list(values = logFC, rows = rows, columns = if (is.matrix(logFC)) colnames(logFC), keys = keys,
       fromTable = FALSE, mappedCuts = attr(logFC, "cutoffs", exact = TRUE))
}

# The one place lfcCutoff applies: a value of magnitude below it becomes NA,
# in a copy of the nodes' rows (the caller's values stay as they are), so
# that every setting of `missing` and every null treats it as unmeasured. A
# genome-wide background kept with the values is cut alike, so that no null
# draws a value the observed score could not have measured. `uncut` is each
# column's count of measured nodes before the cut.
cutValues <- function(data, lfcCutoff) {
  data$lfcCutoff <- lfcCutoff
  if (lfcCutoff == 0) return(data)
  covered <- data$rows >= 0L
  at <- data$rows[covered] + 1L
  values <- if (is.matrix(data$values)) data$values[at, , drop = FALSE] else data$values[at]
  data$uncut <- colSums(!is.na(as.matrix(values)))
  values[!is.na(values) & abs(values) < lfcCutoff] <- NA
  background <- attr(data$values, "background", exact = TRUE)
  if (!is.null(background)) attr(values, "background") <- cutBackground(background, lfcCutoff)
  data$rows[covered] <- seq_along(at) - 1L
  data$values <- values
  data
}

cutBackground <- function(background, lfcCutoff) {
  if (is.null(background) || lfcCutoff == 0) return(background)
  if (is.list(background)) return(lapply(background, cutBackground, lfcCutoff))
  if (!is.numeric(background)) return(background)  # refused by its own check
  background[!is.na(background) & abs(background) < lfcCutoff] <- NA
  background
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

# The logFC value each node is scored with, by node row: NA for a node that
# is not measured, unless missing = "zero" fills in 0.
scoredLogFC <- function(data, missing) {
  rows <- data$rows
  value <- rep(NA_real_, length(rows))
  value[rows >= 0L] <- as.double(data$values[rows[rows >= 0L] + 1L])
  if (missing == "zero") value[is.na(value)] <- 0
  value
}

# The nodes a column is scored over, by node row, given the measured ones:
# under "drop" only those, otherwise every node (an unmeasured one scored
# with the code of NA or 0).
scoredNodes <- function(measured, missing) {
  if (missing == "drop") measured else rep(TRUE, length(measured))
}

# The resolved pathway that a column measuring `measured` is scored over:
# under "drop" the pathway restricted to the measured nodes, otherwise the
# whole pathway.
scoredPathway <- function(pathway, measured, missing) {
  restrictResolved(pathway$resolved, pathway$nodes$type, scoredNodes(measured, missing))
}

# The names of data's columns: logFC's column names, else "logFC" for a
# vector and the column numbers for a matrix.
columnNames <- function(data) {
  k <- NCOL(data$values)
  if (!is.null(data$columns)) return(data$columns)
  if (k == 1 && !is.matrix(data$values)) "logFC" else as.character(seq_len(k))
}
