# logFC as the caller gives it: its type, its names and the setting of
# how uncovered nodes are scored, checked the same way by every entry point.

# How the nodes that logFC does not cover are scored, the default first:
# checked as every choice is, the same way by every entry point.
unmeasuredSettings <- c("drop", "na", "zero")

checkUnmeasured <- function(unmeasured) checkChoice(unmeasured, unmeasuredSettings, "unmeasured")

# The entries that show one column's node scores take one logFC column.
checkOneColumn <- function(logFC, caller) {
  if (is.matrix(logFC) && ncol(logFC) != 1) {
    inputError(sprintf("%s takes one logFC column, not %d; pick one, e.g. logFC[, 1]",
                       caller, ncol(logFC)))
  }
  invisible(logFC)
}

# Stops unless logFC is a numeric vector or matrix, saying what to pass
# instead of the usual look-alikes.
checkLogFCType <- function(logFC) {
  # A plain numeric vector or matrix, what nearly every call passes, is none
  # of the look-alikes below: only its dim is left to check.
  if ((is.double(logFC) || is.integer(logFC)) && !is.object(logFC)) {
    return(checkDim(logFC, "logFC"))
  }
  if (is.data.frame(logFC)) {
    inputError("logFC must be a named numeric vector or a numeric matrix, not a data frame; map a DE result table with mapIdentifiers(), or pass as.matrix() of its numeric columns with the node IDs as row names")
  }
  if (is.factor(logFC)) {
    inputError("logFC must be numeric, not a factor, whose codes are not its values; pass setNames(as.numeric(as.character(logFC)), names(logFC))")
  }
  if (is.list(logFC)) {
    inputError("logFC must be a named numeric vector or a numeric matrix, not a list; pass unlist(logFC) for a list of single numbers named by node ID")
  }
  checkNumber(logFC, "logFC")
}

# Stops when the node IDs are the column names of logFC (or of `what`, the
# argument as the caller named it) more than its row names: samples in rows
# and genes in columns.
checkNotTransposed <- function(logFC, ids, what = "logFC") {
  byColumn <- sum(ids %in% colnames(logFC))
  byRow <- sum(ids %in% rownames(logFC))
  if (byColumn > byRow) {
    inputError(sprintf("%s has the pathway's node IDs as column names (%d of %s) rather than row names (%d); pass t(%s), genes in rows and samples in columns",
                       what, byColumn, count(length(ids), "node"), byRow, what))
  }
}

# logFC's names (a matrix's row names), which name the nodes its values
# reach: values without them reach none.
checkLogFCKeyed <- function(logFC) {
  if (is.matrix(logFC)) {
    keys <- rownames(logFC)
    if (is.null(keys) && nrow(logFC)) inputError("logFC must have the node IDs as row names")
  } else {
    keys <- names(logFC)
    if (is.null(keys) && length(logFC)) inputError("logFC must be named by node ID")
  }
  keys
}

# The names by which logFC's values reach the nodes, as text: its row names
# (or names), one per node. The repeated ones are looked for only when there
# are any, so that a call costs one hashed match.
checkLogFCNames <- function(logFC, ids) {
  checkLogFCType(logFC)
  if (is.matrix(logFC)) checkNotTransposed(logFC, ids)
  keys <- checkLogFCKeyed(logFC)
  keys <- enc2utf8(as.character(keys))
  repeated <- if (anyDuplicated(keys)) unique(keys[duplicated(keys) & keys %in% ids])
  if (length(repeated)) {
    inputError(sprintf("logFC names %s more than once: %s; keep one value per node",
                       count(length(repeated), "pathway node"), listSome(repeated)))
  }
  keys
}
