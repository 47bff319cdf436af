# A resolved pathway restricted to some of its nodes: what scoring only the
# measured nodes means (missing = "drop"). The rule is the compiled one
# (src/column_scale.h) that also scales the masked pass of the observed
# scores: the kept nodes are renumbered in their node-row order, keep their
# places in the full pathway's processing order, and keep only the links
# between them, in the full pathway's link order, so that the scorer computes
# exactly what computePathwayScore() gives for the restricted tables.
#
# `keep` is a logical vector by node row; `types` the node table's types, by
# which the microRNA share is counted among the kept nodes as the full
# pathway counts it (several types and none "miRNA" mean none). The compiled
# reader refuses an inconsistent resolved structure with its own error.
restrictResolved <- function(resolved, types, keep) {
  # Keeping every node keeps the pathway as it is, and costs nothing.
  if (all(keep)) return(resolved)
  restricted <- nativeRestrictResolved(resolved, keep, typeCodes(types))
  restricted$orders <- restrictedOrders(resolved$orders, keep)
  restricted
}

# A pathway's several orders restricted as its position is: each keeps the
# kept nodes in its own order, renumbered in node-row order. NULL for none,
# or where no node is kept.
restrictedOrders <- function(orders, keep) {
  if (is.null(orders) || !any(keep)) return(NULL)
  newRow <- cumsum(keep) - 1L
  newRow[orders[keep[orders + 1L]] + 1L]
}

# The microRNA count that scales a score, by the compiled rule: 0 when the
# nodes share one type, or when several types include no "miRNA".
miRNACountOf <- function(types) nativeMiRNACount(typeCodes(types))
