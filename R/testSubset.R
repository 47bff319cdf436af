# A test result cut with [ (or subset(), head(), ...): a test still when it
# keeps every column of one, its attributes then cut to the rows it keeps;
# otherwise a plain data frame, which prints, summarises and plots as one.

#' @export
`[.vorel_test` <- function(x, i, j, ..., drop) {
  narg <- nargs() - !missing(drop)
  n <- .row_names_info(x, 2L)
  kept <- if (narg < 3 || missing(i)) {
    seq_len(n)
  } else {
    index <- data.frame(row = seq_len(n))
    attr(index, "row.names") <- attr(x, "row.names")
    index[i, , drop = FALSE]$row
  }
  out <- NextMethod()
  if (!is.data.frame(out)) return(out)
  if (!all(testResultColumns %in% names(out)) || anyNA(kept)) {
    return(structure(out, class = "data.frame"))
  }
  keepTestAttributes(out, x, kept)
}

# The columns of a test result, as testPathway() gives them.
testResultColumns <- c("sample", "score", "nullMean", "nullSd", "z", "p", "pSE", "exceed",
                       "nperm", "exact", "pMin")

# The attributes of the test `from` carried to `to`, which holds its rows
# `rows`: those by row (or by column of logFC) cut to them, the rest (the
# settings, draws that every column shares, the sample-label logFC) as they
# are.
keepTestAttributes <- function(to, from, rows) {
  get <- function(name) attr(from, name, exact = TRUE)
  for (name in c("nullScores", "coverage", "measured", "untestable", "rawScore", "expected",
                 "expectedSd")) {
    if (!is.null(get(name))) attr(to, name) <- get(name)[rows]
  }
  types <- get("typeCoverage")
  if (!is.null(types)) {
    perColumn <- if (nrow(types)) nrow(types) %/% .row_names_info(from, 2L) else 0L
    picked <- types[rep((rows - 1L) * perColumn, each = perColumn) + seq_len(perColumn), ,
                    drop = FALSE]
    rownames(picked) <- NULL
    attr(to, "typeCoverage") <- picked
  }
  null <- get("null")
  if (!is.null(null)) attr(to, "null") <- if (is.matrix(null)) null[, rows, drop = FALSE] else null[rows]
  draws <- get("permutations")
  if (!is.null(draws)) attr(to, "permutations") <- if (is.list(draws)) draws[rows] else draws
  for (name in c("settings", "logFC")) attr(to, name) <- get(name)
  record <- get("scored")
  if (!is.null(record)) attr(to, "scored") <- within(record, values <- values[rows])
  to
}
