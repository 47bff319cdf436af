skip_if_not_installed("xml2")

gpmlFixture <- function() testthat::test_path("fixtures", "signalling.gpml")
sharedMap <- function(id) {
  # Beside the project (a worktree sits one folder deeper).
  root <- testthat::test_path("..", "..")
  files <- file.path(root, c("..", "../.."), "shared", "fixtures", "wikipathways", paste0(id, ".gpml"))
  files <- files[file.exists(files)]
  skip_if(!length(files), "the shared WikiPathways maps are not here")
  files[[1]]
}
# The fixture's text with `from` replaced, as a file of extension `ext`.
editedGpml <- function(from, to, ext = ".gpml") {
  fixtureFile(sub(from, to, readLines(gpmlFixture()), fixed = TRUE), ext)
}

test_that("readGPML() reads typed, prefixed nodes, signed edges and the map's layout", {
  p <- readGPML(gpmlFixture(), expand = "all")
  expect_identical(p$nodes$ID, c("ncbigene:1956", "ensembl:ENSG00000177885", "hgnc.symbol:SOS1",
                                 "ncbigene:406991", "chebi:15377", "Affy:1000_at"))
  expect_identical(p$nodes$type, c("gene", "gene", "gene", "miRNA", "compound", "gene"))
  # EGFR is drawn twice: one node, both boxes.
  expect_identical(p$nodes$entry[[1]], "n1,n6")
  expect_identical(p$boxes$entry[p$boxes$ID == "ncbigene:1956"], c("n1", "n6"))
  expect_identical(p$nodes[c("x", "y", "width", "height", "shape")][2, ],
                   data.frame(x = 150, y = 40, width = 60, height = 20, shape = "roundrectangle",
                              row.names = 2L))
  expect_identical(p$nodes$shape[[5]], "circle")
  # The arrow into the complex reaches both members; TBar inhibits; the
  # binding, plain line and the ends on an anchor, a label and nothing give none.
  expect_identical(p$edges[c("from", "to", "value")], plainFrame(
    from = c("ncbigene:1956", "ncbigene:1956", "ncbigene:406991", "ensembl:ENSG00000177885", "hgnc.symbol:SOS1"),
    to = c("ensembl:ENSG00000177885", "hgnc.symbol:SOS1", "ncbigene:1956", "chebi:15377", "chebi:15377"),
    value = c(1L, 1L, -1L, 1L, 1L)))
  expect_identical(p$notes, c(
    "data nodes of other types not used: 1 (Pathway 1)",
    'data nodes without a database or identifier not used: 1 ("Receptor Kinases")',
    "interactions without a signed arrowhead not used: 2 (line 1, mim-binding 1)",
    "interaction ends not on a data node or group, so not used: 3 (a label 1, an anchor of another interaction 1, no element 1)",
    "edges from expanding groups: 4 (from 2 interactions)"))
  expect_identical(list(p$title, p$name, p$organism), list("Small signalling", "WP9", "Homo sapiens"))
  expect_identical(p$relations$to[[1]], "g1,n2,n3")
})

test_that("expand = \"boxes\" reaches a complex as one node, its members in $members", {
  p <- readGPML(gpmlFixture(), expand = "boxes")
  expect_identical(p$edges[c("from", "to")], plainFrame(
    from = c("ncbigene:1956", "ncbigene:406991", "group:WP9:g1"),
    to = c("group:WP9:g1", "ncbigene:1956", "chebi:15377")))
  expect_identical(p$members, plainFrame(group = c("group:WP9:g1", "group:WP9:g1"),
                                         ID = c("ensembl:ENSG00000177885", "hgnc.symbol:SOS1")))
  expect_identical(p$nodes$label[p$nodes$ID == "group:WP9:g1"], "GRB2/SOS1")
})

test_that("readPathway() tells GPML by its extension or its <Pathway> root, and KGML gives its organism", {
  asXml <- editedGpml("Small signalling", "Small signalling", ".xml")
  for (file in c(gpmlFixture(), asXml)) {
    expect_identical(readPathway(file)$edges, readGPML(gpmlFixture())$edges)
  }
  expect_error(readKGML(gpmlFixture()), class = "vorel_input_error",
               sprintf('"%s" is not KGML: its root element is <Pathway>, not <pathway>', gpmlFixture()),
               fixed = TRUE)
  empty <- fixtureFile('<Pathway Name="x"><Label GraphId="l1"/></Pathway>', ".gpml")
  expect_error(readPathway(empty), class = "vorel_input_error", sprintf(
    '"%s" holds no <DataNode> of type GeneProduct, Protein, Rna or Metabolite with an Xref', empty), fixed = TRUE)
  repeated <- editedGpml('GraphId="n2"', 'GraphId="n1"')
  expect_error(readPathway(repeated), class = "vorel_input_error", sprintf(
    '"%s": <DataNode TextLabel="GRB2" GraphId="n1" Type="Protein" GroupRef="g1"> (<DataNode> #2) repeats the id of an earlier DataNode',
    repeated), fixed = TRUE)
  kgml <- fixtureFile('<pathway name="path:mmu1" org="mmu"><entry id="1" name="mmu:1" type="gene"/><entry id="2" name="mmu:2" type="gene"/><relation entry1="1" entry2="2" type="PPrel"><subtype name="activation"/></relation></pathway>', ".kgml")
  expect_identical(readPathway(kgml)$organism, "mmu")
})

# A folder of one map of each format.
mixedFolder <- function() {
  dir <- tempfile("mixed-")
  dir.create(dir)
  file.copy(gpmlFixture(), file.path(dir, "small.gpml"))
  file.copy(bundledFile("growth-factor.kgml"), file.path(dir, "growth-factor.kgml"))
  file.copy(bundledFile("signalling.sif"), file.path(dir, "signalling.sif"))
  dir
}
mixedValues <- function(ps) {
  ids <- unique(unlist(lapply(ps, function(p) p$nodes$ID)))
  set.seed(3)
  setNames(rnorm(length(ids)), ids)
}

test_that("a folder of GPML, KGML and SIF reads and scores as one collection", {
  ps <- readPathways(mixedFolder())
  expect_identical(names(ps), c("growth-factor", "signalling", "small"))
  x <- mixedValues(ps)
  res <- scorePathways(ps, x)
  expect_identical(res$pathway, names(ps))
  expect_identical(res$score, vapply(ps, function(p) scorePathway(p, x), 0, USE.NAMES = FALSE))
})

test_that("the collection page of a mixed folder opens the GPML map in the browser", {
  skipWithoutBrowser()
  ps <- readPathways(mixedFolder())
  x <- mixedValues(ps)
  res <- scorePathways(ps, x)
  file <- tempfile(fileext = ".html")
  writeCollectionPage(res, ps, x, file)
  run <- selftest(file)
  expect_identical(consoleProblems(run$log), character(0))
  # Every box of each map, EGFR's two in the GPML map among them.
  boxes <- vapply(ps, function(p) if (is.null(p$boxes)) nrow(p$nodes) else nrow(p$boxes), 1L)
  expect_identical(as.integer(run$result$allNodes), sum(boxes))
})

test_that("mapIdentifiers() reaches a map's mix of databases from Ensembl IDs through an OrgDb", {
  skip_if_not_installed("org.Hs.eg.db")
  db <- org.Hs.eg.db::org.Hs.eg.db
  p <- readGPML(gpmlFixture(), expand = "all")
  # EGFR (an Entrez node), GRB2 (Ensembl) and SOS1 (an HGNC symbol) from one Ensembl table.
  x <- c(ENSG00000146648 = 1, ENSG00000177885 = 2, ENSG00000115904 = 3)
  mapped <- suppressMessages(mapIdentifiers(x, p, OrgDb = db, from = "ENSEMBL"))
  expect_identical(unclass(mapped)[c("ncbigene:1956", "ensembl:ENSG00000177885", "hgnc.symbol:SOS1")],
                   c("ncbigene:1956" = 1, "ensembl:ENSG00000177885" = 2, "hgnc.symbol:SOS1" = 3))
  # Bare Entrez numbers reach Entrez Gene nodes without taking the prefix for an organism.
  expect_no_warning(direct <- mapIdentifiers(c("1956" = 5), p, organism = "hsa"))
  expect_identical(unclass(direct)[["ncbigene:1956"]], 5)
  mouse <- readGPML(editedGpml('Organism="Homo sapiens"', 'Organism="Mus musculus"'))
  expect_error(mapIdentifiers(x, mouse, OrgDb = db, from = "ENSEMBL"), class = "vorel_input_error",
               'the OrgDb is for "Homo sapiens" ("hsa"), but the pathway "Small signalling" is of "Mus musculus"; give the OrgDb of the pathway\'s species',
               fixed = TRUE)
})

test_that("the shared WikiPathways maps read and map from Ensembl IDs", {
  skip_if_not_installed("org.Hs.eg.db")
  db <- org.Hs.eg.db::org.Hs.eg.db
  for (id in c("WP254", "WP3844")) {
    p <- readPathway(sharedMap(id))
    # The gene nodes, and the genes of those that are complexes or boxes
    # drawn again: the table holds the genes.
    genes <- p$nodes$ID[p$nodes$type != "compound"]
    parts <- c(setdiff(genes, p$members$group), p$members$ID)
    entrez <- sub("^ncbigene:", "", parts[startsWith(parts, "ncbigene:")])
    ensembl <- c(sub("^ensembl:", "", parts[startsWith(parts, "ensembl:")]),
                 if (length(entrez)) unname(stats::na.omit(AnnotationDbi::mapIds(db, entrez, "ENSEMBL", "ENTREZID"))))
    x <- setNames(seq_along(ensembl) / 10, ensembl)
    mapped <- suppressMessages(mapIdentifiers(x, p, OrgDb = db, from = "ENSEMBL"))
    expect_gte(mean(genes %in% names(mapped)), 0.85)
    expect_identical(p$organism, "Homo sapiens")
    png <- tempfile(fileext = ".png")
    grDevices::png(png, width = 800, height = 600)
    plot(p, mapped)
    grDevices::dev.off()
    expect_gt(file.size(png), 0)
  }
})

test_that("hostile GPML is refused as hostile KGML is", {
  entity <- fixtureFile(c('<?xml version="1.0"?>', '<!DOCTYPE Pathway [<!ENTITY a "aaaa">]>',
                          '<Pathway Name="&a;"/>'), ".gpml")
  encoded <- editedGpml('encoding="UTF-8"', 'encoding="UTF-7"')
  deep <- fixtureFile(c('<Pathway Name="deep">', strrep("<Comment>", 5000), strrep("</Comment>", 5000),
                        "</Pathway>"), ".gpml")
  # 3000 groups, each within the next, each named by an interaction: the
  # expansion's steps grow as the square of the chain, and are bounded.
  n <- 3000
  chain <- fixtureFile(c('<Pathway Name="chain">',
    '<DataNode GraphId="a" Type="GeneProduct" GroupRef="G1"><Xref Database="Entrez Gene" ID="1"/></DataNode>',
    '<DataNode GraphId="b" Type="GeneProduct"><Xref Database="Entrez Gene" ID="2"/></DataNode>',
    sprintf('<Group GroupId="G%d" GraphId="g%d"%s/>', 1:n, 1:n, c(sprintf(' GroupRef="G%d"', 2:n), "")),
    sprintf('<Interaction><Graphics><Point GraphRef="g%d"/><Point GraphRef="b" ArrowHead="Arrow"/></Graphics></Interaction>', 1:n),
    "</Pathway>"), ".gpml")
  cut <- tempfile(fileext = ".gpml.gz")
  whole <- gzipBytes(readBin(gpmlFixture(), "raw", 1e5))
  writeBin(whole[seq_len(length(whole) %/% 2)], cut)
  cases <- list(
    list(deep, list(), sprintf('"%s" is not well-formed XML: Excessive depth in document: 256 use XML_PARSE_HUGE option', deep)),
    list(chain, list(), sprintf('"%s": expanding the groups that its relations name passes through more than 1 003 000 group components and genes (maxEdges, plus each component once); give a larger maxEdges to read it', chain)),
    list(cut, list(), sub("{file}", cut, truncatedMessage, fixed = TRUE)),
    list(entity, list(), sub("{file}", entity, entityMessage, fixed = TRUE)),
    list(encoded, list(), sub("{file}", encoded, encodingMessage("UTF-7"), fixed = TRUE)),
    list(gpmlFixture(), list(maxBytes = 100),
         sprintf('"%s" holds more than maxBytes = 100 bytes; give a larger maxBytes to read it', gpmlFixture())),
    list(gpmlFixture(), list(maxEdges = 3, expand = "all"),
         sprintf('"%s": its interactions, carried to every member of their groups, give 5 edges, more than maxEdges = 3; give a larger maxEdges to read it', gpmlFixture()))
  )
  for (case in cases) {
    expect_error(do.call(readGPML, c(list(case[[1]]), case[[2]])), class = "vorel_input_error",
                 case[[3]], fixed = TRUE)
  }
  # A group within itself ends.
  loop <- editedGpml('<Group GroupId="g1" GraphId="g1" Style="Complex" />',
                     '<Group GroupId="g1" GraphId="g1" GroupRef="g1" />')
  expect_identical(nrow(readGPML(loop, expand = "all")$edges), 5L)
})

test_that("a WikiPathways map's page draws every box of the map in the browser", {
  skipWithoutBrowser()
  p <- readPathway(sharedMap("WP3844"))
  logFC <- stats::setNames(seq(-2, 2, length.out = nrow(p$nodes)), p$nodes$ID)
  file <- tempfile(fileext = ".html")
  writePathwayPage(p, logFC, file)
  run <- selftest(file)
  expect_identical(consoleProblems(run$log), character(0))
  expect_identical(as.integer(run$result$nodes), nrow(p$boxes))
  boxes <- xml2::xml_find_all(run$dom, "//svg[@id='map-1']//*[contains(concat(' ', @class, ' '), ' node ')]")
  expect_identical(sort(xml2::xml_attr(boxes, "data-id")), sort(p$boxes$ID))
  # Where WikiPathways places the boxes: the page's x follows the map's CenterX.
  x <- as.numeric(xml2::xml_attr(boxes, "x")) + as.numeric(xml2::xml_attr(boxes, "width")) / 2
  ids <- xml2::xml_attr(boxes, "data-id")
  drawn <- x[order(ids, x, method = "radix")]
  mapped <- p$boxes$x[order(p$boxes$ID, p$boxes$x, method = "radix")]
  expect_gt(stats::cor(drawn, mapped), 0.999)
})
