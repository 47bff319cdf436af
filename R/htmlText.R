# Text written into a page: every text from a file or a caller is escaped,
# as HTML where it goes into the page and as JSON where the script reads it.

# Escapes &, <, >, " and ' for HTML text and attribute values.
htmlEscape <- function(x) {
  x <- enc2utf8(as.character(x))
  x <- gsub("&", "&amp;", x, fixed = TRUE)
  x <- gsub("<", "&lt;", x, fixed = TRUE)
  x <- gsub(">", "&gt;", x, fixed = TRUE)
  x <- gsub('"', "&quot;", x, fixed = TRUE)
  gsub("'", "&#39;", x, fixed = TRUE)
}

# JSON strings; <, > and & are written as \u escapes, so that no text can
# close the <script> element that holds the data.
jsonString <- function(x) {
  x <- enc2utf8(as.character(x))
  out <- gsub("\\", "\\\\", x, fixed = TRUE)
  out <- gsub('"', '\\"', out, fixed = TRUE)
  out <- gsub("\n", "\\n", out, fixed = TRUE)
  out <- gsub("\r", "\\r", out, fixed = TRUE)
  out <- gsub("\t", "\\t", out, fixed = TRUE)
  out <- gsub("[\001-\037]", " ", out)
  out <- gsub("<", "\\u003c", out, fixed = TRUE)
  out <- gsub(">", "\\u003e", out, fixed = TRUE)
  out <- gsub("&", "\\u0026", out, fixed = TRUE)
  ifelse(is.na(x), "null", paste0('"', out, '"'))
}

jsonArray <- function(x) paste0("[", paste(x, collapse = ","), "]")

# A JSON object from named parts already written as JSON.
jsonObject <- function(parts) {
  paste0("{", paste(jsonString(names(parts)), unlist(parts, use.names = FALSE), sep = ":",
                    collapse = ","), "}")
}

# A number for display, infinite and NaN values as what they are (they are
# scored); "not measured" where missing.
displayNumber <- function(x, missingText = "not measured") {
  ifelse(is.na(x) & !is.nan(x), missingText, trimws(formatC(x, digits = 4, format = "g")))
}

# Numbers as SVG attributes: short, and never in exponent form.
svgNumber <- function(x) formatC(round(x, 2), format = "f", digits = 2, drop0trailing = TRUE)
