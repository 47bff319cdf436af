# The times a user waits for where hostile or large input could make them
# minutes: the refusal of each hostile file and the reads that must stay
# linear, the routine's refusal of a matrix whose dim lies, the mean collapse
# of many values on one node, and the pages of large maps; each against its
# limit. Writes bench/limits.md. Run by make bench.
library(Vorel)
options(warn = 1)
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))
# The files the reader tests build, built the same way here.
helpers <- file.path(here, "..", "tests", "testthat")
for (helper in c("helper-files.R", "helper-maps.R", "helper-reader-fuzz.R", "helper-hostile-files.R")) {
  source(file.path(helpers, helper))
}

# The smallest of three runs of f(), in seconds: a busy machine slows a run,
# it never speeds one up. The files are written before the clock starts.
seconds <- function(f) min(replicate(3, system.time(f(), gcFirst = FALSE)[["elapsed"]]))
rows <- list()
row <- function(what, took, limit) {
  rows[[length(rows) + 1]] <<- list(what = what, took = took, limit = limit)
}

# Each hostile file refused, the slowest of them against 5 s.
refusals <- vapply(refused, function(case) {
  file <- case[[1]]()
  seconds(function() tryCatch(do.call(readPathway, c(list(file), case[[2]])),
                              vorel_input_error = function(e) NULL))
}, 0)
row(sprintf("the slowest of %d hostile files refused (%s)", length(refusals),
            names(refusals)[which.max(refusals)]), max(refusals), 5)

# KGML groups 20 levels deep, each listing the one below twice (2^20
# expansions if each were expanded), and a chain of 300 groups.
doubling <- kgmlFile(c(
  '<entry id="g0" name="hsa:1 hsa:2" type="gene"/>', '<entry id="t" name="hsa:3" type="gene"/>',
  sprintf('<entry id="g%d" name="undefined" type="group"><component id="g%d"/><component id="g%d"/></entry>',
          1:20, 0:19, 0:19),
  '<relation entry1="g20" entry2="t"><subtype name="activation"/></relation>'))
row("readKGML(), groups doubling over 20 levels", seconds(function() readKGML(doubling, expand = "all")), 3)
chain <- kgmlFile(c(
  '<entry id="t" name="hsa:0" type="gene"/>',
  sprintf('<entry id="n%d" name="hsa:%d" type="gene"/>', 1:300, 1:300),
  '<entry id="g1" name="undefined" type="group"><component id="n1"/><component id="g300"/></entry>',
  sprintf('<entry id="g%d" name="undefined" type="group"><component id="g%d"/><component id="n%d"/></entry>',
          2:300, 1:299, 2:300),
  '<relation entry1="g300" entry2="t"><subtype name="inhibition"/></relation>'))
row("readKGML(), a chain of 300 groups", seconds(function() readKGML(chain, expand = "all")), 3)
n <- 20000
entries <- kgmlFile(c(
  sprintf('<entry id="%d" name="hsa:%d" type="gene"><graphics name="G%d"/></entry>', 1:n, 1:n, 1:n),
  sprintf('<relation entry1="%d" entry2="%d"><subtype name="activation"/></relation>', 1:(n - 1), 2:n)))
row("readKGML(), 20 000 entries", seconds(function() readKGML(entries)), 10)

# Reads that must stay linear in the file: the time of 8 times the file
# against the time of one (at least 0.1 s), within 24 (quadratic is 64).
groups <- function(n) kgmlFile(c(
  '<entry id="t" name="hsa:0" type="gene"/>',
  sprintf('<entry id="n%d" name="hsa:%d" type="gene"/>', 1:n, 1:n),
  '<entry id="g1" name="undefined" type="group"><component id="n1"/></entry>',
  sprintf('<entry id="g%d" name="undefined" type="group"><component id="g%d"/><component id="n%d"/></entry>',
          2:n, 1:(n - 1), 2:n),
  sprintf('<relation entry1="g%d" entry2="t"><subtype name="activation"/></relation>', n)))
keys <- function(n) fixtureFile(c(
  "<graphml>", sprintf('<key id="k%d" for="node" attr.name="a%d" attr.type="double"/>', 1:n, 1:n),
  "<graph edgedefault='directed'>", sprintf('<node id="n%d"/>', 1:n), "</graph></graphml>"), ".graphml")
sifLines <- function(n) fixtureFile(sprintf("n%07d", seq_len(n)), ".sif")
linear <- list(
  "nested KGML groups, 2 000 and 16 000" = list(groups, function(file) readKGML(file, expand = "all"), 2000),
  "GraphML node keys, 3 000 and 24 000" = list(keys, readGraphML, 3000),
  "SIF lines, 50 000 and 400 000" = list(sifLines, readSIF, 5e4))
for (case in names(linear)) {
  make <- linear[[case]][[1]]
  read <- function(file) suppressWarnings(linear[[case]][[2]](file), classes = "vorel_input_warning")
  small <- make(linear[[case]][[3]])
  large <- make(8 * linear[[case]][[3]])
  ratio <- seconds(function() read(large)) / max(seconds(function() read(small)), 0.1)
  row(sprintf("%s: time of the larger / the smaller (x)", case), ratio, 24)
}

# The routine refuses a nodeData matrix whose dim lies before converting it,
# which as.data.frame() would take at its word for minutes.
withDim <- function(m, dims) {
  text <- strsplit(rawToChar(serialize(m, NULL, ascii = TRUE)), "\n")[[1]]
  at <- which(text == "dim")
  text[at + 3:4] <- dims
  unserialize(charToRaw(paste0(paste(text, collapse = "\n"), "\n")))
}
lying <- withDim(matrix(1:8, 2, 4), c("2", "50000000"))
row("computePathwayScore(), a nodeData whose dim says 10^8 values",
    seconds(function() tryCatch(computePathwayScore(lying, c(1, 2), list(), list()),
                                error = function(e) NULL)), 5)

# The mean collapse of many values on one node: linear, so 4 times the
# values take about 4 times as long (quadratic would be 16).
p <- vorelPathway(data.frame(ID = c("A", "B")), data.frame(from = "A", to = "B", value = 1))
collapse <- function(n) {
  x <- stats::setNames(stats::rnorm(n), rep("A", n))
  seconds(function() mapIdentifiers(x, p, collapse = "mean"))
}
small <- collapse(5e4)
large <- collapse(2e5)
row("mapIdentifiers(collapse = \"mean\"), 200 000 values on one node", large, 5)
row("the same, 200 000 against 50 000 values (at least 0.02 s) (x)", large / max(small, 0.02), 10)

# The pathway page of a map of 125 nodes, and of 358 nodes with 3 000 edges
# (each gene a node).
small <- suppressWarnings(readKGML(syntheticKgml(88, 60), expand = "all", order = "downstream"),
                          classes = "vorel_input_warning")
large <- suppressWarnings(readKGML(syntheticKgml(275, 1800), expand = "all", order = "downstream"),
                          classes = "vorel_input_warning")
stopifnot(identical(c(nrow(small$nodes), nrow(large$nodes), nrow(large$edges)), c(125L, 358L, 3000L)))
file <- tempfile(fileext = ".html")
row("writePathwayPage(), 125 nodes", seconds(function() writePathwayPage(small, someLogFC(small), file)), 1.5)
row("writePathwayPage(), 358 nodes and 3 000 edges",
    seconds(function() writePathwayPage(large, someLogFC(large), file)), 6)

report("## Limits a user's wait must stay within")
report("")
report("| what | measured | limit | |")
report("|---|---:|---:|---|")
for (r in rows) {
  unit <- if (endsWith(r$what, " (x)")) "" else " s"
  report("| %s | %s%s | %s%s | %s |", sub(" \\(x\\)$", "", r$what), fmt(r$took), unit, fmt(r$limit), unit,
         if (r$took < r$limit) "met" else "not met")
}
report("")
report("Each time is the smallest of three runs; a row without a unit is the ratio of two such times.")
report("")
for (line in machineLines("")[-1]) report("%s", line)
writeLines(lines, file.path(here, "limits.md"))
