# One value per node from the inputs that reached it.

collapseRules <- c("maxabs", "mean", "first")

# `values` has a row per input; `input` and `node` pair inputs with nodes
# (node positions 1..nodes), each pair once. A matrix with a row per node and
# a column per column of `values`: per column, "maxabs" keeps the value of
# largest magnitude (ties to the earliest input), "first" the earliest input's
# value, "mean" the sum in input order divided by the count. Missing values
# take part only where a node has nothing else.
collapseValues <- function(values, input, node, nodes, rule) {
  inOrder <- order(node, input, method = "radix")
  input <- input[inOrder]
  node <- node[inOrder]
  out <- matrix(NA_real_, nodes, ncol(values), dimnames = list(NULL, colnames(values)))
  for (j in seq_len(ncol(values))) {
    v <- values[input, j]
    out[, j] <- switch(rule,
      maxabs = pickValue(v, node, nodes, -abs(v)),
      first = pickValue(v, node, nodes, numeric(length(v))),
      mean = meanValue(v, node, nodes)
    )
  }
  out
}

# Per node, the value that comes first by (missing last, key, input order).
pickValue <- function(v, node, nodes, key) {
  ranked <- order(node, is.na(v), key, seq_along(v), method = "radix")
  first <- ranked[!duplicated(node[ranked])]
  out <- rep(NA_real_, nodes)
  out[node[first]] <- v[first]
  out
}

# Per node, the mean of its non-missing values in plain double arithmetic,
# added in input order, so that the last bit is the same everywhere.
# rowsum() adds each group's values in double, in the order given, from 0:
# one pass, where adding one rank at a time over all nodes was quadratic in
# the inputs of one node.
meanValue <- function(v, node, nodes) {
  keep <- !is.na(v)
  v <- v[keep]
  node <- node[keep]
  ranked <- order(node, seq_along(v), method = "radix")
  sum <- numeric(nodes)
  if (length(v)) {
    sums <- rowsum(v[ranked], node[ranked], reorder = TRUE)
    sum[as.integer(rownames(sums))] <- sums[, 1]
  }
  n <- tabulate(node, nodes)
  ifelse(n > 0, sum / n, NA_real_)
}
