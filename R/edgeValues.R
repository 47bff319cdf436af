# Edge values: numbers, or text from a fixed table of activation and
# inhibition terms.

# The text accepted for an edge value, matched ignoring case and surrounding
# blanks.
edgeTerms <- c(
  activation = 1, activates = 1, activate = 1, activating = 1, stimulation = 1,
  stimulates = 1, "+" = 1, "->" = 1, "-->" = 1,
  inhibition = -1, inhibits = -1, inhibit = -1, inhibiting = -1, repression = -1,
  represses = -1, "-" = -1, "-|" = -1, "--|" = -1
)

# The table's value of each text, NA for text outside it.
termValues <- function(x) unname(edgeTerms[tolower(trimws(as.character(x)))])

# Numbers for text edge values; refuses text outside the table, naming it.
edgeValuesFromText <- function(x, what) {
  x <- as.character(x)
  values <- termValues(x)
  unknown <- which(is.na(values) & !is.na(x))
  if (length(unknown)) {
    terms <- unique(x[unknown])
    inputError(sprintf(
      '%s has %s: %s (%s); use numbers or one of "activation", "inhibition", "+", "-", "->", "-|" (see ?vorelPathway)',
      what, count(length(terms), "unknown edge type"), listSome(terms), rowList(unknown)))
  }
  values
}

# The integer multipliers the scoring uses: whole numbers within the range
# that a 32-bit multiplier and its negation can hold. Fractions are truncated
# toward zero, as the scoring does, with a warning.
edgeMultipliers <- function(value, what) {
  if (is.factor(value) || is.character(value)) value <- edgeValuesFromText(value, what)
  if (!is.numeric(value)) {
    inputError(sprintf("%s must be numbers or edge types such as \"activation\", not %s",
                       what, class(value)[[1]]))
  }
  value <- as.double(value)
  bad <- which(!is.finite(value))
  if (length(bad)) {
    inputError(sprintf("%s must be finite: %s in %s; give each edge a value such as 1 (activation) or -1 (inhibition)",
                       what, listSome(unique(as.character(value[bad])), quote = FALSE), rowList(bad)))
  }
  whole <- trunc(value)
  huge <- which(abs(whole) > .Machine$integer.max)
  if (length(huge)) {
    inputError(sprintf("%s must lie between -%d and %d: %s in %s", what, .Machine$integer.max, .Machine$integer.max,
                       listSome(as.character(value[huge]), quote = FALSE), rowList(huge)))
  }
  fractional <- which(whole != value)
  if (length(fractional)) {
    inputWarning(sprintf(
      "%s has %s that %s not whole numbers, truncated toward zero as the score does (0.9 counts as 0, -1.7 as -1); use sign() on the values to keep only their direction",
      what, count(length(fractional), "value"), if (length(fractional) == 1) "is" else "are"))
  }
  as.integer(whole)
}

# Values for edge text in files and graphs: the table's terms, or numbers; NA
# for anything else, which the readers note rather than refuse.
textEdgeValues <- function(x) {
  x <- trimws(as.character(x))
  value <- termValues(x)
  number <- is.na(value) & grepl("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$", x)
  value[number] <- as.numeric(x[number])
  value
}
