# The realistic job of a cohort, side by side with an earlier Vorel: the same
# script (bench/realistic-job.R) run in fresh R processes, alternately with
# the earlier library (VOREL_BENCH_BASE_LIB) and the current one, medians of
# the rounds; the two versions' scores and p-values compared. Writes
# bench/realistic.md. Run by make bench-realistic, which builds the earlier
# version named by BASE.
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))
baseLib <- Sys.getenv("VOREL_BENCH_BASE_LIB")
baseName <- Sys.getenv("VOREL_BENCH_BASE", "the earlier version")
stopifnot(nzchar(baseLib), dir.exists(file.path(baseLib, "Vorel")))
rounds <- as.integer(Sys.getenv("VOREL_BENCH_ROUNDS", "2"))
currentLibs <- paste(.libPaths(), collapse = ":")
runJob <- function(libs) {
  out <- tempfile(fileext = ".rds")
  status <- system2(file.path(R.home("bin"), "Rscript"),
                    c(file.path(here, "realistic-job.R"), out),
                    env = sprintf("R_LIBS=%s", libs))
  stopifnot(status == 0)
  readRDS(out)
}
runs <- list()
for (round in seq_len(rounds)) {
  runs$base[[round]] <- runJob(paste(baseLib, currentLibs, sep = ":"))
  runs$current[[round]] <- runJob(currentLibs)
}
seconds <- vapply(runs, function(r) stats::median(vapply(r, `[[`, 0, "seconds")), 0)
base <- runs$base[[1]]$result
current <- runs$current[[1]]$result
same <- function(column) identical(base[[column]], current[[column]])

report("## The realistic job, side by side with %s", baseName)
report("")
report("%s pathways of 50-500 nodes x %s samples, permutation null of nperm = 1e4 for every column, %s multisession workers (bench/realistic-job.R).",
       Sys.getenv("VOREL_BENCH_PATHWAYS", "300"), Sys.getenv("VOREL_BENCH_SAMPLES", "500"),
       Sys.getenv("VOREL_BENCH_WORKERS", "14"))
report("")
report("| version | seconds (median of %d) | rounds |", rounds)
report("|---|---:|---|")
report("| %s (%s) | %s | %s |", baseName, runs$base[[1]]$version, fmt(seconds[["base"]]),
       paste(fmt(vapply(runs$base, `[[`, 0, "seconds")), collapse = ", "))
report("| this code (%s) | %s | %s |", runs$current[[1]]$version, fmt(seconds[["current"]]),
       paste(fmt(vapply(runs$current, `[[`, 0, "seconds")), collapse = ", "))
report("")
report("Speed-up: %sx (target 1.5x, %s). Scores identical: %s; p-values identical: %s.",
       fmt(seconds[["base"]] / seconds[["current"]]),
       if (seconds[["base"]] / seconds[["current"]] >= 1.5) "met" else "not met",
       same("score"), same("p"))
report("")
lines <- c(lines, machineLines(paste("Each run a fresh R process, the versions in turns; the workers are started and warmed before the clock runs.",
                                     "Times are medians of the rounds, not bests.")))
writeLines(lines, file.path(here, "realistic.md"))
