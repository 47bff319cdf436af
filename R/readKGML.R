#' @rdname readPathway
#' @section KGML:
#' `readKGML()` reads the `<entry>` and `<relation>` elements of a KEGG
#' pathway file. Nodes come from the entries of type `gene` and `compound`
#' (and the groups that relations name): under `expand = "none"` one node
#' per entry (see Boxes and groups), under `"boxes"` and `"all"` one node
#' per identifier, where an entry that names several genes
#' (`name="hsa:1956 hsa:2064"`) gives a node for each gene and a gene drawn
#' in several entries is one node. Gene and compound identifiers are the KEGG
#' identifiers as written (`"hsa:1956"`, `"cpd:C00076"`). The node table's
#' `label` column holds, for an entry's first gene, the first name of the
#' entry's `<graphics>` element (KEGG lists there the first gene's symbol and
#' its aliases, `"CDK4, CMM3, PSK-J3..."`), which also labels a box node; an
#' entry's further genes keep their identifiers without the organism prefix
#' as labels: [labelNodes()], or `OrgDb =`, gives every gene its symbol
#' (and a box node its members' symbols). `entry` holds the ids of the
#' entries that give the node. Compounds have the type `"compound"`,
#' microRNAs `"miRNA"` (see MicroRNAs; every gene of an entry whose first
#' name is a microRNA's is one), other genes `"gene"`.
#'
#' The map's layout is kept for [plot()] and [writePathwayPage()]: the
#' columns `x`, `y` (the centre of the entry's box, in the map's pixels, y
#' growing downwards), `width`, `height` and `shape` (the graphics' `type`:
#' `"rectangle"`, `"circle"`, `"roundrectangle"`, `"line"`) come from the
#' entry's `<graphics>` (`NA` without one), and `slice` and `slices` give a
#' gene's place among its entry's genes and their count, as the map splits a
#' box of several genes (1 and 1 for a box node, which is the whole box). A
#' gene drawn in several entries keeps its first entry's box in these
#' columns; the pathway's `boxes` part keeps every box the map draws, one
#' row per entry and gene (`ID`, the node the box shows, `entry`, the
#' columns above, and under `expand = "none"` `member`, the gene of the
#' slice), and [plot()] and the pages draw them all; its `relations` part
#' gives the entries each signed relation joins (`relation`, `value`, and
#' `from` and `to`, the ids of the entries of each end, a group's with its
#' members' entries), so that each is drawn between the boxes it joins. The
#' edge table's `relation` column gives the place, among the file's
#' `<relation>` elements, of the relation each edge comes from, the same for
#' every edge one relation expands into (a repeated edge keeps the first);
#' `relationScores()` groups the edges by it. These columns are not used in
#' scoring.
#'
#' A relation from entry1 to entry2 becomes an edge from entry1's node to
#' entry2's (under `"boxes"` and `"all"`, from each of entry1's nodes to
#' each of entry2's), with a value from its `<subtype>` elements:
#'
#' \tabular{ll}{
#'   subtype \tab value \cr
#'   \code{activation}, \code{expression} \tab 1 \cr
#'   \code{inhibition}, \code{repression} \tab -1 \cr
#'   \code{indirect effect} \tab another subtype's sign, else 1 \cr
#'   \code{binding/association}, \code{dissociation} \tab none \cr
#'   \code{state change}, \code{missing interaction} \tab none \cr
#'   \code{compound}, \code{hidden compound} \tab none \cr
#'   \code{phosphorylation}, \code{dephosphorylation} \tab none; qualifies another's sign \cr
#'   \code{glycosylation}, \code{ubiquitination} \tab none; qualifies another's sign \cr
#'   \code{methylation} \tab none; qualifies another's sign \cr
#' }
#'
#' Not used, and counted in the notes: relations whose subtypes give no sign
#' (binding and the like), that have no subtype, or whose subtypes give both
#' signs; unknown subtypes; relations that name an entry which gives no node
#' (missing, or of another type); entries of other types (`ortholog`,
#' `enzyme`, `map`, ...) and entries without identifiers; `<reaction>`
#' elements; self-links; and edges repeated once the entries are expanded,
#' which are kept once.
#'
#' A file that is not well-formed XML, whose root is not `<pathway>`, or
#' whose `<entry>`, `<component>`, `<relation>` or `<subtype>` elements lack
#' a required attribute or repeat an entry id is refused.
#' @order 3
#' @export
readKGML <- function(file, weights = NULL, order = "average", orders = 64,
                     maxBytes = defaultMaxBytes, maxEdges = defaultMaxEdges, expand = "none", ...) {
  refuseReaderArguments(match.call(), "readKGML", names(formals(readKGML)))
  order <- orderChoice(order, orders)
  readerErrors(file, readKGMLFile(file, weights, order, maxBytes, maxEdges, expand))
}

readKGMLFile <- function(file, weights, order, maxBytes, maxEdges, expand) {
  maxEdges <- checkLimit(maxEdges, "maxEdges")
  groups <- expandGroups(expand)
  root <- readXmlRoot(file, "readKGML()", "KGML", "pathway", maxBytes)
  source <- sprintf('"%s"', file)
  name <- kgmlPathwayText(root, "name")
  entries <- kgmlEntries(root, source)
  relations <- kgmlRelations(root, entries$graph, source, maxEdges, groups, name)
  reactions <- length(xml2::xml_find_all(root, "./reaction"))
  notes <- c(entries$notes, relations$notes,
             if (reactions) sprintf("<reaction> elements not used (reactions carry no sign): %d", reactions))
  read <- readNodes(entries, relations, groups)
  nodes <- read$nodes
  nodes$weights <- nodeWeights(nodes, weights)
  p <- buildPathway(nodes, relations$edges, order, notes, source, name = name,
                    title = kgmlPathwayText(root, "title"), members = read$members)
  p$organism <- kgmlPathwayText(root, "org")
  p$boxes <- read$boxes
  p$relations <- relations$arrows
  p
}

# The readings of `expand`, as the readers' group handling names them:
# "none" each box (and group) one node, "boxes" (groups kept, boxes of
# several genes expanded; once groups = "node") and "all" (once groups =
# "expand").
expandModes <- c(none = "none", boxes = "node", all = "expand")

expandGroups <- function(expand) {
  expandModes[[checkChoice(expand, names(expandModes), "expand")]]
}

# The <pathway> element's name or title; NULL when it has none.
kgmlPathwayText <- function(root, attr) {
  x <- trimws(xml2::xml_attr(root, attr))
  if (is.na(x) || !nzchar(x)) NULL else x
}

# --- entries -----------------------------------------------------------------

kgmlNodeTypes <- c("gene", "compound")

kgmlEntries <- function(root, source) {
  children <- childElements(root, "./entry")
  els <- children$parents
  id <- requiredAttr(els, "id", source)
  type <- requiredAttr(els, "type", source)
  refuseRepeatedIds(els, id, source)
  ids <- lapply(strsplit(trimws(xml2::xml_attr(els, "name")), "[[:space:]]+"),
                function(x) x[!is.na(x) & x != "undefined"])
  isNode <- type %in% kgmlNodeTypes
  isGroup <- type == "group"
  # Forced here, not as a promise in a base function's frame: its errors then
  # carry the caller's call.
  listed <- childAttr(children, "component", "id", source, isGroup)
  groups <- kgmlGroups(listed, id[isGroup], id)
  components <- vector("list", length(id))
  components[isGroup] <- groups$components
  ids[!isNode] <- list(character(0))
  graphics <- which(children$name == "graphics")
  graphics <- graphics[!duplicated(children$parent[graphics])]
  labels <- rep(NA_character_, length(els))
  labels[children$parent[graphics]] <- xml2::xml_attr(children$kids[graphics], "name")
  boxes <- kgmlBoxes(children$kids[graphics], children$parent[graphics], length(els))
  # The boxes stay with the graph: a group kept as one node is drawn in its own.
  entryGraph <- list(id = id, isGroup = isGroup, ids = ids, components = components, boxes = boxes)
  entryGraph[c("types", "labels", "label")] <- kgmlEntryGenes(ids, type, labels)
  table <- kgmlNodeTable(ids[isNode], type[isNode], labels[isNode], id[isNode],
                         boxes[isNode, , drop = FALSE])
  nodes <- table$nodes
  if (!nrow(nodes)) {
    inputError(sprintf("%s holds no <entry> of type gene or compound with an ID", source))
  }
  noId <- which(isNode & lengths(ids) == 0)
  other <- type[!isNode & !isGroup]
  notes <- c(
    if (length(other)) paste("entries of other types not used:", tally(other)),
    if (length(noId)) sprintf("entries without an ID not used: %d (%s)", length(noId),
                              listSome(sprintf('id "%s"', id[noId]), quote = FALSE)),
    groups$notes
  )
  list(nodes = nodes, boxes = table$boxes, graph = entryGraph, notes = notes)
}

# Each group's components as positions among all entries (one hashed
# lookup for all of them); components naming no entry are noted.
kgmlGroups <- function(listed, id, allIds) {
  flat <- unlist(listed, use.names = FALSE)
  group <- rep(seq_along(listed), lengths(listed))
  at <- match(flat, allIds)
  missing <- is.na(at)
  shown <- sprintf('component "%s" of group "%s"', flat[missing], id[group[missing]])
  components <- split(at[!missing], factor(group[!missing], seq_along(listed)))
  list(components = unname(components),
       notes = if (length(shown)) sprintf("group components naming no entry not used: %d (%s)",
                                          length(shown), listSome(shown, quote = FALSE)))
}

# Which entries give a node: gene and compound entries with an identifier,
# and groups with such an entry among their components, however deep. Found
# from the entries up, each component link followed once.
kgmlHasNodes <- function(graph) {
  n <- length(graph$id)
  child <- unlist(graph$components, use.names = FALSE)
  parentsOf <- split(rep(seq_len(n), lengths(graph$components)), factor(child, seq_len(n)))
  has <- lengths(graph$ids) > 0
  frontier <- which(has)
  while (length(frontier)) {
    up <- unlist(parentsOf[frontier], use.names = FALSE)
    up <- unique(up[!has[up]])
    has[up] <- TRUE
    frontier <- up
  }
  has
}

# The node identifiers of the entries at `wanted`: an entry's own, or for a
# group those of its components, nested groups included, in depth-first
# order, each identifier once (`ids`), and for a group the gene and compound
# entries they come from (`entries`). Only these groups are expanded, each once,
# each nested group once per expansion (so cycles end), and the steps of all
# expansions together are bounded by `budget`: a file of deeply nested
# groups then costs time and memory in proportion to what it gives.
kgmlMembers <- function(graph, wanted, budget, source) {
  n <- length(graph$id)
  members <- entries <- vector("list", n)
  members[wanted] <- graph$ids[wanted]
  stamp <- integer(n)  # the expansion that last reached each group
  steps <- 0
  stack <- integer(0)
  nextAt <- integer(0)
  for (g in wanted[graph$isGroup[wanted]]) {
    found <- integer(0)
    stamp[[g]] <- g
    stack[[1L]] <- g
    nextAt[[1L]] <- 1L
    top <- 1L
    while (top > 0L) {
      v <- stack[[top]]
      parts <- graph$components[[v]]
      k <- nextAt[[top]]
      if (k > length(parts)) {
        top <- top - 1L
        next
      }
      nextAt[[top]] <- k + 1L
      w <- parts[[k]]
      steps <- steps + 1
      if (!graph$isGroup[[w]]) {
        found[[length(found) + 1L]] <- w
      } else if (stamp[[w]] != g) {
        stamp[[w]] <- g
        top <- top + 1L
        stack[[top]] <- w
        nextAt[[top]] <- 1L
      }
      if (steps > budget) refuseGroupSteps(budget, source)
    }
    members[[g]] <- unique(unlist(graph$ids[found], use.names = FALSE))
    entries[[g]] <- unique(found)
    steps <- steps + length(members[[g]])
    if (steps > budget) refuseGroupSteps(budget, source)
  }
  list(ids = members, entries = entries)
}

refuseGroupSteps <- function(budget, source) {
  inputError(sprintf("%s: expanding the groups that its relations name passes through more than %s group components and genes (maxEdges, plus each component once); give a larger maxEdges to read it",
                     source, format(budget, big.mark = " ", scientific = FALSE)))
}

# Each entry's box from its first <graphics>: centre, size and KGML's shape
# (rectangle, circle, roundrectangle, line); NA where it has none or where an
# attribute is no number.
kgmlBoxes <- function(graphics, at, n) {
  boxes <- data.frame(x = rep(NA_real_, n), y = NA_real_, width = NA_real_, height = NA_real_,
                      shape = NA_character_, stringsAsFactors = FALSE)
  for (attr in c("x", "y", "width", "height")) {
    value <- suppressWarnings(as.numeric(xml2::xml_attr(graphics, attr)))
    boxes[[attr]][at] <- ifelse(is.finite(value), value, NA_real_)
  }
  boxes$shape[at] <- xml2::xml_attr(graphics, "type")
  boxes
}

# A node per gene, and a drawn box per gene and entry: a gene of a
# several-gene entry takes the entry's box and its slice of it (its place
# among the entry's genes, and their count), so that a figure splits the box
# as the map does. A gene drawn in several entries is one node, which keeps
# its first entry's box in the node table (for tables, igraph and GraphML)
# and every entry's box in `boxes`.
kgmlNodeTable <- function(ids, type, labels, entry, boxes) {
  n <- lengths(ids)
  each <- rep(seq_along(ids), n)
  rows <- data.frame(
    ID = unlist(ids, use.names = FALSE),
    type = rep(type, n),
    label = geneLabels(ids, labels),
    entry = rep(entry, n),
    stringsAsFactors = FALSE
  )
  rows <- cbind(rows, boxes[each, , drop = FALSE], slice = sequence(n), slices = rep(n, n))
  # Typed before the repeats go, each gene as its entry draws it.
  rows$type <- kgmlGeneTypes(ids, rows$type, rows$label, labels)
  drawn <- rows[c("ID", "entry", "x", "y", "width", "height", "shape", "slice", "slices")]
  rownames(drawn) <- NULL
  if (!nrow(rows)) return(list(nodes = rows, boxes = drawn))
  again <- rows$ID %in% rows$ID[duplicated(rows$ID)]
  if (any(again)) {
    shown <- rows$ID[again]
    entries <- tapply(rows$entry[again], factor(shown, unique(shown)), paste, collapse = ",")
    rows$entry[again] <- as.character(entries[shown])
    rows <- rows[!duplicated(rows$ID), ]
  }
  rownames(rows) <- NULL
  list(nodes = rows, boxes = drawn)
}

# Each gene's type, by gene of the entries `ids`: an entry is drawn as one
# kind of gene, so a microRNA entry's first name types each of its genes,
# whose own labels are identifiers. `type` and `geneLabel` are by gene,
# `labels` by entry.
kgmlGeneTypes <- function(ids, type, geneLabel, labels) {
  each <- rep(seq_along(ids), lengths(ids))
  miRNA <- looksLikeMiRNA(firstNames(labels))[each] %in% TRUE
  flat <- unlist(ids, use.names = FALSE)
  gene <- type == "gene"
  type[gene] <- ifelse(miRNA[gene], "miRNA", typeByName(flat[gene], geneLabel[gene]))
  type
}

# By entry, its genes' types and labels (as the node table gives them) and
# its own label: its first gene's (list(types, labels, label)).
kgmlEntryGenes <- function(ids, type, labels) {
  n <- lengths(ids)
  each <- factor(rep(seq_along(ids), n), seq_along(ids))
  geneLabel <- geneLabels(ids, labels)
  types <- kgmlGeneTypes(ids, rep(type, n), geneLabel, labels)
  byEntry <- function(x) unname(split(x, each))
  first <- rep(NA_character_, length(ids))
  first[n > 0] <- geneLabel[(cumsum(n) - n + 1L)[n > 0]]
  list(byEntry(types), byEntry(geneLabel), first)
}

# One label per identifier: the first name of each entry's graphics name
# ("CDK4, CMM3, PSK-J3..." gives "CDK4") for the entry's first gene, whose
# symbol and aliases KEGG lists there; the further genes their identifiers
# without the organism prefix (labelNodes() gives them symbols).
geneLabels <- function(ids, labels) {
  n <- lengths(ids)
  out <- sub("^[[:alpha:]]+:", "", unlist(ids, use.names = FALSE))
  first <- firstNames(labels)
  named <- n > 0 & !is.na(first)
  out[(cumsum(n) - n + 1L)[named]] <- first[named]
  out
}

# Each graphics name's first name, NA where it has none.
firstNames <- function(labels) {
  x <- sub("^[[:space:],]+", "", sub("\\.\\.\\.$", "", labels))
  x <- trimws(sub(",.*$", "", x))
  x[is.na(labels) | !nzchar(x)] <- NA_character_
  x
}

# --- relations ---------------------------------------------------------------

kgmlSigns <- c(activation = 1L, expression = 1L, inhibition = -1L, repression = -1L)
kgmlUnsigned <- c("binding/association", "dissociation", "state change", "missing interaction",
                  "compound", "hidden compound", "indirect effect",
                  "phosphorylation", "dephosphorylation", "glycosylation", "ubiquitination",
                  "methylation")

kgmlRelations <- function(root, graph, source, maxEdges = defaultMaxEdges, groups = "expand",
                          name = NULL) {
  children <- childElements(root, "./relation")
  els <- children$parents
  from <- requiredAttr(els, "entry1", source)
  to <- requiredAttr(els, "entry2", source)
  subtypes <- childAttr(children, "subtype", "name", source)
  subtypes <- lapply(subtypes, tolower)
  value <- relationSigns(subtypes)
  flat <- unlist(subtypes, use.names = FALSE)
  unknown <- flat[!flat %in% c(names(kgmlSigns), kgmlUnsigned)]
  noSubtype <- which(lengths(subtypes) == 0)
  both <- which(value == 0L)
  unsigned <- which(is.na(value) & lengths(subtypes) > 0)
  used <- which(!is.na(value) & value != 0L)
  fromAt <- match(from[used], graph$id)
  toAt <- match(to[used], graph$id)
  # Only the entries of relations with nodes at both ends are expanded.
  has <- kgmlHasNodes(graph)
  ends <- which(!is.na(fromAt) & !is.na(toAt) & has[fromAt] & has[toAt])
  wanted <- sort(unique(c(fromAt[ends], toAt[ends])))
  budget <- maxEdges + length(unlist(graph$components, use.names = FALSE))
  members <- kgmlMembers(graph, wanted, budget, source)
  grouped <- if (groups == "node") keptGroups(graph, wanted, members, name)
  boxes <- if (groups == "none") boxNodes(graph, wanted, members)
  nodesOf <- members$ids
  nodesOf[grouped$at] <- as.list(grouped$ids)
  if (!is.null(boxes)) nodesOf <- boxes$nodeOf
  fromNodes <- toNodes <- rep(list(character(0)), length(used))
  fromNodes[ends] <- nodesOf[fromAt[ends]]
  toNodes[ends] <- nodesOf[toAt[ends]]
  noNode <- used[lengths(fromNodes) == 0 | lengths(toNodes) == 0]
  pairs <- as.double(lengths(fromNodes)) * lengths(toNodes)
  refuseEdgeCount(sum(pairs), maxEdges, source,
                  "relations, carried to every gene of their multi-gene entries and groups, give")
  edges <- relationEdges(fromNodes, toNodes, value[used], used)
  drawn <- which(lengths(fromNodes) > 0 & lengths(toNodes) > 0)
  sideEntries <- function(at) {
    vapply(at, function(k) paste(graph$id[c(k, members$entries[[k]])], collapse = ","), "")
  }
  arrows <- data.frame(relation = used[drawn], value = value[used][drawn],
                       from = sideEntries(fromAt[drawn]), to = sideEntries(toAt[drawn]),
                       stringsAsFactors = FALSE)
  notes <- c(
    if (length(unsigned)) paste("relations without a signed subtype not used:",
                                tally(vapply(subtypes[unsigned], paste, "", collapse = "+"))),
    if (length(noSubtype)) sprintf("relations without a subtype not used: %d (%s)",
                                   length(noSubtype), relationList(noSubtype)),
    if (length(both)) sprintf("relations with both activating and inhibiting subtypes not used: %d (%s)",
                              length(both), relationList(both)),
    if (length(unknown)) paste("unknown relation subtypes:", tally(unknown)),
    if (length(noNode)) sprintf("relations naming an entry that gives no node not used: %d (%s)",
                                length(noNode), relationList(noNode)),
    if (any(pairs > 1)) sprintf("edges from expanding multi-gene entries and groups: %s (from %s)",
                                format(sum(pairs[pairs > 1]), scientific = FALSE),
                                count(sum(pairs > 1), "relation")),
    if (length(grouped$at)) sprintf("groups kept as one node each: %d (of %s)", length(grouped$at),
                                    count(nrow(grouped$members), "member")),
    if (!is.null(boxes)) boxNotes(boxes),
    edges$notes
  )
  list(edges = edges$table, notes = notes, grouped = grouped, arrows = arrows, boxNodes = boxes)
}

# Under groups = "node", the groups that relations name, each one node: its
# ID ("group:hsa04110:42", from the map's name and the group's entry id), its
# members (its genes and compounds, nested groups flattened) and the gene and
# compound entries it takes in, which no relation names on their own
# (`absorbed`, and by group `entries`).
keptGroups <- function(graph, wanted, members, name) {
  at <- wanted[graph$isGroup[wanted]]
  map <- if (is.null(name)) "" else paste0(sub("^path:", "", name), ":")
  ids <- sprintf("group:%s%s", map, graph$id[at])
  list(at = at, ids = ids,
       members = data.frame(group = rep(ids, lengths(members$ids[at])),
                            ID = as.character(unlist(members$ids[at], use.names = FALSE)),
                            stringsAsFactors = FALSE),
       absorbed = setdiff(unlist(members$entries[at], use.names = FALSE), wanted),
       entries = lapply(members$entries[at], setdiff, wanted))
}

# The node table with each kept group as a node, typed "gene" (one
# non-microRNA node, as the microRNA share counts it), labelled by its
# members' labels and drawn in the group's box; the genes and compounds that
# only the kept groups take in are no nodes of their own.
groupNodeTable <- function(nodes, grouped, graph) {
  absorbed <- graph$id[grouped$absorbed]
  # A node is gone when every entry it is drawn in is absorbed: its entries
  # matched against the absorbed ones in one hashed pass, not node by node.
  drawnIn <- strsplit(nodes$entry, ",", fixed = TRUE)
  node <- rep.int(seq_along(drawnIn), lengths(drawnIn))
  kept <- !unlist(drawnIn, use.names = FALSE) %in% absorbed
  gone <- tabulate(node[kept], length(drawnIn)) == 0L
  memberLabel <- nodes$label[match(grouped$members$ID, nodes$ID)]
  memberLabel[is.na(memberLabel)] <- grouped$members$ID[is.na(memberLabel)]
  labels <- vapply(split(memberLabel, factor(grouped$members$group, grouped$ids)), paste, "",
                   collapse = "/")
  rows <- data.frame(ID = grouped$ids, type = rep("gene", length(grouped$ids)),
                     label = unname(labels), entry = graph$id[grouped$at],
                     stringsAsFactors = FALSE)
  rows <- cbind(rows, graph$boxes[grouped$at, , drop = FALSE], slice = 1L, slices = 1L)
  out <- rbind(nodes[!gone, , drop = FALSE], rows)
  rownames(out) <- NULL
  out
}

# The drawn boxes with each kept group: the boxes of the entries it takes in
# show it (one box each, however many genes they name), and where it takes
# in none its own box does, drawn first, beneath its components.
groupBoxes <- function(boxes, grouped, graph) {
  taken <- grouped$entries
  entryGroup <- rep(grouped$ids, lengths(taken))
  takenIds <- graph$id[unlist(taken, use.names = FALSE)]
  at <- match(boxes$entry, takenIds)
  inGroup <- !is.na(at)
  boxes$ID[inGroup] <- entryGroup[at[inGroup]]
  boxes$slice[inGroup] <- 1L
  boxes$slices[inGroup] <- 1L
  boxes <- boxes[!duplicated(boxes[c("ID", "entry")]), , drop = FALSE]
  own <- !grouped$ids %in% boxes$ID
  g <- graph$boxes[grouped$at[own], , drop = FALSE]
  ownRows <- data.frame(ID = grouped$ids[own], entry = graph$id[grouped$at[own]], g,
                        slice = rep(1L, sum(own)), slices = rep(1L, sum(own)),
                        stringsAsFactors = FALSE)
  out <- rbind(ownRows, boxes)
  rownames(out) <- NULL
  out
}

relationList <- function(k) numbered("<relation>", k)

# Each relation's edge value: 1 or -1; 0 when its subtypes give both signs;
# NA when they give none.
relationSigns <- function(subtypes) {
  flat <- unlist(subtypes, use.names = FALSE)
  relation <- rep(seq_along(subtypes), lengths(subtypes))
  sign <- kgmlSigns[flat]
  n <- length(subtypes)
  positive <- tabulate(relation[which(sign > 0)], n) > 0
  negative <- tabulate(relation[which(sign < 0)], n) > 0
  indirect <- tabulate(relation[flat == "indirect effect"], n) > 0
  value <- rep(NA_integer_, n)
  value[indirect] <- 1L
  value[positive] <- 1L
  value[negative] <- -1L
  value[positive & negative] <- 0L
  value
}

# The edges of the used relations, each from every node of its first entry
# to every node of its second; self-links dropped and repeats kept once, with
# the first relation that gives them. `relation`: each relation's place among
# the file's <relation> elements, kept so that a figure draws one arrow per
# relation.
relationEdges <- function(fromNodes, toNodes, value, relationIds = seq_along(value)) {
  nFrom <- lengths(fromNodes)
  nTo <- lengths(toNodes)
  relation <- rep(seq_along(value), nFrom * nTo)
  fromNodes <- unname(fromNodes)
  toNodes <- unname(toNodes)
  pair <- sequence(nFrom * nTo) - 1L  # within its relation, from-major
  fromAt <- c(0L, cumsum(nFrom))[relation] + pair %/% nTo[relation] + 1L
  toAt <- c(0L, cumsum(nTo))[relation] + pair %% nTo[relation] + 1L
  table <- data.frame(from = as.character(unlist(fromNodes))[fromAt],
                      to = as.character(unlist(toNodes))[toAt],
                      value = value[relation], relation = as.integer(relationIds)[relation],
                      stringsAsFactors = FALSE)
  self <- table$from == table$to
  repeated <- duplicated(table[c("from", "to", "value")]) & !self
  notes <- c(
    if (any(self)) sprintf("self-links not used: %d (%s)", sum(self),
                           listSome(unique(table$from[self]))),
    if (any(repeated)) sprintf("repeated edges kept once: %d (%s)", sum(repeated),
                               listSome(unique(sprintf("%s -> %s", table$from[repeated],
                                                       table$to[repeated])), quote = FALSE))
  )
  table <- table[!self & !repeated, ]
  rownames(table) <- NULL
  list(table = table, notes = notes)
}
