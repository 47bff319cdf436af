# The figure and the pages on synthetic KGML maps: writePathwayPage() and
# plot() into a 12 x 9 inch pdf for a 125-node and a 358-node map, and
# writeCollectionPage() for a 300-pathway collection of two samples and, in
# a fresh process for its memory, of 40 samples, each against its target.
# Writes bench/pages.md. Run by make bench.
library(Vorel)
options(warn = 1)
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))
source(file.path(here, "peakMemory.R"))
# The maps of the tests: boxes on a grid, compound circles, boxes of several
# genes, labels too long for their box, signed relations between random boxes.
source(file.path(here, "..", "tests", "testthat", "helper-maps.R"))

# 300 maps of 50-400 nodes (a map of e entries has about 15 + 1.25 e nodes:
# boxes of several genes), about 1.2 relations per entry; genes shared among
# the maps as in a real genome; `samples` columns of logFC.
collectionOf <- function(samples) {
  set.seed(11)
  nodeTargets <- sample(50:400, 300, replace = TRUE)
  collection <- lapply(seq_along(nodeTargets), function(i) {
    entries <- max(8, round((nodeTargets[[i]] - 15) / 1.25))
    suppressWarnings(readKGML(syntheticKgml(entries, round(1.2 * entries), seed = 100 + i)))
  })
  names(collection) <- sprintf("map%03d", seq_along(collection))
  ids <- unique(unlist(lapply(collection, function(p) p$nodes$ID), use.names = FALSE))
  set.seed(12)
  names <- if (samples == 2) c("treated", "knockout") else sprintf("s%02d", seq_len(samples))
  logFC <- matrix(round(stats::rnorm(samples * length(ids)), 3), ncol = samples,
                  dimnames = list(ids, names))
  list(collection = collection, logFC = logFC)
}

# Run as `Rscript bench/pages.R memory samples file`: prints the peak
# resident memory (MB) that writeCollectionPage() adds in this fresh process
# (bench/peakMemory.R), its seconds and the page's MB.
args <- commandArgs(trailingOnly = TRUE)
if (length(args) == 3 && args[[1]] == "memory") {
  c <- collectionOf(as.integer(args[[2]]))
  future::plan(future::sequential)
  result <- scorePathways(c$collection, c$logFC)
  used <- peakGrowth(writeCollectionPage(result, c$collection, c$logFC, args[[3]]))
  cat(used[["mb"]], used[["seconds"]], file.size(args[[3]]) / 2^20, "\n")
  quit(save = "no")
}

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
c2 <- collectionOf(2)
collection <- c2$collection
logFC <- c2$logFC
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

# --- its memory at 40 samples ------------------------------------------------
# The code before the page's values were written as they are computed (each
# sample's colours as codes, its numbers in a file until the page is put
# together) and before the flip scores were left out, measured by this same
# child on this machine: commit 49805ca, 2027-01-04.
earlier <- c(mb = 784.5, seconds = 55.9, page = 129.7)
memoryFile <- file.path(out, "collection40.html")
child <- system2(file.path(R.home("bin"), "Rscript"),
                 c(shQuote(file.path(here, "pages.R")), "memory", "40", shQuote(memoryFile)),
                 stdout = TRUE, env = "MALLOC_MMAP_THRESHOLD_=65536")
now <- stats::setNames(as.numeric(strsplit(trimws(utils::tail(child, 1)), " +")[[1]]), names(earlier))
report("## The collection page's memory: 40 and 300 samples")
report("")
report("| collection | code | peak memory the call adds, MB | target | writeCollectionPage() s | page MB |")
report("|---|---|---:|---|---:|---:|")
report("| the 300 maps above, 40 samples (%s node values) | before (49805ca) | %s | | %s | %s |",
       format(sum(nodes) * 40, big.mark = " "), fmt(earlier[["mb"]]), fmt(earlier[["seconds"]]),
       fmt(earlier[["page"]]))
report("| | now | %s | < %s MB (a quarter): %s | %s | %s |", fmt(now[["mb"]]), trimws(fmt(earlier[["mb"]] / 4)),
       verdict(now[["mb"]], earlier[["mb"]] / 4), fmt(now[["seconds"]]), fmt(now[["page"]]))
# 300 samples, which took 469 s and failed at a 6 GB cap before: refused
# before anything is computed (the rows need no scores for that).
rows300 <- data.frame(pathway = rep(names(collection), each = 300), sample = sprintf("s%03d", 1:300))
refusal <- NULL
refusedIn <- system.time(refusal <- tryCatch(writeCollectionPage(rows300, collection, NULL, memoryFile),
                                             vorel_input_error = conditionMessage))[["elapsed"]]
report("| the same maps, 300 samples | before | failed at a 6 GB cap after 469 s (the issue's report) | | | |")
report("| | now | refused up front in %s s: \"%s\" | | | |", fmt(refusedIn), refusal)
report("")
report("One run each, in a fresh process (Rscript bench/pages.R memory 40 file): the kernel's high-water mark of resident memory over the call, with MALLOC_MMAP_THRESHOLD_ = 64 KB so that large allocations take fresh pages.")
report("")
for (line in machineLines(interleavedNote)) report("%s", line)
writeLines(lines, file.path(here, "pages.md"))
unlink(out, recursive = TRUE)
