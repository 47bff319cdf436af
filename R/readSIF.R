#' @rdname readPathway
#' @section SIF:
#' `readSIF()` reads the simple interaction format: one `source relation
#' target ...` line per source and relation, with any number of targets, and
#' a node without edges alone on its line; lines end in LF, CRLF or CR
#' (as old Mac OS wrote them). Fields are separated by tabs when
#' the file holds any tab (so that identifiers may hold spaces), by blanks
#' otherwise; empty fields, blank lines and lines that start with `#` are
#' skipped. A relation is read through the text table of [vorelPathway()]
#' (`"activates"`, `"inhibits"`, `"->"`, `"-|"`, ...) or as a number;
#' edges of any other relation (`"pp"`, `"binds"`) are not used and are
#' counted in the notes, and their nodes stay in the pathway. Node types
#' follow the names (see MicroRNAs). Repeated lines give repeated edges, as
#' in an edge table. A line with a relation but no target, a NUL byte or
#' text that is not UTF-8 is refused, naming the line.
#' @order 4
#' @export
readSIF <- function(file, weights = NULL, order = "downstream", maxBytes = defaultMaxBytes,
                    maxEdges = defaultMaxEdges) {
  source <- sprintf('"%s"', file)
  maxEdges <- checkLimit(maxEdges, "maxEdges")
  # Each step on its own line: errors then carry the caller's call.
  bytes <- readBytes(file, maxBytes)
  lines <- sifLines(bytes, source)
  fields <- sifFields(lines)
  refuseEdgeCount(sum(fields$pos >= 3L), maxEdges, source, "lines give")
  halfLine <- which(tabulate(fields$line, max(fields$line, 0L)) == 2)
  if (length(halfLine)) {
    k <- halfLine[[1]]
    inputError(sprintf('%s, line %d: "%s" gives a relation but no target; write "source relation target", or a node alone on its line',
                       source, k, paste(fields$text[fields$line == k], collapse = " ")))
  }
  ids <- unique(fields$text[fields$pos != 2L])
  if (!length(ids)) inputError(sprintf("%s holds no nodes", source))
  nodes <- data.frame(ID = ids, type = typeByName(ids), stringsAsFactors = FALSE)
  nodes$weights <- nodeWeights(nodes, weights)
  edges <- sifEdges(fields)
  buildPathway(nodes, edges$table, order, edges$notes, source)
}

# The file's lines as UTF-8 text, ended by LF, CRLF or CR; refuses NUL
# bytes and other encodings.
sifLines <- function(bytes, source) {
  bytes <- lineFeeds(bytes)
  nul <- which(bytes == as.raw(0L))
  if (length(nul)) {
    line <- sum(bytes[seq_len(nul[[1]])] == as.raw(10L)) + 1L
    inputError(sprintf("%s, line %d: holds a NUL byte; a SIF file is text", source, line))
  }
  lines <- strsplit(rawToChar(bytes), "\n", fixed = TRUE, useBytes = TRUE)[[1]]
  bad <- which(!validUTF8(lines))
  if (length(bad)) {
    inputError(sprintf("%s, line %d: is not UTF-8 text; convert the file to UTF-8", source, bad[[1]]))
  }
  Encoding(lines) <- "UTF-8"
  sub("^\ufeff", "", lines)
}

# Each CRLF as LF, each other CR as LF.
lineFeeds <- function(bytes) {
  cr <- which(bytes == as.raw(13L))
  if (!length(cr)) return(bytes)
  pair <- cr < length(bytes) & bytes[pmin(cr + 1L, length(bytes))] == as.raw(10L)
  bytes[cr[!pair]] <- as.raw(10L)
  if (any(pair)) bytes <- bytes[-cr[pair]]
  bytes
}

# Every field with its line number and its position on the line, comments
# and empty fields left out.
sifFields <- function(lines) {
  tab <- any(grepl("\t", lines, fixed = TRUE))
  pieces <- strsplit(lines, if (tab) "\t" else "[[:blank:]]+")
  text <- trimws(unlist(pieces, use.names = FALSE))
  line <- rep(seq_along(pieces), lengths(pieces))
  keep <- text != ""
  text <- text[keep]
  line <- line[keep]
  pos <- sequence(tabulate(line, length(lines)))
  comment <- line %in% line[pos == 1L & startsWith(text, "#")]
  list(text = text[!comment], line = line[!comment], pos = pos[!comment])
}

# One edge per target; edges whose relation has no value are noted.
sifEdges <- function(fields) {
  target <- fields$pos >= 3L
  line <- fields$line[target]
  first <- match(line, fields$line)  # each line's source field
  relation <- fields$text[first + 1L]
  value <- textEdgeValues(relation)
  unknown <- is.na(value)
  table <- data.frame(from = fields$text[first], to = fields$text[target], value = value,
                      stringsAsFactors = FALSE)[!unknown, ]
  rownames(table) <- NULL
  notes <- if (any(unknown)) {
    sprintf("edges of unknown relations not used: %s, on %s", tally(relation[unknown]),
            lineList(unique(line[unknown])))
  }
  list(table = table, notes = notes)
}
