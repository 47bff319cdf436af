test_that("GraphML nodes and edges are read through their typed attributes", {
  skip_if_not_installed("xml2")
  # "note" is a key for nodes and edges, with data on an edge only: it makes
  # no node column.
  p <- readGraphML(fixtureFile(cytoscapeGraphml, ".graphml"))
  expect_identical(p$nodes, plainFrame(
    ID = c("EGF", "EGFR", "miR-7", "JUN", "SUB"), weights = c(1.5, 2, 2, 2, 2),
    type = c("gene", "gene", "miRNA", "gene", "gene"), selected = c(TRUE, FALSE, NA, NA, NA)
  ))
  expect_identical(p$edges, plainFrame(from = c("EGF", "miR-7"), to = "EGFR", value = c(1L, -1L),
                                  note = c("ligand", NA)))
  expect_identical(p$notes, c(
    "further <graph> elements not used: 1",
    "nested graphs not used: 1",
    "hyperedges not used: 1",
    "<data> of undeclared node keys not used: 1 (k9 1)",
    "edges naming a node the graph does not hold not used: 1 (<edge> #4)",
    "undirected edges not used: 1 (<edge> #5)",
    'vertices without a type typed by name: 4 ("EGF", "miR-7", "JUN", "SUB")',
    'edges without a usable "interaction" not used: 1 (pp 1)'
  ))
})

test_that("value names the edge attribute; without names, node ids identify the nodes", {
  skip_if_not_installed("xml2")
  plain <- c(
    '<graphml>',
    '  <key id="s" for="edge" attr.name="sign" attr.type="int"/>',
    '  <key id="v" for="edge" attr.name="effect" attr.type="string"/>',
    '  <graph edgedefault="directed">',
    '    <node id="a"/><node id="b"/>',
    '    <edge source="a" target="b"><data key="s">-1</data><data key="v">activation</data></edge>',
    '  </graph>',
    '</graphml>'
  )
  file <- fixtureFile(plain, ".graphml")
  expect_identical(readGraphML(file)$edges, plainFrame(from = "a", to = "b", value = -1L, effect = "activation"))
  expect_identical(readGraphML(file, value = "effect")$edges, plainFrame(from = "a", to = "b", value = 1L, sign = -1))
})
