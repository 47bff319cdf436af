# The values that mapIdentifiers() re-keys, in one shape: the IDs as text, one
# per row, and a double matrix of values with a row per ID.

# Where DE tables keep their fold changes: DESeq2, then limma and edgeR.
foldChangeColumns <- c("log2FoldChange", "logFC")

mappingInput <- function(x, ids, values) {
  # DESeq2's results are a Bioconductor DataFrame, which as.data.frame() turns
  # into a data frame with the same row names.
  if (!is.data.frame(x) && inherits(x, "DataFrame")) x <- as.data.frame(x)
  if (is.data.frame(x)) return(tableInput(x, ids, values))
  if (!is.null(ids) || !is.null(values)) {
    inputError("ids and values name columns of a data frame x; a vector or matrix x keeps its IDs as names or row names")
  }
  if (is.factor(x)) {
    inputError("x is a factor; give its values as numbers, as.numeric(as.character(x)), named by ID")
  }
  if (is.list(x)) {
    inputError("x is a list; give a named numeric vector (unlist() it), a numeric matrix or a data frame")
  }
  if (!isNumberLike(x)) {
    inputError(sprintf("x must be a named numeric vector, a numeric matrix or a data frame, not %s",
                       class(x)[[1]]))
  }
  if (is.matrix(x)) {
    if (is.null(rownames(x))) inputError("x must have the IDs as row names")
    values <- x
    storage.mode(values) <- "double"
    return(list(keys = normaliseIds(rownames(x)), values = values, vector = FALSE))
  }
  if (is.null(names(x))) inputError("x must be named by ID")
  list(keys = normaliseIds(names(x)),
       values = matrix(as.double(x), ncol = 1, dimnames = list(NULL, NULL)), vector = TRUE)
}

tableInput <- function(x, ids, values) {
  keys <- tableIds(x, ids)
  columns <- valueColumns(x, values)
  values <- matrix(unlist(lapply(x[columns], as.double), use.names = FALSE),
                   ncol = length(columns), dimnames = list(NULL, columns))
  list(keys = keys, values = values, vector = FALSE)
}

# The IDs: the row names, or the column `ids`.
tableIds <- function(x, ids) {
  if (is.null(ids)) {
    # Row names that R made up (1, 2, ...) are no IDs.
    if (.row_names_info(x) <= 0 && nrow(x)) {
      text <- names(x)[vapply(x, function(col) is.character(col) || is.factor(col), NA)]
      inputError(sprintf("x has no row names to take the IDs from; give ids = the column that holds them%s",
                         if (length(text)) sprintf(" (%s)", listSome(text)) else ""))
    }
    return(normaliseIds(rownames(x)))
  }
  if (!(is.character(ids) && length(ids) == 1 && ids %in% names(x))) {
    inputError(sprintf("ids must name the column of x that holds the IDs, one of %s",
                       listSome(names(x))))
  }
  normaliseIds(x[[ids]])
}

# The value columns: `values`, or the first fold-change column.
valueColumns <- function(x, values) {
  numeric <- names(x)[vapply(x, isNumberLike, NA)]
  if (is.null(values)) {
    found <- intersect(foldChangeColumns, names(x))
    if (!length(found)) {
      inputError(sprintf('x has neither a "log2FoldChange" nor a "logFC" column; give values = the columns to map%s',
                         if (length(numeric)) sprintf(" (numeric: %s)", listSome(numeric)) else ""))
    }
    return(found[[1]])
  }
  if (!is.character(values) || !length(values) || anyNA(values)) {
    inputError("values must name one or more numeric columns of x")
  }
  absent <- setdiff(values, names(x))
  if (length(absent)) {
    inputError(sprintf("values names %s that x lacks: %s", count(length(absent), "column"),
                       listSome(absent)))
  }
  other <- setdiff(values, numeric)
  if (length(other)) {
    inputError(sprintf("values must name numeric columns, but %s: %s",
                       if (length(other) == 1) "this one is not" else "these are not",
                       listSome(other)))
  }
  unique(values)
}
