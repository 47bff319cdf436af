#' Read a WikiPathways map (GPML)
#'
#' `readGPML()` reads a WikiPathways map (GPML 2013a) into a
#' [vorelPathway()] object; [readPathway()] and [readPathways()] call it for
#' `.gpml` files and for any file whose root element is `<Pathway>`.
#'
#' Nodes come from the `<DataNode>` elements of type `GeneProduct`,
#' `Protein`, `Rna` (type `"gene"`, or `"miRNA"` where the name looks like a
#' microRNA's) and `Metabolite` (type `"compound"`) with an `<Xref>` that
#' names a database and an identifier. Node IDs take one form,
#' `"<prefix>:<id>"`, from a fixed table of databases: Entrez Gene
#' `"ncbigene:"`, Ensembl `"ensembl:"`, UniProt `"uniprot:"`, HGNC
#' `"hgnc.symbol:"`, RefSeq `"refseq:"`, ChEBI `"chebi:"`, HMDB `"hmdb:"`,
#' KEGG Compound `"kegg.compound:"`, PubChem `"pubchem.compound:"`, Wikidata
#' `"wikidata:"` and a few more; other databases keep their name
#' (`"Affy:1000_at"`). None of these prefixes is taken for a KEGG organism
#' code. Under `expand = "none"` (the default) each data node is one node,
#' and an xref drawn in several data nodes takes `"#2"`, `"#3"` in the file's
#' order (`"ncbigene:1956#2"`), its gene in the pathway's `members`, as a
#' KEGG box drawn again does; under `"boxes"` and `"all"` an xref drawn in
#' several data nodes is one node, which keeps every box in the pathway's
#' `boxes`. The label is the node's `TextLabel`.
#'
#' Edges come from `<Interaction>`s whose first and last `<Point>` name two
#' nodes (`GraphRef`), with the sign of the last point's `ArrowHead`:
#' `Arrow`, `mim-stimulation`, `mim-necessary-stimulation` and
#' `mim-transcription-translation` give 1, `TBar` and `mim-inhibition` -1;
#' `mim-binding`, `mim-conversion`, `mim-catalysis`, `mim-cleavage`,
#' `mim-covalent-bond` and a plain line give no sign. The edge table's
#' `relation` column gives the place, among the file's `<Interaction>`s, of
#' the interaction each edge comes from. A `<Group>` (a complex) is read as
#' a KEGG group is (see Boxes and groups in [readPathway()]): under `expand =
#' "none"` an interaction with it reaches it as one node, whose ID joins its
#' members' IDs by `"+"` (`"ensembl:ENSG00000177885+hgnc.symbol:SOS1"`);
#' under `"boxes"` it is one node too, `"group:WP254:d254c"` (from the map's
#' ID and the group's GraphId); the pathway's `members` lists the members of
#' either. Under `"all"` an interaction with it reaches each of its
#' members. Not used, and counted in the
#' notes: data nodes of other types or without a database or identifier,
#' interactions without a sign, ends on an `<Anchor>` of another
#' interaction, a `<Label>`, a `<Shape>` or nothing, self-links and repeats.
#'
#' The layout columns `x`, `y`, `width`, `height` and `shape` come from each
#' data node's `<Graphics>` (`CenterX`, `CenterY`, `Width`, `Height`,
#' `ShapeType`), so that [plot()][plot.vorel_pathway()] and the pages draw
#' the map as WikiPathways does. [mapIdentifiers()] reaches the nodes of any
#' mix of databases from Ensembl, Entrez or symbol tables through an OrgDb,
#' and refuses an OrgDb of another species than the map's `Organism`. The
#' readers' limits (see [readPathway()]) apply: `maxBytes`, `maxEdges`, and
#' files that declare entities or an encoding other than UTF-8, US-ASCII and
#' ISO-8859-1 are refused unread. A file whose root is not `<Pathway>` is
#' refused. Reading GPML needs the package `xml2`.
#'
#' @inheritParams readPathway
#' @param expand `"none"` (the default) to read each data node, and each
#'   group that an interaction names, as one node; `"boxes"` the same but
#'   with an xref drawn in several data nodes as one node; `"all"` to carry
#'   an interaction of a group to each of its members (see Boxes and groups
#'   in [readPathway()]).
#' @param ... Not used: an argument of another name is refused (`groups`
#'   names the call that replaces it).
#' @return A `vorel_pathway` object that also holds the map's `title` (its
#'   `Name`), `name` (its WikiPathways ID, `"WP254"`, from its `Version`;
#'   `NULL` without one) and `organism` (`"Homo sapiens"`).
#' @seealso [readPathway()] for the other formats, [mapIdentifiers()].
#' @examples
#' if (requireNamespace("xml2", quietly = TRUE)) {
#'   p <- readGPML(system.file("extdata", "wikipathways", "small-signalling.gpml", package = "Vorel"))
#'   p
#'   summary(p)
#' }
#' @export
readGPML <- function(file, weights = NULL, order = "average", orders = 64,
                     maxBytes = defaultMaxBytes, maxEdges = defaultMaxEdges, expand = "none", ...) {
  refuseReaderArguments(match.call(), "readGPML", names(formals(readGPML)))
  order <- orderChoice(order, orders)
  readerErrors(file, readGPMLFile(file, weights, order, maxBytes, maxEdges, expand))
}

readGPMLFile <- function(file, weights, order, maxBytes, maxEdges, expand) {
  maxEdges <- checkLimit(maxEdges, "maxEdges")
  groups <- expandGroups(expand)
  root <- readXmlRoot(file, "readGPML()", "GPML", "Pathway", maxBytes)
  xml2::xml_ns_strip(root)
  source <- sprintf('"%s"', file)
  name <- gpmlMapId(xml2::xml_attr(root, "Version"))
  entries <- gpmlEntries(root, source)
  interactions <- gpmlInteractions(root, entries$graph, source, maxEdges, groups, name)
  read <- readNodes(entries, interactions, groups)
  nodes <- read$nodes
  nodes$weights <- nodeWeights(nodes, weights)
  p <- buildPathway(nodes, interactions$edges, order, c(entries$notes, interactions$notes), source,
                    name = name, title = kgmlPathwayText(root, "Name"), members = read$members)
  p$organism <- kgmlPathwayText(root, "Organism")
  p$boxes <- read$boxes
  p$relations <- interactions$arrows
  p
}

# "WP254" from a Version such as "WP254_r140926"; NULL without one.
gpmlMapId <- function(version) {
  if (is.na(version) || !grepl("^WP[0-9]+", version)) return(NULL)
  sub("^(WP[0-9]+).*$", "\\1", version)
}

gpmlNodeTypes <- c(GeneProduct = "gene", Protein = "gene", Rna = "gene", Metabolite = "compound")

# The data nodes and groups as one table of entries, in the form the KGML
# reader's group expansion takes (`id`, `isGroup`, `ids`, `components`,
# `boxes`): data nodes first, then groups, each by its GraphId (a data node
# or group without one cannot be an interaction's end, and gets a name no
# GraphRef can give).
gpmlEntries <- function(root, source) {
  children <- childElements(root, "./DataNode")
  els <- children$parents
  groupEls <- xml2::xml_find_all(root, "./Group")
  n <- length(els)
  graphId <- xml2::xml_attr(els, "GraphId")
  graphId[is.na(graphId)] <- sprintf(" DataNode %d", which(is.na(graphId)))
  type <- xml2::xml_attr(els, "Type")
  type[is.na(type)] <- ""
  label <- trimws(gsub("[[:space:]]+", " ", xml2::xml_attr(els, "TextLabel")))
  database <- trimws(firstChildAttr(children, "Xref", "Database"))
  id <- trimws(firstChildAttr(children, "Xref", "ID"))
  hasXref <- !is.na(database) & nzchar(database) & !is.na(id) & nzchar(id)
  isNode <- type %in% names(gpmlNodeTypes)
  ids <- rep(list(character(0)), n)
  ids[isNode & hasXref] <- as.list(xrefIds(database[isNode & hasXref], id[isNode & hasXref]))
  boxes <- gpmlBoxes(children, n)

  groupId <- xml2::xml_attr(groupEls, "GroupId")
  groupGraphId <- xml2::xml_attr(groupEls, "GraphId")
  groupGraphId[is.na(groupGraphId)] <- sprintf(" Group %d", which(is.na(groupGraphId)))
  refuseRepeatedIds(c(els, groupEls), c(graphId, groupGraphId), source)
  # Members name their group by its GroupId; groups can sit in groups.
  memberOf <- match(c(xml2::xml_attr(els, "GroupRef"), xml2::xml_attr(groupEls, "GroupRef")),
                    groupId[!is.na(groupId)])
  memberOf <- which(!is.na(groupId))[memberOf]
  all <- c(graphId, groupGraphId)
  isGroup <- c(logical(n), rep(TRUE, length(groupEls)))
  components <- vector("list", length(all))
  inGroup <- which(!is.na(memberOf))
  components[n + seq_along(groupEls)] <- unname(split(inGroup, factor(memberOf[inGroup],
                                                                      seq_along(groupEls))))
  boxes <- rbind(boxes, gpmlGroupBoxes(boxes, components[n + seq_along(groupEls)]))
  graph <- list(id = all, isGroup = isGroup, ids = c(ids, rep(list(character(0)), length(groupEls))),
                components = components, boxes = boxes)
  if (!any(isNode & hasXref)) {
    inputError(sprintf("%s holds no <DataNode> of type GeneProduct, Protein, Rna or Metabolite with an Xref", source))
  }
  table <- gpmlNodeTable(ids[isNode], gpmlNodeTypes[type[isNode]], label[isNode],
                         graphId[isNode], boxes[which(isNode), , drop = FALSE])
  # Each data node's gene typed and labelled as the node table does it.
  entryGenes <- rep(list(character(0)), length(all))
  gene <- which(isNode & hasXref)
  typed <- match(graphId[gene], table$boxes$entry)
  graph$types <- graph$labels <- entryGenes
  graph$types[gene] <- as.list(table$genes$type[typed])
  graph$labels[gene] <- as.list(table$genes$label[typed])
  graph$label <- rep(NA_character_, length(all))
  graph$label[gene] <- table$genes$label[typed]
  other <- type[!isNode]
  other[other == ""] <- "no type"
  noXref <- which(isNode & !hasXref)
  notes <- c(
    if (length(other)) paste("data nodes of other types not used:", tally(other)),
    if (length(noXref)) sprintf("data nodes without a database or identifier not used: %d (%s)",
                                length(noXref), listSome(label[noXref]))
  )
  list(nodes = table$nodes, boxes = table$boxes, graph = graph, notes = notes)
}

# The attribute `attr` of each parent's first `child` element, NA where it
# has none; `children` comes from childElements().
firstChildAttr <- function(children, child, attr) {
  mine <- which(children$name == child)
  mine <- mine[!duplicated(children$parent[mine])]
  out <- rep(NA_character_, length(children$parents))
  out[children$parent[mine]] <- xml2::xml_attr(children$kids[mine], attr)
  out
}

# GPML's shapes in the KGML names that the figure draws.
gpmlShapes <- c(rectangle = "rectangle", roundedrectangle = "roundrectangle",
                roundrectangle = "roundrectangle", oval = "circle", ellipse = "circle",
                circle = "circle")

# Each data node's box from its <Graphics>: centre, size and shape; NA where
# it has none or an attribute is no number.
gpmlBoxes <- function(children, n) {
  number <- function(attr) {
    value <- suppressWarnings(as.numeric(firstChildAttr(children, "Graphics", attr)))
    ifelse(is.finite(value), value, NA_real_)
  }
  shape <- gpmlShapes[tolower(firstChildAttr(children, "Graphics", "ShapeType"))]
  shape[is.na(shape)] <- "rectangle"
  data.frame(x = number("CenterX"), y = number("CenterY"), width = number("Width"),
             height = number("Height"), shape = unname(shape), stringsAsFactors = FALSE)
}

# A group's box: around its data nodes' boxes (GPML draws no box of its own).
gpmlGroupBoxes <- function(boxes, components) {
  one <- function(k) {
    b <- boxes[k[k <= nrow(boxes)], , drop = FALSE]
    b <- b[is.finite(b$x) & is.finite(b$width), , drop = FALSE]
    if (!nrow(b)) return(c(NA, NA, NA, NA))
    left <- min(b$x - b$width / 2)
    right <- max(b$x + b$width / 2)
    top <- min(b$y - b$height / 2)
    bottom <- max(b$y + b$height / 2)
    c((left + right) / 2, (top + bottom) / 2, right - left, bottom - top)
  }
  at <- matrix(vapply(components, one, numeric(4)), ncol = 4, byrow = TRUE)
  data.frame(x = at[, 1], y = at[, 2], width = at[, 3], height = at[, 4],
             shape = rep("rectangle", length(components)), stringsAsFactors = FALSE)
}

# A node per xref and a box per data node; an xref drawn in several data
# nodes is one node with its first box, its data nodes in `entry`.
gpmlNodeTable <- function(ids, type, labels, entry, boxes) {
  has <- lengths(ids) > 0
  rows <- data.frame(ID = unlist(ids[has], use.names = FALSE), type = unname(type[has]),
                     label = labels[has], entry = entry[has], boxes[has, , drop = FALSE],
                     slice = rep(1L, sum(has)), slices = rep(1L, sum(has)), stringsAsFactors = FALSE)
  gene <- rows$type == "gene"
  rows$type[gene] <- typeByName(rows$ID[gene], rows$label[gene])
  rows$label[is.na(rows$label) | !nzchar(rows$label)] <- sub("^[^:]*:", "", rows$ID[is.na(rows$label) | !nzchar(rows$label)])
  drawn <- rows[c("ID", "entry", "x", "y", "width", "height", "shape", "slice", "slices")]
  rownames(drawn) <- NULL
  genes <- rows[c("type", "label")]
  again <- rows$ID %in% rows$ID[duplicated(rows$ID)]
  if (any(again)) {
    shown <- rows$ID[again]
    entries <- tapply(rows$entry[again], factor(shown, unique(shown)), paste, collapse = ",")
    rows$entry[again] <- as.character(entries[shown])
    rows <- rows[!duplicated(rows$ID), ]
  }
  rownames(rows) <- NULL
  list(nodes = rows, boxes = drawn, genes = genes)
}

# --- interactions ------------------------------------------------------------

gpmlSigns <- c("arrow" = 1L, "mim-stimulation" = 1L, "mim-necessary-stimulation" = 1L,
               "mim-transcription-translation" = 1L, "tbar" = -1L, "mim-inhibition" = -1L)
gpmlUnsigned <- c("line", "mim-binding", "mim-conversion", "mim-catalysis", "mim-cleavage",
                  "mim-covalent-bond")

gpmlInteractions <- function(root, graph, source, maxEdges, groups, name) {
  children <- childElements(root, "./Interaction/Graphics")
  isPoint <- children$name == "Point"
  point <- which(isPoint)
  k <- length(children$parents)
  first <- point[!duplicated(children$parent[point])]
  last <- rev(point)[!duplicated(rev(children$parent[point]))]
  endRef <- function(at) {
    ref <- rep(NA_character_, k)
    ref[children$parent[at]] <- xml2::xml_attr(children$kids[at], "GraphRef")
    ref
  }
  twoPoints <- tabulate(children$parent[point], k) >= 2
  fromRef <- endRef(first)
  toRef <- endRef(last)
  head <- rep(NA_character_, k)
  head[children$parent[last]] <- xml2::xml_attr(children$kids[last], "ArrowHead")
  head <- tolower(head)
  head[is.na(head) | head == ""] <- "line"
  value <- unname(gpmlSigns[head])
  anchors <- xml2::xml_attr(children$kids[children$name == "Anchor"], "GraphId")
  labels <- xml2::xml_attr(xml2::xml_find_all(root, "./Label"), "GraphId")
  shapes <- xml2::xml_attr(xml2::xml_find_all(root, "./Shape"), "GraphId")
  kind <- function(ref) {
    out <- rep("nothing", length(ref))
    out[ref %in% shapes] <- "a shape"
    out[ref %in% labels] <- "a label"
    out[ref %in% anchors] <- "an anchor of another interaction"
    out[ref %in% graph$id] <- "node"
    out
  }
  signed <- which(!is.na(value) & twoPoints)
  fromKind <- kind(fromRef[signed])
  toKind <- kind(toRef[signed])
  joined <- fromKind == "node" & toKind == "node"
  used <- signed[joined]
  fromAt <- match(fromRef[used], graph$id)
  toAt <- match(toRef[used], graph$id)
  has <- kgmlHasNodes(graph)
  ends <- which(has[fromAt] & has[toAt])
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
  noNode <- sum(lengths(fromNodes) == 0 | lengths(toNodes) == 0)
  pairs <- as.double(lengths(fromNodes)) * lengths(toNodes)
  refuseEdgeCount(sum(pairs), maxEdges, source, "interactions, carried to every member of their groups, give")
  edges <- relationEdges(fromNodes, toNodes, value[used], used)
  drawn <- which(lengths(fromNodes) > 0 & lengths(toNodes) > 0)
  sideEntries <- function(at) {
    vapply(at, function(j) paste(graph$id[c(j, members$entries[[j]])], collapse = ","), "")
  }
  arrows <- data.frame(relation = used[drawn], value = value[used][drawn],
                       from = sideEntries(fromAt[drawn]), to = sideEntries(toAt[drawn]),
                       stringsAsFactors = FALSE)
  ends <- c(fromKind[!joined], toKind[!joined])
  ends <- ends[ends != "node"]
  unsigned <- head[is.na(value) & twoPoints]
  unknown <- unique(unsigned[!unsigned %in% gpmlUnsigned])
  notes <- c(
    if (length(unsigned)) paste("interactions without a signed arrowhead not used:", tally(unsigned)),
    if (length(unknown)) paste("unknown arrowheads:", listSome(unknown)),
    if (any(!twoPoints)) sprintf("interactions without two points not used: %d", sum(!twoPoints)),
    if (length(ends)) paste("interaction ends not on a data node or group, so not used:",
                            tally(sub("^nothing$", "no element", ends))),
    if (noNode) sprintf("interactions naming a data node that gives no node not used: %d", noNode),
    if (any(pairs > 1)) sprintf("edges from expanding groups: %s (from %s)",
                                format(sum(pairs[pairs > 1]), scientific = FALSE),
                                count(sum(pairs > 1), "interaction")),
    if (length(grouped$at)) sprintf("groups kept as one node each: %d (of %s)", length(grouped$at),
                                    count(nrow(grouped$members), "member")),
    if (!is.null(boxes)) boxNotes(boxes),
    edges$notes
  )
  list(edges = edges$table, notes = notes, grouped = grouped, arrows = arrows, boxNodes = boxes)
}
