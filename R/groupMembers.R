# The members of box and group nodes: the genes of a KEGG box read as one
# node (readKGML(expand = "none")) and of a complex read as one node
# (expand = "none" or "boxes"). A node's value comes from its members'
# values where the data do not name the node itself.

# The members part of a pathway without groups, built once: every score of
# a pathway without groups asks for it.
noMembersTable <- data.frame(group = character(0), ID = character(0), stringsAsFactors = FALSE)
noMembers <- function() noMembersTable

# The members of the pathway's groups, empty when it has none (an object
# built before groups existed has no part for them).
pathwayMembers <- function(pathway) {
  if (is.null(pathway$members)) noMembers() else pathway$members
}

# The rule by which members' values become their node's: mapIdentifiers()'s
# default, so that values keyed by genes score a box as their mapping would.
memberCollapse <- "maxabs"

# The data with each node that the values do not name (a box, a complex)
# given the value collapsed from the rows that name its members, under
# memberCollapse; a node the values name keeps its own row, and a node none
# of whose members they name stays unmeasured. The values the nodes read are
# then a new table: a row per named node, then one per node reached through
# its members (the caller's values are not touched). A pathway without
# members costs nothing here.
reachMembers <- function(data, pathway) {
  members <- pathway$members
  if (is.null(members) || !nrow(members)) return(data)
  box <- match(members$group, pathway$nodes$ID)
  take <- data$rows[box] < 0L
  if (!any(take)) return(data)
  box <- box[take]
  genes <- members$ID[take]
  once <- unique(genes)
  row <- keyRows(once, data$keys)[match(genes, once)]
  hit <- row >= 0L
  if (!any(hit)) return(data)
  box <- box[hit]
  row <- row[hit]
  byRow <- is.matrix(data$values)
  pick <- function(at) {
    if (byRow) data$values[at, , drop = FALSE] else matrix(data$values[at], ncol = 1L)
  }
  used <- sort(unique(row))
  boxes <- unique(box)
  collapsed <- collapseValues(pick(used + 1L), match(row, used), match(box, boxes), length(boxes),
                              memberCollapse)
  covered <- which(data$rows >= 0L)
  values <- rbind(pick(data$rows[covered] + 1L), collapsed)
  if (!byRow) values <- values[, 1]
  # The background null draws from the values' genome-wide background, or
  # without one from the values themselves: the caller's, not these rows.
  kept <- attr(data$values, "background", exact = TRUE)
  attr(values, "background") <- if (is.null(kept)) data$values else kept
  data$rows[covered] <- seq_along(covered) - 1L
  data$rows[boxes] <- length(covered) + seq_along(boxes) - 1L
  data$values <- values
  data
}

# Each of `ids`' row among `keys` (0-based, -1 for none): through the
# compiled index of the keys that the nodes' own lookup made and kept, else
# match() of the UTF-8 texts.
keyRows <- function(ids, keys) {
  found <- if (is.character(keys)) nativeNodeRows(ids, keys, NULL)
  if (!is.null(found)) return(found[[1]])
  rows <- match(enc2utf8(ids), enc2utf8(as.character(keys))) - 1L
  rows[is.na(rows)] <- -1L
  rows
}
