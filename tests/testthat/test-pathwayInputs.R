bundled <- function() {
  list(
    nodes = utils::read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel")),
    edges = utils::read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
  )
}

workedTables <- function() {
  list(
    nodes = data.frame(ID = c("A", "B", "C"), logFC = 1, weights = c(1, 2, 4),
                       type = c("miRNA", "gene", "gene")),
    edges = data.frame(from = c("A", "B"), to = c("B", "C"), value = c(1, 1))
  )
}

# --- building ----------------------------------------------------------------

test_that("the worked example built from tables scores as the hand-built arguments", {
  tables <- workedTables()
  for (order in list(c("C", "B", "A"), c("A", "B", "C"))) {
    built <- pathwayInputs(tables$nodes, tables$edges, order = order)
    expect_same_score(score(built), score(workedExample(order)))
  }
  # By default the order of the node table's rows.
  expect_identical(names(pathwayInputs(tables$nodes, tables$edges)$nodeOrder), c("A", "B", "C"))
})

test_that("the bundled pathway scores as arguments built by hand", {
  b <- bundled()
  ids <- b$nodes$ID
  outgoing <- function(id, column) b$edges[[column]][b$edges$from == id]
  byHand <- list(
    nodeData = b$nodes,
    nodeOrder = stats::setNames(rep(0, length(ids)), ids),
    neighborIds = stats::setNames(lapply(ids, outgoing, "to"), ids),
    edgeValues = stats::setNames(lapply(ids, outgoing, "value"), ids)
  )
  built <- pathwayInputs(b$nodes, b$edges)
  expect_same_score(score(built), score(byHand))
  expect_same_score(score(built), do.call(referenceScore, byHand))
  expect_equal(nrow(b$nodes), 30)
  expect_setequal(unique(b$nodes$type), c("gene", "miRNA"))
})

test_that("nodes without links get empty vectors, and edges keep their order and duplicates", {
  tables <- workedTables()
  tables$nodes <- rbind(tables$nodes, data.frame(ID = "D", logFC = -1, weights = 3, type = "gene"))
  tables$edges <- rbind(tables$edges,
                        data.frame(from = c("A", "A"), to = c("D", "B"), value = c(-1, 2)))
  built <- pathwayInputs(tables$nodes, tables$edges)
  expect_identical(built$neighborIds, list(A = c("B", "D", "B"), B = "C",
                                           C = character(0), D = character(0)))
  expect_identical(built$edgeValues, list(A = c(1, -1, 2), B = 1, C = numeric(0), D = numeric(0)))
  expect_same_score(score(built), do.call(referenceScore, built))
})

test_that("identifiers in other forms are taken from the node table", {
  tables <- workedTables()
  tables$nodes$ID <- factor(tables$nodes$ID)
  tables$edges$to <- factor(tables$edges$to)
  built <- pathwayInputs(tables$nodes, tables$edges, order = factor(c("C", "B", "A")))
  expect_same_score(score(built), score(workedExample()))
})

test_that("the builder leaves its inputs unchanged", {
  tables <- workedTables()
  before <- unserialize(serialize(tables, NULL))
  pathwayInputs(tables$nodes, tables$edges, order = c("B", "A"))
  expect_identical(tables, before)
})

# --- refused input -----------------------------------------------------------

test_that("input that cannot become valid arguments is refused by name", {
  t <- workedTables()
  many <- rbind(t$edges, data.frame(from = "A", to = sprintf("X%d", 1:7), value = 1))
  cases <- list(
    list(quote(pathwayInputs(as.list(t$nodes), t$edges)), "nodes must be a data frame, not list"),
    list(quote(pathwayInputs(t$nodes[c("ID", "logFC")], t$edges)),
         'nodes lacks the columns "weights", "type"'),
    list(quote(pathwayInputs(t$nodes, t$edges[c("from", "to")])), 'edges lacks the column "value"'),
    list(quote(pathwayInputs(within(t$nodes, logFC <- "up"), t$edges)),
         "nodes$logFC must be numeric, not character"),
    list(quote(pathwayInputs(t$nodes, within(t$edges, value <- factor(value)))),
         "edges$value must be numeric, not factor"),
    list(quote(pathwayInputs(t$nodes, within(t$edges, from[2] <- "Q"))),
         'edges$from names 1 identifier missing from nodes$ID: "Q"'),
    list(quote(pathwayInputs(t$nodes, many)),
         'edges$to names 7 identifiers missing from nodes$ID: "X1", "X2", "X3", "X4", "X5" and 2 more'),
    list(quote(pathwayInputs(t$nodes, t$edges, order = c("A", "Z", NA))),
         'order names 2 identifiers missing from nodes$ID: "Z", "NA"')
  )
  expectRefusals(cases, "pathwayInputs")
})

# --- from a pathway object ---------------------------------------------------

test_that("from a pathway, the arguments describe what is measured, as scorePathway() scores it", {
  # A -> B -> C, A -> C; B is not measured.
  t <- list(nodes = data.frame(ID = c("A", "B", "C"), weights = c(1, 2, 4),
                               type = c("miRNA", "gene", "gene")),
            edges = data.frame(from = c("A", "B", "A"), to = c("B", "C", "C"), value = c(1, -1, 1)))
  p <- vorelPathway(t$nodes, t$edges)
  logFC <- c(A = 1, B = NA, C = -2)
  expect_identical(pathwayInputs(p, logFC), list(
    nodeData = data.frame(ID = c("A", "C"), logFC = c(1, -2), weights = c(1, 4),
                          type = c("miRNA", "gene")),
    nodeOrder = c(C = 1L, A = 2L),
    neighborIds = list(A = "C", C = character(0)),
    edgeValues = list(A = 1, C = numeric(0))
  ))
  # The same arguments as for the pathway rebuilt without B.
  byHand <- vorelPathway(t$nodes[-2, ], t$edges[3, ], order = c("C", "A"))
  expect_identical(pathwayInputs(byHand, logFC), pathwayInputs(p, logFC))
  # Under "na" every node stays, B with logFC NA.
  kept <- pathwayInputs(p, logFC, unmeasured = "na")
  expect_identical(kept$nodeData$logFC, c(1, NA, -2))
  expect_identical(names(kept$nodeOrder), processingOrder(p))
  for (missing in c("drop", "na", "zero")) {
    expect_identical(do.call(computePathwayScore, pathwayInputs(p, logFC, unmeasured = missing)),
                     scorePathway(p, logFC, unmeasured = missing)[[1]])
  }
  expect_input_warning(pathwayInputs(p, c(a = 1)),
                       'logFC covers none of the pathway\'s 3 nodes: its names look like "a" where the nodes are "A", "B", "C"; map them with mapIdentifiers()')
})
