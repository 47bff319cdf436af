# scorePathways() over seeded random collections sequentially and on 2, 4 and
# 8 multisession workers and on every core, no more than VOREL_BENCH_WORKERS
# (unset: every core), each plan's results asserted identical to the
# sequential ones. Sourced by layer.R; runs on its own too.
if (!exists("report")) {
  library(Vorel)
  source(file.path(if (dir.exists("bench")) "bench" else ".", "pathways.R"))
}

# Seconds of one seeded run under the current plan, and the result.
timeCollection <- function(job, nperm) {
  set.seed(7)
  start <- proc.time()[["elapsed"]]
  result <- scorePathways(job$pathways, job$logFC, nperm = nperm)
  list(seconds = proc.time()[["elapsed"]] - start, result = result)
}

# Median seconds under each plan: sequential, then multisession on each worker
# count, the plans in turn within each round (each plan's workers started and
# given a small job before its timing, and stopped after it).
scaling <- function(job, nperm, workers, rounds) {
  force(job)  # built (from its own seed) before any timed run sets one
  oldPlan <- future::plan(future::sequential)
  on.exit(future::plan(oldPlan))
  plans <- c("sequential", sprintf("%d", workers))
  times <- matrix(NA_real_, rounds, length(plans), dimnames = list(NULL, plans))
  reference <- NULL
  for (round in seq_len(rounds)) {
    for (plan in plans) {
      if (plan == "sequential") {
        future::plan(future::sequential)
      } else {
        w <- as.integer(plan)
        future::plan(future::multisession, workers = w)
        # A small test, not scores alone (those stay in the session), starts them.
        invisible(scorePathways(job$pathways[seq_len(min(w, length(job$pathways)))], job$logFC[, 1],
                                nperm = 10))
      }
      run <- timeCollection(job, nperm)
      future::plan(future::sequential)
      if (is.null(reference)) reference <- run$result
      if (!identical(run$result, reference)) {
        stop(sprintf("%s workers: results differ from the sequential ones", plan))
      }
      times[round, plan] <- run$seconds
    }
  }
  apply(times, 2, stats::median)
}

cores <- future::availableCores(methods = "system")
limit <- suppressWarnings(as.integer(Sys.getenv("VOREL_BENCH_WORKERS", as.character(cores))))
if (is.na(limit) || limit < 1) stop("VOREL_BENCH_WORKERS must be a positive whole number of workers")
workers <- unique(pmin(c(2, 4, 8, cores), limit))
workers <- workers[workers > 1]
jobs <- list(
  list(label = "200 pathways of 50-500 nodes, 10 contrasts, nperm = 1000", count = 200,
       contrasts = 10, nperm = 1000, rounds = 3),
  list(label = "300 pathways of 50-500 nodes, 20 contrasts, nperm = 2000", count = 300,
       contrasts = 20, nperm = 2000, rounds = 3)
)
timings <- lapply(jobs, function(j) {
  scaling(benchCollection(j$count, j$contrasts, seed = 6), j$nperm, workers, j$rounds)
})
report("| scorePathways(), plan | %s |", paste(vapply(jobs, `[[`, "", "label"), collapse = " | "))
report("|---|%s", strrep("---:|", length(jobs)))
for (plan in names(timings[[1]])) {
  cells <- vapply(timings, function(s) {
    if (plan == "sequential") sprintf("%s s", fmt(s[[plan]]))
    else sprintf("%s s (%sx)", fmt(s[[plan]]), fmt(s[["sequential"]] / s[[plan]]))
  }, "")
  what <- if (plan == "sequential") "plan(sequential)" else
    sprintf("plan(multisession, workers = %s)%s", plan, if (plan == cores) ", every core" else "")
  report("| %s | %s |", what, paste(cells, collapse = " | "))
}
report("")
report("Every plan's results identical, bit for bit, to the sequential ones; at most %d workers on %d cores (VOREL_BENCH_WORKERS); medians of %s rounds, the plans in turn within each round.",
       max(c(1, workers)), cores, paste(vapply(jobs, function(j) format(j$rounds), ""), collapse = " and "))
report("")
