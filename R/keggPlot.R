# The figure on the map's own layout, in base graphics (so that every device
# draws it): the map's y grows downwards, so it is drawn negated.

# Label sizes, in points: never below the smallest a printed figure can be
# read at, never above a size that crowds the map.
mapLabelPoints <- c(min = 6, max = 10)

plotKegg <- function(x, labels, values, legend, main, colourBy, logFC = NULL) {
  boxes <- mapBoxes(x)
  boxes$label <- labels[boxes$node]
  fill <- sliceColours(boxes, values$colour[boxes$node], logFC, values$limit[[1]], colourBy)
  old <- graphics::par(mai = c(0.1, 0.1, if (is.null(main)) 0.1 else 0.45,
                               if (legend) 1.5 else 0.1), xpd = FALSE)
  on.exit(graphics::par(old))
  graphics::plot.new()
  pad <- 8
  xlim <- c(min(boxes$cx - boxes$width / 2) - pad, max(boxes$cx + boxes$width / 2) + pad)
  ylim <- -c(max(boxes$cy + boxes$height / 2) + pad + 14, min(boxes$cy - boxes$height / 2) - pad)
  graphics::plot.window(xlim, ylim, asp = 1, xaxs = "i", yaxs = "i")
  inchPerPx <- graphics::par("pin")[[1]] / diff(graphics::par("usr")[1:2])
  arrows <- mapArrows(x, boxes)
  g <- attr(arrows, "groups")
  graphics::rect(g$left - groupPad, -(g$bottom + groupPad), g$right + groupPad, -(g$top - groupPad),
                 border = "grey55", lty = 2, lwd = 0.7)
  drawMapBoxes(boxes, fill)
  # Over the boxes, so that an inhibition's bar shows whole where it meets one.
  drawMapArrows(arrows, inchPerPx)
  table <- boxTable(boxes, boxes$label)
  table$ink <- boxInk(boxes, fill)
  fit <- fitMapLabels(table, inchPerPx)
  drawMapLabels(table, fit)
  if (!is.null(main)) graphics::title(main)
  if (legend) mapLegend(values, colourBy, arrows$value)
  boxes$shown <- fit$shown[boxes$box]
  boxes$cex <- fit$cex[boxes$box]
  boxes$points <- fit$points[boxes$box]
  shown <- values[boxes$node, c("logFC", "score", "colour"), drop = FALSE]
  shown$colour <- fill
  out <- cbind(boxes[c("ID", "label", "shown", "box", "slice", "slices", "left", "right", "top",
                       "bottom", "circle", "cex", "points", "member")], shown)
  rownames(out) <- NULL
  structure(out, arrows = arrows)
}

# Slices of boxes of more genes than this are drawn without borders, which
# would hide their colours.
borderedSlices <- 4L

drawMapBoxes <- function(boxes, colour) {
  r <- !boxes$circle
  graphics::rect(boxes$left[r], -boxes$bottom[r], boxes$right[r], -boxes$top[r], col = colour[r],
                 border = ifelse(boxes$slices[r] > borderedSlices, NA, "grey35"), lwd = 0.5)
  whole <- boxTable(boxes, boxes$ID)
  whole <- whole[!whole$circle, ]
  graphics::rect(whole$cx - whole$width / 2, -(whole$cy + whole$height / 2),
                 whole$cx + whole$width / 2, -(whole$cy - whole$height / 2),
                 border = "grey15", lwd = 0.9)
  c <- which(boxes$circle)
  if (length(c)) {
    graphics::symbols(boxes$cx[c], -boxes$cy[c], circles = pmin(boxes$width[c], boxes$height[c]) / 2,
                      inches = FALSE, add = TRUE, bg = colour[c], fg = "grey15", lwd = 0.9)
  }
}

# Activation an arrow, inhibition a line ending in a bar, other values a
# dashed line; all in one dark grey, told apart by their ends.
drawMapArrows <- function(a, inchPerPx) {
  if (!nrow(a)) return(invisible())
  col <- "grey25"
  act <- a$value > 0
  inh <- a$value < 0
  other <- !act & !inh
  graphics::arrows(a$x0[act], -a$y0[act], a$x1[act], -a$y1[act], length = 0.06, angle = 22,
                   col = col, lwd = 0.9)
  graphics::segments(a$x0[!act], -a$y0[!act], a$x1[!act], -a$y1[!act], col = col, lwd = 0.9,
                     lty = ifelse(other[!act], 2, 1))
  if (any(inh)) {
    bar <- inhibitionBars(a[inh, ], 6)
    graphics::segments(bar$x0, -bar$y0, bar$x1, -bar$y1, col = col, lwd = 2)
  }
}

# The flat head of an inhibition: a bar across the line's end, `half` pixels
# either side.
inhibitionBars <- function(a, half) {
  dx <- a$x1 - a$x0
  dy <- a$y1 - a$y0
  len <- sqrt(dx^2 + dy^2)
  len[len == 0] <- 1
  px <- -dy / len * half
  py <- dx / len * half
  data.frame(x0 = a$x1 - px, y0 = a$y1 - py, x1 = a$x1 + px, y1 = a$y1 + py)
}

# Each box's label size: one size for most, as large as nine boxes in ten
# allow up to the largest size, smaller where a box needs it but never below
# the smallest; a label too long for its box at the smallest
# size is cut short, ending in ".". Compounds' labels go under their circle,
# in the room of a gene box.
fitMapLabels <- function(table, inchPerPx) {
  unit <- graphics::par("ps") * graphics::par("cex")  # points at cex 1
  limits <- mapLabelPoints / unit
  roomW <- ifelse(table$circle, pmax(table$width, defaultBox[["width"]]), table$width) * inchPerPx * 0.9
  roomH <- ifelse(table$circle, defaultBox[["height"]], table$height) * inchPerPx * 0.8
  w <- graphics::strwidth(table$label, units = "inches", cex = 1)
  h <- graphics::strheight("M", units = "inches", cex = 1)
  cex <- pmin(limits[["max"]], roomW / pmax(w, 1e-9), roomH / h)
  # One size for most labels, as on a printed map: that which nine labels in
  # ten fit at; the rest shrink on their own.
  common <- max(limits[["min"]], stats::quantile(cex, 0.1, names = FALSE))
  cex <- pmin(cex, common)
  small <- cex < limits[["min"]]
  cex[small] <- limits[["min"]]
  shown <- table$label
  for (i in which(small)) shown[[i]] <- cutLabel(table$label[[i]], roomW[[i]], limits[["min"]])
  list(cex = cex, shown = shown, points = cex * unit)
}

# The longest start of `label` that fits `room` inches at `cex`, marked as
# cut with "."; at least one character.
cutLabel <- function(label, room, cex) {
  chars <- strsplit(label, "", fixed = TRUE)[[1]]
  starts <- vapply(seq_along(chars), function(k) paste0(paste(chars[seq_len(k)], collapse = ""), "."), "")
  fits <- graphics::strwidth(starts, units = "inches", cex = cex) <= room
  k <- max(1L, which(fits))
  starts[[k]]
}

drawMapLabels <- function(table, fit) {
  y <- ifelse(table$circle, table$cy + table$height / 2 + defaultBox[["height"]] / 2, table$cy)
  graphics::text(table$cx, -y, fit$shown, cex = fit$cex, family = "sans",
                 col = ifelse(table$circle, "#1A1A1A", table$ink))
}

# Each box's label colour, from the mean of its slices' fills.
# Boxes are numbered 1, 2, ... (mapBoxes()), so rowsum()'s rows are the
# boxes in order; one pass for every box, as a page does per sample.
boxInk <- function(boxes, fill) {
  mean <- rowsum(t(grDevices::col2rgb(fill)), boxes$box) / tabulate(boxes$box)
  labelInk(grDevices::rgb(mean, maxColorValue = 255))
}

# In the right margin: the colour scale, "not measured", "filtered" where a
# cut-off left nodes without a value, and the edge ends.
mapLegend <- function(values, colourBy, edgeValues) {
  old <- graphics::par(xpd = NA)
  on.exit(graphics::par(old))
  din <- grDevices::dev.size("in")
  fig <- graphics::par("fig")
  right <- fig[[2]] * din[[1]]
  top <- fig[[4]] * din[[2]] - 0.3
  ux <- function(inch) graphics::grconvertX(inch, "inches", "user")
  uy <- function(inch) graphics::grconvertY(inch, "inches", "user")
  left <- right - 1.35
  cex <- 0.7
  title <- if (colourBy == "score") "node score" else "logFC"
  graphics::text(ux(left), uy(top), title, adj = c(0, 0.5), cex = 0.8, font = 2)
  if (all(is.na(values[[colourBy]]))) {
    graphics::text(ux(left), uy(top - 0.2), "no data", adj = c(0, 0.5), cex = cex)
    steps <- 0
  } else {
    limit <- values$limit[[1]]
    steps <- 21
    at <- seq(1, -1, length.out = steps)
    y <- top - 0.15 - (seq_len(steps) - 1) * 0.06
    graphics::rect(ux(left), uy(y - 0.06), ux(left + 0.22), uy(y), col = mapColours(at * limit, limit),
                   border = NA)
    graphics::rect(ux(left), uy(min(y) - 0.06), ux(left + 0.22), uy(max(y)), border = "grey35", lwd = 0.5)
    ticks <- c(1, 11, 21)
    graphics::text(ux(left + 0.28), uy(y[ticks] - 0.03),
                   formatC(at[ticks] * limit, digits = 2, format = "g"), adj = c(0, 0.5), cex = cex)
  }
  y <- top - 0.15 - steps * 0.06 - 0.2
  graphics::rect(ux(left), uy(y - 0.06), ux(left + 0.22), uy(y + 0.06), col = unmeasuredColour,
                 border = "grey35", lwd = 0.5)
  graphics::text(ux(left + 0.28), uy(y), "not measured", adj = c(0, 0.5), cex = cex)
  if (any(values$filtered)) {
    y <- y - 0.2
    graphics::rect(ux(left), uy(y - 0.06), ux(left + 0.22), uy(y + 0.06), col = filteredColour,
                   border = "grey35", lwd = 0.5)
    graphics::text(ux(left + 0.28), uy(y), "filtered", adj = c(0, 0.5), cex = cex)
  }
  kinds <- c(activation = any(edgeValues > 0), inhibition = any(edgeValues < 0),
             other = any(edgeValues == 0))
  for (kind in names(kinds)[kinds]) {
    y <- y - 0.25
    a <- data.frame(x0 = ux(left), y0 = -uy(y), x1 = ux(left + 0.3), y1 = -uy(y),
                    value = c(activation = 1, inhibition = -1, other = 0)[[kind]])
    drawMapArrows(a, 0)
    graphics::text(ux(left + 0.38), uy(y), kind, adj = c(0, 0.5), cex = cex)
  }
}
