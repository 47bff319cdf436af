# The observed scores of a test, as scorePathway() gives them (NA and one
# classed warning for a column that covers no node), beside the nodes' values
# in node-table order, which the nulls draw from, and the coverage by type
# (a data frame of sample, type, nodes and measured).
observedScores <- function(pathway, data, missing) {
  scored <- scoreData(pathway, data, missing, FALSE)
  scored$values <- nodeValues(data, length(pathway$nodes$ID))
  counts <- typeCounts(pathway$nodes$type, data)
  scored$types <- typeTable(typeColumns(counts, columnNames(data)))
  scored$coverage <- typedCoverage(counts)
  scored
}

# Per node type, in C-locale order, its nodes and how many of them each
# column measures: list(type, nodes, measured), `measured` a type x column
# matrix. Values without an NA (the usual genome-wide table) measure every
# node they reach in every column, so one count of the reached nodes by type
# serves all columns; otherwise compiled code counts the measured cells of
# the rows the nodes reach by type and column, so no node x column matrix is
# built.
typeCounts <- function(types, data) {
  distinct <- unique(types)
  levels <- distinct[order(distinct, method = "radix")]
  code <- match(types, levels)
  covered <- data$rows >= 0L
  values <- data$values
  n <- length(levels)
  k <- NCOL(values)
  counts <- if (!anyNA(values)) {
    rep.int(tabulate(code[covered], n), k)
  } else {
    nativeMeasuredCells(values, data$rows, code, n)
  }
  dim(counts) <- c(n, k)
  list(type = levels, nodes = tabulate(code, n), measured = counts)
}

# The counts as the columns of the coverage table: sample, type, nodes and
# measured, the types of each column together, the columns in their order.
typeColumns <- function(counts, samples) {
  n <- length(counts$type)
  k <- ncol(counts$measured)
  list(sample = rep(samples, each = n), type = rep(counts$type, k),
       nodes = rep(counts$nodes, k), measured = as.vector(counts$measured))
}

typeTable <- function(columns) {
  structure(columns, class = "data.frame", row.names = .set_row_names(length(columns$type)))
}

# typedCoverage() of a column's scores, without the counts by type where
# they are not needed: with one node type the share of all nodes, and with
# values that hold no NA (every column measures every node it reaches) the
# measured nodes over the nodes of the types reached. Each is the same
# division of the same counts as typedCoverage()'s. Only the nodes' rows are
# read, not the whole genome-wide table.
columnCoverage <- function(types, data, scored) {
  if (!length(types) || all(types == types[[1L]])) return(scored$coverage)
  covered <- data$rows >= 0L
  at <- data$rows[covered] + 1L
  values <- data$values
  if (anyNA(if (is.matrix(values)) values[at, , drop = FALSE] else values[at])) {
    return(typedCoverage(typeCounts(types, data)))
  }
  # Every node reached reaches every type: no match of the types needed.
  nodes <- if (all(covered)) length(types) else sum(types %in% types[covered])
  if (nodes > 0) scored$measured / nodes else numeric(length(scored$measured))
}

# Each column's measured share of the nodes of the types it measures at all:
# a gene table reaches genes and miRNAs, not the compounds beside them, so
# the compounds do not lower its coverage. 0 where it measures nothing. For
# one pathway's counts a value per column.
typedCoverage <- function(counts) {
  size <- dim(counts$measured)
  measured <- .colSums(counts$measured, size[[1]], size[[2]])
  nodes <- .colSums((counts$measured > 0L) * counts$nodes, size[[1]], size[[2]])
  coverage <- measured / nodes
  coverage[nodes == 0] <- 0
  coverage
}
