# The map's own drawing, in the map's pixels with y growing downwards as in
# KGML: a box per node (a slice of its entry's box when the entry names
# several genes), a label per box and an arrow per relation between boxes.
# The figure and the pages draw this one geometry.

# Whether the node table gives a place to any node.
hasMapLayout <- function(nodes) {
  is.numeric(nodes$x) && is.numeric(nodes$y) && any(is.finite(nodes$x) & is.finite(nodes$y))
}

# KEGG's gene box, used where a node has a place but no size.
defaultBox <- c(width = 46, height = 17)

# One row per node row: its slice's corners, its whole box (`box`, a number
# shared by the slices of one box) and whether it is drawn as a circle.
# Nodes without a place go in rows below the map (or make the whole drawing,
# by level, when no node has one).
mapBoxes <- function(x) {
  nodes <- x$nodes
  n <- nrow(nodes)
  column <- function(name, default) {
    v <- nodes[[name]]
    if (is.null(v) || length(v) != n) return(rep(default, n))
    v
  }
  cx <- suppressWarnings(as.double(column("x", NA)))
  cy <- suppressWarnings(as.double(column("y", NA)))
  placed <- is.finite(cx) & is.finite(cy)
  shape <- as.character(column("shape", NA))
  circle <- placed & shape %in% "circle" | (!placed & nodes$type == "compound")
  w <- suppressWarnings(as.double(column("width", NA)))
  h <- suppressWarnings(as.double(column("height", NA)))
  w[!(is.finite(w) & w > 0) | !placed] <- ifelse(circle, 10, defaultBox[["width"]])[!(is.finite(w) & w > 0) | !placed]
  h[!(is.finite(h) & h > 0) | !placed] <- ifelse(circle, 10, defaultBox[["height"]])[!(is.finite(h) & h > 0) | !placed]
  slice <- suppressWarnings(as.integer(column("slice", 1L)))
  slices <- suppressWarnings(as.integer(column("slices", 1L)))
  ok <- is.finite(slice) & is.finite(slices) & slices >= 1L & slice >= 1L & slice <= slices & placed & !circle
  slice[!ok] <- 1L
  slices[!ok] <- 1L
  spare <- unplacedPlaces(x, placed, cx, cy, w, h)
  cx[!placed] <- spare$x
  cy[!placed] <- spare$y
  left <- cx - w / 2 + (slice - 1L) * w / slices
  key <- paste(cx, cy, w, h, circle)
  data.frame(ID = nodes$ID, left = left, right = left + w / slices, top = cy - h / 2,
             bottom = cy + h / 2, cx = cx, cy = cy, width = w, height = h, circle = circle,
             slice = slice, slices = slices, box = match(key, unique(key)),
             stringsAsFactors = FALSE)
}

# Places for the nodes without one: rows of gene boxes under the map, or,
# when no node has a place, one row per level, the highest on top.
unplacedPlaces <- function(x, placed, cx, cy, w, h) {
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
  level <- x$graph$level[k]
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

# One arrow per relation (edges of one relation share its `relation`
# number; without that column, per pair of boxes and value): from the
# bounding box of the boxes its edges leave to that of the boxes they reach,
# ending at their borders.
mapArrows <- function(x, boxes) {
  e <- x$edges
  empty <- data.frame(x0 = numeric(0), y0 = numeric(0), x1 = numeric(0), y1 = numeric(0),
                      value = integer(0), from = character(0), to = character(0), edges = integer(0))
  if (!nrow(e)) {
    return(structure(empty, groups = data.frame(left = numeric(0), right = numeric(0),
                                                top = numeric(0), bottom = numeric(0))))
  }
  fromBox <- boxes$box[match(e$from, boxes$ID)]
  toBox <- boxes$box[match(e$to, boxes$ID)]
  relation <- if (is.numeric(e$relation) && length(e$relation) == nrow(e)) e$relation else rep(NA, nrow(e))
  key <- ifelse(is.na(relation), paste("b", fromBox, toBox, e$value), paste("r", relation, e$value))
  group <- match(key, unique(key))
  outline <- boxOutlines(boxes)
  sideOf <- function(b) {
    at <- split(b, group)
    data.frame(boxes = vapply(at, function(v) length(unique(v)), 0L),
               left = vapply(at, function(v) min(outline$left[v]), 0),
               right = vapply(at, function(v) max(outline$right[v]), 0),
               top = vapply(at, function(v) min(outline$top[v]), 0),
               bottom = vapply(at, function(v) max(outline$bottom[v]), 0))
  }
  a <- sideOf(fromBox)
  b <- sideOf(toBox)
  first <- match(seq_len(max(group)), group)
  ac <- cbind((a$left + a$right) / 2, (a$top + a$bottom) / 2)
  bc <- cbind((b$left + b$right) / 2, (b$top + b$bottom) / 2)
  start <- borderPoint(ac, bc, a)
  end <- borderPoint(bc, ac, b)
  out <- data.frame(x0 = start[, 1], y0 = start[, 2], x1 = end[, 1], y1 = end[, 2],
                    value = e$value[first], from = e$from[first], to = e$to[first],
                    edges = tabulate(group, max(group)), stringsAsFactors = FALSE)
  keep <- rowSums(abs(bc - ac)) > 0
  out <- out[keep, ]
  rownames(out) <- NULL
  # Sides of several boxes (a group, a complex) get an outline of their own,
  # so that the arrows meet something.
  sets <- rbind(a[a$boxes > 1, ], b[b$boxes > 1, ])
  sets <- sets[!duplicated(sets), c("left", "right", "top", "bottom")]
  rownames(sets) <- NULL
  structure(out, groups = sets)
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

checkColourBy <- function(colour) {
  if (!(is.character(colour) && length(colour) >= 1 && !is.na(colour[[1]]) &&
        colour[[1]] %in% c("logFC", "score"))) {
    inputError('colour must be "logFC" or "score"')
  }
  colour[[1]]
}
