# Expression data kept in Bioconductor containers, read as the genes x
# samples matrix and the per-sample group that the rest of the package
# takes. A SummarizedExperiment gives one of its assays (`assay`, the first
# unless told) and its colData, a Biobase ExpressionSet its exprs() and
# pData(), a limma EList its E and targets; a `group` of one text naming a
# column of that sample table is that column. Anything else is passed on
# as it is, for checkExpression() and checkGroup() to judge. The packages
# are suggested only: an object of their class can exist only where they
# are installed, and their accessors are reached through the namespace.
#
# Returns list(expr, group): for a container, the matrix and labels the
# caller would otherwise have extracted by hand, so that the result is the
# same as passing those.
bioconductorExpression <- function(expr, group, assay = NULL) {
  kind <- containerKind(expr)
  if (is.na(kind)) {
    if (!is.null(assay)) {
      inputError(sprintf("assay chooses an assay of a SummarizedExperiment; expr is of class %s, so leave assay NULL",
                         class(expr)[[1]]))
    }
    return(list(expr = expr, group = group))
  }
  if (!is.null(assay) && kind != "SummarizedExperiment") {
    inputError(sprintf("assay chooses an assay of a SummarizedExperiment; expr is of class %s, whose values are its %s, so leave assay NULL",
                       kind, if (kind == "EList") "E" else "exprs()"))
  }
  values <- switch(kind,
    SummarizedExperiment = assayValues(expr, assay),
    ExpressionSet = list(matrix = Biobase::exprs(expr), name = "exprs()"),
    EList = list(matrix = expr$E, name = "E"))
  samples <- switch(kind,
    SummarizedExperiment = as.data.frame(SummarizedExperiment::colData(expr), optional = TRUE),
    ExpressionSet = Biobase::pData(expr),
    EList = expr$targets)
  matrix <- values$matrix
  # DelayedArray or sparse assays become the plain matrix the compiled side reads.
  if (!is.matrix(matrix)) matrix <- as.matrix(matrix)
  warnCounts(matrix, values$name)
  list(expr = matrix, group = sampleGroup(group, samples, kind))
}

# Which container expr is, by the class its package defines: NA for any
# other object.
containerKind <- function(x) {
  if (!isS4(x)) return(NA_character_)
  for (kind in c("SummarizedExperiment", "ExpressionSet", "EList")) {
    if (methods::is(x, kind)) return(kind)
  }
  NA_character_
}

# The assay a SummarizedExperiment's values come from: by name or position,
# the first by default, with the name messages call it by.
assayValues <- function(expr, assay) {
  names <- SummarizedExperiment::assayNames(expr)
  available <- length(SummarizedExperiment::assays(expr))
  if (available == 0) {
    inputError("expr is a SummarizedExperiment without assays; give it an assay of log-scale expression")
  }
  if (is.null(assay)) assay <- 1L
  known <- if (is.character(assay)) {
    length(assay) == 1 && !is.na(assay) && assay %in% names
  } else {
    is.numeric(assay) && length(assay) == 1 && !is.na(assay) && assay == round(assay) &&
      assay >= 1 && assay <= available
  }
  if (!known) {
    inputError(sprintf("assay must name one of expr's assays (%s) or give its position, 1 to %d",
                       if (length(names)) listSome(names) else "unnamed", available))
  }
  name <- if (is.character(assay)) assay else if (length(names) && nzchar(names[[assay]])) names[[assay]]
  list(matrix = SummarizedExperiment::assay(expr, assay, withDimnames = TRUE),
       name = if (is.null(name)) sprintf("assay %d", as.integer(assay)) else sprintf('assay "%s"', name))
}

# A group of one text is the name of a column of the container's sample
# table; any other group is the labels themselves, one per sample.
sampleGroup <- function(group, samples, kind) {
  if (!is.character(group) || length(group) != 1 || is.na(group)) return(group)
  table <- switch(kind, SummarizedExperiment = "colData", ExpressionSet = "pData", EList = "targets")
  columns <- names(samples)
  if (!group %in% columns) {
    inputError(sprintf('group "%s" is not a column of expr\'s %s%s; name one, or give one group label per sample',
                       group, table,
                       if (length(columns)) sprintf(" (%s)", listSome(columns)) else ", which has none"))
  }
  samples[[group]]
}

# Raw counts in place of log-scale expression: whole numbers, none negative,
# spanning more than a log scale ever does. Their mean differences are
# dominated by the highly expressed genes, so the test would compare the
# wrong thing; the way out is a variance-stabilising transform.
warnCounts <- function(matrix, name) {
  values <- matrix[is.finite(matrix)]
  if (!length(values) || !is.numeric(values)) return(invisible(FALSE))
  counts <- min(values) >= 0 && max(values) - min(values) > countRange &&
    all(values == round(values))
  if (counts) {
    inputWarning(sprintf("expr's %s looks like raw counts (whole numbers from %s to %s); the nulls that relabel samples take log-scale expression: transform the counts first, e.g. DESeq2::vst(), scuttle's logcounts (logNormCounts()) or limma::voom()",
                         name, format(min(values)), format(max(values))),
                 subclass = "vorel_raw_counts")
  }
  invisible(counts)
}

# Log-scale expression spans a few dozen units at most (log2 of a count of
# 10^12 is 40); counts of a sequenced sample span thousands.
countRange <- 1000
