# The order methods that vorelPathway() takes by name.
orderMethods <- c("downstream", "upstream", "table")

# Resolves checked tables into a pathway object: the processing order and the
# links as plain vectors that the compiled scorer reads directly (0-based
# positions, so that no conversion is needed per call).
resolvePathway <- function(nodes, edges, order, notes = character(0), members = noMembers()) {
  ids <- nodes$ID
  n <- length(ids)
  byRank <- order(ids, method = "radix")  # C-locale byte order
  rank <- integer(n)
  rank[byRank] <- seq_len(n)
  from <- edges$from
  to <- edges$to
  value <- edges$table$value
  # Each node's links in a fixed order: the order of the additions decides the
  # last bits of the score.
  links <- order(from, rank[to], value, method = "radix")
  linkStart <- c(0L, cumsum(tabulate(from, n)))
  linkTo <- to[links] - 1L
  graph <- nativeOrderNodes(linkStart, linkTo, byRank - 1L)

  method <- if (length(order) == 1 && order %in% orderMethods) order else "explicit"
  position <- switch(method,
    downstream = graph$position,
    upstream = rev(graph$position),
    table = seq_len(n) - 1L,
    explicit = match(order, ids) - 1L
  )
  graph$position <- NULL
  pathway <- structure(list(
    nodes = nodes,
    edges = edges$table,
    order = method,
    resolved = list(
      position = position,
      linkStart = linkStart,
      linkTo = linkTo,
      linkValue = value[links],
      weight = nodes$weights,
      # Several types and none "miRNA" mean no microRNA, not a failure.
      miRNACount = miRNACountOf(nodes$type)
    ),
    graph = graph,
    notes = notes
  ), class = "vorel_pathway")
  # Only a pathway with group nodes has members: every other keeps the form
  # (and the stamp) it had before.
  if (nrow(members)) pathway$members <- members
  # The key under which a check remembers the hashes of these parts, so that
  # checking the pathway again, unchanged, does not read them again. Not
  # saved with the object: a pathway read back gets a new one.
  attr(pathway, "vorel_parts") <- nativePartsKey()
  pathway$stamp <- nativeStampPathway(pathway)
  pathway
}

#' The processing order of a pathway
#'
#' @param pathway A [vorelPathway()] object.
#' @return The node identifiers in the order in which they are scored.
#' @examples
#' p <- vorelPathway(data.frame(ID = c("A", "B", "C")),
#'                   data.frame(from = c("A", "B"), to = c("B", "C"), value = 1))
#' processingOrder(p)  # C first: A and B take in the scores below them
#' @export
processingOrder <- function(pathway) {
  checkPathway(pathway)
  pathway$nodes$ID[pathway$resolved$position + 1L]
}

# --- the order ---------------------------------------------------------------

checkProcessingOrder <- function(order, ids) {
  if (is.character(order) && length(order) == 1 && order %in% orderMethods) return(order)
  if (is.character(order) && length(order) == 1 && length(ids) > 1) {
    inputError(sprintf('order must be "downstream", "upstream", "table" or the node identifiers, not "%s"',
                       order))
  }
  if (!(is.character(order) || is.factor(order) || is.numeric(order))) {
    inputError(sprintf('order must be "downstream", "upstream", "table" or the node identifiers, not %s',
                       class(order)[[1]]))
  }
  order <- checkIdForm(order, "order")
  order <- textIds(order, "order")
  shown <- function(x) ifelse(is.na(x), "NA", x)
  problems <- c(
    listOrNone(setdiff(ids, order), "missing"),
    listOrNone(shown(unique(order[!order %in% ids])), "unknown"),
    listOrNone(unique(order[duplicated(order) & order %in% ids]), "repeated")
  )
  if (length(problems)) {
    inputError(sprintf("order must name every node exactly once: %s",
                       paste(problems, collapse = "; ")))
  }
  order
}
