# The R a call costs beyond its compiled work: scorePathway() at 1 000 nodes
# against its compiled call on the same data and given a genome-wide logFC, testPathway() at nperm = 1, and
# a scores-only collection of 8 and of 500 columns against the sum of its
# compiled calls; writes bench/percall.md. Run by make bench.
library(Vorel)
options(warn = 1)
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))

nativeScore <- getFromNamespace("nativeScoreResolved", "Vorel")

# Every node measured, so that the compiled call over the whole resolved
# pathway is the one scorePathway() makes.
t <- benchTables(1000, seed = 1)
pathway <- vorelPathway(t$nodes, t$edges, order = "downstream")
set.seed(2)
logFC <- stats::setNames(stats::rnorm(1000), sample(t$nodes$ID))
rows <- match(pathway$nodes$ID, names(logFC)) - 1L
# The same values among 29 000 other genes, in another order: a genome-wide
# table such as a DE column or mapIdentifiers()'s output.
genomeWide <- c(logFC, stats::setNames(stats::rnorm(29000), sprintf("X%05d", 1:29000)))
genomeWide <- genomeWide[sample(length(genomeWide))]
stopifnot(identical(scorePathway(pathway, genomeWide), scorePathway(pathway, logFC)))
stopifnot(identical(as.vector(scorePathway(pathway, logFC)),
                    nativeScore(pathway$resolved, logFC, rows, FALSE, FALSE)$score))

# The same pathway with 200 of its nodes boxes of three genes each (as
# readKGML(expand = "none") reads a map's boxes of several genes), scored
# from values keyed by genes among the 30 000: each call collapses the
# boxes' values from their members' rows.
groupedPathway <- getFromNamespace("groupedPathway", "Vorel")
boxIds <- pathway$nodes$ID[seq(1, 1000, by = 5)]
boxMembers <- data.frame(group = rep(boxIds, each = 3), ID = sprintf("M%05d", seq_len(3 * length(boxIds))))
boxed <- groupedPathway(t$nodes, t$edges, members = boxMembers)
set.seed(3)
memberValues <- stats::setNames(stats::rnorm(nrow(boxMembers)), boxMembers$ID)
byGenes <- c(genomeWide[!names(genomeWide) %in% boxIds], memberValues)
byGenes <- byGenes[sample(length(byGenes))]
byNodes <- mapIdentifiers(byGenes, boxed)
stopifnot(identical(scorePathway(boxed, byGenes), scorePathway(boxed, byNodes)))

# `count` pathways of 50-400 nodes (five links per node) over a 30 000-gene
# genome, and a genes x contrasts matrix.
percallCollection <- function(count, contrasts, seed) {
  set.seed(seed)
  sizes <- sample(50:400, count, replace = TRUE)
  genes <- sprintf("G%05d", 1:30000)
  collection <- lapply(sizes, function(n) {
    ids <- sample(genes, n)
    vorelPathway(data.frame(ID = ids, type = sample(c("gene", "gene", "miRNA"), n, TRUE)),
                 data.frame(from = sample(ids, 5 * n, TRUE), to = sample(ids, 5 * n, TRUE),
                            value = sample(c(-1, 1), 5 * n, TRUE)), order = "downstream")
  })
  names(collection) <- sprintf("pathway%03d", seq_along(collection))
  values <- matrix(stats::rnorm(length(genes) * contrasts), ncol = contrasts,
                   dimnames = list(genes, sprintf("contrast%02d", seq_len(contrasts))))
  list(pathways = collection, logFC = values)
}
# The same 300 pathways over 8 and over 500 contrasts: the R of a collection
# is per pathway, its compiled work per pathway and column.
jobs <- list(narrow = percallCollection(300, 8, seed = 6), wide = percallCollection(300, 500, seed = 6))
jobRows <- lapply(jobs$narrow$pathways, function(p) match(p$nodes$ID, rownames(jobs$narrow$logFC)) - 1L)
compiledCollection <- function(job) {
  force(job)
  function() {
    for (j in seq_along(job$pathways)) {
      nativeScore(job$pathways[[j]]$resolved, job$logFC, jobRows[[j]], FALSE, FALSE)
    }
  }
}
collectionCall <- function(job) {
  force(job)
  function() scorePathways(job$pathways, job$logFC)
}
# The one check of each pathway the collection makes in the main process.
checkNative <- getFromNamespace("nativeCheckPathway", "Vorel")
future::plan(future::sequential)
for (job in jobs) {
  collected <- scorePathways(job$pathways, job$logFC)
  stopifnot(identical(collected$score[collected$pathway == "pathway007"],
                      nativeScore(job$pathways[[7]]$resolved, job$logFC, jobRows[[7]],
                                  FALSE, FALSE)$score))
}

# A single draw cannot reach p < 0.05, which testPathway() says every call.
quietTest <- function(expr) {
  withCallingHandlers(expr, vorel_coarse_test = function(w) invokeRestart("muffleWarning"))
}

# Without the key under which checks remember its parts, every check hashes
# every part, as the first check of a pathway read from a file does.
unkeyed <- structure(pathway, vorel_parts = NULL)
checkPathway <- getFromNamespace("checkPathway", "Vorel")
times <- interleaved(list(
  score = function() scorePathway(pathway, logFC),
  scoreGenome = function() scorePathway(pathway, genomeWide),
  scoreBoxes = function() scorePathway(boxed, byGenes),
  scoreBoxesMapped = function() scorePathway(boxed, byNodes),
  check = function() checkPathway(pathway),
  firstCheck = function() checkPathway(unkeyed),
  scoreCompiled = function() nativeScore(pathway$resolved, logFC, rows, FALSE, FALSE),
  test = function() quietTest(testPathway(pathway, logFC, nperm = 1)),
  narrow = collectionCall(jobs$narrow),
  narrowCompiled = compiledCollection(jobs$narrow),
  wide = collectionCall(jobs$wide),
  wideCompiled = compiledCollection(jobs$wide),
  collectionChecks = function() for (p in jobs$narrow$pathways) checkNative(p)
), rounds = 9, atLeast = 0.2)

ms <- function(seconds) fmt(1e3 * seconds)
report("## The R of a call")
report("")
report("| what | call | compiled work | R per call | call / compiled |")
report("|---|---:|---:|---:|---:|")
report("| scorePathway(), 1 000 nodes, %s links, one column | %s ms | %s ms | %s ms | %sx |",
       format(nrow(t$edges), big.mark = " "), ms(times[["score"]]), ms(times[["scoreCompiled"]]),
       ms(times[["score"]] - times[["scoreCompiled"]]),
       fmt(times[["score"]] / times[["scoreCompiled"]]))
report("| scorePathway(), the same, its values among a 30 000-gene logFC | %s ms | | | %sx the pathway's own values |",
       ms(times[["scoreGenome"]]), fmt(times[["scoreGenome"]] / times[["score"]]))
report("| scorePathway(), the same with 200 nodes boxes of 3 genes, values keyed by genes among 30 000 | %s ms | | | %sx the same values keyed by node |",
       ms(times[["scoreBoxes"]]), fmt(times[["scoreBoxes"]] / times[["scoreBoxesMapped"]]))
report("| scorePathway(), the same boxes, values keyed by node (mapIdentifiers()) | %s ms | | | |",
       ms(times[["scoreBoxesMapped"]]))
report("| of which the pathway check, unchanged since its last check | %s ms | | | |", ms(times[["check"]]))
report("| the first check of the same pathway (every part hashed, as for an object read from a file) | %s ms | | | |",
       ms(times[["firstCheck"]]))
report("| testPathway(nperm = 1), the same | %s ms | | | |", ms(times[["test"]]))
collectionRow <- function(label, call, compiled) {
  report("| scorePathways(), 300 pathways of 50-400 nodes, %s, scores only, sequential | %s ms | %s ms | %s ms per pathway | %sx |",
         label, ms(times[[call]]), ms(times[[compiled]]),
         fmt(1e3 * (times[[call]] - times[[compiled]]) / 300),
         fmt(times[[call]] / times[[compiled]]))
}
collectionRow("8 contrasts", "narrow", "narrowCompiled")
collectionRow("500 contrasts", "wide", "wideCompiled")
report("| of which the pathway checks, one per pathway in the main process | %s ms | | %s ms per pathway | |",
       ms(times[["collectionChecks"]]), fmt(1e3 * times[["collectionChecks"]] / 300))
report("")
report("Target: scorePathway() within 3x of its compiled call; measured %sx, %s.",
       fmt(times[["score"]] / times[["scoreCompiled"]]),
       if (times[["score"]] <= 3 * times[["scoreCompiled"]]) "met" else "not met")
report("Target: scorePathway() with a 30 000-gene logFC within 2x of the same call given only the pathway's values; measured %sx, %s.",
       fmt(times[["scoreGenome"]] / times[["score"]]),
       if (times[["scoreGenome"]] <= 2 * times[["score"]]) "met" else "not met")
for (case in c("narrow", "wide")) {
  ratio <- times[[case]] / times[[paste0(case, "Compiled")]]
  report("Target: the scores-only scorePathways() of %s contrasts within 5x of its compiled calls; measured %sx, %s.",
         ncol(jobs[[case]]$logFC), fmt(ratio), if (ratio <= 5) "met" else "not met")
}
report("")
report("A collection runs one task per pathway under every plan: the pathway's check, its rows of logFC cut out, its rows of the table and its coverage by type cost %s ms per pathway of R whatever the number of columns, which 8 contrasts cannot hide and 500 do (there a task's passes read its cut rows, a small matrix, where the compiled calls beside them read the genome-wide one, so the collection can come out faster than they).",
       fmt(1e3 * (times[["narrow"]] - times[["narrowCompiled"]]) / 300))
report("")
report("The compiled work is the routine's own entry (nativeScoreResolved()) on the same pathway and values, every row found beforehand; the collection's is one such call per pathway on the genome-wide matrix.")
report("")
for (line in machineLines(interleavedNote)) report("%s", line)
writeLines(lines, file.path(here, "percall.md"))
