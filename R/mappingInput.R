# The values that mapIdentifiers() re-keys, in one shape: the IDs as text, one
# per row, and a double matrix of values with a row per ID.

# Where DE tables keep their fold changes: DESeq2, then limma and edgeR.
foldChangeColumns <- c("log2FoldChange", "logFC")

# Where they keep the adjusted p: DESeq2, limma, edgeR.
adjustedPColumns <- c("padj", "adj.P.Val", "FDR")

# With `cutting`, a table's adjusted p is read too (`padj`, by name or
# found), and its "lfcSE" column whenever it has one.
mappingInput <- function(x, ids, values, padj = NULL, cutting = FALSE) {
  # DESeq2's results are a Bioconductor DataFrame, which as.data.frame() turns
  # into a data frame with the same row names.
  if (!is.data.frame(x) && inherits(x, "DataFrame")) x <- as.data.frame(x)
  if (is.data.frame(x)) return(tableInput(x, ids, values, padj, cutting))
  if (!is.null(ids) || !is.null(values)) {
    inputError("ids and values name columns of a data frame x; a vector or matrix x keeps its IDs as names or row names")
  }
  if (cutting || !is.null(padj)) {
    inputError("padjCutoff cuts on a DE table's adjusted p: give x as the table (DESeq2's results(), limma's topTable()), or cut x yourself")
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
  checkDim(x, "x")
  checkPlainValues(x, "x")
  if (is.matrix(x)) {
    if (is.null(rownames(x))) inputError("x must have the IDs as row names")
    return(list(keys = mappingKeys(rownames(x), "the row names of x"),
                values = readValues(x, "x", dim(x), list(NULL, colnames(x))), vector = FALSE))
  }
  if (is.null(names(x))) inputError("x must be named by ID")
  list(keys = mappingKeys(names(x), "the names of x"),
       values = readValues(x, "x", c(length(x), 1L), list(NULL, NULL)), vector = TRUE)
}

tableInput <- function(x, ids, values, padj, cutting) {
  keys <- tableIds(x, ids)
  columns <- valueColumns(x, values)
  read <- lapply(columns, function(column) {
    readValues(x[[column]], sprintf('the column "%s" of x', column), NULL, NULL)
  })
  values <- matrix(unlist(read, use.names = FALSE), ncol = length(columns),
                   dimnames = list(NULL, columns))
  # The standard errors are kept for one value column, whose values they go with.
  list(keys = keys, values = values, vector = FALSE,
       padj = if (cutting) adjustedP(x, adjustedPColumn(x, padj)),
       lfcSE = if ("lfcSE" %in% names(x) && length(columns) == 1) standardErrors(x, values[, 1]))
}

# The adjusted p of each row: a p from 0 to 1, or NA (which fails the cut).
# Values outside it mean another column, which the cut would misread.
adjustedP <- function(x, column) {
  p <- statisticColumn(x, column)
  bad <- which(!is.na(p) & (p < 0 | p > 1))
  if (length(bad)) {
    inputError(sprintf('the column "%s" of x holds values outside 0 to 1 in %s (%s), so it is no adjusted p; give padj = the column that holds the adjusted p',
                       column, rowList(bad), listSome(vapply(p[bad], format, ""), quote = FALSE)))
  }
  p
}

# The rows' standard errors of their values: none negative; one missing
# beside a value is told, since the node then shows none.
standardErrors <- function(x, values) {
  se <- statisticColumn(x, "lfcSE")
  negative <- which(!is.na(se) & se < 0)
  if (length(negative)) {
    inputError(sprintf('the column "lfcSE" of x holds negative standard errors in %s (%s); a standard error is 0 or more: check the column, or drop it from x',
                       rowList(negative), listSome(vapply(se[negative], format, ""), quote = FALSE)))
  }
  missing <- which(is.na(se) & !is.na(values))
  if (length(missing)) {
    inputWarning(sprintf('the column "lfcSE" of x is missing (NA) in %s, whose values are not; nodeScores() shows no lfcSE for the nodes that keep them',
                         rowList(missing)))
  }
  se
}

# The column of adjusted p: `padj`, or the first of adjustedPColumns.
adjustedPColumn <- function(x, padj) {
  if (is.null(padj)) {
    found <- intersect(adjustedPColumns, names(x))
    if (!length(found)) {
      inputError(sprintf('padjCutoff needs the adjusted p, but x has none of the columns %s; give padj = the column that holds it',
                         listSome(adjustedPColumns)))
    }
    return(found[[1]])
  }
  if (!(is.character(padj) && length(padj) == 1 && padj %in% names(x))) {
    inputError(sprintf("padj must name the column of x that holds the adjusted p, one of %s",
                       listSome(names(x))))
  }
  padj
}

# One numeric column of x, checked as the value columns are.
statisticColumn <- function(x, column) {
  what <- sprintf('the column "%s" of x', column)
  v <- checkDim(x[[column]], what)
  if (!is.null(attr(v, "dim", exact = TRUE))) inputError(sprintf("%s must be one column", what))
  checkPlainValues(v, what)
  readValues(v, what, NULL, NULL)
}

# The values of x as a double matrix of the given dim (a plain vector when
# dim is NULL), copied into memory: a vector that R cannot read (a
# memory-mapped one without a data pointer, say) is read through its own
# methods, and one that fails even so is refused by name.
readValues <- function(x, what, dim, dimnames) {
  tryCatch({
    # Element by element: an ALTREP vector answers through its own methods.
    v <- as.double(x)[seq_len(length(x))]
    if (is.null(dim)) v else matrix(v, dim[[1]], dim[[2]], dimnames = dimnames)
  }, error = function(e) {
    inputError(sprintf("%s cannot be read: %s; give an ordinary numeric vector or matrix held in memory",
                       what, conditionMessage(e)))
  })
}

# IDs as text. A name marked "bytes" has no text that R would compare with a
# node ID, only its escaped form, so it is refused rather than left unmatched.
mappingKeys <- function(x, what) {
  bytes <- which(Encoding(as.character(x)) == "bytes")
  if (length(bytes)) {
    inputError(sprintf('%s has %s marked as "bytes" (%s), which R cannot compare as text; mark the encoding they were written in, e.g. Encoding(ids) <- "UTF-8" or "latin1"',
                       what, count(length(bytes), "ID"), rowList(bytes)))
  }
  keys <- normaliseIds(x)
  # Bytes that are no UTF-8 text would match no node, under any name.
  bad <- notText(keys)
  if (length(bad)) {
    inputError(sprintf('%s has %s that are not UTF-8 text (%s); convert them from the encoding they were written in, e.g. iconv(ids, from = "latin1", to = "UTF-8"), or mark it with Encoding(ids) <- "latin1"',
                       what, count(length(bad), "ID"), rowList(bad)))
  }
  keys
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
    return(mappingKeys(rownames(x), "the row names of x"))
  }
  if (!(is.character(ids) && length(ids) == 1 && ids %in% names(x))) {
    inputError(sprintf("ids must name the column of x that holds the IDs, one of %s",
                       listSome(names(x))))
  }
  what <- sprintf('the ids column "%s" of x', ids)
  column <- x[[ids]]
  if (!is.null(attr(column, "dim", exact = TRUE)) || is.list(column)) {
    inputError(sprintf("%s must be one column of IDs, not a %s; give ids = a plain column", what,
                       if (is.list(column)) "list" else "matrix"))
  }
  mappingKeys(checkIdForm(column, what), what)
}

# The value columns: `values`, or the first fold-change column; each must
# hold plain numbers (see checkPlainValues()).
valueColumns <- function(x, values) {
  if (is.null(values)) {
    found <- intersect(foldChangeColumns, names(x))
    if (!length(found)) {
      numeric <- names(x)[vapply(x, isNumberLike, NA)]
      inputError(sprintf('x has neither a "log2FoldChange" nor a "logFC" column; give values = the columns to map%s',
                         if (length(numeric)) sprintf(" (numeric: %s)", listSome(numeric)) else ""))
    }
    values <- found[[1]]
  }
  if (!is.character(values) || !length(values) || anyNA(values)) {
    inputError("values must name one or more numeric columns of x")
  }
  absent <- setdiff(values, names(x))
  if (length(absent)) {
    inputError(sprintf("values names %s that x lacks: %s", count(length(absent), "column"),
                       listSome(absent)))
  }
  values <- unique(values)
  for (column in values) {
    what <- sprintf('the column "%s" of x', column)
    v <- checkDim(x[[column]], what)
    if (!is.null(attr(v, "dim", exact = TRUE))) {
      inputError(sprintf("%s is a matrix of %s inside the data frame; give each of its columns as a column of x, e.g. cbind(x[setdiff(names(x), \"%s\")], x[[\"%s\"]])",
                         what, count(NCOL(v), "column"), column, column))
    }
    checkPlainValues(v, what)
  }
  values
}

# Stops unless `v` holds plain numbers: doubles or integers without a class
# (but "AsIs"), or logicals that are all NA (how R reads an empty column).
# Factors' codes, dates' day counts and TRUE/FALSE are not fold changes, and
# text is a column that held something that was no number.
checkPlainValues <- function(v, what) {
  classes <- setdiff(class(v), c("AsIs", "vorel_mapped", "matrix", "array"))
  if (is.factor(v) || is.character(v)) {
    text <- if (is.factor(v)) levels(v)[v] else v
    bad <- unique(text[!is.na(text) & is.na(suppressWarnings(as.double(text)))])
    inputError(sprintf("%s holds %s, not numbers%s: a non-numeric NA code? read it with na.strings = c(\"NA\", ...) naming the code, or convert the column with as.numeric()",
                       what, if (is.factor(v)) "a factor" else "text",
                       if (length(bad)) sprintf(" (%s)", listSome(bad, 3)) else ""))
  }
  if (is.object(v) && length(classes)) {
    inputError(sprintf("%s is of class %s, not plain numbers; give values = columns of fold changes or other statistics",
                       what, classes[[1]]))
  }
  if (is.list(v) || !(is.double(v) || is.integer(v) || is.logical(v))) {
    inputError(sprintf("%s must be numeric, not %s", what, typeof(v)))
  }
  if (is.logical(v) && !all(is.na(v))) {
    inputError(sprintf("%s holds TRUE and FALSE, not numbers; give values = columns of fold changes or other statistics, or as.numeric() it if 1 and 0 are meant",
                       what))
  }
  invisible(v)
}
