#' Plot the top pathways of a collection
#'
#' A dot plot of a [scorePathways()] result: the `top` pathways, ranked by
#' their smallest `fdr` over the samples (or contrasts), then their smallest
#' `p`, down the side, the best at the top, against the samples across. Each
#' test is a dot whose area grows with the nodes it measured and whose colour
#' is its `z` on the diverging scale of the pathway maps (ColorBrewer's RdBu,
#' blue below 0, red above, symmetric about 0 and cut at `zlim`); a dot whose
#' `fdr` is at most the target `fdr` has a black ring, and a test without a
#' `z` (filtered, untestable or failed) is a small grey cross. The labels
#' (the pathways' titles where the result has them) shrink with the number
#' of pathways so that neighbours never overlap, down to 0.5 of the device's
#' text size; for 60 pathways give the device about 9 inches of height (for
#' example `png(height = 1400, res = 150)`). Drawn in base graphics alone;
#' the graphical parameters are restored afterwards.
#'
#' @param x A [scorePathways()] result with tests (`nperm > 0`).
#' @param top How many pathways to show: at most those with a test.
#' @param fdr The FDR target whose tests are ringed; `NULL` for the result's
#'   own, the `fdr` it was scored with by [scorePathways()] (0.05 by default),
#'   so that the figure rings the tests its printed first line counts.
#' @param zlim The `|z|` at which the colour scale ends; larger values take
#'   its end colours. `NULL` for the largest `|z|` shown.
#' @param main The title; `NULL` for none.
#' @param ... Not used.
#' @return Invisibly, a data frame with a row per dot drawn: `pathway`,
#'   `label` (as drawn), `sample`, the position `x` (the sample's column)
#'   and `y` (1 for the bottom pathway), `rank` (1 for the top pathway),
#'   `measured`, `z`, `p`, `fdr`, `cex` (the dot's size), `colour` and
#'   `ringed`. Its attributes `"labelCex"`, `"rowInches"` and `"dotScale"`
#'   are the labels' size, the height of a pathway's row in inches and the
#'   factor by which the dots were shrunk to fit their rows (`cex` times it
#'   is the size drawn).
#' @seealso [scorePathways()], [writeCollectionPage()].
#' @examples
#' set.seed(1)
#' result <- scorePathways(vorelCollection, vorelContrasts, nperm = 200)
#' plot(result, top = 10)
#' @export
plot.vorel_collection <- function(x, top = 20, fdr = NULL, zlim = NULL, main = NULL, ...) {
  if (is.null(fdr)) fdr <- collectionTarget(x)
  settings <- checkCollectionPlot(x, top, fdr, zlim)
  dots <- collectionDots(x, settings$top, fdr, settings$zlim)
  drawCollectionDots(dots, unique(as.character(x$sample)), fdr, attr(dots, "zlim"), main)
}

# The arguments of the figure, checked against the result: tests to show,
# a top of at least one, a target in (0, 1], a positive zlim.
checkCollectionPlot <- function(x, top, fdr, zlim) {
  needed <- c("pathway", "sample", "measured", "z", "p", "fdr")
  absent <- setdiff(needed, names(x))
  if (length(absent)) {
    inputError(sprintf("x has no %s column%s: plot() of a collection shows its tests; score them with scorePathways(..., nperm > 0)",
                       listSome(absent), if (length(absent) == 1) "" else "s"))
  }
  tested <- unique(x$pathway[!is.na(x$p)])
  if (!length(tested)) {
    inputError("x has no pathway with a p (every row was filtered, untestable or failed; see its error column): nothing to plot")
  }
  if (!is.numeric(top) || length(top) != 1 || is.na(top) || top < 1 || top != round(top)) {
    inputError("top must be one whole number, 1 or more: how many pathways to show")
  }
  if (!is.numeric(fdr) || length(fdr) != 1 || is.na(fdr) || fdr <= 0 || fdr > 1) {
    inputError("fdr must be one number above 0 and at most 1: the FDR target whose tests are ringed")
  }
  if (!is.null(zlim) && (!is.numeric(zlim) || length(zlim) != 1 || !is.finite(zlim) || zlim <= 0)) {
    inputError("zlim must be one finite number above 0, or NULL for the largest |z| shown")
  }
  list(top = min(as.integer(top), length(tested)), zlim = zlim)
}

# The dots of the top pathways: ranked by smallest fdr, then smallest p
# (then name, so that ties are drawn the same way every time), each with its
# place, size and colour.
collectionDots <- function(x, top, target, zlim) {
  # Read as a plain table, whatever methods the result's class has.
  class(x) <- "data.frame"
  rows <- x[!is.na(x$pathway), , drop = FALSE]
  best <- function(v) {
    v <- v[!is.na(v)]
    if (length(v)) min(v) else Inf
  }
  pathways <- unique(as.character(rows$pathway))
  byPathway <- split(rows, factor(rows$pathway, levels = pathways))
  bestFdr <- vapply(byPathway, function(r) best(r$fdr), 0)
  bestP <- vapply(byPathway, function(r) best(r$p), 0)
  shown <- pathways[order(bestFdr, bestP, pathways)][seq_len(top)]
  rows <- rows[rows$pathway %in% shown, , drop = FALSE]
  samples <- unique(as.character(x$sample))
  rank <- match(rows$pathway, shown)
  labels <- if ("title" %in% names(rows)) ifelse(is.na(rows$title) | !nzchar(rows$title),
                                                 rows$pathway, rows$title) else rows$pathway
  z <- rows$z
  if (is.null(zlim)) zlim <- max(abs(z[is.finite(z)]), 1)
  dots <- data.frame(pathway = as.character(rows$pathway), label = shortLabel(as.character(labels)),
                     sample = as.character(rows$sample), x = match(rows$sample, samples),
                     y = top + 1L - rank, rank = rank, measured = rows$measured, z = z,
                     p = rows$p, fdr = rows$fdr, cex = dotCex(rows$measured, x$measured),
                     colour = zColour(z, zlim), ringed = !is.na(rows$fdr) & rows$fdr <= target,
                     stringsAsFactors = FALSE)
  dots <- dots[order(dots$rank, dots$x), , drop = FALSE]
  rownames(dots) <- NULL
  attr(dots, "zlim") <- zlim
  attr(dots, "allMeasured") <- x$measured
  dots
}

# Labels longer than 45 characters end in "..." so that the margin stays a
# third of the figure or less.
shortLabel <- function(labels) {
  long <- nchar(labels) > 45
  labels[long] <- paste0(substr(labels[long], 1, 42), "...")
  labels
}

# Dot sizes whose area grows with the measured nodes, from 0.8 for the
# fewest in the collection to 3 for the most.
dotCex <- function(measured, all) {
  range <- range(all[is.finite(all)], 1)
  share <- if (diff(range) > 0) (sqrt(measured) - sqrt(range[[1]])) / diff(sqrt(range)) else 1
  0.8 + 2.2 * share
}

# The colour of each z on the maps' diverging scale, cut at +-zlim; NA for
# a test without a z.
zColour <- function(z, zlim) {
  ramp <- grDevices::colorRampPalette(mapPalette)(101)
  at <- round(50 * pmax(pmin(z / zlim, 1), -1)) + 51
  ramp[at]
}

# The figure itself: the dots, the pathway labels sized to their rows, the
# sample names, and a legend of colour, size and ring at the right.
drawCollectionDots <- function(dots, samples, target, zlim, main) {
  old <- graphics::par(no.readonly = TRUE)
  on.exit(graphics::par(old))
  top <- max(dots$rank)
  # Rank order, which the axis draws from the top down.
  labels <- dots$label[!duplicated(dots$rank)]
  graphics::par(mar = c(0, 0, 0, 0))
  graphics::plot.new()
  sampleInches <- max(graphics::strwidth(samples, units = "inches", cex = 0.85))
  bottom <- min(sampleInches, 1.5) + 0.3
  above <- if (is.null(main)) 0.3 else 0.7
  # The label size at which a label's line, with a little leading, fits its
  # row, from the device's own text height.
  rowInches <- (graphics::par("fin")[[2]] - bottom - above) / top
  lineInches <- graphics::strheight("Mg", units = "inches", cex = 1) * 1.4
  labelCex <- max(0.5, min(1, rowInches / lineInches))
  labelInches <- max(graphics::strwidth(labels, units = "inches", cex = labelCex))
  graphics::par(mai = c(bottom, labelInches + 0.2, above, 1.5))
  graphics::plot.window(xlim = c(0.5, length(samples) + 0.5), ylim = c(0.5, top + 0.5),
                        xaxs = "i", yaxs = "i")
  graphics::abline(h = seq_len(top), col = "grey92")
  graphics::abline(v = seq_along(samples), col = "grey92")
  graphics::axis(2, at = rev(seq_len(top)), labels = labels, las = 1, cex.axis = labelCex,
                 tick = FALSE, line = -0.8)
  graphics::axis(1, at = seq_along(samples), labels = samples, las = 2, cex.axis = 0.85,
                 tick = FALSE, line = -0.8)
  graphics::box(col = "grey70")
  if (!is.null(main)) graphics::title(main = main)
  # A dot per test with a z; a ring for those under the target. The largest
  # dot (cex 3; a circle is about 0.42 cex of a character's height across)
  # keeps a tenth of its row and column clear.
  largest <- 3 * 0.42 * graphics::par("cin")[[2]]
  scale <- min(1, 0.9 * rowInches / largest, 0.9 * graphics::par("pin")[[1]] / length(samples) / largest)
  has <- !is.na(dots$z)
  graphics::points(dots$x[has], dots$y[has], pch = 21, bg = dots$colour[has],
                   col = ifelse(dots$ringed[has], "black", "grey55"),
                   lwd = ifelse(dots$ringed[has], max(1.2, 2 * scale), 0.8), cex = dots$cex[has] * scale)
  graphics::points(dots$x[!has], dots$y[!has], pch = 4, col = "grey60", cex = 0.7 * scale)
  collectionLegend(zlim, target, range(dots$measured, na.rm = TRUE), attr(dots, "allMeasured"), scale)
  attr(dots, "zlim") <- NULL
  attr(dots, "allMeasured") <- NULL
  attr(dots, "labelCex") <- labelCex
  attr(dots, "rowInches") <- rowInches
  attr(dots, "dotScale") <- scale
  invisible(dots)
}

# The legend in the right margin: the z scale as a bar, three dot sizes,
# and the ring of the FDR target; the sizes span the dots shown, scaled as
# the dots are, over the whole collection's measured counts.
collectionLegend <- function(zlim, target, measured, allMeasured, scale) {
  usr <- graphics::par("usr")
  inch <- graphics::xinch(1)
  left <- usr[[2]] + 0.25 * inch
  right <- left + 0.25 * inch
  span <- usr[[4]] - usr[[3]]
  ramp <- grDevices::colorRampPalette(mapPalette)(101)
  bottom <- usr[[3]] + 0.55 * span
  height <- 0.4 * span
  steps <- seq(bottom, bottom + height, length.out = 102)
  graphics::rect(left, steps[-102], right, steps[-1], col = ramp, border = NA, xpd = NA)
  graphics::rect(left, bottom, right, bottom + height, border = "grey40", xpd = NA)
  ticks <- c(-1, 0, 1)
  graphics::text(right, bottom + height * (ticks + 1) / 2,
                 labels = format(signif(ticks * zlim, 2)), pos = 4, cex = 0.75, xpd = NA)
  graphics::text(left, bottom + height, "z", pos = 3, cex = 0.8, xpd = NA)
  sizes <- unique(round(c(measured[[1]], mean(measured), measured[[2]])))
  y <- usr[[3]] + span * c(0.42, 0.34, 0.26)[seq_along(sizes)]
  graphics::points(rep(left + 0.1 * inch, length(sizes)), y, pch = 21, bg = "grey85",
                   cex = dotCex(sizes, allMeasured) * scale, xpd = NA)
  graphics::text(left + 0.25 * inch, y, labels = sizes, pos = 4, cex = 0.75, xpd = NA)
  graphics::text(left, usr[[3]] + span * 0.47, "measured", pos = 4, cex = 0.8, xpd = NA, offset = 0)
  ringY <- usr[[3]] + span * 0.12
  graphics::points(left + 0.1 * inch, ringY, pch = 21, bg = "white", lwd = 2, cex = 1.6 * scale, xpd = NA)
  graphics::text(left + 0.25 * inch, ringY, sprintf("fdr <= %s", format(target)), pos = 4,
                 cex = 0.75, xpd = NA)
}
