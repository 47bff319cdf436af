# The observed scores of a test, as scorePathway() gives them (NA and one
# classed warning for a column that covers no node), beside the nodes' values
# in node-table order, which the nulls draw from.
observedScores <- function(pathway, data, missing) {
  scored <- scoreData(pathway, data, missing, FALSE)
  scored$values <- nodeValues(data, length(pathway$nodes$ID))
  scored
}
