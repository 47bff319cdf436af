#' @rdname readPathway
#' @section GraphML:
#' `readGraphML()` reads the `<node>` and `<edge>` elements of the first
#' `<graph>` of a GraphML file, such as Cytoscape and igraph write, and the
#' `<data>` of each as attributes typed by their `<key>` declarations
#' (defaults included). The attributes are read as [asPathway()] reads an
#' igraph graph's: node identifiers from the attribute `name`, else `ID`,
#' else the node's `id`; `type` and `weights` or `weight`; the edge values
#' from the attribute `value` names, by default the first of `"value"`,
#' `"sign"`, `"weight"` and `"interaction"`. Not used, and counted in the
#' notes: edges naming a node that the graph does not hold, undirected edges
#' (`directed="false"`), edges without a usable value, `<data>` of
#' undeclared keys, nested graphs, hyperedges and further `<graph>`
#' elements. A file that is not well-formed XML, whose root is not
#' `<graphml>`, that holds no `<graph>` or an undirected one, or whose
#' `<key>`, `<node>`, `<edge>` or `<data>` elements lack a required
#' attribute, repeat an id or hold a value of the wrong type is refused.
#' @param value For GraphML, the name of the edge attribute that gives the
#'   edge values, as for [asPathway()].
#' @order 5
#' @export
readGraphML <- function(file, value = NULL, weights = NULL, order = "average", orders = 64,
                        maxBytes = defaultMaxBytes, maxEdges = defaultMaxEdges) {
  order <- orderChoice(order, orders)
  maxEdges <- checkLimit(maxEdges, "maxEdges")
  root <- readXmlRoot(file, "readGraphML()", "GraphML", "graphml", maxBytes)
  source <- sprintf('"%s"', file)
  keys <- graphmlKeys(root, source)
  graphs <- xml2::xml_find_all(root, graphmlPath("graph"))
  if (!length(graphs)) inputError(sprintf("%s holds no <graph> element", source))
  graph <- graphs[[1]]
  if (identical(xml2::xml_attr(graph, "edgedefault"), "undirected")) {
    inputError(sprintf('%s: %s is undirected, but the edges of a pathway have a direction; write the graph with edgedefault="directed"',
                       source, elementText(graph)))
  }
  nodeEls <- xml2::xml_find_all(graph, graphmlPath("node"))
  ids <- requiredAttr(nodeEls, "id", source)
  refuseRepeatedIds(nodeEls, ids, source)
  if (!length(ids)) inputError(sprintf("%s: %s holds no <node>", source, elementText(graph)))
  edgeEls <- xml2::xml_find_all(graph, graphmlPath("edge"))
  refuseEdgeCount(length(edgeEls), maxEdges, source, "<edge> elements give")
  sources <- requiredAttr(edgeEls, "source", source)
  targets <- requiredAttr(edgeEls, "target", source)
  from <- match(sources, ids)
  to <- match(targets, ids)
  vertex <- graphmlData(graph, nodeEls, keys, "node", source, maxBytes)
  edge <- graphmlData(graph, edgeEls, keys, "edge", source, maxBytes)
  undirected <- xml2::xml_attr(edgeEls, "directed") %in% c("false", "0")
  missing <- is.na(from) | is.na(to)
  used <- !undirected & !missing
  notes <- c(
    graphmlCount(length(graphs) - 1L, "further <graph> elements not used"),
    graphmlCount(length(xml2::xml_find_all(graph, graphmlPath("node", "graph"))), "nested graphs not used"),
    graphmlCount(length(xml2::xml_find_all(graph, graphmlPath("hyperedge"))), "hyperedges not used"),
    vertex$notes, edge$notes,
    graphmlCount(sum(missing), "edges naming a node the graph does not hold not used", which(missing)),
    graphmlCount(sum(undirected & !missing), "undirected edges not used", which(undirected & !missing))
  )
  pathwayFromGraph(vertex$values, ids, from[used], to[used], lapply(edge$values, `[`, used),
                   value, weights, order, source, notes, idText = vertex$text)
}

# The path to child elements, with or without GraphML's namespace: by local
# name, as stripping the namespace costs time quadratic in the file's size.
graphmlPath <- function(...) paste0("./", paste0("*[local-name()='", c(...), "']", collapse = "/"))

graphmlCount <- function(n, what, which = NULL) {
  if (!n) return(NULL)
  if (is.null(which)) sprintf("%s: %d", what, n)
  else sprintf("%s: %d (%s)", what, n, numbered("<edge>", which))
}

graphmlTypes <- c("boolean", "int", "long", "float", "double", "string")

# The declared attributes: id, domain, name, type and default of each <key>.
graphmlKeys <- function(root, source) {
  els <- xml2::xml_find_all(root, graphmlPath("key"))
  id <- requiredAttr(els, "id", source)
  refuseRepeatedIds(els, id, source)
  attrOr <- function(attr, default) {
    x <- as.character(xml2::xml_attr(els, attr))
    default <- rep_len(default, length(x))
    x[is.na(x)] <- default[is.na(x)]
    x
  }
  type <- attrOr("attr.type", "string")
  bad <- which(!type %in% graphmlTypes)
  if (length(bad)) {
    k <- bad[[1]]
    inputError(sprintf('%s: %s (<key> #%d) has the unknown attr.type "%s"; GraphML knows %s', source,
                       elementText(els[[k]]), k, type[[k]], listSome(graphmlTypes, max = 6L)))
  }
  default <- xml2::xml_text(xml2::xml_find_first(els, graphmlPath("default")))
  data.frame(id = id, domain = attrOr("for", "all"), name = attrOr("attr.name", id),
             type = type, default = default, stringsAsFactors = FALSE)
}

# The attributes of the graph's elements of one domain ("node" or "edge"),
# one vector per key of that domain, typed by the key: only keys with a
# default or with data on some element, so that a file declaring many keys
# costs what its data holds; refused when the table would take more than
# maxBytes (8 bytes a value).
graphmlData <- function(graph, els, keys, domain, source, maxBytes = defaultMaxBytes) {
  datas <- xml2::xml_find_all(graph, graphmlPath(domain, "data"))
  owner <- dataOwners(els, length(datas))
  key <- trimws(xml2::xml_attr(datas, "key"))
  bad <- which(is.na(key) | key == "")
  if (length(bad)) {
    k <- owner[[bad[[1]]]]
    inputError(sprintf('%s: %s (<data> #%d of %s) lacks the attribute "key"', source,
                       elementText(datas[[bad[[1]]]]), sum(owner[seq_len(bad[[1]])] == k),
                       elementText(els[[k]])))
  }
  text <- xml2::xml_text(datas)
  mine <- keys[keys$domain %in% c(domain, "all"), ]
  at <- match(key, mine$id)
  byKey <- split(which(!is.na(at)), factor(at[!is.na(at)], seq_len(nrow(mine))))
  held <- which(lengths(byKey) > 0 | !is.na(mine$default))
  refuseAttributeTable(length(held), length(els), domain, source, maxBytes)
  values <- list()
  texts <- list()
  for (i in held) {
    raw <- rep(mine$default[[i]], length(els))
    here <- byKey[[i]]
    raw[owner[here]] <- text[here]
    values[[length(values) + 1L]] <- graphmlValues(raw, mine[i, ], els, source)
    texts[length(values)] <- list(if (mine$type[[i]] != "string") {
      ifelse(is.na(values[[length(values)]]), NA_character_, trimws(raw))
    })
  }
  names(values) <- make.unique(mine$name)[held]
  names(texts) <- names(values)
  notes <- if (anyNA(at)) {
    sprintf("<data> of undeclared %s keys not used: %s", domain, tally(key[is.na(at)]))
  }
  # The text of every attribute as written, for identifiers: a number read
  # as a double would change past 2^53.
  list(values = values, text = texts, notes = notes)
}

# Refuses a table of attributes that would take more than maxBytes.
refuseAttributeTable <- function(nKeys, nEls, domain, source, maxBytes) {
  cells <- as.double(nKeys) * nEls
  if (cells * 8 > maxBytes) {
    inputError(sprintf("%s: its %s with data give its %s a table of %s values, more than maxBytes = %s holds at 8 bytes a value; give a larger maxBytes to read it",
                       source, count(nKeys, sprintf("<key> for %s", domain), sprintf("<key>s for %s", domain)),
                       count(nEls, sprintf("<%s>", domain), sprintf("<%s> elements", domain)),
                       format(cells, big.mark = " ", scientific = FALSE), byteText(maxBytes)))
  }
}

# The element that holds each <data>, found from how many children each
# element has: one search for all elements, not one for each.
dataOwners <- function(els, n) {
  counts <- xml2::xml_length(els)
  if (sum(counts) != n) counts <- xml2::xml_find_num(els, sprintf("count(%s)", graphmlPath("data")))
  rep(seq_along(els), counts)
}

# Text typed by a key; refuses the first element whose text is not of it.
graphmlValues <- function(raw, key, els, source) {
  if (key$type == "string") return(raw)
  clean <- tolower(trimws(raw))
  if (key$type == "boolean") {
    value <- ifelse(clean %in% c("true", "1"), TRUE, ifelse(clean %in% c("false", "0"), FALSE, NA))
    blank <- c("", "na")
  } else {
    value <- suppressWarnings(as.numeric(trimws(raw)))
    blank <- c("", "na", "nan")
  }
  bad <- which(is.na(value) & !is.na(raw) & !clean %in% blank)
  if (length(bad)) {
    k <- bad[[1]]
    inputError(sprintf('%s: %s (<%s> #%d) holds "%s" for the %s attribute "%s" (key "%s")', source,
                       elementText(els[[k]]), xml2::xml_name(els[[k]]), k, raw[[k]], key$type,
                       key$name, key$id))
  }
  if (key$type == "boolean") value[clean == "na"] <- NA
  # Integers past 2^53 have no exact double: their text is kept as written.
  if (key$type %in% c("int", "long") && any(abs(value) >= 2^53, na.rm = TRUE)) {
    value <- ifelse(is.na(value), NA_character_, trimws(raw))
  }
  value
}
