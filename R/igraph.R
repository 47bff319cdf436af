#' A pathway from an igraph graph
#'
#' `asPathway()` turns a directed igraph graph into a [vorelPathway()]
#' object, reading the pathway from vertex and edge attributes as Cytoscape
#' and igraph name them, so that no column needs renaming.
#'
#' Node identifiers are the vertex attribute `name`, else `ID`, else the
#' vertex numbers. Node types come from the attribute `type` (vertices whose
#' type is missing, and all vertices when there is no such attribute, are
#' typed by name: see MicroRNAs in [readPathway()]); weights from `weights`,
#' else `weight` (1 where missing), unless the argument `weights` gives
#' them. The edge values come from the edge attribute `value` names, by
#' default the first of `"value"`, `"sign"`, `"weight"` and `"interaction"`
#' that the graph has: numbers, or text read through the table of
#' [vorelPathway()] (`"activation"`, `"inhibits"`, `"-|"`, ...). Edges whose
#' value is missing, unknown text (such as Cytoscape's `"pp"`) or not a
#' finite number in the integer range are not used and are counted in the
#' pathway's notes. An attribute that the pathway is read from (the
#' identifiers, `type`, the weights, the edge values) must be a plain vector:
#' a list attribute there is refused. Other vertex and edge attributes of
#' plain vectors are kept as columns of the node and edge tables; attributes
#' of other kinds (lists) are left out and noted. Self-loops and multiple
#' edges are kept, as in an edge table.
#'
#' @param x An igraph graph (directed).
#' @param value The name of the edge attribute that gives the edge values,
#'   or `NULL` to look for `"value"`, `"sign"`, `"weight"` and
#'   `"interaction"` in turn.
#' @param weights `NULL`, or node weights as for [readPathway()].
#' @param order,orders The processing order and the number of orders
#'   `"average"` takes, as for [vorelPathway()].
#' @param ... Unused.
#' @return A `vorel_pathway` object.
#' @seealso [as.igraph.vorel_pathway()] for the way back.
#' @examples
#' if (requireNamespace("igraph", quietly = TRUE)) {
#'   g <- igraph::graph_from_literal(EGF -+ EGFR -+ GRB2, "miR-21" -+ EGFR)
#'   igraph::E(g)$interaction <- c("activates", "activates", "inhibits")
#'   p <- asPathway(g)
#'   p$nodes
#'   p$edges
#' }
#' @export
asPathway <- function(x, ...) UseMethod("asPathway")

#' @rdname asPathway
#' @export
asPathway.default <- function(x, ...) {
  inputError(sprintf("asPathway() takes an igraph graph, not %s", class(x)[[1]]))
}

#' @rdname asPathway
#' @export
asPathway.igraph <- function(x, value = NULL, weights = NULL, order = "average", orders = 64, ...) {
  order <- orderChoice(order, orders)
  needPackage("igraph", "asPathway()")
  if (!igraph::is_directed(x)) {
    inputError('the graph is undirected, but the edges of a pathway have a direction; make it directed, e.g. with igraph::as_directed(x, mode = "arbitrary") if each edge is stored from source to target')
  }
  ends <- igraph::ends(x, igraph::E(x), names = FALSE)
  pathwayFromGraph(igraph::vertex_attr(x), as.character(seq_len(igraph::vcount(x))),
                   ends[, 1], ends[, 2], igraph::edge_attr(x), value, weights, order,
                   "the graph")
}

#' A pathway as an igraph graph
#'
#' Gives a directed igraph graph with a vertex per node, named by the node
#' identifiers and carrying the node table's columns (`type`, `weights`,
#' `label`, and a map's layout as [readKGML()] keeps it: `x`, `y`, `width`,
#' `height`, `shape`, `slice`, `slices`) as vertex attributes, and an edge per edge, carrying
#' `value` and the edge table's other columns. Given `logFC`, the vertices
#' also carry the node scores of [nodeScores()] (`logFC` as scored, `sign`,
#' `score` and `share`) and the graph the attribute `pathwayScore`. A
#' pathway's `name` (a KEGG pathway's, such as `"path:hsa04010"`) and
#' `title`, where it has them, become the graph attributes `name` and
#' `title`.
#' Through igraph the graph can be written as GraphML, which Cytoscape
#' reads, and read back with [readPathway()]: the pathway that
#' [asPathway()] or [readPathway()] gives back scores as the original, bit
#' for bit.
#'
#' The method is registered for igraph's generic `as.igraph()`, so it is
#' called as `igraph::as.igraph(pathway)`.
#'
#' @param x A [vorelPathway()] object.
#' @param logFC `NULL`, or one logFC column as for [nodeScores()], whose
#'   node scores the vertices carry.
#' @param unmeasured As for [nodeScores()].
#' @param ... Not used: an argument of another name is refused (`missing` is now
#'   `unmeasured`).
#' @return An igraph graph.
#' @examples
#' if (requireNamespace("igraph", quietly = TRUE)) {
#'   nodes <- read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel"))
#'   edges <- read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
#'   p <- vorelPathway(nodes, edges)
#'   g <- igraph::as.igraph(p, logFC = setNames(nodes$logFC, nodes$ID))
#'   head(igraph::as_data_frame(g, "vertices"))
#'
#'   # GraphML for Cytoscape, and back.
#'   file <- tempfile(fileext = ".graphml")
#'   igraph::write_graph(g, file, format = "graphml")
#'   identical(scorePathway(readPathway(file)), scorePathway(p))
#' }
#' @exportS3Method igraph::as.igraph
as.igraph.vorel_pathway <- function(x, logFC = NULL, unmeasured = c("drop", "na", "zero"), ...) {
  refuseOldArguments(match.call(), "as.igraph", names(formals(as.igraph.vorel_pathway)))
  needPackage("igraph", "as.igraph()")
  checkPathway(x, "x")
  checkOneColumn(logFC, "as.igraph()")
  vertices <- x$nodes
  names(vertices)[names(vertices) == "ID"] <- "name"
  score <- NULL
  if (!is.null(logFC)) {
    ns <- nodeTable(x, logFC, unmeasured, flips = FALSE)
    row <- match(vertices$name, ns$ID)
    for (column in c("logFC", "sign", "score", "share", "measured")) vertices[[column]] <- ns[[column]][row]
    score <- attr(ns, "pathwayScore")
  }
  g <- igraph::graph_from_data_frame(x$edges, directed = TRUE, vertices = vertices)
  for (what in c("name", "title")) {
    text <- x[[what]]
    if (is.character(text) && length(text) == 1) g <- igraph::set_graph_attr(g, what, text)
  }
  if (!is.null(score)) g <- igraph::set_graph_attr(g, "pathwayScore", score)
  g
}
