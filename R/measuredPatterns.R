# How logFC values become what a column is scored over: each node's row in
# the values, the columns grouped by the nodes they measure, each node's value
# as scored, and which nodes a column is scored over under `missing`: the
# measured ones under "drop" (the pathway restricted to them), every node
# under "na" and "zero". Every entry point reads its data through these.

# The logFC data for a pathway: the values (read in place), each node's row
# in them (0-based, -1 for none), the column names, the names the values
# carry (`keys`) and whether they are the node table's own (`fromTable`).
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
    keys <- checkLogFCNames(logFC, ids)
    warnUnreachedGroups(pathway, keys)
    rows <- match(ids, keys) - 1L
    rows[is.na(rows)] <- -1L
    data <- list(values = logFC, rows = rows, columns = if (is.matrix(logFC)) colnames(logFC),
                 keys = keys, fromTable = FALSE,
                 mappedCuts = attr(logFC, "cutoffs", exact = TRUE))
  }
  cutValues(data, lfcCutoff)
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

# The columns grouped by the nodes they measure: `covered` (by node row,
# whether logFC has a row for the node), `group` (by column), `first` (the
# first column of each group), `missing` (by group, the covered nodes whose
# value is missing) and `measured` (by column, the count of measured nodes).
measuredPatterns <- function(data) {
  k <- NCOL(data$values)
  covered <- data$rows >= 0L
  gaps <- missingValues(data$values, data$rows, covered)
  perColumn <- tabulate(gaps$column, k)
  measured <- sum(covered) - perColumn
  one <- function(missing) list(covered = covered, group = rep(1L, k), first = 1L,
                                missing = list(missing), measured = measured)
  if (!length(gaps$node)) return(one(integer(0)))
  # Gaps come column by column, each column's in row order.
  m <- perColumn[[1]]
  if (all(perColumn == m) && all(matrix(gaps$node, ncol = k) == gaps$node[seq_len(m)])) {
    return(one(gaps$node[seq_len(m)]))
  }
  byColumn <- split(gaps$node, factor(gaps$column, levels = seq_len(k)))
  keys <- vapply(byColumn, paste, "", collapse = " ", USE.NAMES = FALSE)
  group <- match(keys, unique(keys))
  first <- match(seq_len(max(group)), group)
  list(covered = covered, group = group, first = first, missing = unname(byColumn[first]),
       measured = measured)
}

# Where values is missing among the nodes' rows: the node (by node row) and
# the column of every gap. A matrix not much larger than the pathway is
# scanned whole, which is cheaper than cutting out the nodes' rows.
missingValues <- function(values, rows, covered) {
  none <- list(node = integer(0), column = integer(0))
  total <- NROW(values)
  coveredRows <- rows[covered] + 1L
  if (total <= 8 * length(coveredRows)) {
    if (!anyNA(values)) return(none)
    nodeOfRow <- integer(total)
    nodeOfRow[coveredRows] <- which(covered)
  } else {
    values <- if (is.matrix(values)) values[coveredRows, , drop = FALSE] else values[coveredRows]
    if (!anyNA(values)) return(none)
    nodeOfRow <- which(covered)
    total <- length(coveredRows)
  }
  at <- which(is.na(values)) - 1
  node <- nodeOfRow[at %% total + 1]
  inPathway <- node > 0L
  list(node = node[inPathway], column = as.integer(at %/% total + 1)[inPathway])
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
