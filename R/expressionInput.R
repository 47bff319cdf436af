# The expression matrix and sample groups of the sample-label null.

# A genes x samples numeric matrix with row names, at least two samples, and
# a dim that describes its values: both entry points check it here before
# anything subsets it.
checkExpression <- function(expr) {
  if (is.data.frame(expr)) {
    inputError("expr must be a numeric matrix of genes x samples, not a data frame; use as.matrix() on its numeric columns with the node IDs as row names")
  }
  if (!is.matrix(expr) || !is.numeric(expr)) {
    # Another container may hold the matrix: name the ones that are read.
    containers <- if (is.object(expr) || is.list(expr)) "; a SummarizedExperiment, a Biobase ExpressionSet or a limma EList is read as its values" else ""
    inputError(sprintf("expr must be a numeric matrix of genes x samples, not %s%s",
                       if (is.matrix(expr)) paste(typeof(expr), "matrix") else class(expr)[[1]],
                       containers))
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

# Relabelling holds its level when the samples are exchangeable. With
# groups of unequal size and unequal spread they are not, and the smaller
# group's spread decides how far the relabelled statistics reach (4 against
# 16 samples, the smaller group's SD three times the other's: 0.096 at
# 0.05). Told when the sizes differ twofold or more and the median over the
# genes of the ratio of the two groups' SDs is 2 or more, either way round.
warnUnbalancedSpread <- function(expr, codes) {
  sizes <- tabulate(codes, 2)
  if (max(sizes) < unbalancedRatio * min(sizes) || min(sizes) < 2) return(invisible(FALSE))
  spread <- function(k) {
    x <- expr[, codes == k, drop = FALSE]
    sqrt(pmax(rowSums((x - rowMeans(x))^2) / (ncol(x) - 1), 0))
  }
  ratio <- spread(1L) / spread(2L)
  ratio <- ratio[is.finite(ratio) & ratio > 0]
  if (!length(ratio)) return(invisible(FALSE))
  middle <- stats::median(ratio)
  if (middle < unbalancedRatio && middle > 1 / unbalancedRatio) return(invisible(FALSE))
  levels <- levels(as.factor(seq_len(2)))
  wider <- if (middle >= 1) 1L else 2L
  inputWarning(sprintf("group is unbalanced (%d against %d samples) and the groups' spreads differ (median per-gene SD ratio %s, the group of %d samples the wider): relabelling samples that are not exchangeable may be anti-conservative; balance the groups, or test a variance-stabilised expr (e.g. limma::voom() weights, or each group's genes scaled to one SD) before reading a small p",
                       sizes[[1]], sizes[[2]], format(signif(max(middle, 1 / middle), 3)),
                       sizes[[wider]]),
               subclass = c("vorel_unbalanced_spread", "vorel_collection_reports"))
  invisible(TRUE)
}

# Sizes, and spreads, that differ by this factor or more.
unbalancedRatio <- 2

# Each node's expression row under the nulls that take expr: the row named
# by the node's ID; else, for a node with members (a group, a box of
# genes), the mean of its members' measured rows, one value per sample
# (their sum in the members' order, one rounding per addition, divided by
# their number), computed once and kept in every assignment, so that a box
# moves as its genes do together rather than as whichever is largest in a
# sample. A node is measured when its row has no NA, a box when one of its
# members' rows has none. Returns list(expr, rows): the matrix the nulls
# read (expr itself where no node takes its members' rows) and each node's
# 0-based row in it, -1 where unmeasured.
nodeExpression <- function(pathway, expr) {
  ids <- pathway$nodes$ID
  members <- pathwayMembers(pathway)
  keys <- enc2utf8(as.character(rownames(expr)))
  boxed <- ids %in% members$group & !ids %in% keys
  if (!any(boxed)) return(list(expr = expr, rows = measuredRows(pathway, expr)))
  members <- members[members$group %in% ids[boxed], , drop = FALSE]
  names <- unique(c(ids, members$ID))
  rows <- usableRows(expr, keys, names)
  own <- rows[seq_along(ids)]
  memberRows <- rows[match(members$ID, names)]
  boxes <- which(boxed)
  means <- lapply(ids[boxes], function(box) {
    r <- memberRows[members$group == box]
    r <- r[!is.na(r)]
    if (!length(r)) return(NULL)
    total <- expr[r[[1]], ]
    for (k in r[-1]) total <- total + expr[k, ]
    total / length(r)
  })
  reached <- lengths(means) > 0
  means <- means[reached]
  measured <- which(!is.na(own))
  if (!length(measured) && !any(reached)) {
    inputError("expr measures none of the pathway's nodes (a row named by a node ID, or by a member of a group node, without NA); check that its row names are the pathway's node IDs")
  }
  values <- rbind(expr[own[measured], , drop = FALSE],
                  matrix(as.double(unlist(means, use.names = FALSE)), length(means), ncol(expr),
                         byrow = TRUE))
  rownames(values) <- c(ids[measured], ids[boxes[reached]])
  out <- rep(-1L, length(ids))
  out[c(measured, boxes[reached])] <- seq_len(nrow(values)) - 1L
  list(expr = values, rows = out)
}
