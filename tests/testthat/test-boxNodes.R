skip_if_not_installed("xml2")

# expand = "none": each KGML box (and GPML data node), and each group a
# relation names, is one node; its genes are its members.
cellCycleFile <- function() test_path("fixtures", "cell-cycle-entries.kgml")
pi3kFile <- function() test_path("fixtures", "pi3k-akt-boxes.kgml")
cdk46Cyclins <- "hsa:1019+hsa:1021+hsa:595+hsa:894+hsa:896"

test_that("a box is one node: its genes' IDs joined by +, #2 for a box drawn again, typed and labelled by its genes", {
  p <- readKGML(cellCycleFile())
  n <- p$nodes
  # Entry 2 (CDK4/CDK6) only the complex takes in: no node of its own.
  expect_identical(n[c("ID", "type", "label", "entry")], plainFrame(
    ID = c("hsa:1021", "hsa:1111+hsa:11200", "hsa:595+hsa:894+hsa:896", "hsa:1017", "hsa:1017#2",
           "hsa:898+hsa:9134", "hsa:6500+hsa:6502", "hsa:6502", "hsa:7027", "hsa:7027#2",
           "hsa:406952+hsa:406953", "hsa:7157", cdk46Cyclins),
    type = c(rep("gene", 10), "miRNA", "gene", "gene"),
    label = c("CDK6", "CHEK1", "CCND1", "CDK2", "CDK2", "CCNE1", "SKP1", "SKP2", "TFDP1", "TFDP1", "MIR17",
              "TP53", "CDK4/CDK6/CCND1/894/896"),
    entry = c("13", "1", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "20")))
  # Members: every box of several genes, each box drawn again, the complex
  # with its components' genes flattened in file order; not a lone gene.
  members <- split(p$members$ID, factor(p$members$group, unique(p$members$group)))
  listed <- c("hsa:1017#2", "hsa:7027#2", "hsa:1111+hsa:11200", cdk46Cyclins)
  expect_identical(members[listed], stats::setNames(list(
    "hsa:1017", "hsa:7027", c("hsa:1111", "hsa:11200"), c("hsa:1019", "hsa:1021", "hsa:595", "hsa:894", "hsa:896")),
    listed))
  expect_false(any(c("hsa:1021", "hsa:7157", "hsa:1017") %in% p$members$group))
  # One edge per signed relation, each carrying its relation's place.
  expect_identical(p$edges, plainFrame(
    from = c("hsa:1111+hsa:11200", "hsa:1017", "hsa:1017#2", "hsa:7027#2", "hsa:7027", "hsa:406952+hsa:406953",
             cdk46Cyclins, "hsa:898+hsa:9134"),
    to = c("hsa:7157", "hsa:6500+hsa:6502", "hsa:6502", "hsa:1017#2", "hsa:7157", "hsa:595+hsa:894+hsa:896",
           "hsa:898+hsa:9134", "hsa:1017"),
    value = c(1L, 1L, -1L, 1L, 1L, -1L, 1L, 1L), relation = 1:8))
  expect_identical(p$notes, c("boxes and groups of several genes read as one node each: 6 (of 16 members)",
                              "boxes drawn again, their IDs numbered (#2, #3, ...): 2"))
  # The complex is drawn in the box it takes in, sliced by its genes.
  drawn <- p$boxes[p$boxes$ID == cdk46Cyclins, c("entry", "slice", "slices", "member")]
  expect_identical(drawn, plainFrame(entry = "2", slice = 1:2, slices = 2L, member = c("hsa:1019", "hsa:1021")),
                   ignore_attr = "row.names")
})

test_that("a box's ID follows its genes, not the map's entry ids, and a box of compounds is a compound", {
  entry <- function(id, name, type = "gene") sprintf('<entry id="%s" name="%s" type="%s"/>', id, name, type)
  map <- function(ids) fixtureFile(c('<pathway name="path:hsa00001">',
    entry(ids[[1]], "hsa:1 hsa:2"), entry(ids[[2]], "hsa:1 hsa:2"), entry(ids[[3]], "cpd:C1 cpd:C2", "compound"),
    sprintf('<relation entry1="%s" entry2="%s"><subtype name="activation"/></relation>', ids[[1]], ids[[3]]),
    "</pathway>"), ".kgml")
  v2020 <- readKGML(map(c("1", "2", "3")))
  v2023 <- readKGML(map(c("71", "12", "40")))
  expect_identical(v2020$nodes$ID, c("hsa:1+hsa:2", "hsa:1+hsa:2#2", "cpd:C1+cpd:C2"))
  expect_identical(v2020$nodes$type, c("gene", "gene", "compound"))
  expect_identical(v2023$nodes$ID, v2020$nodes$ID)
  expect_identical(v2023$edges[c("from", "to", "value")], v2020$edges[c("from", "to", "value")])
})

test_that("two boxes of many paralogs: one edge under expand = \"none\", n x m under \"all\", one relation either way", {
  none <- readKGML(pi3kFile())
  all <- readKGML(pi3kFile(), expand = "all")
  boxes <- readKGML(pi3kFile(), expand = "boxes")
  gf <- paste0("hsa:", 90001:90024, collapse = "+")
  rtk <- paste0("hsa:", 90101:90150, collapse = "+")
  expect_identical(none$edges[none$edges$relation == 1L, c("from", "to", "value")],
                   plainFrame(from = gf, to = rtk, value = 1L))
  expect_identical(c(nrow(none$edges), nrow(all$edges), nrow(boxes$edges)), c(7L, 1361L, 1361L))
  expect_identical(sum(all$edges$relation == 1L), 24L * 50L)
  expect_setequal(paste(all$edges$from, all$edges$to)[all$edges$relation == 1L],
                  paste(rep(sprintf("hsa:%d", 90001:90024), each = 50), sprintf("hsa:%d", 90101:90150)))
  # Each relation is one edge under "none": the relations' places, in order.
  expect_identical(none$edges$relation, 1:7)
  expect_identical(sort(unique(all$edges$relation)), 1:7)
  # The share of gene-type nodes, and how many of them a table of 60% of
  # the genes measures: a box is measured when one of its genes is.
  share <- function(p) mean(p$nodes$type == "gene")
  expect_identical(c(share(none), share(all)), c(6 / 8, 82 / 84))
  genes <- unique(c(all$nodes$ID[all$nodes$type == "gene"]))
  set.seed(151)
  table <- stats::setNames(rnorm(length(genes)), genes)[sample(length(genes), round(0.6 * length(genes)))]
  covered <- function(p) {
    ns <- nodeScores(p, table, unmeasured = "na")
    mean(ns$measured[ns$type == "gene"])
  }
  hit <- function(ids) any(ids %in% names(table))
  boxGenes <- lapply(none$nodes$ID[none$nodes$type == "gene"], function(id) {
    if (id %in% none$members$group) none$members$ID[none$members$group == id] else id
  })
  expect_identical(covered(none), mean(vapply(boxGenes, hit, NA)))
  expect_identical(covered(all), mean(genes %in% names(table)))
  expect_gt(covered(none), covered(all))
})

test_that("groups = is refused with the call that now does the same, and expand is checked", {
  file <- cellCycleFile()
  gpml <- test_path("fixtures", "signalling.gpml")
  expectRefusals(list(
    list(quote(readKGML(file, groups = "node")),
         'readKGML() no longer takes groups; the same call is now readKGML(file = file, expand = "boxes") (see ?readPathway)'),
    list(quote(readKGML(file, groups = "expand", maxEdges = 10)),
         'readKGML() no longer takes groups; the same call is now readKGML(file = file, maxEdges = 10, expand = "all") (see ?readPathway)'),
    list(quote(readKGML(file, groups = mode)),
         'readKGML() no longer takes groups; the same call is now readKGML(file = file, expand = "all") for groups = "expand", or expand = "boxes" for groups = "node" (see ?readPathway)'),
    list(quote(readKGML(file, expand = "node")), 'expand must be "none" or "boxes" or "all", not "node"'),
    list(quote(readKGML(file, grups = "node")), "readKGML() has no argument grups; see ?readKGML")
  ), "readKGML")
  expectRefusals(list(list(quote(readPathway(file, groups = "node")),
                           'readPathway() no longer takes groups; the same call is now readPathway(file = file, expand = "boxes") (see ?readPathway)')),
                 "readPathway")
  expectRefusals(list(list(quote(readPathways(file, groups = "expand")),
                           'readPathways() no longer takes groups; the same call is now readPathways(x = file, expand = "all") (see ?readPathway)')),
                 "readPathways")
  expectRefusals(list(list(quote(readGPML(gpml, groups = "node")),
                           'readGPML() no longer takes groups; the same call is now readGPML(file = gpml, expand = "boxes") (see ?readPathway)')),
                 "readGPML")
  # readPathway() and readPathways() pass expand on; SIF ignores it.
  expect_identical(readPathways(file, expand = "all")[[1]], readKGML(file, expand = "all"))
  sif <- fixtureFile("A activation B", ".sif")
  expect_identical(readPathway(sif, expand = "none"), readPathway(sif, expand = "all"))
})

test_that("a GPML data node is one node, an xref drawn again takes #2, and a group is one node of its members", {
  p <- readGPML(test_path("fixtures", "signalling.gpml"))
  complex <- "ensembl:ENSG00000177885+hgnc.symbol:SOS1"
  expect_identical(p$nodes[c("ID", "type", "label")], plainFrame(
    ID = c("ncbigene:1956", "ncbigene:406991", "chebi:15377", "ncbigene:1956#2", "Affy:1000_at", complex),
    type = c("gene", "miRNA", "compound", "gene", "gene", "gene"),
    label = c("EGFR", "MIR21", "water", "EGFR", "probe", "GRB2/SOS1")))
  expect_identical(p$edges, plainFrame(from = c("ncbigene:1956", "ncbigene:406991", complex),
                                       to = c(complex, "ncbigene:1956#2", "chebi:15377"),
                                       value = c(1L, -1L, 1L), relation = c(1L, 2L, 8L)))
  expect_identical(p$members, plainFrame(group = c("ncbigene:1956#2", complex, complex),
                                         ID = c("ncbigene:1956", "ensembl:ENSG00000177885", "hgnc.symbol:SOS1")))
  skip_if_not_installed("org.Hs.eg.db")
  # An Ensembl table reaches the complex through its members' databases.
  x <- c(ENSG00000146648 = 1, ENSG00000177885 = -2, ENSG00000115904 = 3)
  mapped <- suppressMessages(mapIdentifiers(x, p, OrgDb = org.Hs.eg.db::org.Hs.eg.db, from = "ENSEMBL"))
  expect_identical(plainValues(mapped)[c("ncbigene:1956", "ncbigene:1956#2", complex)],
                   c("ncbigene:1956" = 1, "ncbigene:1956#2" = 1, stats::setNames(3, complex)))
  expect_identical(attr(mapped, "members"),
                   c("ncbigene:1956" = 1, "ensembl:ENSG00000177885" = -2, "hgnc.symbol:SOS1" = 3))
})

test_that("values keyed by genes reach a box as mapIdentifiers() collapses them, in every entry point, without a warning", {
  p <- readKGML(cellCycleFile())
  genes <- unique(c(p$members$ID, setdiff(p$nodes$ID, p$members$group)))
  set.seed(36)
  x <- stats::setNames(round(rnorm(length(genes)), 2), genes)
  x[c("hsa:1111", "hsa:11200")] <- NA  # a box whose genes have no value stays unmeasured
  x <- x[names(x) != "hsa:7027"]  # nor does a box drawn again of a gene the values lack
  mapped <- mapIdentifiers(x, p)
  score <- expect_no_warning(scorePathway(p, x))
  expect_identical(score, scorePathway(p, mapped))
  expect_identical(unclass(score)[[1]], do.call(computePathwayScore, pathwayInputs(p, x)))
  ns <- expect_no_warning(nodeScores(p, x, unmeasured = "na"))
  expect_identical(ns[c("ID", "logFC", "score")], nodeScores(p, mapped, unmeasured = "na")[c("ID", "logFC", "score")])
  # The box's value is its members' of largest magnitude.
  expect_identical(ns$logFC[ns$ID == cdk46Cyclins],
                   x[c("hsa:1019", "hsa:1021", "hsa:595", "hsa:894", "hsa:896")][[
                     which.max(abs(x[c("hsa:1019", "hsa:1021", "hsa:595", "hsa:894", "hsa:896")]))]])
  expect_identical(ns$measured[match(c("hsa:1111+hsa:11200", "hsa:7027#2"), ns$ID)], c(FALSE, FALSE))
  # Matrices, tests and collections alike.
  m <- cbind(a = x, b = -x)
  expect_identical(scorePathways(list(cc = p), m)$score,
                   vapply(c("a", "b"), function(j) unclass(scorePathway(p, m[, j]))[[1]], 0, USE.NAMES = FALSE))
  tested <- function(values) {
    set.seed(5)
    suppressWarnings(testPathway(p, values, nperm = 50), classes = "vorel_input_warning")
  }
  expect_identical(tested(x)[c("score", "p")], tested(mapped)[c("score", "p")])
  # The background null without a background draws from the values given,
  # every gene of them, not from the rows the pathway's nodes read.
  drawn <- function(null) {
    set.seed(8)
    suppressWarnings(testPathway(p, x, nperm = 200, null = null), classes = "vorel_input_warning")
  }
  expect_identical(drawn(backgroundNull())$p, drawn(backgroundNull(background = unname(x[!is.na(x)])))$p)
  # A value keyed by the box's own ID wins over its members'.
  own <- c(x, stats::setNames(9, cdk46Cyclins))
  expect_identical(nodeScores(p, own)$logFC[nodeScores(p, own)$ID == cdk46Cyclins], 9)
  # mapIdentifiers() keeps each member's value; "mean" collapses a box from them.
  expect_identical(attr(mapped, "members")[c("hsa:1019", "hsa:1017")], x[c("hsa:1019", "hsa:1017")])
  averaged <- mapIdentifiers(x, p, collapse = "mean")
  cyclins <- x[c("hsa:595", "hsa:894", "hsa:896")]
  expect_identical(plainValues(averaged)[["hsa:595+hsa:894+hsa:896"]], Reduce(`+`, cyclins) / 3)
})

test_that("a box's slices show its members' colours; a box without member values, or coloured by score, its node's", {
  p <- readKGML(cellCycleFile())
  x <- c("hsa:1111" = 2, "hsa:11200" = -2, "hsa:6500" = 1, "hsa:1017" = -1, "hsa:7157" = 0.5)
  file <- tempfile(fileext = ".pdf")
  grDevices::pdf(file, width = 12, height = 9)
  on.exit(grDevices::dev.off())
  drawn <- plot(p, x)
  colour <- function(member) drawn$colour[drawn$member %in% member]
  expect_identical(colour(c("hsa:1111", "hsa:11200")), mapColours(c(2, -2), 2))
  # SKP1/SKP2: SKP1 in its colour, SKP2 without a value white; the lone SKP2 box unmeasured.
  box <- drawn[drawn$ID == "hsa:6500+hsa:6502", ]
  expect_identical(box$colour, c(mapColours(1, 2), "#FFFFFF"))
  # CDK2 drawn again: its second box reaches CDK2's value and colour.
  expect_identical(drawn$colour[drawn$ID == "hsa:1017#2"], mapColours(-1, 2))
  # No member of the cyclin box has a value: its node's colour, white.
  expect_identical(unique(drawn$colour[drawn$ID == "hsa:595+hsa:894+hsa:896"]), "#FFFFFF")
  # Mapped values draw the same; by score every slice takes its node's colour.
  expect_identical(plot(p, mapIdentifiers(x, p))$colour, drawn$colour)
  scored <- plot(p, x, colour = "score")
  expect_identical(length(unique(scored$colour[scored$ID == "hsa:1111+hsa:11200"])), 1L)
})

test_that("a page draws a box's slices in their members' colours in the browser", {
  skipWithoutBrowser()
  p <- readKGML(cellCycleFile())
  x <- c("hsa:1111" = 2, "hsa:11200" = -2, "hsa:7157" = 1)
  file <- tempfile(fileext = ".html")
  writePathwayPage(p, x, file)
  run <- selftest(file)
  expect_identical(consoleProblems(run$log), character(0))
  slices <- xml2::xml_find_all(run$dom, "//svg[@id='map-1']//*[@data-id='hsa:1111+hsa:11200']")
  expect_identical(xml2::xml_attr(slices, "fill"), toupper(mapColours(c(2, -2), 2)))
  # Both slices carry the box node's row, by which hovering shows the box.
  expect_identical(unique(xml2::xml_attr(slices, "data-i")), as.character(match("hsa:1111+hsa:11200", p$nodes$ID) - 1L))
  # A collection page colours them by each sample's member values.
  m <- cbind(s1 = x, s2 = -x)
  result <- scorePathways(list(cc = p), m)
  page <- tempfile(fileext = ".html")
  writeCollectionPage(result, list(cc = p), mapIdentifiers(m, p), page)
  html <- paste(readLines(page), collapse = "\n")
  colours <- regmatches(html, regexpr('"colours":\\s*\\{[^\n]*\\}\\}\\}', html))
  expect_length(colours, 1)
  run <- selftest(page)
  expect_identical(consoleProblems(run$log), character(0))
  # The last row opened is s2: the box's slices swap colours.
  fills <- strsplit(run$result$fills, " ")[[1]]
  boxes <- xml2::xml_find_all(run$dom, "//svg[@id='map-1']//*[contains(concat(' ', @class, ' '), ' node ')]")
  at <- which(xml2::xml_attr(boxes, "data-id") == "hsa:1111+hsa:11200")
  expect_identical(fills[at], toupper(mapColours(c(-2, 2), 2)))
})

test_that("labelNodes() labels a box node by its members' symbols", {
  skip_if_not_installed("org.Hs.eg.db")
  p <- labelNodes(readKGML(cellCycleFile()), org.Hs.eg.db::org.Hs.eg.db)
  label <- function(id) p$nodes$label[p$nodes$ID == id]
  expect_identical(c(label("hsa:1111+hsa:11200"), label("hsa:1017#2"), label("hsa:1021"), label(cdk46Cyclins)),
                   c("CHEK1/CHEK2", "CDK2", "CDK6", "CDK4/CDK6/CCND1/CCND2/CCND3"))
})
