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

