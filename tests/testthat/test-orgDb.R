# Mapping and labelling through org.Hs.eg.db, where it is installed.

orgDbFixture <- function() {
  vorelPathway(
    data.frame(ID = c("hsa:1956", "hsa:2064", "hsa:5594", "cpd:C00076", "hsa:999999999"),
               label = c("EGFR", "2064", "MAPK1", "calcium", "made-up"),
               type = c("gene", "gene", "gene", "compound", "gene")),
    data.frame(from = c("hsa:1956", "hsa:2064", "cpd:C00076"), to = "hsa:5594", value = 1)
  )
}

test_that("Ensembl IDs, symbols and Entrez IDs reach the nodes through the OrgDb", {
  skip_if_not_installed("org.Hs.eg.db")
  db <- org.Hs.eg.db::org.Hs.eg.db
  p <- orgDbFixture()
  # EGFR with a version suffix, ERBB2, MAPK1 and TSPAN6, which is not in the pathway.
  ensembl <- c("ENSG00000146648.18" = 1, ENSG00000141736 = -2, ENSG00000100030 = 3,
               ENSG00000000003 = 4)
  expect_message(
    mapped <- mapIdentifiers(ensembl, p, OrgDb = db),
    'mapIdentifiers(): the IDs of x look like Ensembl gene IDs ("ENSG00000146648.18", "ENSG00000141736"), so from = "ENSEMBL"; give from = to say otherwise',
    fixed = TRUE)
  expected <- c("hsa:1956" = 1, "hsa:2064" = -2, "hsa:5594" = 3)
  expect_identical(plainValues(mapped), expected)
  expect_identical(attr(mapped, "mapping"), data.frame(
    input = c("ENSG00000146648.18", "ENSG00000141736", "ENSG00000100030"),
    node = names(expected), how = "OrgDb", via = c("1956", "2064", "5594"),
    stringsAsFactors = FALSE
  ))
  # ERBB2's label is its number, so only the OrgDb knows its symbol.
  expect_silent(mapped <- mapIdentifiers(c(EGFR = 1, ERBB2 = -2, MAPK1 = 3, TP53 = 4), p,
                                         OrgDb = db, from = "symbol"))
  expect_identical(plainValues(mapped), expected)
  expect_message(mapped <- mapIdentifiers(c("1956" = 1, "HSA:2064" = -2, "hsa:5594" = 3), p,
                                          OrgDb = "org.Hs.eg.db"),
                 'look like Entrez gene IDs ("1956", "HSA:2064"), so from = "ENTREZID"', fixed = TRUE)
  expect_identical(plainValues(mapped), expected)
  expect_message(mapIdentifiers(c(EGFR = 1, ERBB2 = 2), p, OrgDb = db),
                 'look like gene symbols ("EGFR", "ERBB2"), so from = "SYMBOL"', fixed = TRUE)
})

test_that("the OrgDb path refuses what it cannot use and says why nothing matched", {
  skip_if_not_installed("org.Hs.eg.db")
  db <- org.Hs.eg.db::org.Hs.eg.db
  p <- orgDbFixture()
  expect_input_error(mapIdentifiers(c(EGFR = 1), p, OrgDb = db, from = "GENE"), paste0(
    'from must be one of the OrgDb\'s keytypes ("ACCNUM", "ALIAS", "ENSEMBL", "ENSEMBLPROT", ',
    '"ENSEMBLTRANS", "ENTREZID", "ENZYME", "EVIDENCE" and 18 more), or NULL to guess it from the IDs; not "GENE"'))
  expect_input_error(mapIdentifiers(c(EGFR = 1), p, OrgDb = 3),
                     "OrgDb must be an AnnotationDbi OrgDb such as org.Hs.eg.db::org.Hs.eg.db, not numeric")
  expect_failure_as(mapIdentifiers(c(EGFR = 1), p, OrgDb = "org.Zz.nothing.db"), "vorel_missing_package",
                    'mapIdentifiers() with OrgDb needs the package "org.Zz.nothing.db"; install it with Debian\'s r-bioc-org.zz.nothing.db, or BiocManager::install("org.Zz.nothing.db")')
  expect_input_warning(mapIdentifiers(c(ENSG00000000003 = 1, ENSG99999999999 = 2), p, OrgDb = db,
                                      from = "ENSEMBL"), paste0(
    'no ID of x reached a node of to: x has "ENSG00000000003", "ENSG99999999999", ',
    'to has "hsa:1956", "hsa:2064", "hsa:5594" and 2 more; ',
    'the OrgDb gives Entrez IDs for 1 of them as from = "ENSEMBL", which reach only bare or "hsa:" nodes'))
})

test_that("the bundled DE table reaches every gene node of the bundled KGML that it measures", {
  skip_if_not_installed("org.Hs.eg.db")
  skip_if_not_installed("xml2")
  p <- readPathway(bundledFile("growth-factor.kgml"))
  de <- utils::read.csv(bundledFile("growth-factor-de.csv"), row.names = 1)
  logFC <- mapIdentifiers(de, p, OrgDb = org.Hs.eg.db::org.Hs.eg.db, from = "ENSEMBL")
  counts <- summary(logFC)
  expect_identical(unlist(counts[c("nodes", "matched", "unmatched", "collapsed")]),
                   c(nodes = 27L, matched = 26L, unmatched = 1L, collapsed = 7L))
  expect_identical(setdiff(p$nodes$ID, rownames(logFC)), "cpd:C90001")
  expect_identical(colnames(logFC), "log2FoldChange")
  # Two microRNAs have no counts, hence no estimate; the compound is of a
  # type the table does not measure, so it is not counted against it. The
  # boxes of several genes (the group of two among them) collapse their
  # genes' rows.
  types <- p$nodes$type
  expect_identical(unname(attr(scorePathway(p, logFC), "coverage")),
                   24 / sum(types != "compound"))
})

test_that("labelNodes() gives every Entrez-keyed node its symbol and leaves the rest", {
  skip_if_not_installed("org.Hs.eg.db")
  db <- org.Hs.eg.db::org.Hs.eg.db
  p <- orgDbFixture()
  before <- p
  labelled <- labelNodes(p, db)
  expect_identical(p, before)
  expect_identical(labelled$nodes$label, c("EGFR", "ERBB2", "MAPK1", "calcium", "made-up"))
  labelled$nodes$label <- p$nodes$label
  expect_identical(labelled, p)
  # Bare numbers too; a pathway without labels gets them, its IDs where the
  # OrgDb knows nothing.
  bare <- vorelPathway(data.frame(ID = c("2064", "X")), data.frame(from = "X", to = "2064", value = 1))
  expect_identical(labelNodes(bare, "org.Hs.eg.db")$nodes$label, c("ERBB2", "X"))
  both <- labelNodes(list(a = p, b = bare), db)
  expect_identical(names(both), c("a", "b"))
  expect_identical(both$b$nodes$label, c("ERBB2", "X"))
  expect_input_error(labelNodes(list(p, 1), db),
                     "pathway[[2]] must be a vorel_pathway (see vorelPathway()), not numeric")
  expect_input_error(labelNodes(p, list()), "OrgDb must be an AnnotationDbi OrgDb such as org.Hs.eg.db::org.Hs.eg.db, not list")
})
