skip_if_not_installed("xml2")

pdfPlot <- function(p, ..., width = 12, height = 9) {
  file <- tempfile(fileext = ".pdf")
  grDevices::pdf(file, width = width, height = height)
  on.exit(grDevices::dev.off())
  plot(p, ...)
}

test_that("readKGML() keeps each node's box, its slice of a shared box, and each edge's relation", {
  p <- readKGML(bundledFile("growth-factor.kgml"), expand = "all")
  n <- p$nodes
  egfr <- n[n$ID %in% c("hsa:1956", "hsa:2064"), ]
  expect_identical(egfr[c("x", "y", "width", "height", "shape", "slice", "slices")],
                   plainFrame(x = c(200, 200), y = c(60, 60), width = c(46, 46), height = c(17, 17),
                              shape = "rectangle", slice = 1:2, slices = c(2L, 2L)),
                   ignore_attr = "row.names")
  expect_identical(n$shape[n$label == "PIP3"], "circle")
  # Relation 2 runs from the EGFR/ERBB2 box to the GRB2/SOS1 group: four edges.
  e <- p$edges
  expect_identical(sort(paste(e$from, e$to)[e$relation == 2L]),
                   sort(paste(rep(c("hsa:1956", "hsa:2064"), each = 2), c("hsa:2885", "hsa:6654"))))
  # The scores do not see the new columns.
  plain <- vorelPathway(n[c("ID", "weights", "type")], e[c("from", "to", "value")])
  logFC <- stats::setNames((seq_len(nrow(n)) - 10) / 7, n$ID)
  expect_identical(scorePathway(plain, logFC), scorePathway(p, logFC))
})

test_that("entries without graphics have no box, and a repeated edge keeps its first relation", {
  kgml <- c('<pathway name="x">',
            '<entry id="1" name="hsa:1" type="gene"/>',
            '<entry id="2" name="hsa:2" type="gene"><graphics name="B" x="10" y="oops"/></entry>',
            '<relation entry1="1" entry2="2"><subtype name="activation"/></relation>',
            '<relation entry1="1" entry2="2"><subtype name="expression"/></relation>',
            "</pathway>")
  p <- readKGML(fixtureFile(kgml, ".kgml"))
  expect_identical(p$nodes[c("x", "y", "shape")], plainFrame(x = c(NA, 10), y = NA_real_, shape = NA_character_))
  expect_identical(p$edges, plainFrame(from = "hsa:1", to = "hsa:2", value = 1L, relation = 1L))
  # No node has a place, so plot() draws in layers.
  skip_if_not_installed("igraph")
  expect_identical(names(pdfPlot(p)), c("ID", "label", "x", "y", "level", "logFC", "score", "colour", "size", "shape"))
  expect_input_error(pdfPlot(p, layout = "kegg"),
                     'layout = "kegg" needs node positions (the columns x and y, as readKGML() keeps them), which this pathway lacks; use layout = "layered"')
})

test_that("a map of 300 entries draws in a 12 x 9 inch pdf with labels of 6 to 10 points inside their boxes", {
  p <- suppressWarnings(readKGML(syntheticKgml(300, 200), expand = "all"), classes = "vorel_input_warning")
  logFC <- someLogFC(p)
  file <- tempfile(fileext = ".pdf")
  grDevices::pdf(file, width = 12, height = 9)
  drawn <- plot(p, logFC)
  # The label widths, measured on the device the figure was drawn on.
  boxes <- drawn[!duplicated(drawn$box), ]
  inchPerPx <- graphics::par("pin")[[1]] / diff(graphics::par("usr")[1:2])
  width <- mapply(graphics::strwidth, boxes$shown, cex = boxes$cex, MoreArgs = list(units = "inches"))
  grDevices::dev.off()
  expect_gt(file.size(file), 10000)
  expect_identical(drawn$ID, p$nodes$ID)
  expect_true(all(boxes$points >= 6 - 1e-9 & boxes$points <= 10 + 1e-9))
  room <- ifelse(boxes$circle, 46, (boxes$right - boxes$left) * boxes$slices) * inchPerPx
  expect_true(all(width <= room))
  # Labels too long at 6 points are cut short and marked; the others are whole.
  cut <- boxes$shown != boxes$label
  expect_true(any(cut))
  expect_true(all(boxes$points[cut] == 6 & endsWith(boxes$shown[cut], ".")))
  expect_true(all(startsWith(boxes$label[cut], sub("\\.$", "", boxes$shown[cut]))))
  # The slices of a box tile it, in gene order.
  nine <- drawn[drawn$slices == 9L, ]
  expect_identical(nine$slice, 1:9)
  expect_equal(c(nine$left, nine$right[[9]]), seq(nine$left[[1]], nine$right[[9]], length.out = 10))
  # One line per relation: the 54 edges from the 6-gene to the 9-gene box are one arrow.
  arrows <- attr(drawn, "arrows")
  expect_identical(nrow(arrows), length(unique(p$edges$relation)))
  expect_identical(arrows$edges[[1]], 54L)
  expect_identical(sum(arrows$edges), nrow(p$edges))
})

test_that("nodes are coloured by logFC or node score around 0, unmeasured ones white", {
  p <- readKGML(bundledFile("growth-factor.kgml"), expand = "all")
  logFC <- stats::setNames(c(-2, 0, 1), p$nodes$ID[1:3])  # the rest unmeasured
  cases <- list(list(colour = "logFC", shown = "logFC"), list(colour = "score", shown = "score"))
  for (case in cases) {
    drawn <- pdfPlot(p, logFC, colour = case$colour, unmeasured = "na")
    v <- drawn[[case$shown]]
    expect_identical(drawn$colour, mapColours(v, max(abs(v), na.rm = TRUE)))
  }
  drawn <- pdfPlot(p, logFC)
  expect_identical(unique(drawn$colour[-(1:3)]), "#FFFFFF")
  rgb <- grDevices::col2rgb(drawn$colour[1:3])
  expect_true(rgb["blue", 1] > rgb["red", 1] && rgb["red", 3] > rgb["blue", 3])
  expect_identical(drawn$colour[[2]], "#F7F7F7")
  expect_input_error(pdfPlot(p, colour = "size"), 'colour must be "logFC" or "score"')
  expect_input_error(pdfPlot(p, layout = "circle"), 'layout must be "kegg", "layered" or NULL')
})

test_that("coordinates survive igraph and GraphML, and the map layout draws from them", {
  skip_if_not_installed("igraph")
  p <- readKGML(bundledFile("growth-factor.kgml"), expand = "all")
  g <- igraph::as.igraph(p)
  expect_true(all(c("x", "y", "width", "height", "shape", "slice", "slices") %in% igraph::vertex_attr_names(g)))
  file <- tempfile(fileext = ".graphml")
  igraph::write_graph(g, file, format = "graphml")
  for (back in list(asPathway(g), readGraphML(file))) {
    expect_equal(back$nodes[c("ID", "x", "y", "slice")], p$nodes[c("ID", "x", "y", "slice")],
                 ignore_attr = TRUE)
    expect_identical(pdfPlot(back)[c("ID", "left", "top")], pdfPlot(p)[c("ID", "left", "top")])
  }
})

# The calls a figure drew, in order: each routine's name and its arguments.
drawnCalls <- function(draw) {
  file <- tempfile(fileext = ".pdf")
  grDevices::pdf(file, width = 12, height = 9)
  on.exit(grDevices::dev.off())
  grDevices::dev.control("enable")
  value <- draw()
  calls <- lapply(grDevices::recordPlot()[[1]], function(item) {
    args <- as.list(item[[2]])
    list(name = if (is.list(args[[1]])) args[[1]]$name else "", args = args[-1])
  })
  list(value = value, calls = calls, names = vapply(calls, `[[`, "", "name"))
}

cellCycle <- function(expand = "all") readKGML(test_path("fixtures", "cell-cycle-entries.kgml"), expand = expand)

test_that("every box of the map is drawn, coloured by its node, and each relation joins the boxes it names", {
  # CDK2, SKP2, TFDP1 and CDK6 are each drawn in two entries; relations 2 to 4
  # join the upper CDK2 to SKP1/SKP2 and the lower TFDP1, CDK2 and SKP2.
  for (mode in c("all", "boxes")) {
    p <- cellCycle(mode)
    logFC <- stats::setNames(seq(-2, 2, length.out = nrow(p$nodes)), p$nodes$ID)
    drawn <- pdfPlot(p, logFC)
    # One box per entry with graphics: 13, whatever the groups become.
    expect_identical(length(unique(drawn$box)), 13L, info = mode)
    for (id in c("hsa:1017", "hsa:6502", "hsa:7027", if (mode == "all") "hsa:1021")) {
      rows <- drawn[drawn$ID == id, ]
      expect_identical(nrow(rows), 2L, info = paste(mode, id))
      expect_identical(rows$colour, rep(mapColours(logFC[[id]], 2), 2), info = paste(mode, id))
    }
    expect_identical(sort(unique(drawn$top[drawn$ID == "hsa:1017"])), c(41.5, 191.5), info = mode)
    arrows <- attr(drawn, "arrows")
    expect_identical(nrow(arrows), 8L, info = mode)
    expect_equal(unlist(arrows[2, c("x0", "y0", "x1", "y1")], use.names = FALSE), c(423, 50, 527, 50))
    expect_equal(unlist(arrows[3, c("x0", "y0", "x1", "y1")], use.names = FALSE), c(423, 200, 525, 200))
    expect_equal(unlist(arrows[4, c("x0", "y0", "x1", "y1")], use.names = FALSE), c(273, 200, 377, 200))
    # The complex's outline hugs its two boxes, not CDK6's lone copy.
    expect_identical(unlist(attr(arrows, "groups")), c(left = 227, right = 273, top = 41.5, bottom = 75.5),
                     info = mode)
  }
})

test_that("a pathway without the map's boxes draws a node once and a relation between its nearest boxes", {
  p <- cellCycle()
  # Without its boxes, each node is drawn in its first entry's box; without
  # its relations, the edges' boxes nearest each other are joined.
  p$boxes <- NULL
  expect_identical(pdfPlot(p)$ID, p$nodes$ID)
  p <- cellCycle()
  p$relations <- NULL
  arrows <- attr(pdfPlot(p), "arrows")
  expect_equal(unlist(arrows[arrows$from == "hsa:7027" & arrows$to == "hsa:1017", c("y0", "y1")]), c(y0 = 200, y1 = 200))
  damaged <- cellCycle()
  damaged$boxes$ID[[1]] <- "hsa:0"
  expect_input_error(pdfPlot(damaged),
                     "the pathway's $boxes names nodes the pathway lacks; it holds the boxes the map draws, one row per box and node: read the map again with readKGML(), or set $boxes to NULL to draw each node once")
  damaged <- cellCycle()
  damaged$relations <- "arrows"
  expect_input_error(pdfPlot(damaged),
                     "the pathway's $relations is damaged; it holds the map's relations between entries, which plot() draws: read the map again with readKGML(), or set $relations to NULL to draw one arrow per relation of the edges")
})

test_that("the figure: titled, bars over the boxes they meet, big boxes' slices borderless, outlines tight, filtered apart", {
  p <- readKGML(syntheticKgml(40, 20))
  p$title <- "A map"
  drawn <- drawnCalls(function() plot(p, someLogFC(p)))
  titles <- drawn$calls[drawn$names == "C_title"]
  expect_identical(titles[[1]]$args[[1]], "A map")
  none <- drawnCalls(function() plot(p, main = NA))
  expect_false("C_title" %in% none$names)
  # The boxes come before every line, so that no box hides a bar's half.
  boxes <- which(drawn$names %in% c("C_rect", "C_symbols"))
  lines <- which(drawn$names %in% c("C_arrows", "C_segments"))
  legendStart <- which(drawn$names == "C_title")[[1]]
  expect_lt(max(boxes[boxes < legendStart]), min(lines))
  # Slices of the 9-gene box have no border; those of a 3-gene box keep theirs.
  slices <- drawn$calls[[which(drawn$names == "C_rect")[[2]]]]$args
  table <- drawn$value
  rects <- table[!table$circle, ]
  border <- rep_len(slices$border, nrow(rects))
  expect_true(all(is.na(border[rects$slices == 9L])))
  expect_true(all(border[rects$slices == 3L] == "grey35"))
  # An inhibition ends 2 px short of the box it meets, so that its bar (2 px
  # thick) lies outside it: 2 px further along its line is the box's border.
  a <- attr(table, "arrows")
  inh <- a[a$value < 0, ]
  outline <- Vorel:::boxOutlines(Vorel:::mapBoxes(p))
  gap <- function(x, y) min(pmax(outline$left - x, x - outline$right, outline$top - y, y - outline$bottom))
  len <- sqrt((inh$x1 - inh$x0)^2 + (inh$y1 - inh$y0)^2)
  expect_gt(nrow(inh), 3)
  expect_true(all(mapply(gap, inh$x1, inh$y1) > 0))
  expect_equal(mapply(gap, inh$x1 + 2 * (inh$x1 - inh$x0) / len, inh$y1 + 2 * (inh$y1 - inh$y0) / len),
               rep(0, nrow(inh)), tolerance = 1e-9)

  # Group outlines hug their members: the GRB2/SOS1 complex's two boxes.
  gf <- readKGML(bundledFile("growth-factor.kgml"))
  groups <- attr(attr(pdfPlot(gf), "arrows"), "groups")
  expect_identical(unlist(groups), c(left = 297, right = 343, top = 31.5, bottom = 88.5))

  # Genes a cut-off left without a value are grey and "filtered", apart
  # from the white of those not measured.
  logFC <- stats::setNames(c(1.5, NA, -1), gf$nodes$ID[1:3])
  attr(logFC, "cutoffs") <- list(lfcCutoff = 1, nodes = gf$nodes$ID[2])
  shown <- drawnCalls(function() plot(gf, logFC, unmeasured = "na"))
  colour <- shown$value$colour[match(gf$nodes$ID[1:4], shown$value$ID)]
  expect_identical(colour, c(mapColours(c(1.5, NA), 1.5)[[1]], "#BDBDBD", mapColours(-1, 1.5), "#FFFFFF"))
  texts <- function(d) {
    unlist(lapply(d$calls[d$names == "C_text"], function(call) Filter(is.character, call$args)))
  }
  expect_true(all(c("filtered", "not measured") %in% texts(shown)))
  expect_identical(setdiff(c("filtered", "not measured"), texts(drawn)), "filtered")
})
