# The observed scores of a test, as scorePathway() gives them (NA and one
# classed warning for a column that covers no node), beside the nodes' values
# in node-table order, which the nulls draw from, and the coverage by type.
observedScores <- function(pathway, data, missing) {
  scored <- scoreData(pathway, data, missing, FALSE)
  scored$values <- nodeValues(data, length(pathway$nodes$ID))
  scored$types <- typeCoverage(pathway$nodes$type, scored$values, columnNames(data))
  scored$coverage <- typedCoverage(scored$types, ncol(scored$values))
  scored
}

# Per column and node type, the type's nodes and how many the column
# measures: a data frame (sample, type, nodes, measured), the types of each
# column together in C-locale order, the columns in their order.
typeCoverage <- function(types, values, samples) {
  levels <- sort(unique(types), method = "radix")
  byType <- factor(types, levels)
  measured <- rowsum(1L * !is.na(values), byType)
  k <- ncol(values)
  data.frame(sample = rep(samples, each = length(levels)), type = rep(levels, k),
             nodes = rep(tabulate(byType, length(levels)), k),
             measured = as.vector(measured), stringsAsFactors = FALSE)
}

# Each column's measured share of the nodes of the types it measures at all:
# a gene table reaches genes and miRNAs, not the compounds beside them, so
# the compounds do not lower its coverage. 0 where it measures nothing.
typedCoverage <- function(types, k) {
  column <- rep(seq_len(k), each = nrow(types) / k)
  reached <- types$measured > 0
  measured <- tabulate(rep(column, types$measured), k)
  nodes <- vapply(seq_len(k), function(j) sum(types$nodes[column == j & reached]), 0)
  ifelse(nodes > 0, measured / nodes, 0)
}
