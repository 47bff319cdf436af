skip_if_not_installed("igraph")
skip_if_not(capabilities("png"), "no PNG device")

# Plots into a PNG file of the given size; returns the file and what plot() returned.
plotToPng <- function(p, ..., width = 9, height = 7) {
  file <- tempfile(fileext = ".png")
  grDevices::png(file, width = width, height = height, units = "in", res = 72)
  on.exit(grDevices::dev.off())
  drawn <- plot(p, ...)
  list(file = file, drawn = drawn)
}

isPng <- function(file) {
  identical(readBin(file, "raw", 8), as.raw(c(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a)))
}

# A pathway of 100 nodes in ten layers, with a cycle and microRNAs.
hundredNodes <- function() {
  set.seed(4)
  ids <- c(sprintf("GENE%02d", 1:94), sprintf("miR-%d", 1:6))
  layer <- rep(1:10, each = 10)
  edges <- do.call(rbind, lapply(1:90, function(i) {
    below <- which(layer > layer[i] & layer <= layer[i] + 2)
    data.frame(from = ids[i], to = ids[sample(below, sample(1:3, 1))], value = sample(c(1, -1), 1))
  }))
  edges <- rbind(edges, data.frame(from = ids[95:100], to = ids[sample(90, 6)], value = -1),
                 data.frame(from = ids[45], to = ids[31], value = 1))
  vorelPathway(data.frame(ID = ids, type = ifelse(grepl("miR", ids), "miRNA", "gene"), logFC = rnorm(100)),
               edges)
}

test_that("plot() writes a PNG for 1, 30 and 100 nodes, with logFC data and without", {
  skip_if_not_installed("xml2")
  nodes <- utils::read.csv(bundledFile("signalling-nodes.csv"))
  kgml <- readKGML(bundledFile("growth-factor.kgml"))
  logFC <- stats::setNames(nodes$logFC[match(kgml$nodes$label, nodes$ID)], kgml$nodes$ID)
  cases <- list(
    list(kgml, logFC = logFC, main = "KGML"),
    list(readSIF(bundledFile("signalling.sif"))),
    list(hundredNodes(), legend = FALSE),
    list(suppressWarnings(vorelPathway(data.frame(ID = "A", logFC = 1)),
                          classes = "vorel_unsigned_pathway"))
  )
  for (case in cases) {
    out <- do.call(plotToPng, case)
    expect_true(isPng(out$file))
    expect_gt(file.size(out$file), 5000)
  }
})

test_that("downstream nodes are drawn below the nodes that link to them", {
  p <- hundredNodes()
  drawn <- plotToPng(p)$drawn
  expect_identical(drawn$ID, p$nodes$ID)
  from <- match(p$edges$from, drawn$ID)
  to <- match(p$edges$to, drawn$ID)
  across <- drawn$level[from] != drawn$level[to]
  expect_true(all(drawn$y[from][across] > drawn$y[to][across]))
  # Nodes stay inside the plot and apart from one another.
  expect_true(all(drawn$x > 0 & drawn$x < 9 & drawn$y > 0 & drawn$y < 7))
  expect_false(any(duplicated(round(cbind(drawn$x, drawn$y), 2))))
})

test_that("colour follows logFC around 0, size the absolute node score, shape the type", {
  p <- vorelPathway(data.frame(ID = c("A", "B", "C", "D"), type = c("miRNA", "gene", "gene", "gene")),
                    data.frame(from = c("A", "B", "B"), to = c("B", "C", "D"), value = c(-1, 1, 1)))
  logFC <- c(A = 2, B = -1, C = 0)  # D not measured
  drawn <- plotToPng(p, logFC = logFC, unmeasured = "na")$drawn
  ns <- nodeScores(p, logFC, unmeasured = "na")
  expect_identical(drawn$score, ns$score[match(drawn$ID, ns$ID)])
  rgb <- grDevices::col2rgb(drawn$colour)
  expect_true(rgb["red", 1] > rgb["blue", 1])    # up: red
  expect_true(rgb["blue", 2] > rgb["red", 2])    # down: blue
  expect_identical(drawn$colour[3:4], c("#F7F7F7", "grey75"))  # 0: white; missing: grey
  bigger <- order(abs(drawn$score))
  expect_identical(order(drawn$size), bigger)
  expect_identical(drawn$shape, c("square", "circle", "circle", "circle"))
  # By default an unmeasured node is dropped from the score: it has none.
  expect_identical(plotToPng(p, logFC = logFC)$drawn$score[[4]], NA_real_)
})

test_that("plot() leaves the graphics settings as they were and checks its labels", {
  p <- vorelPathway(data.frame(ID = c("A", "B")), data.frame(from = "A", to = "B", value = 1))
  file <- tempfile(fileext = ".png")
  grDevices::png(file)
  before <- graphics::par(no.readonly = TRUE)
  drawn <- plot(p, labels = c("first", "second"))
  after <- graphics::par(no.readonly = TRUE)
  grDevices::dev.off()
  # Any plot moves the user coordinates; the rest must be as they were.
  kept <- setdiff(names(before), c("usr", "xaxp", "yaxp"))
  expect_identical(after[kept], before[kept])
  expect_identical(drawn$label, c("first", "second"))
  cases <- list(
    list(quote(plot(p, labels = "one")), "labels must give one text per node (2), not 1"),
    list(quote(plot(p, labels = list("a", "b"))), "labels must be a vector of text, one per node, not list"),
    list(quote(plot(p, unmeasured = "drop_all")), 'unmeasured must be "drop" or "na" or "zero", not "drop_all"'),
    list(quote(plot(p, legend = "yes")), "legend must be TRUE or FALSE"),
    list(quote(plot(p, main = c("a", "b"))), "main must be one text or NULL"),
    # The argument of plot() itself, not of the nodeScores() it draws from.
    list(quote(plot(p, cbind(a = c(A = 1, B = 2), b = 3))),
         "plot() takes one logFC column, not 2; pick one, e.g. logFC[, 1]")
  )
  for (case in cases) expect_input_error(eval(case[[1]]), case[[2]])
})
