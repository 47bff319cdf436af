# A scores-only per-sample job: every sample its own column, each missing
# its own tenth of the genome, so under missing = "drop" every column of
# every pathway has a measured pattern of its own. "drop" against "na" and
# against the same samples fully measured, sequential, in turns.
library(Vorel)
source(file.path(if (dir.exists("bench")) "bench" else ".", "pathways.R"))

pathways <- as.integer(Sys.getenv("VOREL_BENCH_PATHWAYS", "300"))
samples <- as.integer(Sys.getenv("VOREL_BENCH_SAMPLES", "500"))
job <- benchCollection(pathways, samples, seed = 11)
measured <- job$logFC
set.seed(12)
unmeasured <- measured
for (j in seq_len(ncol(unmeasured))) {
  unmeasured[sample.int(nrow(unmeasured), nrow(unmeasured) %/% 10), j] <- NA
}
oldPlan <- future::plan(future::sequential)
runs <- list(
  drop = function() scorePathways(job$pathways, unmeasured, unmeasured = "drop"),
  na = function() scorePathways(job$pathways, unmeasured, unmeasured = "na"),
  measured = function() scorePathways(job$pathways, measured)
)
seconds <- interleaved(runs, rounds = 5, atLeast = 0)
future::plan(oldPlan)

report("## A per-sample job, scores only")
report("")
report("| %d pathways of 50-500 nodes x %d samples, each sample 10%% unmeasured | seconds | vs \"na\" |",
       pathways, samples)
report("|---|---:|---:|")
for (what in names(runs)) {
  label <- switch(what, drop = "missing = \"drop\" (each column restricted to its own pattern)",
                  na = "missing = \"na\"", measured = "every gene measured")
  report("| %s | %s | %sx |", label, fmt(seconds[[what]]), fmt(seconds[[what]] / seconds[["na"]]))
}
report("")
lines <- c(lines, machineLines(paste("The three jobs in turns, plan(sequential).", interleavedNote)))
writeLines(lines, file.path(if (dir.exists("bench")) "bench" else ".", "persample.md"))
