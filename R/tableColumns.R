# The columns of the node and edge tables: their shape, and identifiers
# normalised to the text that names a node everywhere.

# Stops unless every column of `table` has a name of its own and as many
# values as the table has rows; returns the row count.
checkTableShape <- function(table, what) {
  columns <- names(table)
  unnamed <- which(is.na(columns) | columns == "")
  if (length(unnamed)) {
    inputError(sprintf("%s has a column without a name (%s %s); name every column, e.g. names(%s)[%d] <- \"x\"",
                       what, if (length(unnamed) == 1) "column" else "columns",
                       listSome(unnamed, quote = FALSE), what, unnamed[[1]]))
  }
  repeated <- unique(columns[duplicated(columns)])
  if (length(repeated)) {
    inputError(sprintf("%s has several columns named %s; give each column its own name",
                       what, listSome(repeated)))
  }
  n <- .row_names_info(table, 2L)
  rows <- vapply(table, NROW, 1L, USE.NAMES = FALSE)
  wrong <- which(rows != n)
  if (length(wrong)) {
    inputError(sprintf(
      "%s is a damaged data frame: it has %s but its column %s has %s; rebuild it with data.frame()",
      what, count(n, "row"), listSome(columns[wrong[[1]]]), count(rows[[wrong[[1]]]], "value")))
  }
  n
}

# An identifier column, checked and normalised. Each step is evaluated on its
# own line: an error raised while a base function forces an argument would
# carry that function's frame instead of the caller's call.
idColumn <- function(table, column, what) {
  ids <- plainColumn(table[[column]], what)
  ids <- checkIdForm(ids, what)
  textIds(ids, what)
}

# Identifiers normalised, and refused where their text names no characters:
# bytes that are not UTF-8 (a file read in another encoding) or text marked
# as "bytes". Such a name could not be matched, printed or written back.
textIds <- function(x, what) {
  ids <- normaliseIds(x)
  bad <- notText(ids)
  if (length(bad)) {
    inputError(sprintf(
      '%s has identifiers that are not UTF-8 text in %s; read the file in its encoding (e.g. read.csv(..., fileEncoding = "latin1")) or convert them with iconv(x, from = "latin1", to = "UTF-8")',
      what, rowList(bad)))
  }
  ids
}

# A column that the object reads holds one plain value per row: a matrix or
# list column would be flattened or read in pieces. A one-dimensional array
# (as tapply() gives) loses its dim.
plainColumn <- function(x, what) {
  if (is.list(x)) {
    classes <- setdiff(class(x), c("AsIs", "list"))
    kind <- if (is.data.frame(x)) "data frame" else if (length(classes)) classes[[1]] else "list"
    inputError(sprintf("%s is a %s column; give one value per row as a plain vector (unlist() it if each element holds one value)",
                       what, kind))
  }
  d <- dim(x)
  if (length(d) >= 2) {
    inputError(sprintf("%s is a matrix column (%s); give one value per row, e.g. %s[, 1]",
                       what, paste(d, collapse = " x "), what))
  }
  if (length(d)) x <- as.vector(x)
  x
}

# Stops unless `x` is identifiers in a form whose text can be trusted: text,
# factors, integers, or doubles (written out in full where whole, so only
# finite ones within 2^53, where every whole number is exact). Dates, times,
# logicals, complex numbers, bytes, lists and other classes have no one text
# form that names a node the same way everywhere. An all-NA column (which R
# reads as logical) is left to the NA check. Returns `x` without "AsIs".
checkIdForm <- function(x, what) {
  if (inherits(x, "AsIs")) class(x) <- setdiff(class(x), "AsIs")
  if (is.logical(x) && !is.object(x) && all(is.na(x))) return(x)
  trusted <- is.factor(x) ||
    (!is.object(x) && (is.character(x) || is.integer(x) || is.double(x)))
  if (!trusted) {
    inputError(sprintf(
      "%s must be text, a factor or whole numbers, not %s; convert it with as.character() to the text each node should be known by",
      what, class(x)[[1]]))
  }
  if (is.double(x) && !is.factor(x)) {
    bad <- which(!is.na(x) & (!is.finite(x) | abs(x) >= 2^53))
    if (length(bad)) {
      inputError(sprintf(
        "%s has numbers that cannot name a node exactly: %s in %s (beyond 2^53 a double cannot hold every whole number); read the identifiers as text, e.g. read.csv(..., colClasses = \"character\")",
        what, listSome(unique(as.character(x[bad])), quote = FALSE), rowList(bad)))
    }
  }
  x
}
