# Graph attributes to a pathway: the vertex and edge attributes of a graph
# (named lists of vectors, as igraph gives them and readGraphML() reads them)
# read as node and edge tables.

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
