# Values of one sign passed as logFC. Only signs enter the score, so
# p-values, base means or a linear fold change (all positive) score as
# "every gene went up", an all-red map, with nothing to say it is wrong. A
# genome-wide log fold change has both signs, so a column of at least
# oneSignMinimum values all of one sign is a mistake far more often than
# data. The values checked are those the caller gave: all of logFC, or for
# a mapIdentifiers() result its background (every gene of the mapped table),
# not just the rows that reached a pathway.
oneSignMinimum <- 20L

# Set while a collection's task runs: the collection judges the whole of
# logFC once, and a task holds only its pathway's rows, which may all move
# one way in data that do not.
oneSignState <- new.env(parent = emptyenv())

withOneSignTold <- function(expr) {
  old <- oneSignState$told
  oneSignState$told <- TRUE
  on.exit(oneSignState$told <- old)
  expr
}

# One warning (class "vorel_one_sign") naming the columns of `logFC` whose
# values are all of one sign; returns their numbers, invisibly. Nothing for
# NULL or for input its own checks refuse.
warnOneSign <- function(logFC) {
  if (isTRUE(oneSignState$told)) return(invisible(integer(0)))
  values <- attr(logFC, "background", exact = TRUE)
  if (is.null(values) || is.list(values)) values <- logFC
  if (inherits(values, "vorel_mapped")) values <- unclass(values)
  if (!(is.double(values) || is.integer(values)) || is.object(values)) return(invisible(integer(0)))
  columns <- oneSignColumns(values)
  if (!length(columns$column)) return(invisible(integer(0)))
  names <- if (is.matrix(values) && !is.null(colnames(values))) colnames(values)
  where <- if (!is.matrix(values)) {
    "logFC"
  } else {
    sprintf("logFC %s %s", if (length(columns$column) == 1) "column" else "columns",
            if (is.null(names)) listSome(columns$column, quote = FALSE) else listSome(names[columns$column]))
  }
  sign <- unique(columns$sign)
  what <- if (length(columns$column) == 1) {
    sprintf("every one of the %s values of %s", format(columns$values[[1]], big.mark = " "), where)
  } else {
    sprintf("every value of each of %s", where)
  }
  inputWarning(sprintf(
    "%s is %s: p-values, base means or a linear fold change rather than a log fold change, or the wrong column? Only the signs enter the score, so such values score as if every gene moved one way; pass the log2 fold change (log2() of a linear one)",
    what, if (length(sign) > 1) "of one sign" else sign),
    subclass = c("vorel_one_sign", "vorel_collection_reports"))
  invisible(columns$column)
}

# The columns of `values` with at least oneSignMinimum non-missing values,
# all of one sign: list(column, values, sign), `sign` as the message says it
# ("positive", "0 or more", "negative", "0 or less"). A column with both
# signs among its first rows, as nearly every log fold change has, is
# settled there; only the others are read whole.
oneSignColumns <- function(values) {
  n <- NROW(values)
  none <- list(column = integer(0), values = integer(0), sign = character(0))
  if (n < oneSignMinimum) return(none)
  first <- seq_len(min(n, 100L))
  mixed <- if (is.matrix(values)) {
    head <- values[first, , drop = FALSE]
    colSums(head < 0, na.rm = TRUE) > 0 & colSums(head > 0, na.rm = TRUE) > 0
  } else {
    head <- values[first]
    any(head < 0, na.rm = TRUE) && any(head > 0, na.rm = TRUE)
  }
  found <- none
  for (j in which(!mixed)) {
    v <- if (is.matrix(values)) values[, j] else values
    if (anyNA(v)) v <- v[!is.na(v)]
    if (length(v) < oneSignMinimum) next
    low <- min(v)
    high <- max(v)
    if (low < 0 && high > 0) next
    found$column <- c(found$column, j)
    found$values <- c(found$values, length(v))
    found$sign <- c(found$sign, if (low > 0) "positive" else if (low == 0) "0 or more" else
      if (high < 0) "negative" else "0 or less")
  }
  found
}
