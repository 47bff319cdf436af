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
  utf8Text(x)
}

# Text as UTF-8, each string converted from the encoding it is marked in, an
# unmarked one from the session's. Bytes that are no text of the session's
# encoding stay as given, so that the checks refuse them: enc2utf8() would
# write them as "<ff>", a name the caller never gave. Where such bytes are
# valid UTF-8 (a UTF-8 file read in the C locale) they are taken as UTF-8.
utf8Text <- function(x) {
  # ASCII is UTF-8 as it stands: most tables, read without a vector per check.
  if (is.character(x) && nativeAsciiText(x)) return(x)
  unmarked <- which(!is.na(x) & Encoding(x) == "unknown")
  given <- x[unmarked]
  isText <- if (isTRUE(l10n_info()[["UTF-8"]])) validUTF8(given) else !is.na(iconv(given, "", "UTF-8"))
  if (all(isText)) return(enc2utf8(x))
  asGiven <- unmarked[!isText]
  out <- x
  out[-asGiven] <- enc2utf8(x[-asGiven])
  kept <- x[asGiven]
  Encoding(kept) <- ifelse(validUTF8(kept), "UTF-8", "unknown")
  out[asGiven] <- kept
  out
}

# Which strings of `x` are no UTF-8 text: marked "bytes", or bytes that no
# encoding they carry makes text of.
notText <- function(x) {
  if (is.character(x) && nativeAsciiText(x)) return(integer(0))
  which(!is.na(x) & (Encoding(x) == "bytes" | !validUTF8(x)))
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

