# Node identifiers as one text per node, whatever form they came in: factors
# give their labels, whole numbers are written out in full (so that 100000
# and 100000L are one identifier, not "1e+05" and "100000"), and text is
# re-encoded as UTF-8 (so that one word in two encodings is one identifier).
normaliseIds <- function(x) {
  if (is.factor(x)) x <- as.character(x)
  if (is.double(x)) {
    whole <- !is.na(x) & is.finite(x) & x == trunc(x) & abs(x) < 2^53
    text <- as.character(x)
    # "-0" would name another node than "0".
    text[whole] <- formatC(x[whole] + 0, format = "f", digits = 0)
    x <- text
  }
  if (!is.character(x)) x <- as.character(x)
  enc2utf8(x)
}

# Why a vector of node identifiers cannot name one node each, or NULL.
idProblems <- function(ids, what) {
  problems <- character(0)
  missing <- which(is.na(ids))
  if (length(missing)) problems <- c(problems, paste("NA in", rowList(missing)))
  empty <- which(!is.na(ids) & ids == "")
  if (length(empty)) problems <- c(problems, paste("empty in", rowList(empty)))
  repeated <- unique(ids[duplicated(ids) & !is.na(ids)])
  if (length(repeated)) {
    problems <- c(problems, sprintf("%s: %s", count(length(repeated), "repeated identifier"),
                                    listSome(repeated)))
  }
  if (!length(problems)) return(NULL)
  sprintf("%s must give each node its own identifier: %s", what, paste(problems, collapse = "; "))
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
