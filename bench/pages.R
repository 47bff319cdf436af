# The figure and the pages on synthetic KGML maps: writePathwayPage() and
# plot() into a 12 x 9 inch pdf for a 125-node and a 358-node map, and
# writeCollectionPage() for a 300-pathway collection of two samples, each
# against its target. Writes bench/pages.md. Run by make bench.
library(Vorel)
options(warn = 1)
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))
# The maps of the tests: boxes on a grid, compound circles, boxes of several
# genes, labels too long for their box, signed relations between random boxes.
source(file.path(here, "..", "tests", "testthat", "helper-maps.R"))

out <- tempfile("vorel-pages-")
dir.create(out)

mapOf <- function(entries, relations, seed) {
  p <- readKGML(syntheticKgml(entries, relations, seed))
  list(pathway = p, logFC = someLogFC(p, seed + 1))
}
maps <- list(small = mapOf(88, 150, 1), large = mapOf(275, 1800, 3))
targets <- c(small = 0.5, large = 2)

pageOf <- function(m, name) function() writePathwayPage(m$pathway, m$logFC, file.path(out, paste0(name, ".html")))
pdfOf <- function(m, name) function() {
  grDevices::pdf(file.path(out, paste0(name, ".pdf")), width = 12, height = 9)
  on.exit(grDevices::dev.off())
  plot(m$pathway, m$logFC)
}
runs <- c(lapply(stats::setNames(names(maps), paste0("page.", names(maps))), function(n) pageOf(maps[[n]], n)),
          lapply(stats::setNames(names(maps), paste0("pdf.", names(maps))), function(n) pdfOf(maps[[n]], n)))
seconds <- interleaved(runs, rounds = 7)

mb <- function(file) file.size(file) / 2^20
verdict <- function(s, target) if (s < target) "met" else "missed"
report("## The map page and the figure")
report("")
report("| map | nodes | edges | writePathwayPage() s | target | page MB | plot() into a 12 x 9 in pdf s | pdf MB |")
report("|---|---:|---:|---:|---|---:|---:|---:|")
for (n in names(maps)) {
  p <- maps[[n]]$pathway
  page <- seconds[[paste0("page.", n)]]
  report("| synthetic KGML, %s | %d | %s | %s | < %s s: %s | %s | %s | %s |", n, nrow(p$nodes),
         format(nrow(p$edges), big.mark = " "), fmt(page), format(targets[[n]]),
         verdict(page, targets[[n]]), fmt(mb(file.path(out, paste0(n, ".html")))),
         fmt(seconds[[paste0("pdf.", n)]]), fmt(mb(file.path(out, paste0(n, ".pdf")))))
}
report("")
report("Medians of 7 rounds, the four timings in turn within each round.")
report("")

# --- a collection's page -----------------------------------------------------
# 300 maps of 50-400 nodes (a map of e entries has about 15 + 1.25 e nodes:
# boxes of several genes), about 1.2 relations per entry; genes shared among
# the maps as in a real genome.
set.seed(11)
nodeTargets <- sample(50:400, 300, replace = TRUE)
collection <- lapply(seq_along(nodeTargets), function(i) {
  entries <- max(8, round((nodeTargets[[i]] - 15) / 1.25))
  suppressWarnings(readKGML(syntheticKgml(entries, round(1.2 * entries), seed = 100 + i)))
})
names(collection) <- sprintf("map%03d", seq_along(collection))
ids <- unique(unlist(lapply(collection, function(p) p$nodes$ID), use.names = FALSE))
set.seed(12)
logFC <- matrix(round(stats::rnorm(2 * length(ids)), 3), ncol = 2,
                dimnames = list(ids, c("treated", "knockout")))
future::plan(future::sequential)
result <- scorePathways(collection, logFC, nperm = 200)
nodes <- vapply(collection, function(p) nrow(p$nodes), 0L)
edges <- vapply(collection, function(p) nrow(p$edges), 0L)
collectionFile <- file.path(out, "collection.html")
rounds <- 3
collectionSeconds <- stats::median(vapply(seq_len(rounds), function(i) {
  system.time(writeCollectionPage(result, collection, logFC, collectionFile))[["elapsed"]]
}, 0))
report("## The collection page")
report("")
report("| collection | nodes | edges | rows | writeCollectionPage() s, one worker | target | page MB |")
report("|---|---:|---:|---:|---:|---|---:|")
report("| %d synthetic KGML maps of %d-%d nodes, 2 samples | %s | %s | %d | %s | < 60 s: %s | %s |",
       length(collection), min(nodes), max(nodes), format(sum(nodes), big.mark = " "),
       format(sum(edges), big.mark = " "), nrow(result), fmt(collectionSeconds),
       verdict(collectionSeconds, 60), fmt(mb(collectionFile)))
report("")
report("Median of %d rounds, in this one R process (plan(sequential)).", rounds)
report("")
for (line in machineLines(interleavedNote)) report("%s", line)
writeLines(lines, file.path(here, "pages.md"))
unlink(out, recursive = TRUE)
