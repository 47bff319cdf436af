# The edge table of a pathway, checked, with each edge's ends as node rows.

checkEdgeTable <- function(edges, ids) {
  if (is.null(edges)) {
    edges <- data.frame(from = character(0), to = character(0), value = integer(0))
  }
  if (!is.data.frame(edges)) {
    inputError(sprintf("edges must be a data frame or NULL, not %s", class(edges)[[1]]))
  }
  missing <- setdiff(c("from", "to", "value"), names(edges))
  if (length(missing)) {
    inputError(sprintf("edges lacks the column%s %s", if (length(missing) > 1) "s" else "",
                       listSome(missing, max = 3L)))
  }
  edges <- as.data.frame(edges, stringsAsFactors = FALSE)
  checkTableShape(edges, "edges")
  from <- edgeEnds(edges, "from", ids)
  to <- edgeEnds(edges, "to", ids)
  fromRow <- if (is.null(from$rows)) edgeEndRows(from$ids, ids, "edges$from") else from$rows
  toRow <- if (is.null(to$rows)) edgeEndRows(to$ids, ids, "edges$to") else to$rows
  from <- from$ids
  to <- to$ids
  value <- plainColumn(edges[["value"]], "edges$value")
  value <- edgeMultipliers(value, "edges$value")
  others <- setdiff(names(edges), c("from", "to", "value"))
  table <- c(list(from = from, to = to, value = value), as.list(edges[others]))
  list(table = structure(table, class = "data.frame", row.names = .set_row_names(length(from))),
       from = fromRow, to = toRow)
}

# An edge column's identifiers as idColumn() gives them, with their node rows
# where every end is a node ID's own string: those are found by pointer in
# compiled code, their text checked with the node IDs, so that neither the
# checks of text nor match() reads the many ends again. Otherwise `rows` is
# NULL and the text checked as for any identifiers.
edgeEnds <- function(edges, column, ids) {
  what <- paste0("edges$", column)
  x <- checkIdForm(plainColumn(edges[[column]], what), what)
  if (is.factor(x)) x <- as.character(x)
  rows <- if (is.character(x)) nativeEndRows(ids, x)
  list(ids = if (is.null(rows)) textIds(x, what) else x, rows = rows)
}

# Rows of `x` among the node identifiers; refuses unknown ones by name.
edgeEndRows <- function(x, ids, what) {
  rows <- match(x, ids)
  unknown <- which(is.na(rows))
  if (length(unknown)) {
    names <- unique(ifelse(is.na(x[unknown]), "NA", x[unknown]))
    inputError(sprintf("%s names %s missing from nodes$ID: %s (%s)", what,
                       count(length(names), "identifier"), listSome(names), rowList(unknown)))
  }
  rows
}
