#' Plot a pathway and what drives its score
#'
#' @section The map's own layout:
#' With `layout = "kegg"`, the default when the node table places its nodes
#' (columns `x` and `y`, as [readKGML()] keeps them, or as GraphML and
#' igraph attributes), the pathway is drawn as its map is: each gene as its
#' box, a box of several genes split into one slice per gene, compounds as
#' circles, each node coloured on a diverging scale centred at 0 (ColorBrewer's
#' RdBu, which readers with colour-blindness tell apart) by its logFC or,
#' with `colour = "score"`, its node score, and unmeasured nodes left white.
#' Activation is an arrow, inhibition a line ending in a bar, other values a
#' dashed line, with one line per relation of the map between boxes (and,
#' for tables without a `relation` column, per pair of boxes), drawn over the
#' boxes. Every box of the map is drawn ([readKGML()] keeps them in the
#' pathway's `boxes`): a gene drawn in several places of the map is coloured
#' in each, and a relation's line joins the boxes of the entries it names
#' (for a pathway without the map's `relations`, the nearest boxes of its
#' ends). Group outlines lie close around their boxes. A box read as one
#' node ([readKGML()]'s default, `expand = "none"`) is split into a slice
#' per member gene, each in its member's colour where `logFC` gives the
#' members values (the `"members"` attribute of a [mapIdentifiers()]
#' result, or values keyed by the members' IDs), white for a member without
#' one; a box none of whose members has a value, or that `logFC` names
#' itself, is drawn in its node's colour, as is every box under `colour =
#' "score"`. Slices of boxes of more than four genes have no
#' borders, which would hide their colours. Nodes that a cut-off of
#' [mapIdentifiers()] left without a value (`logFC` carries the attribute
#' `"cutoffs"`) are grey, "filtered" in the legend, apart from the white of
#' those not measured. Each box holds
#' its label, shrunk to fit between 6 and 10 points and cut short (ending in
#' ".") where it cannot fit at 6 points. Nodes without a place go in rows
#' under the map. Drawn in base graphics alone.
#'
#' @section Layers:
#' With `layout = "layered"` (the default without positions), the pathway is
#' drawn in layers, downstream nodes (those that link to nothing
#' else) at the bottom and every node above the nodes it links to, with the
#' layers ordered to reduce crossings (igraph's Sugiyama layout). Nodes are
#' coloured by logFC on a diverging scale centred at 0 (blue below, red
#' above, grey where missing) and sized by their absolute node score (see
#' [nodeScores()]; the area grows with the logarithm of the score, so that
#' scores of very different sizes stay visible). Activation edges are solid
#' green arrows, inhibition edges dashed purple ones, edges of value 0
#' dotted grey lines; microRNAs are squares, other nodes circles. Layers too
#' wide for their labels are split into staggered rows. Without logFC data
#' (no `logFC` and no such column in the node table) the nodes are grey and
#' of one size. Needs the package `igraph`. A damaged object is refused as
#' by [scorePathway()], with an error of class `"vorel_input_error"`.
#'
#' @param x A [vorelPathway()] object.
#' @param logFC One logFC column, as for [nodeScores()], or `NULL` for the
#'   pathway's own `logFC` column if it has one.
#' @param unmeasured As for [nodeScores()].
#' @param labels The node labels: `NULL` for the node table's `label` column
#'   if it has one and the identifiers otherwise, or one text per node row.
#' @param legend Whether to draw the legend.
#' @param main The title: by default (`NULL`) the pathway's title, as
#'   [readKGML()] keeps a map's, and none for a pathway without one; `NA` for
#'   none.
#' @param layout `"kegg"` (the map's own layout) or `"layered"`; `NULL` for
#'   `"kegg"` when the node table places any node, else `"layered"`.
#' @param colour What the colour shows: `"logFC"` or `"score"` (the node
#'   score).
#' @param ... For the layered layout, further arguments for igraph's
#'   `plot()` (such as `edge.arrow.size` or `vertex.frame.color`), which
#'   override the computed ones; unused by the map's layout.
#' @return Invisibly, a data frame. For the layered layout, one row per
#'   node row: `ID`, `label`, the position `x` and `y` (in inches from the
#'   plot region's lower left corner), `level`, `logFC`, `score`, `colour`,
#'   `size` (igraph's `vertex.size`) and `shape`. For the map's layout, one
#'   row per box or slice drawn (a node drawn in several boxes of the map has
#'   a row for each, and a box of several genes a row per gene): `ID` (the
#'   node it shows), `label`, `shown` (the label as drawn, perhaps cut
#'   short), `box` (a number per box), `slice`, `slices`, the slice's
#'   `left`, `right`, `top` and `bottom` (in the map's pixels, y growing
#'   downwards), `circle`, the label's `cex` and size in `points`, `member`
#'   (the gene of a box node's slice, `NA` for others), the node's `logFC`
#'   and `score`, and the slice's `colour`; its attribute `"arrows"` has a
#'   row per line drawn (ends `x0`, `y0`, `x1`, `y1` in the map's pixels,
#'   `value`, and `edges`, the count of edges it stands for).
#' @examples
#' if (requireNamespace("igraph", quietly = TRUE)) {
#'   p <- vorelPathway(
#'     read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel")),
#'     read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
#'   )
#'   plot(p, main = "Bundled signalling pathway")
#' }
#' @export
plot.vorel_pathway <- function(x, logFC = NULL, unmeasured = c("drop", "na", "zero"),
                               labels = NULL, legend = TRUE, main = NULL, layout = NULL,
                               colour = c("logFC", "score"), ...) {
  refuseOldArguments(match.call(), "plot", names(formals(plot.vorel_pathway)), passes = TRUE)
  checkPathway(x, "x")
  missing <- checkUnmeasured(unmeasured)
  checkFlag(legend, "legend")
  main <- plotTitle(x, main)
  layout <- checkLayout(layout, x$nodes)
  colour <- checkColourBy(colour)
  checkOneColumn(logFC, "plot()")
  if (layout == "kegg") {
    labels <- nodeLabels(x$nodes, labels)
    values <- markFiltered(mapValues(x, logFC, missing, colour), x$nodes$ID, logFC)
    return(invisible(plotKegg(x, labels, values, legend, main, colour, logFC)))
  }
  needPackage("igraph", "plot() of a pathway")
  look <- nodeLook(x, logFC, missing, labels, colour)
  g <- igraph::graph_from_data_frame(x$edges[c("from", "to")], directed = TRUE,
                                     vertices = data.frame(name = x$nodes$ID))

  old <- graphics::par(mar = c(0.1, 0.1, if (is.null(main)) 0.1 else 1.6, 0.1))
  on.exit(graphics::par(old))
  frame <- plotFrame(look$label, legend)
  layout <- layeredLayout(g, x$graph$level, frame$widths, frame$area)
  look$x <- layout$x
  look$y <- layout$y
  fit <- fitLabels(look, layout$row, frame$widths, frame$area)
  look$size <- 200 * look$size * fit$radius  # igraph's vertex.size: radius in 1/200 units

  args <- utils::modifyList(list(
    x = g, layout = cbind(look$x, look$y), rescale = FALSE, add = TRUE,
    vertex.color = look$colour, vertex.size = look$size, vertex.shape = look$shape,
    vertex.frame.color = "grey25", vertex.label = NA,
    edge.color = edgeStyle(x$edges$value, "colour"), edge.lty = edgeStyle(x$edges$value, "lty"),
    edge.arrow.size = 0.35, edge.arrow.width = 1.2, edge.width = 1.1,
    edge.curved = ifelse(igraph::which_mutual(g) & x$edges$from != x$edges$to, 0.3, 0)
  ), list(...))
  do.call(igraph::plot.igraph, args)
  drawLabels(look, fit)
  if (!is.null(main)) graphics::title(main)
  if (legend) pathwayLegend(look, x$nodes$type, x$edges$value, frame$legendLeft, frame$top)
  invisible(look[c("ID", "label", "x", "y", "level", "logFC", "score", "colour", "size", "shape")])
}

# Opens the plot with user coordinates in inches, the same in both
# directions, so that circles, label widths and arrow ends agree; gives the
# label widths, the area for the nodes (with room for half a label beside
# the outermost ones) and where the legend goes.
plotFrame <- function(labels, legend) {
  graphics::plot.new()
  pin <- graphics::par("pin")
  graphics::plot.window(c(0, pin[[1]]), c(0, pin[[2]]), xaxs = "i", yaxs = "i")
  widths <- graphics::strwidth(labels, units = "inches", cex = 1)
  side <- min(0.6, 0.45 * max(widths)) + 0.05
  legendWidth <- if (legend) min(1.6, 0.3 * pin[[1]]) else 0
  list(widths = widths,
       area = c(left = side, right = pin[[1]] - legendWidth - side, bottom = 0.3, top = pin[[2]] - 0.3),
       legendLeft = pin[[1]] - legendWidth, top = pin[[2]])
}

# --- nodes -------------------------------------------------------------------

missingColour <- "grey75"

# Each node's label, logFC, score, colour, size (relative: at most 1) and
# shape, by node row.
nodeLook <- function(x, logFC, missing, labels, colour = "logFC") {
  nodes <- x$nodes
  look <- data.frame(ID = nodes$ID, label = nodeLabels(nodes, labels),
                     level = x$graph$level, logFC = NA_real_, score = NA_real_,
                     stringsAsFactors = FALSE)
  if (!is.null(logFC) || !is.null(nodes$logFC)) {
    ns <- nodeTable(x, logFC, missing, flips = FALSE)
    row <- match(look$ID, ns$ID)
    look$logFC <- ns$logFC[row]
    look$score <- ns$score[row]
  }
  shown <- look[[colour]]
  look$colour <- logFCColours(shown, logFCLimit(shown))
  look$size <- scoreSizes(look$score)
  look$shape <- ifelse(nodes$type == "miRNA", "square", "circle")
  look
}

# The labels to draw: `labels` as checked, or the node table's `label`
# column, or the identifiers; an identifier where a label is missing.
nodeLabels <- function(nodes, labels) {
  if (is.null(labels)) labels <- if (is.null(nodes$label)) nodes$ID else as.character(nodes$label)
  checkLabels(labels, nrow(nodes))
  ifelse(is.na(labels), nodes$ID, as.character(labels))
}

# The title drawn: `main`, or by default the pathway's title (a KGML map's),
# else none; NA for none.
plotTitle <- function(x, main) {
  if (length(main) == 1 && is.atomic(main) && is.na(main)) return(NULL)
  checkTitle(main)
  if (!is.null(main)) return(main)
  title <- x$title
  if (is.character(title) && length(title) == 1 && !is.na(title)) title else NULL
}

checkLayout <- function(layout, nodes) {
  if (is.null(layout)) return(if (hasMapLayout(nodes)) "kegg" else "layered")
  if (!(is.character(layout) && length(layout) == 1 && layout %in% c("kegg", "layered"))) {
    inputError('layout must be "kegg", "layered" or NULL')
  }
  if (layout == "kegg" && !hasMapLayout(nodes)) {
    inputError('layout = "kegg" needs node positions (the columns x and y, as readKGML() keeps them), which this pathway lacks; use layout = "layered"')
  }
  layout
}

logFCLimit <- function(logFC) {
  m <- max(-Inf, abs(logFC[is.finite(logFC)]))  # -Inf, without a warning, when none is finite
  if (is.finite(m) && m > 0) m else 1
}

# Blue below 0, white at 0, red above, in 101 steps up to |logFC| = limit.
logFCColours <- function(logFC, limit) {
  palette <- grDevices::colorRampPalette(c("#2166AC", "#92C5DE", "#F7F7F7", "#F4A582", "#B2182B"))(101)
  k <- round(50 * pmax(-1, pmin(1, logFC / limit))) + 51
  ifelse(is.na(k), missingColour, palette[k])
}

# From 0.35 to 1 with the logarithm of |score|; 1 for every node without
# scores, 0.35 for a score of 0.
scoreSizes <- function(score) {
  s <- log1p(abs(score))
  top <- max(-Inf, s[is.finite(s)])
  if (!is.finite(top) || top == 0) return(ifelse(is.na(score) | !is.finite(top), 0.7, 0.35))
  size <- 0.35 + 0.65 * s / top
  size[is.na(size)] <- 0.35
  size
}

edgeStyle <- function(value, what) {
  sign <- sign(value) + 2L  # 1 inhibition, 2 zero, 3 activation
  switch(what,
    colour = c("#762A83", "grey60", "#1B7837")[sign],
    lty = c(2L, 3L, 1L)[sign]
  )
}

# --- layout ------------------------------------------------------------------

# Positions in inches within `area`: one layer per level, the highest on
# top, in the order that igraph's Sugiyama layout gives to reduce crossings.
# Layers with more nodes than labels fit side by side are split into
# staggered rows; neighbours in a row are pushed at least a label apart.
layeredLayout <- function(g, level, widths, area) {
  width <- area[["right"]] - area[["left"]]
  slot <- 0.7 * 1.2 * stats::quantile(widths, 0.8, names = FALSE)
  x <- igraph::layout_with_sugiyama(g, layers = max(level) - level)$layout[, 1]
  row <- staggeredRows(x, level, max(3, floor(width / slot)))
  x <- spreadRows(area[["left"]] + rescale01(x) * width, row, slot, area)
  rows <- sort(unique(row), decreasing = TRUE)
  rank <- match(row, rows) - 1
  height <- area[["top"]] - area[["bottom"]]
  y <- if (length(rows) > 1) area[["top"]] - rank * height / (length(rows) - 1)
       else rep(area[["bottom"]] + height / 2, length(row))
  list(x = x, y = y, row = row)
}

# Each node's row: its level, plus a fraction for the rows that a layer of
# more than `room` nodes is split into. The rows take every k-th node, so
# neighbours keep their left-to-right order.
staggeredRows <- function(x, level, room) {
  row <- as.double(level)
  for (l in unique(level)) {
    members <- which(level == l)
    k <- ceiling(length(members) / room)
    if (k == 1) next
    members <- members[order(x[members])]
    row[members] <- l + ((seq_along(members) - 1) %% k) / k
  }
  row
}

# Pushes apart, left to right, nodes of one row closer than `gap`, then
# shifts (and if need be squeezes) the row back into the area.
spreadRows <- function(x, row, gap, area) {
  for (r in unique(row)) {
    members <- which(row == r)
    members <- members[order(x[members])]
    new <- x[members]
    for (i in seq_along(new)[-1]) new[[i]] <- max(new[[i]], new[[i - 1]] + gap)
    new <- new - max(0, max(new) - area[["right"]])
    if (min(new) < area[["left"]]) {
      new <- area[["left"]] + (new - min(new)) * (area[["right"]] - area[["left"]]) / (max(new) - min(new))
    }
    x[members] <- new
  }
  x
}

rescale01 <- function(v) {
  r <- range(v)
  if (r[[1]] == r[[2]]) return(rep(0.5, length(v)))
  (v - r[[1]]) / (r[[2]] - r[[1]])
}

# One label size for all, as large as most neighbours in a row allow within
# readable limits; labels that would still overlap the one to their left go
# above their node. Also the largest node radius, in inches.
fitLabels <- function(look, row, widths, area) {
  ys <- sort(unique(look$y))
  rowGap <- if (length(ys) > 1) min(diff(ys)) else area[["top"]] - area[["bottom"]]
  pairs <- neighbourPairs(look$x, row)
  gap <- look$x[pairs$right] - look$x[pairs$left]
  needed <- gap / (1.15 * (widths[pairs$left] + widths[pairs$right]) / 2)
  height <- graphics::strheight("M", units = "inches", cex = 1)
  cex <- min(0.85, rowGap / (3.2 * height),
             if (length(needed)) stats::quantile(needed, 0.2, names = FALSE) else Inf)
  cex <- max(0.45, cex)
  smallGap <- if (length(gap)) stats::quantile(gap, 0.1, names = FALSE) else rowGap
  radius <- max(0.03, min(0.14, 0.35 * smallGap, 0.22 * rowGap))
  above <- logical(length(look$x))
  for (i in seq_len(nrow(pairs))) {
    l <- pairs$left[[i]]
    r <- pairs$right[[i]]
    overlap <- gap[[i]] < 0.05 + 1.05 * cex * (widths[[l]] + widths[[r]]) / 2
    if (overlap && !above[[l]]) above[[r]] <- TRUE
  }
  list(cex = cex, radius = radius, above = above, height = height * cex)
}

# Neighbouring nodes of each row, left to right.
neighbourPairs <- function(x, row) {
  pairs <- lapply(split(seq_along(x), row), function(members) {
    members <- members[order(x[members])]
    if (length(members) < 2) return(NULL)
    data.frame(left = members[-length(members)], right = members[-1])
  })
  out <- do.call(rbind, c(list(data.frame(left = integer(0), right = integer(0))), pairs))
  rownames(out) <- NULL
  out
}

drawLabels <- function(look, fit) {
  offset <- look$size / 200 + 0.03
  y <- ifelse(fit$above, look$y + offset, look$y - offset)
  graphics::text(look$x, y, look$label, cex = fit$cex, adj = c(0.5, 0.5),
                 pos = ifelse(fit$above, 3, 1), offset = 0, family = "sans")
}

# --- legend ------------------------------------------------------------------

pathwayLegend <- function(look, type, value, left, top) {
  y <- top - 0.1
  if (any(!is.na(look$logFC))) {
    limit <- logFCLimit(look$logFC)
    steps <- c(1, 0.5, 0, -0.5, -1) * limit
    at <- graphics::legend(left, y, legend = c(formatC(steps, digits = 2, format = "g"), "missing"),
                           fill = c(logFCColours(steps, limit), missingColour), title = "logFC",
                           title.adj = 0, bty = "n", cex = 0.75, border = "grey25")
    y <- at$rect$top - at$rect$h - 0.15
  }
  others <- setdiff(unique(type), "miRNA")
  nodes <- c(if (length(others)) paste(others, collapse = ", "), if ("miRNA" %in% type) "miRNA")
  signs <- intersect(c(1, -1, 0), sign(value))
  edges <- c("1" = "activation", "-1" = "inhibition", "0" = "value 0")[as.character(signs)]
  scored <- any(!is.na(look$score))
  graphics::legend(left, y,
                   legend = c(nodes, edges, if (scored) "size: |node score|"),
                   pch = c(if (length(others)) 21, if ("miRNA" %in% type) 22, rep(NA, length(signs)),
                           if (scored) NA),
                   pt.bg = "grey85", pt.cex = 1.4,
                   lty = c(rep(0, length(nodes)), edgeStyle(signs, "lty"), if (scored) 0),
                   col = c(rep("grey25", length(nodes)), edgeStyle(signs, "colour"), if (scored) NA),
                   bty = "n", cex = 0.75, seg.len = 2.5)
}

# --- tests -------------------------------------------------------------------

#' Plot a pathway test
#'
#' Draws the null distribution of the scores as a histogram with the
#' observed score marked, for one logFC column of a [testPathway()] result.
#'
#' @param x A `"vorel_test"` result.
#' @param sample Which column (row of `x`) to draw: its position or its name.
#' @param main The title; by default the sample and its p-value.
#' @param ... Further arguments to [graphics::plot()].
#' @return `x`, invisibly.
#' @examples
#' p <- vorelPathway(
#'   read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel")),
#'   read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
#' )
#' set.seed(1)
#' plot(testPathway(p, nperm = 2000))
#' @export
plot.vorel_test <- function(x, sample = 1, main = NULL, ...) {
  row <- checkSampleRow(sample, x)
  h <- nullHistogram(nullScoresOf(x, row))
  if (is.null(h)) inputError("the null scores of this sample are not finite: nothing to plot")
  observed <- x$score[[row]]
  xlim <- range(h$breaks, if (is.finite(observed)) observed)
  if (is.null(main)) main <- sprintf("%s: p = %s", x$sample[[row]], format(x$p[[row]], digits = 3))
  graphics::plot(NULL, xlim = xlim, ylim = c(0, max(h$counts)), xlab = "pathway score",
                 ylab = "null draws", main = main, ...)
  graphics::rect(utils::head(h$breaks, -1), 0, h$breaks[-1], h$counts, col = "grey80",
                 border = "grey55")
  graphics::abline(v = observed, col = "firebrick", lwd = 2)
  graphics::legend("topright", bty = "n", lwd = c(2, 8), col = c("firebrick", "grey80"),
                   legend = c("observed score", "null distribution"))
  invisible(x)
}

# The null scores of one row of a test, wherever the test keeps them: the
# kept null with keepNull = TRUE, otherwise the scores kept for plot().
nullScoresOf <- function(x, row) {
  kept <- attr(x, "null")
  if (is.matrix(kept)) return(kept[, row])
  if (is.list(kept)) return(kept[[row]])
  attr(x, "nullScores")[[row]]
}

# hist()'s bins (40 or so, right-closed, the lowest closed too), without
# its per-call checks, built only when a plot draws them.
nullHistogram <- function(x) {
  x <- x[is.finite(x)]
  if (!length(x)) return(NULL)
  breaks <- pretty(range(x), n = 40, min.n = 1)
  if (length(breaks) < 2) breaks <- c(breaks - 0.5, breaks + 0.5)
  bins <- findInterval(x, breaks, left.open = TRUE, rightmost.closed = TRUE)
  list(breaks = breaks, counts = tabulate(bins, length(breaks) - 1L))
}
