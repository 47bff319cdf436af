computePathwayScore <- function(nodeData, nodeOrder, neighborIds, edgeValues) {
  .Call(`_Vorel_computePathwayScore`, nodeData, nodeOrder, neighborIds, edgeValues)
}
