# One run of the realistic job with whichever Vorel the library path holds:
# 300 pathways of 50-500 nodes x 500 samples, permutation null of nperm = 1e4
# per column, on multisession workers. Writes the elapsed seconds and the
# result table to the file named by its argument. Run by bench/realistic.R,
# once per library and round.
args <- commandArgs(trailingOnly = TRUE)
out <- args[[1]]
library(Vorel)
source(file.path(if (dir.exists("bench")) "bench" else ".", "pathways.R"))
pathways <- as.integer(Sys.getenv("VOREL_BENCH_PATHWAYS", "300"))
samples <- as.integer(Sys.getenv("VOREL_BENCH_SAMPLES", "500"))
workers <- as.integer(Sys.getenv("VOREL_BENCH_WORKERS", "14"))
job <- benchCollection(pathways, samples, seed = 27)
future::plan(future::multisession, workers = workers)
# The workers started and warmed before the clock runs, for both versions.
invisible(suppressWarnings(scorePathways(job$pathways[1:2], job$logFC[, 1:2], nperm = 10)))
set.seed(28)
seconds <- system.time(
  result <- scorePathways(job$pathways, job$logFC, nperm = 1e4)
)[["elapsed"]]
future::plan(future::sequential)
saveRDS(list(seconds = seconds, version = as.character(utils::packageVersion("Vorel")),
             result = as.data.frame(result)), out)
