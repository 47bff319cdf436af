skip_if_not_installed("igraph")

csvPathway <- function() {
  vorelPathway(utils::read.csv(bundledFile("signalling-nodes.csv")),
               utils::read.csv(bundledFile("signalling-edges.csv")))
}

randomLogFC <- function(ids, columns = 4) {
  set.seed(2)
  matrix(rnorm(columns * length(ids)), ncol = columns, dimnames = list(ids, NULL))
}

test_that("pathway -> igraph -> pathway gives the same tables and scores, bit for bit", {
  skip_if_not_installed("xml2")
  for (p in list(csvPathway(), readKGML(bundledFile("growth-factor.kgml")))) {
    back <- asPathway(igraph::as.igraph(p))
    expect_identical(back$nodes, p$nodes)
    expect_identical(back$edges, p$edges)
    logFC <- randomLogFC(p$nodes$ID)
    expect_identical(scorePathway(back, logFC), scorePathway(p, logFC))
    expect_identical(processingOrder(back), processingOrder(p))
  }
})

test_that("a pathway written as GraphML through igraph reads back to the same score", {
  skip_if_not_installed("xml2")
  p <- csvPathway()
  logFC <- randomLogFC(p$nodes$ID)[, 1]
  file <- tempfile(fileext = ".graphml")
  igraph::write_graph(igraph::as.igraph(p, logFC), file, format = "graphml")
  back <- readPathway(file)
  expect_identical(back$nodes[c("ID", "weights", "type")], p$nodes[c("ID", "weights", "type")])
  expect_identical(back$edges, p$edges)
  expect_identical(scorePathway(back, logFC), scorePathway(p, logFC))
  expect_identical(back$notes, character(0))
})

test_that("given logFC, the vertices carry the node scores and the graph the score", {
  p <- csvPathway()
  logFC <- randomLogFC(p$nodes$ID)[, 2]
  g <- igraph::as.igraph(p, logFC)
  ns <- nodeScores(p, logFC)
  row <- match(igraph::V(g)$name, ns$ID)
  for (column in c("logFC", "sign", "score", "share")) {
    expect_identical(igraph::vertex_attr(g, column), ns[[column]][row])
  }
  expect_identical(igraph::graph_attr(g, "pathwayScore"), scorePathway(p, logFC)[[1]])
  expect_identical(igraph::V(g)$weights, p$nodes$weights)
  # Without logFC the vertices carry the node table alone.
  expect_identical(igraph::vertex_attr_names(igraph::as.igraph(p)), c("name", "weights", "type", "logFC"))
})

test_that("asPathway() finds identifiers, types, weights and edge values by their usual names", {
  g <- igraph::make_graph(c(1, 2, 2, 3, 3, 1), n = 4)
  igraph::V(g)$ID <- c("A", "miR-9", "C", "D")
  igraph::V(g)$weight <- c(2, NA, 1, 1)
  igraph::V(g)$type <- c("gene", NA, "compound", NA)
  igraph::V(g)$pos <- I(list(1, 2, 3, 4))  # not a plain vector
  igraph::E(g)$interaction <- c("activates", "binds", "-|")
  igraph::E(g)$weight <- c(2, 1, -1)
  p <- asPathway(g)
  expect_identical(p$nodes, plainFrame(ID = c("A", "miR-9", "C", "D"), weights = c(2, 1, 1, 1),
                                  type = c("gene", "miRNA", "compound", "gene")))
  expect_identical(p$edges, plainFrame(from = c("A", "miR-9", "C"), to = c("miR-9", "C", "A"),
                                  value = c(2L, 1L, -1L), interaction = c("activates", "binds", "-|")))
  expect_identical(p$notes, c(
    'vertices without a type typed by name: 2 ("miR-9", "D")',
    'vertices without a weight weighted 1: 1 ("miR-9")',
    'vertex attributes that are not plain vectors not used: "pos"'
  ))
  # "weight" comes before "interaction"; value = picks another.
  q <- asPathway(g, value = "interaction")
  expect_identical(q$edges$value, c(1L, -1L))
  expect_identical(q$notes[[4]], 'edges without a usable "interaction" not used: 1 (binds 1)')
  # What vorelPathway() warns about comes back under the graph's name.
  igraph::E(g)$weight[[1]] <- 1.5
  expect_warning(asPathway(g), paste(
    "the graph: edges$value has 1 value that is not whole numbers, truncated toward zero as the score does",
    "(0.9 counts as 0, -1.7 as -1); use sign() on the values to keep only their direction"),
    class = "vorel_input_warning", fixed = TRUE)
  # Without names or IDs the vertex numbers identify the nodes.
  unnamed <- igraph::make_graph(c(1, 2), n = 2)
  igraph::E(unnamed)$sign <- -1
  expect_identical(asPathway(unnamed)$edges, plainFrame(from = "1", to = "2", value = -1L))
})

test_that("graphs asPathway() cannot read are refused", {
  g <- igraph::make_graph(c(1, 2), n = 2)
  expect_input_error(asPathway(g), 'the graph: no edge attribute gives the edge values: looked for "value", "sign", "weight" and "interaction", found no edge attributes; name the one to use with value = "..."')
  igraph::E(g)$effect <- 1
  expect_input_error(asPathway(g, value = "sign"), 'the graph has no edge attribute "sign"; its edge attributes are "effect"')
  expect_input_error(asPathway(igraph::as_undirected(g)), 'the graph is undirected, but the edges of a pathway have a direction; make it directed, e.g. with igraph::as_directed(x, mode = "arbitrary") if each edge is stored from source to target')
  expect_input_error(asPathway(data.frame()), "asPathway() takes an igraph graph, not data.frame")
})

test_that("asPathway(), as.igraph() and plot() leave their arguments as they were", {
  p <- csvPathway()
  logFC <- randomLogFC(p$nodes$ID)[, 1]
  g <- igraph::as.igraph(p, logFC)
  # A graph holds pointers of its own; its contents are what must not change.
  contents <- function(g) list(igraph::as_data_frame(g, "both"), igraph::graph_attr(g))
  copies <- list(p = unserialize(serialize(p, NULL)), g = contents(g), logFC = logFC + 0)
  asPathway(g, weights = function(nodes) {
    nodes$weights <- 0  # the function's own copy
    rep(2, nrow(nodes))
  })
  igraph::as.igraph(p, logFC)
  file <- tempfile(fileext = ".png")
  grDevices::png(file)
  plot(p, logFC)
  grDevices::dev.off()
  expect_identical(list(p = p, g = contents(g), logFC = logFC), copies)
})

test_that("a pathway's name and title become graph attributes", {
  skip_if_not_installed("xml2")
  p <- readKGML(bundledFile("growth-factor.kgml"))
  g <- igraph::as.igraph(p)
  expect_identical(igraph::graph_attr(g, "name"), p$name)
  expect_identical(igraph::graph_attr(g, "title"), p$title)
  expect_true(is.character(p$name) && is.character(p$title))
  expect_identical(igraph::graph_attr_names(igraph::as.igraph(csvPathway())), character(0))
})
