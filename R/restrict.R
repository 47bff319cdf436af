# A resolved pathway restricted to some of its nodes: what scoring only the
# measured nodes means. The kept nodes are renumbered in their node-row order,
# keep their places in the full pathway's processing order, and keep only the
# links between them, in the full pathway's link order, so that the scorer
# computes exactly what computePathwayScore() gives for the restricted tables.
#
# `keep` is a logical vector by node row; `types` the node table's types, by
# which the microRNA share is counted among the kept nodes as the full
# pathway counts it (several types and none "miRNA" mean none).
restrictResolved <- function(resolved, types, keep) {
  # Keeping every node keeps the pathway as it is, and costs nothing.
  if (all(keep)) return(resolved)
  checkResolvedIndices(resolved)
  n <- length(keep)
  newRow <- cumsum(keep) - 1L
  linkFrom <- rep.int(seq_len(n), diff(resolved$linkStart))
  keepLink <- keep[linkFrom] & keep[resolved$linkTo + 1L]
  ordered <- resolved$position + 1L
  keptTypes <- types[keep]
  list(
    position = newRow[ordered[keep[ordered]]],
    linkStart = c(0L, cumsum(tabulate(linkFrom[keepLink], n)[keep])),
    linkTo = newRow[resolved$linkTo[keepLink] + 1L],
    linkValue = resolved$linkValue[keepLink],
    weight = resolved$weight[keep],
    miRNACount = miRNACountOf(keptTypes)
  )
}

# The microRNA count that scales a score: 0 when the nodes share one type, or
# when several types include no "miRNA".
miRNACountOf <- function(types) {
  if (length(unique(types)) < 2) 0 else as.double(sum(types == "miRNA"))
}

# Stops with the compiled reader's own error unless the resolved structure is
# consistent, before R indexes by it.
checkResolvedIndices <- function(resolved) {
  nativeCheckResolved(resolved)
  invisible(resolved)
}
