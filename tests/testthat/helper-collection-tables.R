# The collection tables whose every bit, attribute and row name is pinned by
# tests/testthat/fixtures/collection-tables.rds, built by collectionTables()
# from the code before the table was built from plain columns (regenerate
# with saveRDS(collectionTables(), ...) only when a change of the table is
# meant).

# A random collection over one genome: pathways of 3 to 40 nodes of three
# types, a title on some, one object that is no pathway, a genome-wide matrix
# with missing values, a column that measures nothing and rows no pathway
# names.
randomCollection <- function(seed) {
  set.seed(seed)
  genes <- sprintf("N%03d", 1:300)
  sizes <- sample(3:40, 12, replace = TRUE)
  pathways <- lapply(sizes, function(n) {
    ids <- sample(genes, n)
    m <- 2 * n
    suppressWarnings(vorelPathway(
      data.frame(ID = ids, type = sample(c("gene", "gene", "miRNA", "compound"), n, TRUE)),
      data.frame(from = sample(ids, m, TRUE), to = sample(ids, m, TRUE),
                 value = sample(c(-1, 1, 2), m, TRUE)), order = "downstream"),
      classes = "vorel_unsigned_pathway")
  })
  names(pathways) <- sprintf("p%02d", seq_along(pathways))
  pathways[[3]]$title <- "Third"
  pathways[[7]]$title <- "Seventh"
  pathways[[5]] <- list(nodes = 1)
  values <- matrix(sample(c(stats::rnorm(20), 0, NA), length(genes) * 4, TRUE), ncol = 4,
                   dimnames = list(genes, c("a", "b", "c", "d")))
  values[, "d"] <- NA
  list(pathways = pathways, logFC = values[sample(nrow(values), 250), ])
}

# Every table pinned: the bundled collection and a random one, scores only
# and tested, under the size filters, a cut-off, each setting of `unmeasured`
# and a single column. Warnings of the runs are not what is pinned here.
collectionTables <- function() {
  random <- randomCollection(61)
  run <- function(seed, ...) {
    set.seed(seed)
    suppressWarnings(scorePathways(...))
  }
  list(
    bundled = run(1, earlierCollection(), vorelContrasts),
    bundledColumn = run(1, earlierCollection(), vorelContrasts[, 2]),
    bundledTested = run(2, earlierCollection(), vorelContrasts, nperm = 99, exactLimit = 99),
    random = run(3, random$pathways, random$logFC),
    randomFiltered = run(4, random$pathways, random$logFC, minSize = 5, maxSize = 20),
    randomCut = run(5, random$pathways, random$logFC, lfcCutoff = 0.5),
    randomZero = run(6, random$pathways, random$logFC, unmeasured = "zero"),
    randomNa = run(7, random$pathways, random$logFC, unmeasured = "na",
                   null = permutationNull(strata = NULL)),
    randomTested = run(8, random$pathways, random$logFC, nperm = 49, minSize = 4,
                       exactLimit = 49),
    randomColumn = run(9, random$pathways, random$logFC[, "b"])
  )
}
