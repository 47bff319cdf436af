# Shared by the XML readers (KGML, GraphML).

# An XML document from a file. Only the file's own bytes are parsed: no
# external entity or DTD is fetched, and a document that declares entities
# is refused before the parser sees it.
readXml <- function(file, what, maxBytes = defaultMaxBytes) {
  needPackage("xml2", what)
  bytes <- readBytes(file, maxBytes)
  refuseEntities(bytes, file)
  # The parser's warnings (on names it had to repair) come back under the
  # file's name.
  warnings <- character(0)
  doc <- withCallingHandlers(
    tryCatch(xml2::read_xml(bytes, options = c("NOBLANKS", "NONET")), error = identity),
    warning = function(w) {
      warnings[[length(warnings) + 1L]] <<- conditionMessage(w)
      invokeRestart("muffleWarning")
    }
  )
  if (inherits(doc, "error")) {
    inputError(sprintf('"%s" is not well-formed XML: %s', file, libxmlMessage(conditionMessage(doc))))
  }
  for (w in unique(warnings)) inputWarning(sprintf('"%s": the XML parser warns: %s', file, libxmlMessage(w)))
  doc
}

# The encodings a pathway file may declare: those in which the bytes
# "<!ENTITY" are what they look like, so that the search below sees every
# declaration. Others (UTF-7, EBCDIC, UTF-16 under a declaration) could hide
# one, and KGML, GraphML and SIF use none of them.
asciiEncodings <- "^(utf-?8|us-ascii|ascii|iso[-_]?8859-1|iso[-_]?latin-?1|latin-?1|l1)$"

# Entities are refused unread: the parser checks only for loops, and a few
# declarations expand to gigabytes wherever an attribute or text is read.
refuseEntities <- function(bytes, file) {
  if (length(bytes) >= 3 && identical(bytes[1:3], as.raw(c(0xef, 0xbb, 0xbf)))) bytes <- bytes[-(1:3)]
  if (any(bytes == as.raw(0L))) {
    inputError(sprintf('"%s" holds NUL bytes: it is not UTF-8 text (UTF-16, perhaps); save it as UTF-8', file))
  }
  space <- as.raw(c(0x20, 0x09, 0x0a, 0x0d))
  first <- match(FALSE, utils::head(bytes, 4096L) %in% space)
  if (is.na(first) || bytes[[first]] != charToRaw("<")) {
    inputError(sprintf('"%s" is not well-formed XML: it does not begin with "<"', file))
  }
  refuseEncoding(xmlDeclaration(bytes, first), file)
  doctype <- grepRaw("<!DOCTYPE", bytes, fixed = TRUE)
  if (length(doctype) && length(grepRaw("<!ENTITY", bytes, offset = doctype, fixed = TRUE))) {
    inputError(sprintf('"%s" declares entities in its DOCTYPE; KGML, GPML and GraphML need none, and expanding them can exhaust the memory: remove the <!ENTITY> declarations', file))
  }
}

# The XML declaration (`<?xml ... ?>`) at `first`, whole however long its
# blanks, as bytes; "" when the file has none. The parser reads it through
# to its "?>", so a window of the first bytes could miss its encoding.
xmlDeclaration <- function(bytes, first) {
  opening <- charToRaw("<?xml")
  at <- first + seq_along(opening) - 1L
  if (max(at) >= length(bytes) || !identical(bytes[at], opening) ||
      !bytes[[max(at) + 1L]] %in% as.raw(c(0x20, 0x09, 0x0a, 0x0d))) return("")
  end <- grepRaw("?>", bytes, offset = first, fixed = TRUE)
  if (!length(end)) end <- length(bytes)
  declaration <- bytes[first:end]
  rawToChar(declaration[declaration != as.raw(0L)])
}

# Refuses a declared encoding other than those above.
refuseEncoding <- function(declaration, file) {
  pattern <- "encoding[[:space:]]*=[[:space:]]*[\"']([^\"']*)[\"']"
  encoding <- regmatches(declaration, regexec(pattern, declaration, useBytes = TRUE))[[1]]
  if (length(encoding) && !grepl(asciiEncodings, encoding[[2]], ignore.case = TRUE, useBytes = TRUE)) {
    inputError(sprintf('"%s" declares the encoding "%s"; KGML, GPML and GraphML files are UTF-8, US-ASCII or ISO-8859-1: save it as UTF-8',
                       file, asciiText(encoding[[2]])))
  }
}

# Text read as bytes, fit for a message: other than printable ASCII as "?".
asciiText <- function(x) {
  bytes <- charToRaw(x)
  bytes[bytes < as.raw(0x20) | bytes > as.raw(0x7e)] <- charToRaw("?")
  rawToChar(bytes)
}

# The root element of an XML file of the given format, refused unless it is
# named `element`.
readXmlRoot <- function(file, what, format, element, maxBytes = defaultMaxBytes) {
  # Forced here: as a promise forced in xml2's frame, its errors would name
  # readXml() instead of the caller's call.
  doc <- readXml(file, what, maxBytes)
  root <- xml2::xml_root(doc)
  if (xml2::xml_name(root) != element) {
    inputError(sprintf('"%s" is not %s: its root element is <%s>, not <%s>',
                       file, format, xml2::xml_name(root), element))
  }
  root
}

# libxml2's message without its error number.
libxmlMessage <- function(x) sub("\\s*\\[[0-9]+\\]\\s*$", "", x)

# `<relation entry1="1" entry2="9">`: an element as it stands in the file,
# for messages. Attributes are cut short so that a message stays one line.
elementText <- function(node) {
  attrs <- xml2::xml_attrs(node)
  values <- ifelse(nchar(attrs) > 40, paste0(substr(attrs, 1, 37), "..."), attrs)
  sprintf("<%s%s>", xml2::xml_name(node),
          paste0(sprintf(' %s="%s"', names(attrs), values), collapse = ""))
}

# An attribute that every element must have, trimmed; refuses the first
# element that lacks it.
requiredAttr <- function(els, attr, source) {
  value <- trimws(xml2::xml_attr(els, attr))
  bad <- which(is.na(value) | value == "")
  if (length(bad)) {
    k <- bad[[1]]
    inputError(sprintf('%s: %s (<%s> #%d) lacks the attribute "%s"', source, elementText(els[[k]]),
                       xml2::xml_name(els[[k]]), k, attr))
  }
  value
}

# Refuses the first element whose id repeats an earlier one's.
refuseRepeatedIds <- function(els, id, source) {
  repeated <- which(duplicated(id))
  if (length(repeated)) {
    k <- repeated[[1]]
    name <- xml2::xml_name(els[[k]])
    inputError(sprintf("%s: %s (<%s> #%d) repeats the id of an earlier %s", source,
                       elementText(els[[k]]), name, k, name))
  }
}

# The element children of the elements that `path` finds under `root`, and
# the parent of each: one search for all of them (each parent's children
# follow one another in document order), where a search per parent would
# cost seconds in a file of 100 000 elements.
childElements <- function(root, path) {
  parents <- xml2::xml_find_all(root, path)
  kids <- xml2::xml_find_all(root, paste0(path, "/*"))
  counts <- xml2::xml_length(parents)
  if (sum(counts) != length(kids)) stop("internal error: children out of step with their parents")
  list(parents = parents, kids = kids, parent = rep(seq_along(parents), counts),
       name = xml2::xml_name(kids))
}

# The attribute `attr` of each parent's `child` elements (of the parents
# where `among` is TRUE), one vector per parent; refuses the first child that
# lacks it, naming its parent. `children` comes from childElements().
childAttr <- function(children, child, attr, source, among = TRUE) {
  parents <- children$parents
  among <- rep_len(among, length(parents))
  mine <- which(children$name == child & among[children$parent])
  kids <- children$kids[mine]
  parent <- children$parent[mine]
  flat <- trimws(xml2::xml_attr(kids, attr))
  bad <- which(is.na(flat) | flat == "")
  if (length(bad)) {
    k <- bad[[1]]
    inputError(sprintf('%s: %s (<%s> #%d of %s) lacks the attribute "%s"', source,
                       elementText(kids[[k]]), child, sum(parent[seq_len(k)] == parent[[k]]),
                       elementText(parents[[parent[[k]]]]), attr))
  }
  unname(split(flat, factor(parent, seq_along(parents))))[among]
}


# The name of the first element of a file, from its first 4096 bytes
# (inflated, for gzip); NA where they hold none. Only a peek, for telling
# formats apart: the reader then checks the file whole.
xmlRootName <- function(file) {
  # FIFOs, sockets and devices have size 0: never opened here.
  size <- file.info(file, extra_cols = FALSE)$size
  if (is.na(size) || size == 0) return(NA_character_)
  con <- tryCatch(gzfile(file, "rb"), error = function(e) NULL, warning = function(w) NULL)
  if (is.null(con)) return(NA_character_)
  on.exit(close(con))
  bytes <- tryCatch(readBin(con, "raw", 4096L), error = function(e) raw(0), warning = function(w) raw(0))
  bytes <- bytes[bytes != as.raw(0L)]
  text <- rawToChar(bytes)
  # Past the declaration, comments and DOCTYPE to the first element's name.
  text <- gsub("<[?][^>]*>|<!--.*?-->|<![^>]*>", "", text, useBytes = TRUE, perl = TRUE)
  name <- regmatches(text, regexec("^[[:space:]]*<([[:alpha:]_][^[:space:]/>]*)", text, useBytes = TRUE))[[1]]
  if (length(name) < 2) NA_character_ else sub("^[^:]*:", "", name[[2]])
}
