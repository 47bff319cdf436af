# Message text shared across the package: lists, counts and places cut short
# so that a message names what is wrong and stays one line.

# `x` quoted and listed, the first `max` of them, with a count of the rest,
# '"A", "B", "C" and 4 more', or with `dots` an ellipsis for it,
# '"A", "B", "C", ...' (where a sample of names matters, not their number).
listSome <- function(x, max = 5L, quote = TRUE, dots = FALSE) {
  shown <- utils::head(x, max)
  if (quote) shown <- paste0('"', shown, '"')
  more <- if (length(x) <= max) "" else if (dots) ", ..." else sprintf(" and %d more", length(x) - max)
  paste0(paste(shown, collapse = ", "), more)
}

# "1 identifier" / "3 identifiers".
count <- function(n, singular, plural = paste0(singular, "s")) {
  sprintf("%d %s", n, if (n == 1) singular else plural)
}

# "row 4" / "rows 4, 9, 12 and 3 more".
rowList <- function(rows) {
  paste(if (length(rows) == 1) "row" else "rows", listSome(rows, quote = FALSE))
}

# "<relation> #4, #9": elements by their place in the file.
numbered <- function(tag, k) paste(tag, listSome(paste0("#", k), quote = FALSE))

# "3 (binding/association 2, compound 1)": counts of each text, most first.
tally <- function(x) {
  counts <- table(x)
  counts <- counts[order(-counts, names(counts), method = "radix")]
  shown <- sprintf("%s %d", names(counts), counts)
  sprintf("%d (%s)", length(x), listSome(shown, quote = FALSE))
}

# "line 4" / "lines 4, 9".
lineList <- function(k) paste(if (length(k) == 1) "line" else "lines", listSome(k, quote = FALSE))

# '2 missing ("A", "B")', or nothing when x is empty.
listOrNone <- function(x, what) {
  if (length(x)) sprintf("%d %s (%s)", length(x), what, listSome(x)) else character(0)
}
