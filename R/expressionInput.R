# The expression matrix and sample groups of the sample-label null.

# A genes x samples numeric matrix with row names, at least two samples, and
# a dim that describes its values: both entry points check it here before
# anything subsets it.
checkExpression <- function(expr) {
  if (is.data.frame(expr)) {
    inputError("expr must be a numeric matrix of genes x samples, not a data frame; use as.matrix() on its numeric columns with the node IDs as row names")
  }
  if (!is.matrix(expr) || !is.numeric(expr)) {
    inputError(sprintf("expr must be a numeric matrix of genes x samples, not %s",
                       if (is.matrix(expr)) paste(typeof(expr), "matrix") else class(expr)[[1]]))
  }
  checkDim(expr, "expr")
  if (is.null(rownames(expr))) {
    inputError("expr must have the node IDs as row names")
  }
  invisible(expr)
}

# The group of each of expr's columns as a code, 1 for the first level and
# 2 for the second.
checkGroup <- function(group, samples) {
  checkGroupType(group)
  if (length(group) != samples) {
    inputError(sprintf("group has %d entries for the %d columns of expr; give one group per sample (column)",
                       length(group), samples))
  }
  # NaN is missing too, which as.factor() would make a level; so is a level
  # that is NA itself (factor(..., exclude = NULL)).
  absent <- is.na(group)
  group <- as.factor(group)
  unassigned <- which(absent | is.na(levels(group))[group])
  if (length(unassigned)) {
    inputError(sprintf("group is missing for column%s %s of expr; give every sample a group",
                       if (length(unassigned) == 1) "" else "s", listSome(unassigned, quote = FALSE)))
  }
  levels <- levels(group)
  if (length(levels) != 2) {
    inputError(sprintf("group has %s (%s); the test compares two groups%s",
                       count(length(levels), "level"), listSome(levels),
                       if (length(levels) > 2) ": give two, or droplevels() an unused one" else ""))
  }
  sizes <- tabulate(group, 2)
  if (any(sizes == 0)) {
    inputError(sprintf('group level "%s" has no samples; each of the two groups needs at least one',
                       levels[sizes == 0][[1]]))
  }
  as.integer(group)
}

# Group labels are a factor, text, numbers or TRUE/FALSE. Other objects
# (dates, times) and raw or complex vectors have no one reading as labels:
# as.factor() fails on some and orders others by their codes.
checkGroupType <- function(group) {
  plain <- is.factor(group) ||
    (!is.object(group) && (is.character(group) || is.numeric(group) || is.logical(group)))
  if (!plain) {
    kind <- if (is.object(group) || is.list(group) || is.null(group)) class(group)[[1]] else typeof(group)
    inputError(sprintf("group must be a factor or a vector of text, numbers or TRUE/FALSE labels, one per sample, not %s; convert it with factor() or as.character()",
                       kind))
  }
  invisible(group)
}
