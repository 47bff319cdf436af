test_that("SIF lines give nodes in order of appearance and an edge per target", {
  sif <- c(
    "# comments, blank lines and blanks around fields are skipped",
    "A activates B C",
    "B -| D",
    "   ",
    "E",
    "C pp A",
    "D  2   A",
    "A Activates B"
  )
  p <- readSIF(fixtureFile(sif, ".sif"))
  expect_identical(p$nodes, plainFrame(ID = c("A", "B", "C", "D", "E"), weights = 1, type = "gene"))
  # Repeated lines are repeated edges, as in an edge table.
  expect_identical(p$edges, plainFrame(from = c("A", "A", "B", "D", "A"), to = c("B", "C", "D", "A", "B"),
                                  value = c(1L, 1L, -1L, 2L, 1L)))
  expect_identical(p$notes, "edges of unknown relations not used: 1 (pp 1), on line 6")
})

test_that("with a tab anywhere, only tabs separate fields, so names may hold spaces", {
  # A byte-order mark and CRLF line ends, as some editors write them.
  text <- "\ufeffEGF receptor\tactivates\tRAS protein\tPI3K\t\r\nlonely node\r\nPI3K\tbinds\tRAS protein\r\n"
  p <- readSIF(fixtureFile(charToRaw(enc2utf8(text)), ".sif"))
  expect_identical(p$nodes$ID, c("EGF receptor", "RAS protein", "PI3K", "lonely node"))
  expect_identical(p$edges, plainFrame(from = "EGF receptor", to = c("RAS protein", "PI3K"), value = 1L))
  expect_identical(p$notes, "edges of unknown relations not used: 1 (binds 1), on line 3")
})

test_that("the bundled SIF file with the CSV tables' weights scores as the CSV pathway", {
  nodes <- utils::read.csv(bundledFile("signalling-nodes.csv"))
  edges <- utils::read.csv(bundledFile("signalling-edges.csv"))
  # One order: the file lists the nodes in another order than the table, and
  # "average" draws its orders by the node rows.
  p <- readPathway(bundledFile("signalling.sif"), weights = stats::setNames(nodes$weights, nodes$ID),
                   order = "downstream")
  csv <- vorelPathway(nodes, edges, order = "downstream")
  expect_identical(p$nodes$type[match(nodes$ID, p$nodes$ID)], nodes$type)
  set.seed(11)
  logFC <- matrix(rnorm(3 * nrow(nodes)), ncol = 3, dimnames = list(nodes$ID, NULL))
  expect_identical(scorePathway(p, logFC), scorePathway(csv, logFC))
  expect_identical(p$notes, character(0))
})
