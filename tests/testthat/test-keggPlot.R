skip_if_not_installed("xml2")

pdfPlot <- function(p, ..., width = 12, height = 9) {
  file <- tempfile(fileext = ".pdf")
  grDevices::pdf(file, width = width, height = height)
  on.exit(grDevices::dev.off())
  plot(p, ...)
}

test_that("readKGML() keeps each node's box, its slice of a shared box, and each edge's relation", {
  p <- readKGML(bundledFile("growth-factor.kgml"))
  n <- p$nodes
  egfr <- n[n$label %in% c("EGFR", "ERBB2"), ]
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
  p <- suppressWarnings(readKGML(syntheticKgml(300, 200)), classes = "vorel_input_warning")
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
  p <- readKGML(bundledFile("growth-factor.kgml"))
  logFC <- stats::setNames(c(-2, 0, 1), p$nodes$ID[1:3])  # the rest unmeasured
  cases <- list(list(colour = "logFC", shown = "logFC"), list(colour = "score", shown = "score"))
  for (case in cases) {
    drawn <- pdfPlot(p, logFC, colour = case$colour, missing = "na")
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
  p <- readKGML(bundledFile("growth-factor.kgml"))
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
