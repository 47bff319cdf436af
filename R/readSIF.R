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
readSIF <- function(file, weights = NULL, order = "average", orders = 64,
                    maxBytes = defaultMaxBytes, maxEdges = defaultMaxEdges) {
  order <- orderChoice(order, orders)
  source <- sprintf('"%s"', file)
  maxEdges <- checkLimit(maxEdges, "maxEdges")
  # Each step on its own line: errors then carry the caller's call.
  bytes <- readBytes(file, maxBytes)
  fields <- sifFields(bytes, source)
  rm(bytes)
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

# Every field with its line number and its position on the line, comments
# and empty fields left out; lines end in LF, CRLF or CR. Refuses NUL bytes
# and text that is not UTF-8. The fields come from one split of the whole
# text, each line end a field of its own that gives the line numbers: a
# split line by line would hold a vector for every line, and cost some 25
# times the file's size.
sifFields <- function(bytes, source) {
  bytes <- lineStartsWithoutBom(lineFeeds(bytes))
  nul <- which(bytes == as.raw(0L))
  if (length(nul)) {
    line <- sum(bytes[seq_len(nul[[1]])] == as.raw(10L)) + 1L
    inputError(sprintf("%s, line %d: holds a NUL byte; a SIF file is text", source, line))
  }
  text <- rawToChar(bytes)
  rm(bytes)
  if (!validUTF8(text)) {
    lines <- strsplit(text, "\n", fixed = TRUE, useBytes = TRUE)[[1]]
    inputError(sprintf("%s, line %d: is not UTF-8 text; convert the file to UTF-8", source,
                       which(!validUTF8(lines))[[1]]))
  }
  Encoding(text) <- "UTF-8"
  tab <- grepl("\t", text, fixed = TRUE)
  text <- gsub("\n", if (tab) "\t\n\t" else " \n ", text, fixed = TRUE)
  pieces <- strsplit(text, if (tab) "\t" else "[[:blank:]]+", fixed = tab)[[1]]
  rm(text)
  end <- pieces == "\n"
  line <- cumsum(end) + 1L
  keep <- !end & pieces != ""
  pieces <- pieces[keep]
  line <- line[keep]
  rm(end, keep)
  # Blanks around a tab-separated field are not part of it.
  padded <- which(startsWith(pieces, " ") | endsWith(pieces, " "))
  if (length(padded)) {
    pieces[padded] <- trimws(pieces[padded])
    keep <- pieces != ""
    pieces <- pieces[keep]
    line <- line[keep]
  }
  pos <- sequence(tabulate(line, max(line, 0L)))
  comment <- line %in% line[pos == 1L & startsWith(pieces, "#")]
  list(text = pieces[!comment], line = line[!comment], pos = pos[!comment])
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

# Without the byte order mark (EF BB BF) that begins a line, as editors
# that join files leave it.
lineStartsWithoutBom <- function(bytes) {
  n <- length(bytes)
  at <- which(bytes == as.raw(0xef))
  at <- at[at + 2L <= n]
  at <- at[bytes[at + 1L] == as.raw(0xbb) & bytes[at + 2L] == as.raw(0xbf)]
  at <- at[at == 1L | bytes[pmax(at - 1L, 1L)] == as.raw(10L)]
  if (!length(at)) return(bytes)
  bytes[-c(at, at + 1L, at + 2L)]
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
