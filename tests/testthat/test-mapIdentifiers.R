# A KGML-like pathway: prefixed gene IDs, one gene labelled by its number (as
# KGML leaves the further genes of an entry), and a compound.
mappingFixture <- function() {
  vorelPathway(
    data.frame(ID = c("hsa:1956", "hsa:2064", "hsa:5594", "cpd:C00076"),
               label = c("EGFR", "2064", "MAPK1", "calcium"),
               type = c("gene", "gene", "gene", "compound")),
    data.frame(from = c("hsa:1956", "hsa:2064", "cpd:C00076"), to = "hsa:5594", value = 1)
  )
}

test_that("an ID reaches a node exactly, by KEGG's prefixed forms or by label, in that order", {
  p <- mappingFixture()
  cases <- list(
    list("hsa:1956", "hsa:1956", "id"),
    list("1956", "hsa:1956", "prefix"),
    list("HSA:1956", "hsa:1956", "prefix"),
    list("Hsa:2064", "hsa:2064", "prefix"),
    list("C00076", "cpd:C00076", "prefix"),
    list("EGFR", "hsa:1956", "label"),
    list("calcium", "cpd:C00076", "label")
  )
  for (case in cases) {
    mapped <- mapIdentifiers(stats::setNames(1.5, case[[1]]), p)
    expect_identical(plainValues(mapped), stats::setNames(1.5, case[[2]]), info = case[[1]])
    expect_identical(attr(mapped, "mapping")$how, case[[3]], info = case[[1]])
  }
  # Another organism's gene, a symbol in another case, a prefix alone.
  for (key in c("mmu:1956", "egfr", "hsa:")) {
    expect_warning(mapped <- mapIdentifiers(stats::setNames(1, key), p),
                   class = "vorel_input_warning")
    expect_length(mapped, 0)
  }
  # Bare node IDs take prefixed keys too.
  bare <- vorelPathway(data.frame(ID = c("1956", "5594")),
                       data.frame(from = "1956", to = "5594", value = 1))
  expect_identical(plainValues(mapIdentifiers(c("hsa:1956" = 2, "5594" = 3), bare)),
                   c("1956" = 2, "5594" = 3))
  # An exact match wins over a label that names another node.
  tricky <- vorelPathway(data.frame(ID = c("A", "B"), label = c("B", "x")),
                         data.frame(from = "A", to = "B", value = 1))
  mapped <- mapIdentifiers(c(B = 1), tricky)
  expect_identical(plainValues(mapped), c(B = 1))
})

test_that("the result keeps the pathway's node order and records every pair in the order of x", {
  p <- mappingFixture()
  mapped <- mapIdentifiers(c(MAPK1 = 0.8, "7157" = 5, "1956" = 1.5, "HSA:2064" = -0.4,
                             EGFR = -3), p)
  expect_identical(plainValues(mapped), c("hsa:1956" = -3, "hsa:2064" = -0.4, "hsa:5594" = 0.8))
  expect_identical(attr(mapped, "mapping"), data.frame(
    input = c("MAPK1", "1956", "HSA:2064", "EGFR"),
    node = c("hsa:5594", "hsa:1956", "hsa:2064", "hsa:1956"),
    how = c("label", "prefix", "prefix", "label"),
    via = NA_character_, stringsAsFactors = FALSE
  ))
  expect_s3_class(mapped, "vorel_mapped")
  expect_output(print(mapped), paste(utils::capture.output(print(plainValues(mapped))),
                                     collapse = "\n"), fixed = TRUE)
  # The class changes nothing for the scorer.
  expect_identical(scorePathway(p, mapped), scorePathway(p, plainValues(mapped)))
})

test_that("several inputs onto one node collapse by the rule, missing values last", {
  p <- mappingFixture()
  ids <- c("1956", "hsa:1956", "EGFR", "HSA:1956")
  cases <- list(
    list(c(1, -3, 3, NA), maxabs = -3, first = 1, mean = (1 + -3 + 3) / 3),
    list(c(NA, 0.1, 0.2, 0.3), maxabs = 0.3, first = 0.1, mean = (0.1 + 0.2 + 0.3) / 3),
    list(c(-Inf, 2, NA, NA), maxabs = -Inf, first = -Inf, mean = -Inf),
    list(c(NA, NA, NA, NA), maxabs = NA_real_, first = NA_real_, mean = NA_real_)
  )
  for (case in cases) {
    for (rule in c("maxabs", "first", "mean")) {
      mapped <- mapIdentifiers(stats::setNames(case[[1]], ids), p, collapse = rule)
      expect_identical(plainValues(mapped), c("hsa:1956" = case[[rule]]),
                       info = paste(rule, toString(case[[1]])))
    }
  }
  # One input onto several nodes gives each its value.
  mapped <- mapIdentifiers(c(K = 2), p, map = data.frame(from = "K", to = c("1956", "5594")))
  expect_identical(plainValues(mapped), c("hsa:1956" = 2, "hsa:5594" = 2))
})

test_that("a matrix and DE tables give a matrix, collapsed column by column", {
  p <- mappingFixture()
  m <- matrix(c(1, -3, NA, 2, NA, 4), 3, dimnames = list(c("1956", "EGFR", "5594"), c("a", "b")))
  expected <- matrix(c(-3, NA, 2, 4), 2, dimnames = list(c("hsa:1956", "hsa:5594"), c("a", "b")))
  expect_identical(plainValues(mapIdentifiers(m, p)), expected)

  deseq <- data.frame(baseMean = c(10, 20, 30), log2FoldChange = c(1, -3, 2),
                      padj = c(0.1, 0.01, 0.5), row.names = c("1956", "EGFR", "5594"))
  expect_identical(plainValues(mapIdentifiers(deseq, p)),
                   matrix(c(-3, 2), 2, dimnames = list(c("hsa:1956", "hsa:5594"), "log2FoldChange")))
  limma <- data.frame(ID = factor(c("5594", "2064")), logFC = c(0.5, -1), t = c(2L, -4L),
                      adj.P.Val = c(0.2, 0.01))
  expect_identical(plainValues(mapIdentifiers(limma, p, ids = "ID")),
                   matrix(c(-1, 0.5), 2, dimnames = list(c("hsa:2064", "hsa:5594"), "logFC")))
  expect_identical(plainValues(mapIdentifiers(limma, p, ids = "ID", values = c("t", "logFC"))),
                   matrix(c(-4, 2, -1, 0.5), 2,
                          dimnames = list(c("hsa:2064", "hsa:5594"), c("t", "logFC"))))
  # Entrez numbers in a numeric column are IDs as well.
  entrez <- data.frame(gene = c(5594, 1956), logFC = c(1, 2))
  expect_identical(rownames(mapIdentifiers(entrez, p, ids = "gene")), c("hsa:1956", "hsa:5594"))
  # The caller's objects stay as they were.
  before <- deseq
  mapIdentifiers(deseq, p, collapse = "mean")
  expect_identical(deseq, before)
})

test_that("input it cannot read is refused with the way out", {
  p <- mappingFixture()
  limma <- data.frame(ID = c("5594", "2064"), logFC = c(0.5, -1), note = c("a", "b"))
  cases <- list(
    list(list(a = 1), p, "x is a list; give a named numeric vector (unlist() it), a numeric matrix or a data frame"),
    list(factor(c(a = "1")), p, "x is a factor; give its values as numbers, as.numeric(as.character(x)), named by ID"),
    list(c(1, 2), p, "x must be named by ID"),
    list(c(a = "1"), p, "x must be a named numeric vector, a numeric matrix or a data frame, not character"),
    list(matrix(1:4, 2), p, "x must have the IDs as row names"),
    list(limma, p, 'x has no row names to take the IDs from; give ids = the column that holds them ("ID", "note")'),
    list(c(a = 1), list(), "to must be a pathway (see vorelPathway()) or a list of pathways"),
    list(c(a = 1), list(p, "x"), "to[[2]] must be a vorel_pathway (see vorelPathway()), not character"),
    # The arguments the wrong way round: a pathway, or a list of them, first.
    list(p, limma, "x is a pathway, not the values to map: mapIdentifiers() takes the table (or named values) first and the pathway or pathways second; call mapIdentifiers(table, pathway)"),
    list(list(a = p, b = p), limma, "x is a pathway, not the values to map: mapIdentifiers() takes the table (or named values) first and the pathway or pathways second; call mapIdentifiers(table, pathway)")
  )
  for (case in cases) expect_input_error(mapIdentifiers(case[[1]], case[[2]]), case[[3]])
  expect_input_error(mapIdentifiers(limma, p, ids = "gene"),
                     'ids must name the column of x that holds the IDs, one of "ID", "logFC", "note"')
  expect_input_error(mapIdentifiers(limma[-2], p, ids = "ID"),
                     'x has neither a "log2FoldChange" nor a "logFC" column; give values = the columns to map')
  expect_input_error(mapIdentifiers(limma, p, ids = "ID", values = c("logFC", "t", "B")),
                     'values names 2 columns that x lacks: "t", "B"')
  expect_input_error(mapIdentifiers(limma, p, ids = "ID", values = "note"),
                     'the column "note" of x holds text, not numbers ("a", "b"): a non-numeric NA code? read it with na.strings = c("NA", ...) naming the code, or convert the column with as.numeric()')
  expect_input_error(mapIdentifiers(c(a = 1), p, ids = "ID"),
                     "ids and values name columns of a data frame x; a vector or matrix x keeps its IDs as names or row names")
  expect_input_error(mapIdentifiers(c(a = 1), p, collapse = "median"),
                     'collapse must be "maxabs" or "mean" or "first", not "median"')
  expect_input_error(mapIdentifiers(c(a = 1), p, verbose = NA), "verbose must be TRUE or FALSE")
  expect_input_error(mapIdentifiers(c(a = 1), p, from = "SYMBOL"),
                     "from names a keytype of an OrgDb; give OrgDb too, such as org.Hs.eg.db::org.Hs.eg.db")
  expect_input_error(mapIdentifiers(c(a = 1), p, map = data.frame(a = 1), OrgDb = "x"),
                     "give map or OrgDb, not both")
  expect_input_error(mapIdentifiers(c(a = 1), p, map = data.frame(a = 1, b = 2, c = 3)),
                     "map must be a data frame of two columns, the IDs of x and the node IDs they stand for, not one of 3 columns")
})

test_that("no match at all warns with both sides' IDs and what to give", {
  p <- mappingFixture()
  x <- c(ENSG00000146648 = 1, ENSG00000141736 = 2, ENSG00000100030 = 3, ENSG00000000003 = 4)
  expect_input_warning(mapIdentifiers(x, p), paste0(
    'no ID of x reached a node of to: x has "ENSG00000146648", "ENSG00000141736", "ENSG00000100030" and 1 more, ',
    'to has "hsa:1956", "hsa:2064", "hsa:5594" and 1 more; give OrgDb = an OrgDb such as ',
    "org.Hs.eg.db::org.Hs.eg.db for Ensembl IDs or symbols, or map = a table from the IDs of x to node IDs"))
  mapped <- suppressWarnings(mapIdentifiers(x, p))
  expect_identical(plainValues(mapped), stats::setNames(numeric(0), character(0)))
  expect_identical(summary(mapped)$matched, 0L)
  expect_input_warning(mapIdentifiers(x, p, map = data.frame(a = "x", b = "1956")), paste0(
    'no ID of x reached a node of to: x has "ENSG00000146648", "ENSG00000141736", "ENSG00000100030" and 1 more, ',
    'to has "hsa:1956", "hsa:2064", "hsa:5594" and 1 more; ',
    "the first column of map must hold IDs of x and the second node IDs"))
})

test_that("a map leads x's IDs to IDs that are matched to the nodes as x's own would be", {
  p <- mappingFixture()
  map <- data.frame(ensembl = c("ENSG1", "ENSG2", "ENSG2", "ENSG3", NA),
                    entrez = c(1956L, 2064L, 5594L, 7157L, 5594L))
  mapped <- mapIdentifiers(c(ENSG2 = -1, ENSG1 = 2, ENSG3 = 5, ENSG9 = 7), p, map = map)
  expect_identical(plainValues(mapped), c("hsa:1956" = 2, "hsa:2064" = -1, "hsa:5594" = -1))
  expect_identical(attr(mapped, "mapping"), data.frame(
    input = c("ENSG2", "ENSG2", "ENSG1"), node = c("hsa:2064", "hsa:5594", "hsa:1956"),
    how = "map", via = c("2064", "5594", "1956"), stringsAsFactors = FALSE
  ))
  # Map targets may be labels too.
  mapped <- mapIdentifiers(c(P1 = 3), p, map = data.frame(a = "P1", b = "MAPK1"))
  expect_identical(plainValues(mapped), c("hsa:5594" = 3))
})

test_that("summary() and verbose = TRUE count matched, unmatched and collapsed nodes per pathway", {
  p <- mappingFixture()
  q <- vorelPathway(data.frame(ID = c("hsa:5594", "hsa:7157")),
                    data.frame(from = "hsa:7157", to = "hsa:5594", value = -1))
  x <- c("1956" = 1, EGFR = 2, MAPK1 = 3, "hsa:5594" = 4, nothing = 5, "HSA:7157" = 6)
  expect_message(mapped <- mapIdentifiers(x, list(first = p, q), verbose = TRUE), paste(
    "Mapped identifiers: 5 of 6 reached a node (1 did not)",
    "   pathway nodes matched unmatched collapsed inputs",
    "     first     4       2         2         2      4",
    "         2     2       2         0         1      3",
    sep = "\n"), fixed = TRUE)
  expect_identical(plainValues(mapped), c("hsa:1956" = 2, "hsa:5594" = 4, "hsa:7157" = 6))
  counts <- summary(mapped)
  expect_s3_class(counts, "summary.vorel_mapped")
  expect_identical(as.data.frame(unclass(counts))[names(counts)], data.frame(
    pathway = c("first", "2"), nodes = c(4L, 2L), matched = c(2L, 2L), unmatched = c(2L, 0L),
    collapsed = c(2L, 1L), inputs = c(4L, 3L)
  ))
  expect_identical(attr(counts, "inputs"), 6L)
  expect_identical(attr(counts, "reached"), 5L)
  expect_input_error(summary.vorel_mapped(c(a = 1)),
                     "object carries no mapping counts; it must come from mapIdentifiers() unchanged")
})
