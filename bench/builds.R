# How vorelPathway() grows with the pathway: builds of 1e5 to 3e6 nodes
# (five links each), and of them the node and edge tables' checks, with the
# exponent of time against size; each also as before the compiled checks
# (every identifier's encoding read by R's Encoding() and validUTF8(), every
# edge end matched by match()). Writes bench/builds.md. Run by make bench.
library(Vorel)
options(warn = 1)
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))

sizes <- c(1e5, 3e5, 1e6, 3e6)
compiled <- list(nativeAsciiText = getFromNamespace("nativeAsciiText", "Vorel"),
                 nativeEndRows = getFromNamespace("nativeEndRows", "Vorel"))
inR <- list(nativeAsciiText = function(x) FALSE, nativeEndRows = function(ids, ends) NULL)
use <- function(way) for (f in names(way)) assignInNamespace(f, way[[f]], "Vorel")
checkNodeTable <- getFromNamespace("checkNodeTable", "Vorel")
checkEdgeTable <- getFromNamespace("checkEdgeTable", "Vorel")

# Seconds of one run of f after a garbage collection, so that no run pays
# for the one before it.
once <- function(f) {
  gc()
  system.time(f())[["elapsed"]]
}
timeWay <- function(tables, way) {
  use(way)
  on.exit(use(compiled))
  c(build = once(function() vorelPathway(tables$nodes, tables$edges, order = "downstream")),
    checks = once(function() checkEdgeTable(tables$edges, checkNodeTable(tables$nodes)$ID)))
}
rows <- lapply(sizes, function(n) {
  tables <- benchTables(n, seed = 1)
  use(inR)
  before <- vorelPathway(tables$nodes, tables$edges, order = "downstream")
  use(compiled)
  stopifnot(identical(before, vorelPathway(tables$nodes, tables$edges, order = "downstream")))
  rm(before)
  # The two ways in turns, the median of three rounds (one at the largest).
  times <- replicate(if (n >= 3e6) 1 else 3, c(timeWay(tables, compiled), timeWay(tables, inR)))
  med <- apply(matrix(times, nrow = 4), 1, stats::median)
  data.frame(nodes = n, links = nrow(tables$edges), build = med[[1]], checks = med[[2]],
             buildR = med[[3]], checksR = med[[4]])
})
results <- do.call(rbind, rows)
slope <- function(y) unname(stats::coef(stats::lm(log(y) ~ log(results$nodes)))[[2]])

report("## vorelPathway() by size")
report("")
report("| nodes | links | build s | of which table checks s | build s, checks in R | table checks s, in R |")
report("|---:|---:|---:|---:|---:|---:|")
for (i in seq_len(nrow(results))) {
  with(results[i, ], report("| %s | %s | %s | %s | %s | %s |",
    format(nodes, big.mark = " ", scientific = FALSE), format(links, big.mark = " ", scientific = FALSE),
    fmt(build), fmt(checks), fmt(buildR), fmt(checksR)))
}
report("")
report("Exponent of time against nodes (least squares on logs, 1e5 to 3e6 nodes): build %s, table checks %s; with the checks in R: build %s, table checks %s.",
       fmt(slope(results$build)), fmt(slope(results$checks)), fmt(slope(results$buildR)),
       fmt(slope(results$checksR)))
report("Target: build exponent at most 1.1; measured %s, %s.", fmt(slope(results$build)),
       if (slope(results$build) <= 1.1) "met" else "not met")
report("")
report("The table checks are checkNodeTable() and checkEdgeTable(); the rest of a build is the edge values' parsing, the processing order and the pathway's stamp. \"In R\" is the way before the compiled checks: each identifier's encoding read by Encoding() and validUTF8() and each edge end found by match().")
report("")
report("Each run is timed once after a garbage collection, the two ways in turns; medians of three rounds, one at 3e6 nodes.")
for (line in machineLines("")[-1]) report("%s", line)
writeLines(lines, file.path(here, "builds.md"))
