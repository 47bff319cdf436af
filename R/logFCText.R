# logFC given as text. as.matrix() of a DE table with a column of IDs or
# other text makes every column text, so "must be numeric, not matrix" would
# not say which columns to leave out: this names the ones that hold text.
checkLogFCText <- function(logFC) {
  if (!is.character(logFC)) return(invisible())
  if (!is.matrix(logFC)) return(invisible())  # told by checkLogFCType()
  text <- which(vapply(seq_len(ncol(logFC)), function(j) {
    v <- logFC[, j]
    v <- v[!is.na(v)]
    anyNA(suppressWarnings(as.double(v)))
  }, NA))
  names <- if (is.null(colnames(logFC))) as.character(seq_len(ncol(logFC))) else colnames(logFC)
  which <- if (length(text)) {
    sprintf("%s %s not numbers", if (length(text) == 1) "column" else "columns",
            paste(listSome(names[text]), if (length(text) == 1) "is" else "are"))
  } else {
    "its columns are numbers stored as text"
  }
  inputError(sprintf("logFC is a character matrix (%s): as.matrix() of a table with a text column makes every column text; pass as.matrix() of the numeric columns with the node IDs as row names, or map the table with mapIdentifiers()",
                     which))
}
