# Under expand = "none" every box of a map is one node: a KGML entry of one
# or several genes (or a compound), a GPML data node, and each group that a
# relation names. The KGML and GPML readers hand over their entries in one
# form (`graph`: id, isGroup, ids, components, boxes, and per entry the
# `types` and `labels` of its genes, its label in `label`).

# The entries that give a node and their IDs. A box's ID is its genes' IDs
# joined by "+" in the file's order ("hsa:1019+hsa:1021"; a box of one gene
# keeps the gene's ID), a group's the same of its members (its components'
# genes and compounds, nested groups flattened, depth first), and an ID
# given again (the same genes drawn twice) takes "#2", "#3" in the file's
# order: IDs then come from what the map draws, not from its entry ids,
# which differ between versions of a map. As in expand = "boxes", the
# entries that only a kept group takes in are no nodes of their own.
boxNodes <- function(graph, wanted, members) {
  groups <- wanted[graph$isGroup[wanted]]
  absorbed <- setdiff(unlist(members$entries[groups], use.names = FALSE), wanted)
  boxes <- which(!graph$isGroup & lengths(graph$ids) > 0)
  at <- sort(c(setdiff(boxes, absorbed), groups))
  genes <- graph$ids[at]
  genes[graph$isGroup[at]] <- members$ids[at[graph$isGroup[at]]]
  base <- vapply(genes, paste, "", collapse = "+")
  again <- stats::ave(seq_along(base), base, FUN = seq_along)
  ids <- ifelse(again > 1L, paste0(base, "#", again), base)
  nodeOf <- rep(list(character(0)), length(graph$id))
  nodeOf[at] <- as.list(ids)
  # The entries each group node takes in (drawn as it), and its members.
  entries <- members$entries[at]
  takes <- lapply(entries, setdiff, wanted)
  list(at = at, ids = ids, genes = genes, nodeOf = nodeOf, entries = entries, takes = takes,
       members = boxMembers(ids, genes, graph$isGroup[at]))
}

# The members part: each node's genes, except for a box that is one gene
# drawn once, which is that gene.
boxMembers <- function(ids, genes, isGroup) {
  listed <- isGroup | lengths(genes) > 1 | ids != vapply(genes, `[`, "", 1L)
  data.frame(group = rep(ids[listed], lengths(genes[listed])),
             ID = as.character(unlist(genes[listed], use.names = FALSE)), stringsAsFactors = FALSE)
}

# The node table: a row per box node, typed by its genes where they share a
# type (a box of microRNAs is one, a box of compounds one), else "gene";
# labelled by its entry's label (KGML's: its first gene's symbol), a group
# by its members' labels joined by "/"; placed at its entry's box.
boxNodeTable <- function(graph, read) {
  at <- read$at
  group <- graph$isGroup[at]
  types <- graph$types[at]
  labels <- graph$label[at]
  # A group's genes typed as its component entries draw them, each labelled
  # as the first entry that leads with it does (KGML gives an entry's first
  # gene its symbol), else as the first that draws it.
  named <- geneNames(graph)
  for (k in which(group)) {
    from <- read$entries[[k]]
    genes <- unlist(graph$ids[from], use.names = FALSE)
    types[[k]] <- unlist(graph$types[from], use.names = FALSE)[match(read$genes[[k]], genes)]
    labels[[k]] <- paste(named$label[match(read$genes[[k]], named$ID)], collapse = "/")
  }
  type <- vapply(types, function(t) if (length(unique(t)) == 1L) t[[1]] else "gene", "")
  nodes <- data.frame(ID = read$ids, type = type, label = labels, entry = graph$id[at],
                      graph$boxes[at, , drop = FALSE], slice = rep(1L, length(at)),
                      slices = rep(1L, length(at)), stringsAsFactors = FALSE)
  rownames(nodes) <- NULL
  nodes
}

# Each gene's label, from the entries that lead with it first.
geneNames <- function(graph) {
  n <- lengths(graph$ids)
  ID <- unlist(graph$ids, use.names = FALSE)
  label <- unlist(graph$labels, use.names = FALSE)
  leads <- sequence(n) == 1L
  o <- order(!leads, seq_along(ID))
  keep <- o[!duplicated(ID[o])]
  list(ID = ID[keep], label = label[keep])
}

# The boxes drawn: each box node's box split into a slice per gene
# (`member`, by which a figure colours it); a group drawn in the boxes of
# the entries it takes in, sliced by their genes, or in its own box (first,
# beneath its components) where it takes in none.
boxDrawing <- function(graph, read) {
  at <- read$at
  group <- graph$isGroup[at]
  entry <- ifelse(group, NA_integer_, at)
  shows <- as.list(entry)
  shows[group] <- read$takes[group]
  node <- rep(seq_along(at), lengths(shows))
  entry <- unlist(shows, use.names = FALSE)
  genes <- graph$ids[entry]
  n <- lengths(genes)
  each <- rep(seq_along(entry), n)
  sliced <- data.frame(ID = read$ids[node[each]], entry = graph$id[entry[each]],
                       graph$boxes[entry[each], , drop = FALSE], slice = sequence(n),
                       slices = rep(n, n), member = as.character(unlist(genes, use.names = FALSE)),
                       stringsAsFactors = FALSE)
  own <- which(group & lengths(read$takes) == 0)
  ownRows <- data.frame(ID = read$ids[own], entry = graph$id[at[own]],
                        graph$boxes[at[own], , drop = FALSE], slice = rep(1L, length(own)),
                        slices = rep(1L, length(own)), member = rep(NA_character_, length(own)),
                        stringsAsFactors = FALSE)
  out <- rbind(ownRows, sliced)
  rownames(out) <- NULL
  out
}

# The members part's sum-up for the notes.
boxNotes <- function(read) {
  several <- sum(lengths(read$genes) > 1)
  groups <- sum(grepl("#[0-9]+$", read$ids))
  c(if (several) sprintf("boxes and groups of several genes read as one node each: %d (of %s)",
                         several, count(sum(lengths(read$genes[lengths(read$genes) > 1])), "member")),
    if (groups) sprintf("boxes drawn again, their IDs numbered (#2, #3, ...): %d", groups))
}

# The nodes, their drawing and the members of a map as read: its boxes as
# nodes (expand = "none"), or its genes with the groups its links name as
# nodes. A map whose links name no group keeps none, whatever the reading.
readNodes <- function(entries, links, groups) {
  if (groups == "none") {
    read <- links$boxNodes
    return(list(nodes = boxNodeTable(entries$graph, read), boxes = boxDrawing(entries$graph, read),
                members = read$members))
  }
  grouped <- links$grouped
  if (!length(grouped$at)) return(list(nodes = entries$nodes, boxes = entries$boxes, members = noMembers()))
  list(nodes = groupNodeTable(entries$nodes, grouped, entries$graph),
       boxes = groupBoxes(entries$boxes, grouped, entries$graph), members = grouped$members)
}
