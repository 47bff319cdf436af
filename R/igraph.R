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
#' @param order The processing order, as for [vorelPathway()].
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
asPathway.igraph <- function(x, value = NULL, weights = NULL, order = "downstream", ...) {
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
#' `label`, ...) as vertex attributes, and an edge per edge, carrying
#' `value` and the edge table's other columns. Given `logFC`, the vertices
#' also carry the node scores of [nodeScores()] (`logFC` as scored, `sign`,
#' `score` and `share`) and the graph the attribute `pathwayScore`.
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
#' @param missing As for [nodeScores()].
#' @param ... Unused.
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
as.igraph.vorel_pathway <- function(x, logFC = NULL, missing = c("drop", "na", "zero"), ...) {
  needPackage("igraph", "as.igraph()")
  checkPathway(x, "x")
  vertices <- x$nodes
  names(vertices)[names(vertices) == "ID"] <- "name"
  score <- NULL
  if (!is.null(logFC)) {
    ns <- nodeScores(x, logFC, missing)
    row <- match(vertices$name, ns$ID)
    for (column in c("logFC", "sign", "score", "share", "measured")) vertices[[column]] <- ns[[column]][row]
    score <- attr(ns, "pathwayScore")
  }
  g <- igraph::graph_from_data_frame(x$edges, directed = TRUE, vertices = vertices)
  if (!is.null(score)) g <- igraph::set_graph_attr(g, "pathwayScore", score)
  g
}

# --- graph attributes to a pathway --------------------------------------------

edgeValueAttributes <- c("value", "sign", "weight", "interaction")

# A pathway from the attributes of a graph's vertices and edges (named lists
# of vectors), its edges given as vertex numbers; for asPathway() and
# readGraphML().
pathwayFromGraph <- function(vertex, vertexIds, from, to, edge, value, weights, order,
                             source, notes = character(0), idText = NULL) {
  nodes <- graphNodes(vertex, vertexIds, source, idText)
  nodes$table$weights <- nodeWeights(nodes$table, weights, nodes$table$weights)
  edges <- graphEdges(edge, nodes$table$ID[from], nodes$table$ID[to], value, source)
  buildPathway(nodes$table, edges$table, order, c(notes, nodes$notes, edges$notes), source)
}

# `idText`: the attributes' text as written (GraphML), which gives the
# identifiers where it is there.
graphNodes <- function(vertex, vertexIds, source, idText = NULL) {
  idAttr <- intersect(c("name", "ID"), names(vertex))[1]
  for (used in c(idAttr, "type", "weights", "weight")) refuseListAttribute(vertex, used, "vertex", source)
  ids <- if (is.na(idAttr)) vertexIds
         else if (!is.null(idText[[idAttr]])) enc2utf8(idText[[idAttr]])
         else normaliseIds(vertex[[idAttr]])
  problem <- idProblems(ids, if (is.na(idAttr)) "the vertex ids" else sprintf('the vertex attribute "%s"', idAttr))
  if (!is.null(problem)) inputError(sprintf("%s: %s", source, problem))
  notes <- character(0)

  type <- vertex$type
  if (is.null(type)) {
    type <- typeByName(ids)
  } else if (is.character(type) || is.factor(type)) {
    type <- as.character(type)
    untyped <- is.na(type)
    type[untyped] <- typeByName(ids[untyped])
    if (any(untyped)) notes <- c(notes, sprintf("vertices without a type typed by name: %d (%s)",
                                                sum(untyped), listSome(ids[untyped])))
  }
  weightAttr <- intersect(c("weights", "weight"), names(vertex))[1]
  current <- if (is.na(weightAttr)) NULL else vertex[[weightAttr]]
  if (is.numeric(current) && anyNA(current)) {
    notes <- c(notes, sprintf("vertices without a weight weighted 1: %d (%s)",
                              sum(is.na(current)), listSome(ids[is.na(current)])))
    current[is.na(current)] <- 1
  }
  others <- keptAttributes(vertex, c("name", "ID", "type", "weights", weightAttr), "vertex")
  table <- c(list(ID = ids, type = type), if (!is.null(current)) list(weights = current),
             others$kept)
  list(table = structure(table, class = "data.frame", row.names = .set_row_names(length(ids))),
       notes = c(notes, others$notes))
}

graphEdges <- function(edge, from, to, value, source) {
  attr <- edgeValueAttribute(edge, length(from), value, source)
  refuseListAttribute(edge, attr, "edge", source)
  raw <- if (is.na(attr)) numeric(0) else edge[[attr]]
  v <- if (is.character(raw) || is.factor(raw)) textEdgeValues(raw) else as.double(raw)
  bad <- is.na(v) | !is.finite(v) | abs(trunc(v)) > .Machine$integer.max
  others <- keptAttributes(edge, c(attr, "from", "to", "value"), "edge")
  table <- c(list(from = from, to = to, value = v), others$kept)
  table <- structure(table, class = "data.frame", row.names = .set_row_names(length(from)))
  notes <- others$notes
  if (any(bad)) {
    shown <- ifelse(is.na(raw[bad]), "missing", as.character(raw[bad]))
    notes <- c(notes, sprintf('edges without a usable "%s" not used: %s', attr, tally(shown)))
  }
  table <- table[!bad, , drop = FALSE]
  rownames(table) <- NULL
  list(table = table, notes = notes)
}

# The edge attribute that gives the values; NA for a graph without edges.
edgeValueAttribute <- function(edge, n, value, source) {
  has <- names(edge)
  if (!is.null(value)) {
    if (!(is.character(value) && length(value) == 1 && !is.na(value))) {
      inputError("value must be the name of one edge attribute")
    }
    if (!value %in% has) {
      inputError(sprintf('%s has no edge attribute "%s"; its edge attributes are %s', source,
                         value, if (length(has)) listSome(has, max = 10L) else "none"))
    }
    return(value)
  }
  found <- intersect(edgeValueAttributes, has)
  if (length(found)) return(found[[1]])
  if (n == 0) return(NA_character_)
  inputError(sprintf('%s: no edge attribute gives the edge values: looked for "value", "sign", "weight" and "interaction", found %s; name the one to use with value = "..."',
                     source, if (length(has)) listSome(has, max = 10L) else "no edge attributes"))
}

# An attribute the pathway is read from must be a plain vector: a list (of
# vectors) has no one value per vertex or edge.
refuseListAttribute <- function(attrs, name, what, source) {
  if (is.na(name) || is.null(attrs[[name]])) return(invisible())
  a <- attrs[[name]]
  if (!(is.atomic(a) && is.null(dim(a)))) {
    inputError(sprintf('%s: the %s attribute "%s" is %s, not a plain vector; give it one value per %s (e.g. with unlist() or sapply())',
                       source, what, name, if (is.list(a)) "a list" else class(a)[[1]], what))
  }
}

# The attributes kept as columns: plain vectors, other than those used.
keptAttributes <- function(attrs, used, what) {
  attrs <- attrs[!names(attrs) %in% used]
  plain <- vapply(attrs, function(a) is.atomic(a) && is.null(dim(a)), NA)
  list(kept = attrs[plain],
       notes = if (any(!plain)) sprintf("%s attributes that are not plain vectors not used: %s",
                                        what, listSome(names(attrs)[!plain])))
}
