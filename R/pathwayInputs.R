#' Build the arguments of computePathwayScore()
#'
#' Turns a node table and an edge table, or a [vorelPathway()] object and a
#' logFC vector, into the four arguments of [computePathwayScore()], so that
#' `do.call(computePathwayScore, pathwayInputs(nodes, edges))` scores the
#' pathway.
#'
#' From a `vorel_pathway`, the arguments follow the object's processing
#' order and its fixed order of each node's links, and the node table's logFC
#' column holds the values the pathway is scored with (after `unmeasured` is
#' applied). Under `unmeasured = "drop"` (the default) they describe the pathway
#' restricted to the nodes that `logFC` measures and the links between them,
#' in the full pathway's processing order. So
#' `do.call(computePathwayScore, pathwayInputs(pathway, logFC))` equals
#' `scorePathway(pathway, logFC)` bit for bit, under every setting of
#' `unmeasured`, wherever the routine succeeds and `logFC` measures some node,
#' for a pathway of one processing order.
#'
#' A pathway that averages its score over several orders (`order =
#' "average"` on a pathway with cycles, see [vorelPathway()]) gives its first
#' order as `nodeOrder` and all of them, each a `nodeOrder` like the first,
#' as the attribute `"orders"` (which a pathway of one order does not carry); its
#' score is the mean of the routine's scores over them, added in order and
#' divided by their number:
#' `x <- pathwayInputs(pathway, logFC)`, then
#' `Reduce("+", lapply(attr(x, "orders"), function(o) do.call(computePathwayScore, replace(x, "nodeOrder", list(o))))) / length(attr(x, "orders"))`
#' equals `scorePathway(pathway, logFC)` bit for bit wherever the routine
#' succeeds and the scores are finite.
#'
#' From two tables, every node gets an element in both lists: the identifiers of the nodes it
#' links to and the values of those links, in the order of the edge table, or
#' empty vectors for a node without links. Duplicate edges are kept, and count
#' once each. Identifiers are compared as R compares strings; the neighbour
#' identifiers are taken from `nodes$ID`, so that the scoring finds them
#' whatever their encoding in `edges`.
#'
#' @param pathway A [vorelPathway()] object, or a data frame with the columns `"ID"` (node identifier),
#'   `"logFC"` (numeric; only its sign is used), `"weights"` (numeric) and
#'   `"type"` (a node of type `"miRNA"` is counted as such). Other columns are
#'   kept and ignored.
#' @param edges A data frame with the columns `"from"` and `"to"` (node
#'   identifiers) and `"value"` (numeric, e.g. 1 for activation and -1 for
#'   inhibition; truncated to an integer when scored).
#' @param order The node identifiers in processing order, or `NULL` for the
#'   order of the rows of `nodes`. An identifier given twice is scored twice.
#' @param logFC,unmeasured,lfcCutoff For a `vorel_pathway`: one column of logFC
#'   values, the handling of unmeasured nodes and the cut-off below which a
#'   value counts as unmeasured, as for [scorePathway()].
#' @param ... Further arguments of the methods; an argument none of them takes is refused
#'   (`nodes` is now `pathway`, `missing` `unmeasured`).
#' @return A list with the elements `nodeData` (the node table), `nodeOrder`,
#'   `neighborIds` and `edgeValues`; from a `vorel_pathway` of several
#'   processing orders, with the attribute `"orders"`, a list of them, each in
#'   the form of `nodeOrder`.
#' @section Errors:
#' Input that cannot become valid arguments raises an error of class
#' `"vorel_input_error"`: `nodes` or `edges` that is not a data frame, a
#' missing column (the message names every missing one), a `"logFC"`,
#' `"weights"` or `"value"` column that is not numeric, and edges or an
#' `order` that name identifiers missing from `nodes$ID` (the message names
#' the first five and gives their count).
#' @seealso [computePathwayScore()] for the scoring rules.
#' @examples
#' nodes <- data.frame(
#'   ID = c("A", "B", "C"), logFC = c(1.2, 0.8, 2.1),
#'   weights = c(1, 2, 4), type = c("miRNA", "gene", "gene")
#' )
#' edges <- data.frame(from = c("A", "B"), to = c("B", "C"), value = c(1, 1))
#' do.call(computePathwayScore, pathwayInputs(nodes, edges, order = c("C", "B", "A")))
#'
#' # The bundled signalling pathway.
#' nodes <- read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel"))
#' edges <- read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
#' do.call(computePathwayScore, pathwayInputs(nodes, edges))
#'
#' # From a pathway object: the same score as scorePathway().
#' p <- vorelPathway(nodes, edges)
#' do.call(computePathwayScore, pathwayInputs(p)) == scorePathway(p)
#' @export
pathwayInputs <- function(pathway, ...) {
  if (missing(pathway)) refuseOldArguments(match.call(), "pathwayInputs", c("pathway", "edges",
                                                                           "order", "logFC",
                                                                           "unmeasured", "lfcCutoff"))
  UseMethod("pathwayInputs")
}

#' @rdname pathwayInputs
#' @export
pathwayInputs.default <- function(pathway, edges, order = NULL, ...) {
  refuseOldArguments(match.call(), "pathwayInputs", c("pathway", "edges", "order"))
  nodes <- pathway
  checkTable(nodes, "nodes", c("ID", "logFC", "weights", "type"), c("logFC", "weights"))
  checkTable(edges, "edges", c("from", "to", "value"), "value")
  ids <- as.character(nodes[["ID"]])
  from <- matchIds(edges[["from"]], ids, "edges$from")
  to <- matchIds(edges[["to"]], ids, "edges$to")
  order <- if (is.null(order)) ids else ids[matchIds(order, ids, "order")]

  nodeIds <- unique(ids)
  # Each node's edges, in the order of the edge table.
  byNode <- factor(match(ids[from], nodeIds), levels = seq_along(nodeIds))
  list(
    nodeData = nodes,
    nodeOrder = stats::setNames(seq_along(order), order),
    neighborIds = stats::setNames(split(ids[to], byNode), nodeIds),
    edgeValues = stats::setNames(split(edges[["value"]], byNode), nodeIds)
  )
}

# Positions of `x` among the node identifiers; stops naming the unknown ones.
matchIds <- function(x, ids, what) {
  x <- as.character(x)
  pos <- match(x, ids)
  unknown <- unique(x[is.na(pos)])
  if (length(unknown)) {
    inputError(sprintf("%s names %s missing from nodes$ID: %s", what,
                       count(length(unknown), "identifier"), listSome(unknown)))
  }
  pos
}

#' @rdname pathwayInputs
#' @export
pathwayInputs.vorel_pathway <- function(pathway, logFC = NULL,
                                        unmeasured = c("drop", "na", "zero"), lfcCutoff = 0, ...) {
  refuseOldArguments(match.call(), "pathwayInputs", c("pathway", "logFC", "unmeasured", "lfcCutoff"))
  pathway <- checkPathway(pathway)
  missing <- checkUnmeasured(unmeasured)
  lfcCutoff <- checkCutoff(lfcCutoff, "lfcCutoff")
  checkOneColumn(logFC, "pathwayInputs()")
  data <- pathwayData(pathway, logFC, lfcCutoff)
  measured <- !is.na(scoredLogFC(data, "na"))
  if (!any(measured)) warnNoCoverage(pathway, data, 1L)
  value <- scoredLogFC(data, missing)
  keep <- scoredNodes(measured, missing)
  r <- restrictResolved(pathway$resolved, pathway$nodes$type, keep)
  ids <- pathway$nodes$ID[keep]
  n <- length(ids)
  byNode <- factor(rep.int(seq_len(n), diff(r$linkStart)), levels = seq_len(n))
  nodeOrderOf <- function(position) stats::setNames(seq_len(n), ids[position + 1L])
  out <- list(
    nodeData = data.frame(ID = ids, logFC = value[keep], weights = pathway$nodes$weights[keep],
                          type = pathway$nodes$type[keep], stringsAsFactors = FALSE),
    nodeOrder = nodeOrderOf(r$position),
    neighborIds = stats::setNames(split(ids[r$linkTo + 1L], byNode), ids),
    edgeValues = stats::setNames(split(as.double(r$linkValue), byNode), ids)
  )
  # Only a pathway of several orders lists them: every other keeps the form
  # it had before.
  if (is.null(r$orders) || !n) return(out)
  positions <- split(r$orders, rep(seq_len(length(r$orders) %/% n), each = n))
  structure(out, orders = unname(lapply(positions, nodeOrderOf)))
}
