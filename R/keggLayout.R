# The map's own drawing, in the map's pixels with y growing downwards as in
# KGML: every box the map draws (a node drawn in several entries in each of
# them; a slice of its entry's box when the entry names several genes), a
# label per box and an arrow per relation between boxes.
# The figure and the pages draw this one geometry.

# Whether the node table gives a place to any node.
hasMapLayout <- function(nodes) {
  is.numeric(nodes$x) && is.numeric(nodes$y) && any(is.finite(nodes$x) & is.finite(nodes$y))
}

# KEGG's gene box, used where a node has a place but no size.
defaultBox <- c(width = 46, height = 17)

# The boxes a map draws, one row per box or slice: the pathway's `boxes`
# part (readKGML() keeps every entry's box there) with a row for each node it
# draws in none, or else one row per node from the node table's columns.
# `node` is the row of the node each shows.
drawnBoxes <- function(x) {
  nodes <- x$nodes
  n <- nrow(nodes)
  column <- function(name, default) {
    v <- nodes[[name]]
    if (is.null(v) || length(v) != n) return(rep(default, n))
    v
  }
  own <- data.frame(node = seq_len(n), x = column("x", NA), y = column("y", NA),
                    width = column("width", NA), height = column("height", NA),
                    shape = column("shape", NA), slice = column("slice", 1L),
                    slices = column("slices", 1L), stringsAsFactors = FALSE)
  b <- x$boxes
  if (is.null(b)) return(own)
  checkBoxes(b, nodes$ID)
  kept <- data.frame(node = match(b$ID, nodes$ID), b[c("x", "y", "width", "height", "shape", "slice", "slices")],
                     entry = if (is.character(b$entry)) b$entry else NA_character_,
                     member = if (is.character(b$member)) b$member else NA_character_,
                     stringsAsFactors = FALSE)
  own$entry <- rep(NA_character_, n)
  own$member <- rep(NA_character_, n)
  rbind(kept, own[!own$node %in% kept$node, , drop = FALSE])
}

# The one check of a pathway's `boxes` part, which only draws (the score
# never reads it): a table whose rows each show a node of the pathway.
checkBoxes <- function(b, ids) {
  columns <- c("ID", "x", "y", "width", "height", "shape", "slice", "slices")
  problem <- if (!is.data.frame(b)) {
    sprintf("is %s, not a data frame", class(b)[[1]])
  } else if (!all(columns %in% names(b))) {
    sprintf("lacks the columns %s", paste(setdiff(columns, names(b)), collapse = ", "))
  } else if (!is.character(b$ID) || anyNA(match(b$ID, ids))) {
    "names nodes the pathway lacks"
  }
  if (!is.null(problem)) {
    inputError(sprintf("the pathway's $boxes %s; it holds the boxes the map draws, one row per box and node: read the map again with readKGML(), or set $boxes to NULL to draw each node once",
                       problem))
  }
  invisible(b)
}

# One row per box or slice drawn (drawnBoxes()): the node it shows (`ID`,
# `node`), the slice's corners, its whole box (`box`, a number shared by
# the slices of one box) and whether it is drawn as a circle. Nodes without a
# place go in rows below the map (or make the whole drawing, by level, when
# no node has one).
mapBoxes <- function(x) {
  d <- drawnBoxes(x)
  nodes <- x$nodes
  cx <- suppressWarnings(as.double(d$x))
  cy <- suppressWarnings(as.double(d$y))
  placed <- is.finite(cx) & is.finite(cy)
  shape <- as.character(d$shape)
  circle <- placed & shape %in% "circle" | (!placed & nodes$type[d$node] == "compound")
  w <- suppressWarnings(as.double(d$width))
  h <- suppressWarnings(as.double(d$height))
  w[!(is.finite(w) & w > 0) | !placed] <- ifelse(circle, 10, defaultBox[["width"]])[!(is.finite(w) & w > 0) | !placed]
  h[!(is.finite(h) & h > 0) | !placed] <- ifelse(circle, 10, defaultBox[["height"]])[!(is.finite(h) & h > 0) | !placed]
  slice <- suppressWarnings(as.integer(d$slice))
  slices <- suppressWarnings(as.integer(d$slices))
  ok <- is.finite(slice) & is.finite(slices) & slices >= 1L & slice >= 1L & slice <= slices & placed & !circle
  slice[!ok] <- 1L
  slices[!ok] <- 1L
  spare <- unplacedPlaces(x, placed, cx, cy, w, h, d$node)
  cx[!placed] <- spare$x
  cy[!placed] <- spare$y
  left <- cx - w / 2 + (slice - 1L) * w / slices
  key <- paste(cx, cy, w, h, circle)
  data.frame(ID = nodes$ID[d$node], node = d$node, entry = if (is.null(d$entry)) NA_character_ else d$entry,
             left = left, right = left + w / slices,
             top = cy - h / 2, bottom = cy + h / 2, cx = cx, cy = cy, width = w, height = h,
             circle = circle, slice = slice, slices = slices, box = match(key, unique(key)),
             member = if (is.null(d$member)) NA_character_ else d$member, stringsAsFactors = FALSE)
}

# Places for the nodes without one: rows of gene boxes under the map, or,
# when no node has a place, one row per level, the highest on top.
unplacedPlaces <- function(x, placed, cx, cy, w, h, node) {
  k <- which(!placed)
  if (!length(k)) return(list(x = numeric(0), y = numeric(0)))
  step <- c(x = defaultBox[["width"]] * 1.3, y = defaultBox[["height"]] * 2.5)
  if (any(placed)) {
    left <- min(cx[placed] - w[placed] / 2)
    perRow <- max(1, floor((max(cx[placed] + w[placed] / 2) - left) / step[["x"]]))
    at <- seq_along(k) - 1L
    return(list(x = left + step[["x"]] * (at %% perRow + 0.5),
                y = max(cy[placed] + h[placed] / 2) + step[["y"]] * (at %/% perRow + 1)))
  }
  level <- x$graph$level[node[k]]
  rows <- sort(unique(level), decreasing = TRUE)
  row <- match(level, rows)
  rank <- stats::ave(seq_along(k), row, FUN = seq_along)
  list(x = step[["x"]] * (rank - 0.5), y = step[["y"]] * row)
}

# One row per box, in box order: its centre, size, shape and the label of
# its first slice.
boxTable <- function(boxes, labels) {
  o <- order(boxes$box, boxes$slice)
  first <- o[!duplicated(boxes$box[o])]
  data.frame(box = boxes$box[first], cx = boxes$cx[first], cy = boxes$cy[first],
             width = boxes$width[first], height = boxes$height[first],
             circle = boxes$circle[first], label = labels[first], stringsAsFactors = FALSE)
}

# One arrow per relation: a KGML map's relations (the pathway's `relations`
# part) each from the boxes of the entries it names to theirs; otherwise the
# edges of one relation (sharing its `relation` number; without that
# column, per pair of boxes and value). An arrow runs from the bounding box
# of the boxes it leaves to that of the boxes it reaches, ending at their
# borders (an inhibition a little before, for its bar).
mapArrows <- function(x, boxes) {
  sides <- if (!is.null(x$relations) && !is.null(x$boxes)) relationSides(x, boxes) else edgeSides(x$edges, boxes)
  noSets <- data.frame(left = numeric(0), right = numeric(0), top = numeric(0), bottom = numeric(0))
  if (!length(sides$value)) {
    return(structure(data.frame(x0 = numeric(0), y0 = numeric(0), x1 = numeric(0), y1 = numeric(0),
                                value = integer(0), from = character(0), to = character(0),
                                edges = integer(0)), groups = noSets))
  }
  outline <- boxOutlines(boxes)
  sideOf <- function(at) {
    data.frame(boxes = lengths(lapply(at, unique)),
               left = vapply(at, function(v) min(outline$left[v]), 0),
               right = vapply(at, function(v) max(outline$right[v]), 0),
               top = vapply(at, function(v) min(outline$top[v]), 0),
               bottom = vapply(at, function(v) max(outline$bottom[v]), 0))
  }
  a <- sideOf(sides$from)
  b <- sideOf(sides$to)
  ac <- cbind((a$left + a$right) / 2, (a$top + a$bottom) / 2)
  bc <- cbind((b$left + b$right) / 2, (b$top + b$bottom) / 2)
  start <- borderPoint(ac, bc, a)
  end <- borderPoint(bc, ac, b)
  end <- stopShort(start, end, ifelse(sides$value < 0, barGap, 0))
  out <- data.frame(x0 = start[, 1], y0 = start[, 2], x1 = end[, 1], y1 = end[, 2],
                    value = sides$value, from = sides$fromId, to = sides$toId,
                    edges = as.integer(sides$edges), stringsAsFactors = FALSE)
  keep <- rowSums(abs(bc - ac)) > 0
  out <- out[keep, ]
  rownames(out) <- NULL
  # Sides of several boxes (a group, a complex) get an outline of their own,
  # so that the arrows meet something.
  sets <- rbind(noSets, a[a$boxes > 1, -1], b[b$boxes > 1, -1])
  sets <- sets[!duplicated(sets), , drop = FALSE]
  rownames(sets) <- NULL
  structure(out, groups = sets)
}

# The sides of each KGML relation: the box numbers of the entries it names
# (a group's: its genes' and compounds' entries, and its own box), its
# value, the first node of each side and the count of edges it gave.
relationSides <- function(x, boxes) {
  r <- checkRelations(x$relations)
  rowsOf <- split(seq_len(nrow(boxes)), factor(boxes$entry, unique(boxes$entry[!is.na(boxes$entry)])))
  sideBoxes <- function(entries) {
    lapply(strsplit(entries, ",", fixed = TRUE), function(en) unlist(rowsOf[intersect(en, names(rowsOf))], use.names = FALSE))
  }
  from <- sideBoxes(r$from)
  to <- sideBoxes(r$to)
  drawn <- lengths(from) > 0 & lengths(to) > 0
  from <- from[drawn]
  to <- to[drawn]
  e <- x$edges
  edges <- if (is.numeric(e$relation)) tabulate(match(e$relation, r$relation[drawn]), sum(drawn)) else rep(0L, sum(drawn))
  list(from = lapply(from, function(k) boxes$box[k]), to = lapply(to, function(k) boxes$box[k]),
       value = r$value[drawn], fromId = boxes$ID[vapply(from, `[[`, 0L, 1L)],
       toId = boxes$ID[vapply(to, `[[`, 0L, 1L)], edges = edges)
}

# The one check of a pathway's `relations` part, which only draws.
checkRelations <- function(r) {
  ok <- is.data.frame(r) && all(c("relation", "value", "from", "to") %in% names(r)) &&
    is.numeric(r$relation) && is.numeric(r$value) && is.character(r$from) && is.character(r$to)
  if (!ok) {
    inputError("the pathway's $relations is damaged; it holds the map's relations between entries, which plot() draws: read the map again with readKGML(), or set $relations to NULL to draw one arrow per relation of the edges")
  }
  r
}

# The sides of each relation of the edges (edges sharing a `relation`
# number; without one, per pair of boxes and value), for pathways without a
# map's relations.
edgeSides <- function(e, boxes) {
  if (!nrow(e)) return(list(value = integer(0)))
  relation <- if (is.numeric(e$relation) && length(e$relation) == nrow(e)) e$relation else rep(NA, nrow(e))
  first <- edgeBoxes(e$from, e$to, boxes, seq_len(nrow(e)))
  key <- ifelse(is.na(relation), paste("b", boxes$box[first$from], boxes$box[first$to], e$value),
                paste("r", relation, e$value))
  group <- match(key, unique(key))
  ends <- edgeBoxes(e$from, e$to, boxes, group)
  firstEdge <- match(seq_len(max(group)), group)
  list(from = unname(split(boxes$box[ends$from], group)), to = unname(split(boxes$box[ends$to], group)),
       value = e$value[firstEdge], fromId = e$from[firstEdge], toId = e$to[firstEdge],
       edges = tabulate(group, max(group)))
}

# The box row each edge leaves and the one it reaches, for nodes drawn in
# several boxes: of each pair of their boxes, the pair whose boxes hold most
# of the nodes of the edges of its `group` (a several-gene entry rather than
# a lone copy of one of its genes elsewhere), then the nearest.
edgeBoxes <- function(from, to, boxes, group) {
  rowsOf <- split(seq_len(nrow(boxes)), factor(boxes$ID, unique(boxes$ID)))
  fr <- rowsOf[from]
  tr <- rowsOf[to]
  nf <- lengths(fr)
  nt <- lengths(tr)
  if (all(nf == 1L & nt == 1L)) return(list(from = unlist(fr, use.names = FALSE), to = unlist(tr, use.names = FALSE)))
  holds <- function(rows, ids) {
    edge <- rep(seq_along(ids), lengths(rows))
    key <- paste(group[edge], boxes$box[unlist(rows, use.names = FALSE)], sep = "\r")
    counts <- table(key[!duplicated(paste(key, ids[edge], sep = "\r"))])
    function(row, edge) as.vector(counts[paste(group[edge], boxes$box[row], sep = "\r")])
  }
  edge <- rep(seq_along(from), nf * nt)
  k <- sequence(nf * nt) - 1L
  fromRow <- unlist(fr, use.names = FALSE)[c(0L, cumsum(nf))[edge] + k %/% nt[edge] + 1L]
  toRow <- unlist(tr, use.names = FALSE)[c(0L, cumsum(nt))[edge] + k %% nt[edge] + 1L]
  held <- holds(fr, from)(fromRow, edge) + holds(tr, to)(toRow, edge)
  distance <- (boxes$cx[fromRow] - boxes$cx[toRow])^2 + (boxes$cy[fromRow] - boxes$cy[toRow])^2
  o <- order(edge, -held, distance)
  best <- o[!duplicated(edge[o])]
  list(from = fromRow[best], to = toRow[best])
}

# An inhibition ends this many pixels before the box it meets, so that its
# bar (2 pixels thick) lies whole outside the box; group outlines lie this
# many pixels around their boxes.
barGap <- 2
groupPad <- 2

# The ends `end` moved `by` pixels back towards `start` (no further than it).
stopShort <- function(start, end, by) {
  d <- end - start
  len <- sqrt(rowSums(d^2))
  t <- ifelse(len > 0, pmax(0, len - by) / len, 1)
  start + d * t
}

# Each box number's whole outline.
boxOutlines <- function(boxes) {
  b <- boxTable(boxes, boxes$ID)
  list(left = b$cx - b$width / 2, right = b$cx + b$width / 2,
       top = b$cy - b$height / 2, bottom = b$cy + b$height / 2)
}

# Where the line from `from` to `to` (matrices of points) leaves the
# rectangle `r` around `from`.
borderPoint <- function(from, to, r) {
  d <- to - from
  halfW <- (r$right - r$left) / 2
  halfH <- (r$bottom - r$top) / 2
  tx <- ifelse(d[, 1] == 0, Inf, halfW / abs(d[, 1]))
  ty <- ifelse(d[, 2] == 0, Inf, halfH / abs(d[, 2]))
  t <- pmin(1, tx, ty)
  from + d * t
}

# --- colours -----------------------------------------------------------------

# A diverging scale that readers with colour-blindness tell apart (ColorBrewer's
# RdBu): blue below 0, near white at 0, red above; white for unmeasured nodes.
mapPalette <- c("#2166AC", "#4393C3", "#92C5DE", "#D1E5F0", "#F7F7F7",
                "#FDDBC7", "#F4A582", "#D6604D", "#B2182B")
unmeasuredColour <- "#FFFFFF"

# Text that stays readable on each fill: white on dark fills, else near black.
labelInk <- function(fill) {
  rgb <- grDevices::col2rgb(fill) / 255
  ifelse(0.299 * rgb[1, ] + 0.587 * rgb[2, ] + 0.114 * rgb[3, ] < 0.45, "#FFFFFF", "#1A1A1A")
}

# Nodes that a cut-off left without a value (mapIdentifiers()' "cutoffs"
# attribute names them): measured, but filtered, so grey, not white.
filteredColour <- "#BDBDBD"

markFiltered <- function(values, ids, logFC) {
  cut <- attr(logFC, "cutoffs", exact = TRUE)
  cut <- if (is.list(cut)) as.character(cut$nodes) else character(0)
  values$filtered <- ids %in% cut & is.na(values$logFC)
  values$colour[values$filtered] <- filteredColour
  values
}

mapColours <- function(value, limit) {
  ramp <- grDevices::colorRampPalette(mapPalette)(101)
  k <- round(50 * pmax(-1, pmin(1, value / limit))) + 51
  ifelse(is.na(k), unmeasuredColour, ramp[k])
}

# Each node's logFC, score and share for one logFC column (NA without data),
# and its colour by `colour` ("logFC" or "score").
mapValues <- function(x, logFC, missing, colour) {
  n <- nrow(x$nodes)
  out <- data.frame(logFC = rep(NA_real_, n), score = NA_real_, share = NA_real_)
  if (!is.null(logFC) || !is.null(x$nodes$logFC)) {
    ns <- nodeTable(x, logFC, missing, flips = FALSE)
    row <- match(x$nodes$ID, ns$ID)
    out$logFC <- ns$logFC[row]
    out$score <- ns$score[row]
    out$share <- ns$share[row]
  }
  shown <- out[[colour]]
  out$limit <- rep(logFCLimit(shown), n)
  out$colour <- mapColours(shown, out$limit[1])
  out
}

# The fill of each box or slice drawn (`boxes` from mapBoxes()): its node's
# colour, but for the slices of a box whose members (the genes of a box
# node, as readKGML(expand = "none") reads it) have values of their own,
# each slice its member's colour on the same scale (white where that member
# has none). Members' values come from the "members" attribute of a
# mapIdentifiers() result, else from logFC's own names, where logFC does not
# name the box node itself. Only a figure coloured by logFC has them.
sliceColours <- function(boxes, fill, logFC, limit, colour) {
  member <- boxes$member
  if (colour != "logFC" || is.null(logFC) || all(is.na(member))) return(fill)
  own <- attr(logFC, "members", exact = TRUE)
  source <- if (is.null(own)) logFC else own
  keys <- if (is.matrix(source)) rownames(source) else names(source)
  if (is.null(keys)) return(fill)
  v <- as.double(if (is.matrix(source)) source[, 1] else source)[match(member, keys)]
  if (is.null(own)) v[boxes$ID %in% keys] <- NA
  valued <- tabulate(boxes$box[!is.na(v)], max(boxes$box)) > 0
  use <- valued[boxes$box] & !is.na(member)
  fill[use] <- mapColours(v[use], limit)
  fill
}

checkColourBy <- function(colour) {
  if (!(is.character(colour) && length(colour) >= 1 && !is.na(colour[[1]]) &&
        colour[[1]] %in% c("logFC", "score"))) {
    inputError('colour must be "logFC" or "score"')
  }
  colour[[1]]
}
