# Times the analysis layer against loops of computePathwayScore() over the
# same inputs, measured side by side in this run; writes bench/layer.md.
# Run by make bench.
library(Vorel)
options(warn = 1)
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))

# Best of `batches` timings of f(), in seconds.
bestOf <- function(f, batches = 5) {
  min(vapply(seq_len(batches), function(i) {
    start <- proc.time()[["elapsed"]]
    f()
    proc.time()[["elapsed"]] - start
  }, 0))
}

fmt <- function(x, digits = 3) formatC(x, digits = digits, format = "g")
lines <- character(0)
report <- function(...) {
  line <- sprintf(...)
  cat(line, "\n", sep = "")
  lines <<- c(lines, line)
}

# --- scorePathway() over many columns ----------------------------------------
t <- benchTables(1000, seed = 1)
pathway <- vorelPathway(t$nodes, t$edges)
links <- nrow(t$edges)
columns <- 1000
set.seed(2)
logFC <- matrix(stats::rnorm(1000 * columns), ncol = columns,
                dimnames = list(t$nodes$ID, sprintf("c%d", seq_len(columns))))
layer <- bestOf(function() scorePathway(pathway, logFC))
# The routine gets its arguments built once; per column only the node table
# with that column's logFC is handed over, prepared beforehand.
args <- pathwayInputs(pathway, logFC[, 1])
frames <- lapply(seq_len(columns), function(j) {
  frame <- args$nodeData
  frame$logFC <- logFC[frame$ID, j]
  frame
})
loop <- bestOf(function() {
  for (j in seq_len(columns)) {
    computePathwayScore(frames[[j]], args$nodeOrder, args$neighborIds, args$edgeValues)
  }
}, batches = 3)
check <- vapply(c(1, 7, columns), function(j) {
  identical(computePathwayScore(frames[[j]], args$nodeOrder, args$neighborIds, args$edgeValues),
            as.vector(scorePathway(pathway, logFC[, j])))
}, NA)
stopifnot(all(check))
report("## Analysis layer")
report("")
report("| what | Vorel | loop of computePathwayScore() | speed-up | ns per link and column |")
report("|---|---:|---:|---:|---:|")
report("| scorePathway(), 1 000 nodes, %s links, %d columns | %s s | %s s | %sx | %s |",
       format(links, big.mark = " "), columns, fmt(layer), fmt(loop), fmt(loop / layer),
       fmt(1e9 * layer / (links * columns)))
report("")

# --- the cost of building a pathway ------------------------------------------
report("| nodes | edges | vorelPathway() s | ns per node and edge |")
report("|---:|---:|---:|---:|")
for (n in c(1e3, 1e4, 1e5)) {
  t <- benchTables(n, seed = n)
  build <- bestOf(function() vorelPathway(t$nodes, t$edges), batches = 3)
  report("| %s | %s | %s | %s |", format(n, big.mark = " ", scientific = FALSE),
         format(nrow(t$edges), big.mark = " "), fmt(build), fmt(1e9 * build / (n + nrow(t$edges))))
}
report("")
report("Best of several repetitions; R %s on %s, %s.", getRversion(), utils::sessionInfo()$running,
       format(Sys.Date()))
writeLines(lines, file.path(here, "layer.md"))
