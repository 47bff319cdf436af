# The order methods that vorelPathway() takes by name.
orderMethods <- c("average", "downstream", "upstream", "table")

# The most processing orders a pathway may average over: each takes a pass
# per score and four bytes per node in the object.
maxOrders <- 1024L

# Resolves checked tables into a pathway object: the processing order and the
# links as plain vectors that the compiled scorer reads directly (0-based
# positions, so that no conversion is needed per call).
#
# Under "average", a pathway with a cycle of several nodes holds `orders`
# processing orders (resolvedOrders()); one without is the downstream
# pathway, object and stamp alike, since its one order is that one.
resolvePathway <- function(nodes, edges, order, notes = character(0), members = noMembers(),
                           orders = 64L) {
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
  averaged <- if (method == "average") resolvedOrders(linkStart, from, to, value, orders)
  if (method == "average" && is.null(averaged)) method <- "downstream"
  if (!is.null(averaged)) {
    links <- averaged$links
    linkTo <- to[links] - 1L
  }
  position <- switch(method,
    average = averaged$orders[seq_len(n)],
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
  # Only a pathway of several orders holds them.
  pathway$resolved$orders <- averaged$orders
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

# The orders of order = "average", or NULL for a pathway without a cycle of
# several nodes. Everything is taken by node rows, never by identifier, so
# that renaming the nodes changes nothing: each node's links in the order of
# the rows they lead to (then by value), the downstream order found from
# the rows, and each order's permutations of the cycles' nodes drawn from a
# stream seeded by the node and edge counts (src/graph_order.cpp).
resolvedOrders <- function(linkStart, from, to, value, orders) {
  n <- length(linkStart) - 1L
  links <- order(from, to, value, method = "radix")
  graph <- nativeOrderNodes(linkStart, to[links] - 1L, seq_len(n) - 1L)
  if (!anyDuplicated(graph$component)) return(NULL)
  list(links = links,
       orders = nativeCycleOrders(graph$position, graph$component, orders, length(from)))
}

# The pathway scored in the one order `position` (0-based node rows): its
# links as they are, so that the scores are the routine's for that order.
# Stamped afresh, under a key of its own, as the explicit order it is.
singleOrderPathway <- function(pathway, position) {
  single <- pathway
  single$order <- "explicit"
  single$resolved$position <- as.integer(position)
  single$resolved$orders <- NULL
  single$stamp <- NULL
  attr(single, "vorel_parts") <- nativePartsKey()
  single$stamp <- nativeStampPathway(single)
  single
}

#' The processing order of a pathway
#'
#' @param pathway A [vorelPathway()] object.
#' @return The node identifiers in the order in which they are scored: a
#'   character vector for a pathway of one order, or, for one that averages
#'   its score over several (`order = "average"` on a pathway with cycles), a
#'   character matrix with a column per order.
#' @examples
#' p <- vorelPathway(data.frame(ID = c("A", "B", "C")),
#'                   data.frame(from = c("A", "B"), to = c("B", "C"), value = 1))
#' processingOrder(p)  # C first: A and B take in the scores below them
#'
#' # A cycle of two nodes: both of its orders.
#' q <- vorelPathway(data.frame(ID = c("A", "B", "C")),
#'                   data.frame(from = c("A", "B", "B"), to = c("B", "A", "C"), value = 1))
#' processingOrder(q)
#' @export
processingOrder <- function(pathway) {
  checkPathway(pathway)
  orders <- pathway$resolved$orders
  if (is.null(orders)) return(pathway$nodes$ID[pathway$resolved$position + 1L])
  matrix(pathway$nodes$ID[orders + 1L], nrow = nrow(pathway$nodes))
}

# The order argument of vorelPathway() and the readers with their `orders`
# checked and carried along, so that a reader hands both on as one.
orderChoice <- function(order, orders) {
  orders <- checkOrderCount(orders)
  structure(list(order = order, orders = orders), class = "vorel_order_choice")
}

# A whole number of orders from 1 to maxOrders.
checkOrderCount <- function(orders) {
  if (!(is.numeric(orders) && !is.object(orders) && length(orders) == 1 && !is.na(orders) &&
        is.finite(orders) && orders >= 1 && orders <= maxOrders && orders == trunc(orders))) {
    shown <- if (is.numeric(orders) && length(orders) == 1) format(orders) else if
      (length(orders) != 1) count(length(orders), "value") else class(orders)[[1]]
    inputError(sprintf("orders must be one whole number from 1 to %d, not %s; it is the number of processing orders order = \"average\" takes the mean over",
                       maxOrders, shown))
  }
  as.integer(orders)
}

# --- the order ---------------------------------------------------------------

checkProcessingOrder <- function(order, ids) {
  if (is.character(order) && length(order) == 1 && order %in% orderMethods) return(order)
  if (is.character(order) && length(order) == 1 && length(ids) > 1) {
    inputError(sprintf('order must be "average", "downstream", "upstream", "table" or the node identifiers, not "%s"',
                       order))
  }
  if (!(is.character(order) || is.factor(order) || is.numeric(order))) {
    inputError(sprintf('order must be "average", "downstream", "upstream", "table" or the node identifiers, not %s',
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
