# The map as inline SVG, in the map's own pixels: the drawing of plot()'s
# map layout, with each node an element the page's script can find.

# The map's geometry: every box drawn, labels and arrows; `labels` are by
# node row.
mapDrawing <- function(x, labels) {
  boxes <- mapBoxes(x)
  arrows <- mapArrows(x, boxes)
  table <- boxTable(boxes, labels[boxes$node])
  list(boxes = boxes, arrows = arrows, table = table, labels = labels, ids = x$nodes$ID)
}

# `id` names the map within its page (ids of markers and elements stay
# unique when one page holds several maps); `fill` the colours of the boxes
# and slices drawn, by row of drawing$boxes (sliceColours()).
mapSvg <- function(drawing, id, fill, hidden = FALSE) {
  b <- drawing$boxes
  boxFill <- fill
  pad <- 10
  left <- min(b$cx - b$width / 2) - pad
  top <- min(b$cy - b$height / 2) - pad
  width <- max(b$cx + b$width / 2) + pad - left
  height <- max(b$cy + b$height / 2) + pad + 14 - top
  box <- paste(svgNumber(c(left, top, width, height)), collapse = " ")
  marker <- paste0("arrow-", id)
  # The arrows over the boxes, so that an inhibition's bar shows whole.
  c(sprintf('<svg class="map" id="%s" data-map="%s" viewBox="%s" data-viewbox="%s" role="img"%s>',
            htmlEscape(paste0("map-", id)), htmlEscape(id), box, box, if (hidden) " hidden" else ""),
    sprintf('<defs><marker id="%s" viewBox="0 0 10 10" refX="10" refY="5" markerWidth="7" markerHeight="7" orient="auto-start-reverse"><path d="M0,0L10,5L0,10z" fill="#404040"/></marker></defs>',
            marker),
    svgGroups(attr(drawing$arrows, "groups")),
    svgNodes(b, drawing$labels[b$node], boxFill),
    svgArrows(drawing$arrows, drawing$labels, drawing$ids, marker),
    svgLabels(drawing$table, b, boxFill),
    "</svg>")
}

svgGroups <- function(g) {
  if (!nrow(g)) return(character(0))
  c('<g class="groups">',
    sprintf('<rect x="%s" y="%s" width="%s" height="%s"/>', svgNumber(g$left - groupPad),
            svgNumber(g$top - groupPad), svgNumber(g$right - g$left + 2 * groupPad),
            svgNumber(g$bottom - g$top + 2 * groupPad)),
    "</g>")
}

# One element per arrow, carrying its value and ends for the tooltip.
svgArrows <- function(a, labels, nodeIds, marker) {
  if (!nrow(a)) return(character(0))
  kind <- ifelse(a$value > 0, "activation", ifelse(a$value < 0, "inhibition", "other"))
  ends <- function(ids) labels[match(ids, nodeIds)]
  line <- sprintf('<line x1="%s" y1="%s" x2="%s" y2="%s"%s/>', svgNumber(a$x0), svgNumber(a$y0),
                  svgNumber(a$x1), svgNumber(a$y1),
                  ifelse(kind == "activation", sprintf(' marker-end="url(#%s)"', marker), ""))
  bar <- inhibitionBars(a, 6)
  head <- ifelse(kind == "inhibition",
                 sprintf('<line class="bar" x1="%s" y1="%s" x2="%s" y2="%s"/>', svgNumber(bar$x0),
                         svgNumber(bar$y0), svgNumber(bar$x1), svgNumber(bar$y1)), "")
  c('<g class="edges">',
    sprintf('<g class="edge %s" data-value="%d" data-from="%s" data-to="%s" data-edges="%d">%s%s</g>',
            kind, as.integer(a$value), htmlEscape(ends(a$from)), htmlEscape(ends(a$to)),
            as.integer(a$edges), line, head),
    "</g>")
}

# One element of class "node" per box or slice drawn, numbered by the row
# of the node it shows (data-i), by which the script colours it.
svgNodes <- function(b, labels, fill) {
  i <- b$node - 1L
  attrs <- sprintf('class="node" data-i="%d" data-id="%s" data-label="%s" fill="%s"', i,
                   htmlEscape(b$ID), htmlEscape(labels), fill)
  shape <- ifelse(b$circle,
                  sprintf('<circle %s cx="%s" cy="%s" r="%s"/>', attrs, svgNumber(b$cx), svgNumber(b$cy),
                          svgNumber(pmin(b$width, b$height) / 2)),
                  sprintf('<rect %s x="%s" y="%s" width="%s" height="%s"/>', attrs, svgNumber(b$left),
                          svgNumber(b$top), svgNumber(b$right - b$left), svgNumber(b$bottom - b$top)))
  c('<g class="nodes">', shape, "</g>")
}

# Labels sized to their box, between 6 and 11 pixels of the map (the page
# zooms), cut short with "." when they do not fit at 6; an average glyph is
# taken as 0.6 of the font size.
svgLabels <- function(table, b, fill) {
  roomW <- ifelse(table$circle, pmax(table$width, defaultBox[["width"]]), table$width) - 3
  roomH <- ifelse(table$circle, defaultBox[["height"]], table$height) * 0.75
  chars <- nchar(table$label, type = "chars")
  size <- pmin(11, roomW / (0.6 * pmax(chars, 1)), roomH)
  small <- size < 6
  size[small] <- 6
  keep <- pmax(1L, floor(roomW / (0.6 * 6)) - 1L)
  shown <- ifelse(small & chars > keep, paste0(substr(table$label, 1, keep), "."), table$label)
  y <- ifelse(table$circle, table$cy + table$height / 2 + defaultBox[["height"]] / 2, table$cy)
  ink <- ifelse(table$circle, "#1A1A1A", boxInk(b, fill))
  c('<g class="labels">',
    sprintf('<text x="%s" y="%s" font-size="%s" fill="%s">%s</text>', svgNumber(table$cx), svgNumber(y),
            svgNumber(size), ink, htmlEscape(shown)),
    "</g>")
}
