# Whether a collection gains from the workers: jobs of about 2, 30 and 200
# seconds in the session, each run sequentially and on VOREL_BENCH_WORKERS (8
# by default) multisession workers started for the run (what a user pays:
# plan(), then scorePathways()), both with the choice by estimated work (the
# default) and with every test sent to the workers. Efficiency per worker is
# the sequential time over workers x the time on them. Writes
# bench/workers.md. Run by make bench.
library(Vorel)
options(warn = 1)
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))
workers <- suppressWarnings(as.integer(Sys.getenv("VOREL_BENCH_WORKERS", "8")))
if (is.na(workers) || workers < 2) stop("VOREL_BENCH_WORKERS must be a whole number of at least 2")

job <- benchCollection(300, 10, seed = 6)
# Seconds of scorePathways() alone, under `workers` multisession workers
# started just before (their start is timed apart) or in the session.
run <- function(nperm, workers = NULL, inSession = 2) {
  old <- options(vorel.inSessionSeconds = inSession)
  on.exit(options(old))
  start <- proc.time()[["elapsed"]]
  if (!is.null(workers)) future::plan(future::multisession, workers = workers)
  started <- proc.time()[["elapsed"]]
  set.seed(7)
  result <- suppressWarnings(scorePathways(job$pathways, job$logFC, nperm = nperm),
                             classes = "vorel_input_warning")
  seconds <- proc.time()[["elapsed"]] - started
  future::plan(future::sequential)
  list(seconds = seconds, start = started - start, result = result)
}

# nperm for each target from the slope between two timed runs.
perDraw <- (run(2200)$seconds - run(200)$seconds) / 2000
targets <- c(2, 30, 200)
tasks <- lapply(job$pathways, function(p) list(pathway = p))
rows <- lapply(targets, function(target) {
  nperm <- max(20, round(target / perDraw))
  sequential <- run(nperm)
  chosen <- run(nperm, workers)
  sent <- run(nperm, workers, inSession = 0)
  stopifnot(identical(chosen$result, sequential$result), identical(sent$result, sequential$result))
  estimate <- Vorel:::estimatedSeconds(tasks, list(samples = colnames(job$logFC), tests = TRUE,
                                                     nperm = nperm))
  list(nperm = nperm, estimate = estimate, sequential = sequential$seconds, chosen = chosen,
       sent = sent)
})

report("## A collection in the session or on %d workers", workers)
report("")
report("300 pathways of 50-500 nodes, 10 contrasts, the permutation null; nperm set for each job's time in the session. The workers are started for each run (plan(multisession, workers = %d), timed apart in the last column), so each run on them also loads the package on every worker, as a user's first run does; \"estimated\" is the work in the session the choice is made by. Efficiency per worker: the sequential time / (%d x the time on the workers).",
       workers, workers)
report("")
report("| job | nperm | estimated | sequential | %d workers, chosen by work (default) | efficiency | every test sent to the workers | efficiency | starting the workers |", workers)
report("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
for (i in seq_along(rows)) {
  r <- rows[[i]]
  report("| about %s s | %d | %s s | %s s | %s s | %s | %s s | %s | %s s |", targets[[i]],
         as.integer(r$nperm), fmt(r$estimate), fmt(r$sequential), fmt(r$chosen$seconds),
         fmt(r$sequential / (workers * r$chosen$seconds)), fmt(r$sent$seconds),
         fmt(r$sequential / (workers * r$sent$seconds)), fmt(r$sent$start))
}
report("")
report("Every run's results identical, bit for bit, to the sequential ones. A job whose estimated work is under 2 s runs in the session under any plan (options(vorel.inSessionSeconds) changes the bound; ?scorePathways).")
report("")
for (line in machineLines("One run of each.")) report("%s", line)
writeLines(lines, file.path(here, "workers.md"))
