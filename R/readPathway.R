#' Read a pathway from a KGML, SIF or GraphML file
#'
#' `readPathway()` reads one pathway file into a [vorelPathway()] object, so
#' that what it reads passes the same checks as a pathway built from tables.
#' The format comes from the file's extension unless `format` gives it:
#' `.xml` and `.kgml` are KGML, `.sif` is SIF and `.graphml` is GraphML, each
#' also compressed with gzip (`.kgml.gz`). `readPathways()` reads several
#' files, or every such file in a directory, into a named list.
#'
#' Every reader keeps what the pathway can use and reports the rest in the
#' object's `notes`, which [summary()][pathway-summary] prints one per line:
#' unknown relation types, entries without identifiers, edges to nodes that
#' the file does not give. A file that the reader cannot parse is refused
#' with an error of class `"vorel_input_error"` that names the file and the
#' line (SIF) or element (KGML, GraphML) at fault; nothing is returned.
#' Reading KGML and GraphML needs the package `xml2`.
#'
#' @section Weights:
#' Every node weighs 1 unless the file gives weights (GraphML) or `weights`
#' does: a numeric vector named by node identifier (nodes it does not name
#' keep their weight; names outside the pathway are ignored), or a function
#' that takes the node table (`ID`, `type` and the reader's other columns)
#' and returns one weight per row.
#'
#' @section MicroRNAs:
#' Where a file gives no node types (SIF, and KGML, whose microRNAs are
#' entries of type gene), a node is typed `"miRNA"` when its identifier,
#' without an organism prefix such as `"hsa:"`, or its label looks like a
#' microRNA name (`"hsa-miR-21-5p"`, `"miR-221"`, `"let-7a"`) or an HGNC
#' microRNA gene symbol (`"MIR21"`, `"MIRLET7A1"`, but not the host gene
#' `"MIR155HG"`).
#'
#' @param file The path of a pathway file.
#' @param format `"kgml"`, `"sif"`, `"graphml"`, or `NULL` to go by the
#'   extension of `file` (of each file, for `readPathways()`).
#' @param ... Passed to the reader: `weights` and `order` for every format,
#'   `value` for GraphML.
#' @param weights `NULL`, a numeric vector named by node identifier, or a
#'   function of the node table (see Weights).
#' @param order The processing order, as for [vorelPathway()].
#' @return `readPathway()` and the readers: a `vorel_pathway` object.
#'   `readPathways()`: a list of them, named by file name without the
#'   extension.
#' @seealso [asPathway()] for igraph graphs, [as.igraph.vorel_pathway()] to
#'   write a pathway as GraphML, [plot.vorel_pathway()] to draw one.
#' @examples
#' sif <- system.file("extdata", "signalling.sif", package = "Vorel")
#' p <- readPathway(sif)
#' p
#'
#' # The bundled CSV tables give the weights and the logFC values.
#' nodes <- read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel"))
#' p <- readPathway(sif, weights = setNames(nodes$weights, nodes$ID))
#' scorePathway(p, setNames(nodes$logFC, nodes$ID))
#'
#' # Both bundled pathway files at once; KGML needs xml2.
#' if (requireNamespace("xml2", quietly = TRUE)) {
#'   ps <- readPathways(system.file("extdata", package = "Vorel"))
#'   ps[["growth-factor"]]
#'   summary(ps[["growth-factor"]])
#' }
#' @order 1
#' @export
readPathway <- function(file, format = NULL, ...) {
  reader <- switch(pathwayFormat(file, format),
                   kgml = readKGML, sif = readSIF, graphml = readGraphML)
  reader(file, ...)
}

#' @rdname readPathway
#' @param x Pathway files, or one directory whose `.xml`, `.kgml`, `.sif` and
#'   `.graphml` files (gzipped or not) are read in name order.
#' @order 2
#' @export
readPathways <- function(x, format = NULL, ...) {
  files <- pathwayFiles(x)
  stems <- fileStem(files)
  repeated <- unique(stems[duplicated(stems)])
  if (length(repeated)) {
    inputError(sprintf("readPathways() names each pathway by its file name, but %s: %s; read them apart",
                       if (length(repeated) == 1) "one name comes from several files" else "some names come from several files",
                       listSome(repeated)))
  }
  # A loop, not lapply(): errors then carry the caller's call.
  out <- stats::setNames(vector("list", length(files)), stems)
  for (i in seq_along(files)) out[[i]] <- readPathway(files[[i]], format, ...)
  out
}

# --- files -------------------------------------------------------------------

pathwayFormats <- c(xml = "kgml", kgml = "kgml", sif = "sif", graphml = "graphml")
pathwayFilePattern <- "\\.(xml|kgml|sif|graphml)(\\.gz)?$"

pathwayFormat <- function(file, format) {
  if (!is.null(format)) {
    if (!(is.character(format) && length(format) == 1 && tolower(format) %in% pathwayFormats)) {
      inputError('format must be "kgml", "sif", "graphml" or NULL')
    }
    return(tolower(format))
  }
  checkFile(file)
  ext <- tolower(tools::file_ext(sub("\\.gz$", "", file, ignore.case = TRUE)))
  if (!ext %in% names(pathwayFormats)) {
    inputError(sprintf('cannot tell the format of "%s" from its extension; give format = "kgml", "sif" or "graphml"',
                       file))
  }
  pathwayFormats[[ext]]
}

pathwayFiles <- function(x) {
  if (!is.character(x) || !length(x) || anyNA(x)) {
    inputError("x must be the names of pathway files or of one directory")
  }
  if (length(x) > 1 || !dir.exists(x)) return(x)
  files <- list.files(x, pattern = pathwayFilePattern, ignore.case = TRUE, full.names = TRUE)
  files <- files[!dir.exists(files)]
  if (!length(files)) {
    inputError(sprintf('the directory "%s" holds no .xml, .kgml, .sif or .graphml files', x))
  }
  files[order(basename(files), method = "radix")]
}

fileStem <- function(files) {
  sub("\\.[^.]*$", "", sub("\\.gz$", "", basename(files), ignore.case = TRUE))
}

checkFile <- function(file) {
  if (!is.character(file) || length(file) != 1 || is.na(file)) {
    inputError("file must be the name of one file")
  }
  if (dir.exists(file)) {
    inputError(sprintf('"%s" is a directory; readPathways() reads the pathway files in a directory', file))
  }
  if (!file.exists(file)) inputError(sprintf('cannot find the file "%s"', file))
}

# The bytes of a file, gzipped or not: gzfile() reads both.
readBytes <- function(file) {
  checkFile(file)
  bytes <- tryCatch(readAll(file), error = identity, warning = identity)
  if (inherits(bytes, "condition")) {
    inputError(sprintf('cannot read "%s": %s', file, conditionMessage(bytes)))
  }
  if (!length(bytes)) inputError(sprintf('"%s" is empty', file))
  bytes
}

readAll <- function(file) {
  con <- gzfile(file, "rb")
  on.exit(close(con))
  chunks <- list()
  repeat {
    chunk <- readBin(con, "raw", 1048576L)
    if (!length(chunk)) break
    chunks[[length(chunks) + 1L]] <- chunk
  }
  unlist(chunks, use.names = FALSE)
}

# An XML document from a file. Only the file's own bytes are parsed: no
# external entity or DTD is fetched.
readXml <- function(file, what) {
  needPackage("xml2", what)
  bytes <- readBytes(file)
  # The parser's warnings (on names it had to repair) come back under the
  # file's name.
  warnings <- character(0)
  doc <- withCallingHandlers(
    tryCatch(xml2::read_xml(bytes), error = identity),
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

# The root element of an XML file of the given format, refused unless it is
# named `element`.
readXmlRoot <- function(file, what, format, element) {
  # Forced here: as a promise forced in xml2's frame, its errors would name
  # readXml() instead of the caller's call.
  doc <- readXml(file, what)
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

# The attribute `attr` of each parent's `child` elements, one vector per
# parent; refuses the first child that lacks it, naming its parent.
childAttr <- function(parents, child, attr, source) {
  kids <- xml2::xml_find_all(parents, paste0("./", child), flatten = FALSE)
  values <- lapply(kids, xml2::xml_attr, attr)
  flat <- trimws(unlist(values, use.names = FALSE))
  bad <- which(is.na(flat) | flat == "")
  if (length(bad)) {
    parent <- rep(seq_along(kids), lengths(kids))[[bad[[1]]]]
    k <- sequence(lengths(kids))[[bad[[1]]]]
    inputError(sprintf('%s: %s (<%s> #%d of %s) lacks the attribute "%s"', source,
                       elementText(kids[[parent]][[k]]), child, k,
                       elementText(parents[[parent]]), attr))
  }
  lapply(values, trimws)
}

# --- building ----------------------------------------------------------------

# The pathway through vorelPathway(), whose errors and warnings are raised
# again under the name of the file they come from.
buildPathway <- function(nodes, edges, order, notes, source) {
  warnings <- list()
  p <- withCallingHandlers(
    tryCatch(vorelPathway(nodes, edges, order), vorel_input_error = identity),
    vorel_input_warning = function(w) {
      warnings[[length(warnings) + 1L]] <<- w
      invokeRestart("muffleWarning")
    }
  )
  if (inherits(p, "error")) inputError(sprintf("%s: %s", source, conditionMessage(p)))
  for (w in warnings) inputWarning(sprintf("%s: %s", source, conditionMessage(w)))
  p$notes <- as.character(notes)
  p
}

# Each node's weight: `weights` overrides `current` (1 when NULL).
nodeWeights <- function(nodes, weights, current = NULL) {
  n <- nrow(nodes)
  out <- if (is.null(current)) rep(1, n) else as.double(current)
  if (is.null(weights)) return(out)
  if (is.function(weights)) {
    w <- weights(nodes)
    if (!is.numeric(w) || length(w) != n) {
      inputError(sprintf("weights(nodes) must return %d numbers, one per node, not %s of length %d",
                         n, class(w)[[1]], length(w)))
    }
    return(as.double(w))
  }
  if (!is.numeric(weights) || is.null(names(weights))) {
    inputError("weights must be a numeric vector named by node ID or a function of the node table")
  }
  keys <- enc2utf8(names(weights))
  repeated <- unique(keys[duplicated(keys) & keys %in% nodes$ID])
  if (length(repeated)) {
    inputError(sprintf("weights names %s more than once: %s; keep one weight per node",
                       count(length(repeated), "pathway node"), listSome(repeated)))
  }
  hit <- match(nodes$ID, keys)
  if (all(is.na(hit))) {
    inputWarning("weights names none of the pathway's nodes, so every node keeps its weight; check that its names are the pathway's node IDs")
  }
  out[!is.na(hit)] <- as.double(weights[hit[!is.na(hit)]])
  out
}

# Names that look like microRNAs (see the MicroRNAs section).
looksLikeMiRNA <- function(x) {
  x <- sub("^[[:alpha:]]+:", "", x)
  grepl("^([[:alpha:]]{2,4}-)?(mir|let)-[0-9]", x, ignore.case = TRUE) |
    grepl("^MIR(LET)?[0-9]+[A-Z]?[0-9]*$", x)
}

typeByName <- function(ids, labels = ids) {
  ifelse(looksLikeMiRNA(ids) | looksLikeMiRNA(labels), "miRNA", "gene")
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
