# Matching identifiers onto the nodes of one or more pathways: exactly, by
# KEGG's organism-prefixed forms, or by the nodes' labels; the IDs of a box
# or group node's members reach the node.

# The nodes that identifiers can reach: every node ID of `to` once, in the
# order of the pathways and their node tables, each label with the nodes it
# names, for each pathway the positions of its nodes among `ids`, and which
# of them are genes.
mappingTargets <- function(to) {
  pathways <- if (inherits(to, "vorel_pathway")) list(to) else to
  if (!is.list(pathways) || !length(pathways)) {
    inputError("to must be a pathway (see vorelPathway()) or a list of pathways")
  }
  for (i in seq_along(pathways)) {
    checkPathway(pathways[[i]], if (inherits(to, "vorel_pathway")) "to" else sprintf("to[[%d]]", i))
  }
  nodeIds <- lapply(pathways, function(p) p$nodes$ID)
  allIds <- unlist(nodeIds, use.names = FALSE)
  ids <- unique(allIds)
  at <- match(allIds, ids)
  members <- unname(split(at, factor(rep(seq_along(pathways), lengths(nodeIds)), seq_along(pathways))))
  label <- unlist(lapply(pathways, function(p) {
    if (is.null(p$nodes$label)) rep(NA_character_, nrow(p$nodes)) else as.character(p$nodes$label)
  }), use.names = FALSE)
  label <- enc2utf8(label)
  named <- !is.na(label) & label != ""
  labels <- data.frame(label = label[named], node = at[named], stringsAsFactors = FALSE)
  labels <- labels[!duplicatedPairs(match(labels$label, unique(labels$label)), labels$node), ,
                   drop = FALSE]
  type <- unlist(lapply(pathways, function(p) as.character(p$nodes$type)), use.names = FALSE)
  genes <- logical(length(ids))
  genes[at[type == "gene"]] <- TRUE
  list(ids = ids, labels = labels, members = members, genes = genes,
       names = pathwayNames(to, pathways), reach = reachableNames(ids, pathways),
       memberGenes = memberTargets(pathways))
}

# The members of the pathways' box and group nodes as targets of their own
# (by ID and prefix), by which mapIdentifiers() keeps each member's value;
# NULL when no pathway has members.
memberTargets <- function(pathways) {
  ids <- unique(unlist(lapply(pathways, function(p) pathwayMembers(p)$ID), use.names = FALSE))
  if (!length(ids)) return(NULL)
  ids <- enc2utf8(ids)
  list(ids = ids, reach = data.frame(name = ids, node = seq_along(ids), stringsAsFactors = FALSE),
       labels = data.frame(label = character(0), node = integer(0), stringsAsFactors = FALSE))
}

# What an identifier can match by ID and prefix: each node's own ID, and the
# members' IDs of a group node, which reach the group (their values are then
# collapsed onto it). `name` with the position of the node among `ids`.
reachableNames <- function(ids, pathways) {
  members <- do.call(rbind, c(list(noMembers()), lapply(pathways, pathwayMembers)))
  via <- data.frame(name = enc2utf8(members$ID), node = match(members$group, ids),
                    stringsAsFactors = FALSE)
  via <- via[!duplicatedPairs(match(via$name, unique(via$name)), via$node), , drop = FALSE]
  rbind(data.frame(name = ids, node = seq_along(ids), stringsAsFactors = FALSE), via)
}

# One name per pathway for the mapping summary: the list's names, else the
# position; a single pathway goes by its title when it has one.
pathwayNames <- function(to, pathways) {
  if (inherits(to, "vorel_pathway")) {
    title <- to$title
    return(if (is.character(title) && length(title) == 1 && !is.na(title)) title else "pathway")
  }
  given <- names(pathways)
  if (is.null(given)) given <- rep("", length(pathways))
  ifelse(is.na(given) | given == "", as.character(seq_along(pathways)), given)
}

# Each key's nodes, tier by tier: a key goes on to the next tier only when the
# earlier ones reached no node. A data frame with one row per key and node
# (`key` its position in `keys`, `node` the node's position in targets$ids),
# ordered by key and node, and `how`, the tier that matched. With `organism`
# (a KEGG code), prefixed forms reach only that organism's nodes.
matchNodes <- function(keys, targets, tiers = c("id", "prefix", "label"), organism = NULL) {
  found <- list()
  todo <- which(!is.na(keys) & keys != "")
  for (tier in tiers) {
    if (!length(todo)) break
    pairs <- switch(tier,
      id = joinOn(todo, keys[todo], targets$reach$node, targets$reach$name),
      prefix = prefixPairs(todo, keys[todo], targets$reach, organism),
      label = joinOn(todo, keys[todo], targets$labels$node, targets$labels$label)
    )
    pairs$how <- rep(tier, nrow(pairs))
    found[[tier]] <- pairs
    todo <- setdiff(todo, pairs$key)
  }
  pairs <- do.call(rbind, c(list(emptyPairs()), unname(found)))
  pairs <- pairs[order(pairs$key, pairs$node), , drop = FALSE]
  rownames(pairs) <- NULL
  pairs
}

emptyPairs <- function() data.frame(key = integer(0), node = integer(0), how = character(0))

# Every pair of a key and a target that carry the same value, ordered by key
# and then as the targets are given.
joinOn <- function(key, keyValue, target, targetValue) {
  byValue <- split(target, factor(targetValue, unique(targetValue)))
  hits <- byValue[match(keyValue, names(byValue))]
  reached <- unlist(hits, use.names = FALSE)
  if (is.null(reached)) reached <- target[0]
  data.frame(key = rep(key, lengths(hits)), node = reached, stringsAsFactors = FALSE)
}

# KEGG writes genes as "hsa:1029", tables often as "1029" or "HSA:1029": the
# same gene. A key reaches a node whose identifier is the same after the
# prefix, when either lacks the prefix or both prefixes agree ignoring case
# ("mmu:1029" is another organism's gene). With `organism`, neither may carry
# another prefix than it.
prefixPairs <- function(key, keyValue, reach, organism = NULL) {
  keyForm <- splitPrefix(keyValue)
  nodeForm <- splitPrefix(reach$name)
  pairs <- joinOn(key, keyForm$rest, seq_along(reach$name), nodeForm$rest)
  at <- match(pairs$key, key)
  kp <- keyForm$prefix[at]
  np <- nodeForm$prefix[pairs$node]
  keep <- kp == "" | np == "" | kp == np
  if (!is.null(organism)) keep <- keep & kp %in% c("", organism) & np %in% c("", organism)
  pairs <- pairs[keep, , drop = FALSE]
  pairs$node <- reach$node[pairs$node]
  # A key may reach one group through two of its members' forms.
  pairs[!duplicatedPairs(pairs$key, pairs$node), , drop = FALSE]
}

organismPrefix <- "^[[:alpha:]]+:"

splitPrefix <- function(x) {
  has <- grepl(paste0(organismPrefix, "."), x)
  prefix <- rep("", length(x))
  prefix[has] <- tolower(sub(":.*$", "", x[has]))
  rest <- x
  rest[has] <- sub(organismPrefix, "", x[has])
  list(prefix = prefix, rest = rest)
}

# Which pairs of positive whole numbers came before; duplicated() of a data
# frame pastes its rows, far slower.
duplicatedPairs <- function(a, b) {
  duplicated(as.double(a) * (max(c(0, b)) + 1) + b)
}

# logFC's names checked (checkLogFCNames()) and each node's row among them,
# 0-based with -1 for none: list(keys, rows). The names are compared in
# compiled code as R's cached strings where that is exact (node IDs all
# ASCII, no node named twice), else match() of the UTF-8 texts decides. The
# keys come back as given then: they are read only where a warning shows
# them, which converts them first.
logFCRows <- function(logFC, ids) {
  checkLogFCText(logFC)
  checkLogFCType(logFC)
  byRow <- is.matrix(logFC)
  keys <- if (byRow) rownames(logFC) else names(logFC)
  found <- if (is.character(keys)) nativeNodeRows(ids, keys, if (byRow) colnames(logFC))
  if (is.null(found)) {
    keys <- checkLogFCNames(logFC, ids)
    rows <- match(ids, keys) - 1L
    rows[is.na(rows)] <- -1L
    return(list(keys = keys, rows = rows))
  }
  if (byRow && found[[3]] > found[[2]]) checkNotTransposed(logFC, ids)
  list(keys = keys, rows = found[[1]])
}
