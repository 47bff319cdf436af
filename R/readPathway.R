#' Read a pathway from a KGML, SIF or GraphML file
#'
#' `readPathway()` reads one pathway file into a [vorelPathway()] object, so
#' that what it reads passes the same checks as a pathway built from tables.
#' The format comes from the file's extension unless `format` gives it:
#' `.xml` and `.kgml` are KGML, `.gpml` is WikiPathways' GPML (see
#' [readGPML()]), `.sif` is SIF and `.graphml` is GraphML, each also
#' compressed with gzip (`.kgml.gz`); a file whose root element is
#' `<Pathway>` is GPML whatever its extension. `readPathways()` reads several
#' files, or every such file in a directory, into a named list.
#'
#' Every reader keeps what the pathway can use and reports the rest in the
#' object's `notes`, which [summary()][pathway-summary] prints one per line:
#' unknown relation types, entries without identifiers, edges to nodes that
#' the file does not give, and how many edges came from carrying a KGML
#' relation to every gene of a multi-gene entry or group (under
#' `expand = "all"`). A file that the reader cannot parse is refused
#' with an error of class `"vorel_input_error"` that names the file and the
#' line (SIF) or element (KGML, GraphML) at fault; nothing is returned.
#' Reading KGML, GPML and GraphML needs the package `xml2`.
#'
#' @section Weights:
#' Every node weighs 1 unless the file gives weights (GraphML) or `weights`
#' does: a numeric vector named by node identifier (nodes it does not name
#' keep their weight; names outside the pathway are ignored), or a function
#' that takes the node table (`ID`, `type` and the reader's other columns)
#' and returns one weight per row.
#'
#' @section Limits:
#' No file can exhaust the machine: a reader opens only regular files (a
#' FIFO, socket, device or a link to one is refused unopened), reads at most
#' `maxBytes` bytes (128 MB by default, fifty times the largest KEGG
#' map), inflated bytes included, and refuses a file whose edges would be
#' more than `maxEdges` (a million by default). Edges are counted once
#' multi-gene entries and groups are expanded, before they are built: under
#' `expand = "all"`, a KGML relation between two entries of 3000 genes each
#' gives 9 million. The groups that relations name are resolved to their
#' genes under every reading, in steps bounded by `maxEdges`; the GraphML attributes of keys with data or a default are
#' kept, refused when their table would take more than `maxBytes` at 8
#' bytes a value. A gzipped file is read to its end, every member of it
#' (block-gzipped files have many) checked against its CRC, and refused
#' when it is cut short or corrupt; zero bytes after its last member are
#' ignored. KGML, GPML and GraphML files that declare entities in their DOCTYPE,
#' or an encoding other than UTF-8, US-ASCII and ISO-8859-1, are refused
#' unread: none of these formats uses them.
#'
#' @section Boxes and groups:
#' A KEGG map draws a box for each entry: one gene, or several (paralogs,
#' isoforms, the subunits KEGG lists together), and a group (a complex)
#' around the boxes of its components. `expand` says what becomes a node.
#'
#' Under `expand = "none"` (the default), each box is one node and each
#' signed relation one edge: a box of one gene drawn once keeps the gene's
#' ID (`"hsa:1017"`); a box of several genes takes its genes' IDs joined by
#' `"+"` in the file's order (`"hsa:1019+hsa:1021"`); a group that a
#' relation names is one node whose ID joins its members' IDs the same way
#' (its components' genes and compounds, nested groups flattened, depth
#' first); and an ID that comes again (the same genes drawn in a second box,
#' the same gene drawn twice) takes `"#2"`, `"#3"` in the file's order
#' (`"hsa:1017#2"`). IDs so come from what the map draws, not from its entry
#' ids, and survive versions of a map whose entry ids differ. A node takes
#' its genes' type where they share one (a box of microRNAs is `"miRNA"`, a
#' box of compounds `"compound"`), else `"gene"`; its label is its entry's
#' (KGML's: the first gene's symbol), a group's its members' labels joined
#' by `"/"`. The pathway's `members` part lists each such node's genes
#' (`group`, the node's ID, and `ID`, the gene's), except for a box that is
#' one gene drawn once, which is that gene. As in the other readings, every
#' box with an identifier is a node, whether or not a relation names it,
#' and a group is a node only where a relation names it; the boxes that only
#' such groups take in are no nodes of their own. In GPML a data node is a
#' box of one gene and a `<Group>` a group.
#'
#' Under `expand = "boxes"` (once `groups = "node"`), boxes of several
#' genes are carried to each gene, a gene drawn in several boxes is one
#' node, and each group that a relation names is one node, `"group:"`, the
#' map's name without `"path:"` and the group's entry id
#' (`"group:hsa04110:42"`; `"group:42"` in a file without a name), typed
#' `"gene"`, labelled by its members' labels joined by `"/"` and drawn in the
#' boxes of the entries it takes in (in its own where it takes in none).
#' Under `expand = "all"` (once the default, `groups = "expand"`), groups
#' are carried to their genes and compounds too: a relation from entry1 to
#' entry2 becomes an edge from each gene of the one to each of the other.
#' `readPathway(file, expand = "all", order = "downstream")` reads a map as
#' earlier versions did by default. `groups =` is refused, naming the call
#' that now does the same.
#'
#' Values reach a box or group node from its members: every scoring
#' function ([scorePathway()], [nodeScores()], [testPathway()],
#' [scorePathways()], the figure and the pages) gives a node that the values
#' do not name the value collapsed from the values of its members' IDs by
#' [mapIdentifiers()]'s default rule (`"maxabs"`: the value of largest
#' magnitude, ties to the first in the values), so that values keyed by
#' genes score the pathway as their mapping would; a value keyed by the
#' node's own ID wins. [mapIdentifiers()] collapses them by its `collapse`
#' rule and keeps each member's own value, by which [plot()] and the pages
#' draw a box's slices in their members' colours.
#'
#' The trade-off. Expanding lets every pair of genes of two boxes count: a
#' relation between boxes of n and m genes becomes n x m edges, so the
#' largest boxes decide the score. On the real PI3K-Akt map (hsa04151) one
#' relation, growth factors to their receptor tyrosine kinases, expands to 1
#' 200 of the map's 3 104 edges, and on a real DESeq2 table it makes the map
#' "significant" (z = -3.9, p = 0.004; p = 0.33 without that relation). In
#' cell cycle (hsa04110) one relation between two complexes that share
#' subunits expands to a clique of 12 nodes and 132 edges, whose node scores
#' double at each step to +-280 915, and the 2020 and 2023 versions of the
#' map score -350.7 and +816.9 on the same data. Read with
#' `expand = "none"`, each relation counts once, weighed by one value per box: what
#' is lost is which gene of a box changed (a box is as changed as its most
#' changed member, and the nulls draw values for boxes, not for their
#' genes), and boxes whose members move apart count as their largest. The
#' forms score differently, and so do their nulls: compare pathways read
#' one way. Either way a pathway scores bit for bit as
#' [computePathwayScore()] scores its tables ([pathwayInputs()]).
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
#' @param format `"kgml"`, `"gpml"`, `"sif"`, `"graphml"`, or `NULL` to go by the
#'   extension of `file` (of each file, for `readPathways()`).
#' @param ... For `readPathway()` and `readPathways()`: passed to the
#'   reader, `weights`, `maxBytes` and `maxEdges` for every format,
#'   `value` for GraphML (and `expand`, for `readPathways()`). For
#'   `readKGML()`: not used; an argument of another name is refused
#'   (`groups` names the call that replaces it).
#' @param order The processing order, as for [vorelPathway()]: by default
#'   `"average"`, the mean score over `orders` orders of each cycle's nodes
#'   (`order = "downstream"` gives the one order of earlier versions).
#' @param orders The number of processing orders `order = "average"` takes the
#'   mean over, as for [vorelPathway()].
#' @param expand `"none"` (the default) to read each KGML box or GPML data
#'   node of one or several genes, and each group that a relation names, as
#'   one node; `"boxes"` to carry boxes of several genes to each gene but
#'   keep each group as one node; `"all"` to carry boxes and groups to every
#'   gene and compound (see Boxes and groups). SIF and GraphML read the same
#'   either way.
#' @param OrgDb `NULL`, or an AnnotationDbi OrgDb (such as `org.Hs.eg.db`)
#'   from which `labelNodes()` gives every gene node its symbol as `label`.
#' @param maxBytes The most bytes a reader reads from the file, inflated
#'   bytes included (see Limits).
#' @param maxEdges The most edges the file may give (see Limits).
#' @param weights `NULL`, a numeric vector named by node identifier, or a
#'   function of the node table (see Weights).
#' @return `readPathway()` and the readers: a `vorel_pathway` object.
#'   A KGML pathway also holds the map's `name` (`"path:hsa04110"`) and
#'   `title` (`"Cell cycle"`), `NULL` when the file has none.
#'   `readPathways()`: a list of them, named by file name without the
#'   extension (with it, where two files would give one name), and under
#'   `onError = "skip"` the attribute `"skipped"`: a data frame of the
#'   files not read (`file`) and why (`message`).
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
readPathway <- function(file, format = NULL, ..., order = "average", orders = 64, expand = "none",
                        OrgDb = NULL) {
  refuseReaderArguments(match.call(), "readPathway", names(formals(readPathway)), passes = TRUE)
  expandGroups(expand)
  checkOrderCount(orders)
  format <- pathwayFormat(file, format)
  # Only KGML and GPML have boxes and groups; the other formats read the
  # same either way.
  p <- readerErrors(file, switch(format,
                                 kgml = readKGML(file, ..., order = order, orders = orders, expand = expand),
                                 gpml = readGPML(file, ..., order = order, orders = orders, expand = expand),
                                 sif = readSIF(file, ..., order = order, orders = orders),
                                 graphml = readGraphML(file, ..., order = order, orders = orders)))
  if (!is.null(OrgDb)) p <- labelNodes(p, OrgDb)
  p
}

#' @rdname readPathway
#' @param x Pathway files, or one directory whose `.xml`, `.kgml`, `.gpml`,
#'   `.sif` and `.graphml` files (gzipped or not) are read in name order.
#' @param onError `"stop"` to fail on the first file that cannot be read,
#'   `"skip"` to read the others and warn once (a `"vorel_input_warning"`)
#'   naming the files skipped.
#' @order 2
#' @export
readPathways <- function(x, format = NULL, ..., order = "average", orders = 64,
                         onError = c("stop", "skip"), OrgDb = NULL) {
  refuseReaderArguments(match.call(), "readPathways", names(formals(readPathways)), passes = TRUE)
  onError <- checkChoice(onError, c("stop", "skip"), "onError")
  files <- pathwayFiles(x)
  names <- fileStemNames(files)
  out <- stats::setNames(vector("list", length(files)), names)
  failed <- character(length(files))
  # A loop, not lapply(): errors then carry the caller's call.
  for (i in seq_along(files)) {
    if (onError == "stop") {
      out[[i]] <- readPathway(files[[i]], format, ..., order = order, orders = orders, OrgDb = OrgDb)
    } else {
      p <- tryCatch(readPathway(files[[i]], format, ..., order = order, orders = orders,
                                OrgDb = OrgDb), vorel_input_error = identity)
      if (inherits(p, "error")) failed[[i]] <- conditionMessage(p) else out[[i]] <- p
    }
  }
  if (onError == "stop") return(out)
  skipped <- nzchar(failed)
  out <- out[!skipped]
  attr(out, "skipped") <- data.frame(file = files[skipped], message = failed[skipped],
                                     stringsAsFactors = FALSE)
  if (any(skipped)) {
    inputWarning(sprintf('readPathways() skipped %s that could not be read: %s; attr(, "skipped") says why',
                         count(sum(skipped), "file"), listSome(files[skipped])))
  }
  out
}

# Each file's name without its extension; names that two files would share
# keep their extension (without ".gz", then with it).
fileStemNames <- function(files) {
  names <- fileStem(files)
  clash <- names %in% names[duplicated(names)]
  names[clash] <- sub("\\.gz$", "", basename(files[clash]), ignore.case = TRUE)
  clash <- names %in% names[duplicated(names)]
  names[clash] <- basename(files[clash])
  repeated <- unique(names[duplicated(names)])
  if (length(repeated)) {
    inputError(sprintf("readPathways() names each pathway by its file name, but %s: %s; read them apart",
                       if (length(repeated) == 1) "one name comes from several files" else "some names come from several files",
                       listSome(repeated)))
  }
  names
}

# --- files -------------------------------------------------------------------

pathwayFormats <- c(xml = "kgml", kgml = "kgml", gpml = "gpml", sif = "sif", graphml = "graphml")
pathwayFilePattern <- "\\.(xml|kgml|gpml|sif|graphml)(\\.gz)?$"

pathwayFormat <- function(file, format) {
  if (!is.null(format)) {
    if (!(is.character(format) && length(format) == 1 && tolower(format) %in% pathwayFormats)) {
      inputError('format must be "kgml", "gpml", "sif", "graphml" or NULL')
    }
    return(tolower(format))
  }
  checkFile(file)
  # A WikiPathways map is GPML whatever its extension (they come as .xml too):
  # its root tells.
  if (identical(xmlRootName(file), "Pathway")) return("gpml")
  ext <- tolower(tools::file_ext(sub("\\.gz$", "", file, ignore.case = TRUE)))
  if (!ext %in% names(pathwayFormats)) {
    inputError(sprintf('cannot tell the format of "%s" from its extension; give format = "kgml", "gpml", "sif" or "graphml"',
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
    inputError(sprintf('the directory "%s" holds no .xml, .kgml, .gpml, .sif or .graphml files', x))
  }
  files[order(basename(files), method = "radix")]
}

fileStem <- function(files) {
  sub("\\.[^.]*$", "", sub("\\.gz$", "", basename(files), ignore.case = TRUE))
}
