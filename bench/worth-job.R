# One job of bench/worth.R, timed in this process against the Vorel that
# R_LIBS finds: `Rscript worth-job.R <job> <keyed>` prints the median seconds
# per run over `rounds` batches. keyed = FALSE drops each pathway's key
# (attribute vorel_parts), so that every check hashes every part, as without
# the memo of known_parts.cpp. The run before the batches is not timed: the
# jobs are those a user repeats in one session.
library(Vorel)
options(warn = 1)
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))
args <- commandArgs(trailingOnly = TRUE)
job <- args[[1]]
keyed <- as.logical(args[[2]])
unkey <- function(p) if (keyed) p else structure(p, vorel_parts = NULL)

quietly <- function(expr) {
  withCallingHandlers(expr, vorel_coarse_test = function(w) invokeRestart("muffleWarning"))
}

network <- function(n, seed) {
  t <- benchTables(n, seed = seed)
  unkey(vorelPathway(t$nodes, t$edges, order = "downstream"))
}

run <- switch(job,
  # A per-sample loop: one call per sample on one pathway of 1 000 nodes.
  perSample = {
    p <- network(1000, 1)
    values <- benchLogFC(p$nodes$ID, 50, seed = 2)
    function() for (i in seq_len(ncol(values))) scorePathway(p, values[, i])
  },
  # A collection of 300 pathways, 20 contrasts, scores only, sequential.
  collection = {
    job <- benchCollection(300, 20, seed = 6)
    pathways <- lapply(job$pathways, unkey)
    future::plan(future::sequential)
    function() scorePathways(pathways, job$logFC)
  },
  # A permutation test of one pathway of 1 000 nodes.
  permutation = {
    p <- network(1000, 3)
    values <- benchLogFC(p$nodes$ID, 1, seed = 4)[, 1]
    function() testPathway(p, values, nperm = 1000)
  },
  # One column's score on a network of 100 000 nodes and 500 000 links.
  largeScore = {
    p <- network(1e5, 5)
    values <- benchLogFC(p$nodes$ID, 1, seed = 6)[, 1]
    function() scorePathway(p, values)
  },
  # Scores of 64 columns on the same network.
  largeScores = {
    p <- network(1e5, 5)
    values <- benchLogFC(p$nodes$ID, 64, seed = 6)
    function() scorePathway(p, values)
  },
  # The sample-label null on a network of 100 000 nodes, 10 against 10
  # samples, whose draws are scored over the resolved rows.
  largeSamples = {
    p <- network(1e5, 7)
    expr <- benchLogFC(p$nodes$ID, 20, seed = 8, names = "s%d")
    group <- rep(c("a", "b"), each = 10)
    function() quietly(testPathway(p, null = "samples", expr = expr, group = group, nperm = 100))
  },
  stop("no job ", job)
)

rounds <- 5
run()
first <- system.time(run())[["elapsed"]]
reps <- max(1, ceiling(0.5 / max(first, 1e-4)))
times <- vapply(seq_len(rounds), function(i) {
  system.time(for (k in seq_len(reps)) run())[["elapsed"]] / reps
}, 0)
cat(stats::median(times), "\n")
