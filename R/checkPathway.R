# Stops unless `x` is a pathway object whose parts fit together: the one
# check of an object's structure, run by every function that takes a
# pathway. An object edited by hand, or read from a damaged file, is refused
# here by the part that is wrong, before anything reads it. Linear in the
# nodes and edges, and cheap: it runs on every scoring call.
checkPathway <- function(x, what = "pathway") {
  if (!inherits(x, "vorel_pathway")) {
    inputError(sprintf("%s must be a vorel_pathway (see vorelPathway()), not %s",
                       what, class(x)[[1]]))
  }
  if (checkedBefore(x)) return(invisible(x))
  damage <- pathwayDamage(x)
  if (!is.null(damage)) {
    inputError(sprintf("%s is a damaged vorel_pathway (its %s); rebuild it with vorelPathway()",
                       what, damage))
  }
  rememberChecked(x)
  invisible(x)
}

# The last few pathways that passed the check. One identical() to them
# passes too: identical() takes a vector compared with itself as equal at
# once, so an object scored many times is checked in full only once, and an
# edited copy is compared part by part until the edit shows. They are held
# until newer ones push them out.
checkedPathways <- new.env(parent = emptyenv())
checkedPathways$objects <- list()
checkedPathwaysKept <- 4L

checkedBefore <- function(x) {
  for (known in checkedPathways$objects) if (identical(x, known)) return(TRUE)
  FALSE
}

rememberChecked <- function(x) {
  kept <- utils::head(checkedPathways$objects, checkedPathwaysKept - 1L)
  checkedPathways$objects <- c(list(x), kept)
  invisible()
}

# What is wrong with a pathway object, or NULL. Each part is checked only
# once the parts it relies on have passed.
pathwayDamage <- function(x) {
  if (!is.list(x)) return(sprintf("storage is %s, not a list", typeof(x)))
  parts <- c("nodes", "edges", "order", "resolved", "graph", "notes")
  absent <- parts[!parts %in% names(x)]
  if (length(absent)) return(sprintf("$%s is missing", absent[[1]]))
  nodes <- x[["nodes"]]
  damage <- nodesDamage(nodes)
  if (!is.null(damage)) return(damage)
  n <- length(nodes[["ID"]])
  edgesDamage(x[["edges"]], nodes[["ID"]]) %||%
    resolvedDamage(x[["resolved"]], nodes, length(x[["edges"]][["value"]])) %||%
    graphDamage(x[["graph"]], n) %||%
    orderDamage(x[["order"]]) %||%
    notesDamage(x[["notes"]])
}

`%||%` <- function(a, b) if (is.null(a)) b else a

# Why `v` is not a plain vector that passes `test` (is.integer, ...), of
# `length` values and without NA unless `na`; or NULL.
vectorDamage <- function(v, field, test, kind, length, na = FALSE) {
  if (is.null(v)) return(sprintf("%s is missing", field))
  if (!test(v) || is.object(v) || !is.null(dim(v))) {
    return(sprintf("%s is %s, not %s", field, describe(v), kind))
  }
  if (length(v) != length) {
    return(sprintf("%s has %s where it needs %d", field, count(length(v), "value"), length))
  }
  if (!na && anyNA(v)) return(sprintf("%s has NA in %s", field, rowList(which(is.na(v)))))
  NULL
}

describe <- function(v) {
  if (!is.null(dim(v))) return(sprintf("a %s array", paste(dim(v), collapse = " x ")))
  sprintf("of class %s", class(v)[[1]])
}

nodesDamage <- function(nodes) {
  if (!is.data.frame(nodes)) return(sprintf("$nodes is %s, not a data frame", describe(nodes)))
  ids <- nodes[["ID"]]
  if (is.null(ids)) return("$nodes$ID is missing")
  n <- length(ids)
  if (n == 0) return("$nodes has no rows")
  if (.row_names_info(nodes, 2L) != n) {
    return(sprintf("$nodes has %d rows but %s", .row_names_info(nodes, 2L), count(n, "ID")))
  }
  rows <- vapply(nodes, NROW, 1L)
  if (any(rows != n)) {
    return(sprintf("$nodes$%s has %d values for %s", names(nodes)[rows != n][[1]],
                   rows[rows != n][[1]], count(n, "node")))
  }
  damage <- vectorDamage(ids, "$nodes$ID", is.character, "text", n) %||%
    vectorDamage(nodes[["weights"]], "$nodes$weights", is.double, "numbers", n) %||%
    vectorDamage(nodes[["type"]], "$nodes$type", is.character, "text", n)
  if (!is.null(damage)) return(damage)
  if (any(ids == "")) return(sprintf("$nodes$ID is empty in %s", rowList(which(ids == ""))))
  if (anyDuplicated(ids)) {
    return(sprintf("$nodes$ID repeats %s", listSome(unique(ids[duplicated(ids)]))))
  }
  if (!all(is.finite(nodes[["weights"]]))) return("$nodes$weights are not all finite")
  if ("logFC" %in% names(nodes)) {
    return(vectorDamage(nodes[["logFC"]], "$nodes$logFC", is.double, "numbers", n, na = TRUE))
  }
  NULL
}

edgesDamage <- function(edges, ids) {
  if (!is.data.frame(edges)) return(sprintf("$edges is %s, not a data frame", describe(edges)))
  value <- edges[["value"]]
  m <- length(value)
  damage <- vectorDamage(value, "$edges$value", is.integer, "integers", m) %||%
    vectorDamage(edges[["from"]], "$edges$from", is.character, "text", m) %||%
    vectorDamage(edges[["to"]], "$edges$to", is.character, "text", m)
  if (!is.null(damage)) return(damage)
  if (.row_names_info(edges, 2L) != m) {
    return(sprintf("$edges has %d rows but %s", .row_names_info(edges, 2L), count(m, "value")))
  }
  for (end in c("from", "to")) {
    rows <- match(edges[[end]], ids)
    if (anyNA(rows)) {
      unknown <- which(is.na(rows))
      return(sprintf("$edges$%s names identifiers missing from $nodes$ID in %s", end,
                     rowList(unknown)))
    }
  }
  NULL
}

resolvedDamage <- function(r, nodes, m) {
  if (!is.list(r) || is.object(r)) return(sprintf("$resolved is %s, not a list", describe(r)))
  n <- nrow(nodes)
  damage <- vectorDamage(r[["position"]], "$resolved$position", is.integer, "integers", n) %||%
    vectorDamage(r[["linkStart"]], "$resolved$linkStart", is.integer, "integers", n + 1) %||%
    vectorDamage(r[["linkTo"]], "$resolved$linkTo", is.integer, "integers", m) %||%
    vectorDamage(r[["linkValue"]], "$resolved$linkValue", is.integer, "integers", m) %||%
    vectorDamage(r[["weight"]], "$resolved$weight", is.double, "numbers", n) %||%
    vectorDamage(r[["miRNACount"]], "$resolved$miRNACount", is.double, "a number", 1)
  if (!is.null(damage)) return(damage)
  position <- r[["position"]]
  inRange <- min(position) >= 0L && max(position) < n
  if (!inRange || !all(tabulate(position + 1L, n) == 1L)) {
    return(sprintf("$resolved$position is not a permutation of the %s", count(n, "node row")))
  }
  start <- r[["linkStart"]]
  if (start[[1]] != 0L || start[[n + 1]] != m || is.unsorted(start)) {
    return(sprintf("$resolved$linkStart does not run from 0 up to the %s", count(m, "edge")))
  }
  if (m && (min(r[["linkTo"]]) < 0L || max(r[["linkTo"]]) >= n)) {
    return(sprintf("$resolved$linkTo is not 0-based rows of the %s", count(n, "node")))
  }
  if (!identical(r[["weight"]], nodes[["weights"]])) {
    return("$resolved$weight differs from $nodes$weights")
  }
  if (!identical(r[["miRNACount"]], miRNACountOf(nodes[["type"]]))) {
    return("$resolved$miRNACount differs from the microRNAs in $nodes$type")
  }
  NULL
}

graphDamage <- function(g, n) {
  if (!is.list(g) || is.object(g)) return(sprintf("$graph is %s, not a list", describe(g)))
  damage <- vectorDamage(g[["component"]], "$graph$component", is.integer, "integers", n) %||%
    vectorDamage(g[["level"]], "$graph$level", is.integer, "integers", n) %||%
    vectorDamage(g[["cyclic"]], "$graph$cyclic", is.logical, "TRUE or FALSE", n) %||%
    vectorDamage(g[["weak"]], "$graph$weak", is.integer, "integers", n)
  if (!is.null(damage)) return(damage)
  if (min(g[["level"]]) < 0L) return("$graph$level is negative")
  if (min(g[["component"]]) < 1L || min(g[["weak"]]) < 1L) {
    return("$graph numbers components from 0 or below")
  }
  NULL
}

orderDamage <- function(order) {
  methods <- c(orderMethods, "explicit")
  if (!is.character(order) || length(order) != 1 || !order %in% methods) {
    return(sprintf("$order is not one of %s", listSome(methods)))
  }
  NULL
}

notesDamage <- function(notes) {
  if (!is.character(notes) || is.object(notes) || anyNA(notes)) return("$notes is not text")
  NULL
}
