# What nperm = "auto" costs: on a collection under a global null against
# nperm = 1e4, timed in turns; the draws of every test; the tests whose p is
# at most 1e-5, which run to their cap; and the peak memory of columns that
# run to caps from 1e5 to 1e8, which does not grow with the draws. Writes bench/auto.md. Run by make
# bench, on at most VOREL_BENCH_WORKERS multisession workers (unset: every
# core).
library(Vorel)
options(warn = 1)
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))
source(file.path(here, "peakMemory.R"))
cores <- future::availableCores(methods = "system")
workers <- suppressWarnings(as.integer(Sys.getenv("VOREL_BENCH_WORKERS", as.character(cores))))
if (is.na(workers) || workers < 1) stop("VOREL_BENCH_WORKERS must be a positive whole number of workers")
if (workers > 1) future::plan(future::multisession, workers = workers)

# The draws a test of nperm = "auto" made: the end of the round in which it
# settled (rounds of 1000, 2000, 4000, ... draws), at most the cap. A
# two-sided test settles with its smaller tail, at its nperm.
roundEnd <- function(nperm, cap = 1e7) {
  pmin(cap, 1000 * (2^ceiling(log2(nperm / 1000 + 1)) - 1))
}

run <- function(job, nperm) {
  set.seed(7)
  start <- proc.time()[["elapsed"]]
  result <- suppressWarnings(scorePathways(job$pathways, job$logFC, nperm = nperm),
                             classes = "vorel_coarse_test")
  list(seconds = proc.time()[["elapsed"]] - start, result = result)
}

# --- a collection under a global null: "auto" against nperm = 1e4 ----------
count <- 300
contrasts <- 20
job <- benchCollection(count, contrasts, seed = 6)
rounds <- 3
times <- matrix(NA_real_, rounds, 2, dimnames = list(NULL, c("auto", "fixed")))
reference <- NULL
for (round in seq_len(rounds)) {
  auto <- run(job, "auto")
  fixed <- run(job, 1e4)
  if (is.null(reference)) reference <- auto$result
  if (!identical(auto$result, reference)) stop("nperm = \"auto\" gave other results in another round")
  times[round, ] <- c(auto$seconds, fixed$seconds)
}
median <- apply(times, 2, stats::median)
result <- reference
tested <- !is.na(result$p)
made <- roundEnd(result$nperm[tested])
report("## nperm = \"auto\"")
report("")
report("%d pathways of 50-500 nodes x %d contrasts (the generator of bench/pathways.R), every logFC drawn independently of the pathways (a global null); permutation null, two-sided, mcError = 0.1, maxPerm = 1e7; %d workers.",
       count, contrasts, workers)
report("")
report("| scorePathways() | seconds (median of %d) | draws per test, mean | draws, all tests | vs nperm = 1e4 |", rounds)
report("|---|---:|---:|---:|---:|")
report("| nperm = 1e4 | %s | 10 000 | %s | 1 |", fmt(median[["fixed"]]),
       format(1e4 * sum(tested), big.mark = " ", scientific = FALSE))
report("| nperm = \"auto\" | %s | %s | %s | %sx time, %sx draws |", fmt(median[["auto"]]),
       format(round(mean(made)), big.mark = " "), format(sum(made), big.mark = " ", scientific = FALSE),
       fmt(median[["auto"]] / median[["fixed"]]), fmt(sum(made) / (1e4 * sum(tested))))
report("")
quantiles <- stats::quantile(made, c(0.5, 0.9, 0.99, 1))
report("Draws per \"auto\" test (rounds' ends, from each test's nperm): median %s, 90%% %s, 99%% %s, most %s; %d of %d tests settled in the first round of 1000. p <= 0.05: %d of %d tests (%s%%); p <= 1e-5: %d.",
       format(quantiles[[1]], big.mark = " "), format(quantiles[[2]], big.mark = " "),
       format(quantiles[[3]], big.mark = " "), format(quantiles[[4]], big.mark = " "),
       sum(made == 1000), length(made), sum(result$p[tested] <= 0.05), sum(tested),
       fmt(100 * mean(result$p[tested] <= 0.05)), sum(result$p[tested] <= 1e-5))
report("")

# --- p near 1e-5, known exactly ---------------------------------------------
# A chain of n genes whose signs follow every link (one inhibition in the
# middle): only it and its mirror image score as high among the
# choose(n, n / 2) arrangements, so its one-sided p is 2 / choose(n, n / 2).
signedChain <- function(n) {
  ids <- sprintf("c%dg%02d", n, seq_len(n))
  half <- n / 2
  edges <- data.frame(from = ids[-n], to = ids[-1],
                      value = c(rep(1, half - 1), -1, rep(1, half - 1)))
  list(pathway = vorelPathway(data.frame(ID = ids, weights = 1, type = "gene"), edges),
       logFC = stats::setNames(rep(c(1, -1), each = half), ids), p = 2 / choose(n, half))
}
chain <- signedChain(20)
seeds <- 1:5
estimates <- vapply(seeds, function(s) {
  set.seed(s)
  r <- testPathway(chain$pathway, chain$logFC, nperm = "auto", alternative = "greater")
  c(r$p, r$nperm)
}, c(0, 0))
report("A 20-gene chain, one-sided p = 2 / choose(20, 10) = %s exactly; \"auto\" over seeds %s: p / exact p = %s (draws %s).",
       fmt(chain$p), paste(range(seeds), collapse = "-"),
       paste(formatC(estimates[1, ] / chain$p, digits = 3, format = "f"), collapse = ", "),
       paste(format(estimates[2, ], big.mark = " "), collapse = ", "))
report("")

# --- tests with p <= 1e-5 run to their cap and no further --------------------
# Chains of 26 and 28 genes, each with its coherent signs, their mirror image
# (two-sided p near 4e-7 and 1e-7, whose 100 exceedances lie far past the
# cap) and a shuffle, a null column. Their arrangements number more than
# 1e7, so that nperm = 1e7 draws rather than enumerates.
chains <- lapply(c(26, 28), signedChain)
names(chains) <- sprintf("chain%d", c(26, 28))
signal <- list(pathways = lapply(chains, `[[`, "pathway"), logFC = NULL)
set.seed(26)
signal$logFC <- do.call(rbind, lapply(chains, function(ch) {
  cbind(coherent = ch$logFC, mirrored = -ch$logFC, shuffled = sample(ch$logFC))
}))
future::plan(future::sequential)
capRounds <- 3
capTimes <- matrix(NA_real_, capRounds, 2, dimnames = list(NULL, c("auto", "fixed")))
for (round in seq_len(capRounds)) {
  a <- run(signal, "auto")
  f <- run(signal, 1e7)
  capTimes[round, ] <- c(a$seconds, f$seconds)
}
capMedian <- apply(capTimes, 2, stats::median)
deep <- a$result[!is.na(a$result$p) & a$result$p <= 1e-5, ]
report("| pathway | column | p (\"auto\") | draws made | cap |")
report("|---|---|---:|---:|---:|")
for (i in seq_len(nrow(deep))) {
  report("| %s | %s | %s | %s | %s |", deep$pathway[[i]], deep$sample[[i]], fmt(deep$p[[i]]),
         format(roundEnd(deep$nperm[[i]]), big.mark = " ", scientific = FALSE),
         format(1e7, big.mark = " ", scientific = FALSE))
}
report("")
others <- a$result[!is.na(a$result$p) & a$result$p > 1e-5, ]
report("Every test with p <= 1e-5 (%d) drew at most its cap (%s). The others: %s. The two chains' %d tests with \"auto\" in %s s against nperm = 1e7 in %s s (median of %d, sequential).",
       nrow(deep), if (all(roundEnd(deep$nperm) <= 1e7)) "yes" else "NO",
       paste(sprintf("%s %s p = %s in %s draws", others$pathway, others$sample, fmt(others$p),
                     format(roundEnd(others$nperm), big.mark = " ")), collapse = "; "),
       nrow(a$result), fmt(capMedian[["auto"]]), fmt(capMedian[["fixed"]]), capRounds)
report("")
# --- memory against the draws ------------------------------------------------
# Columns whose p lies far past every cap (a 24-gene chain's coherent signs,
# one-sided p = 2 / choose(24, 12) = 7.4e-7, 1.35e8 draws to settle) run to
# the cap, each round drawn for all of them. The growth of the process's
# peak resident memory over what it held before the call (Linux's peak,
# reset first) counts the compiled code's memory as well as R's. Held whole,
# each round would take 16 bytes a draw and column (its draws and R's
# copies), 8 times its largest round.
if (file.access("/proc/self/clear_refs", 2) == 0) {
  chain24 <- signedChain(24)
  cases <- list(c(1, 1e5), c(1, 1e6), c(1, 1e7), c(1, 1e8), c(8, 1e6), c(8, 1e7))
  report("| columns | maxPerm (draws made, each column) | largest round | peak memory growth, MB | seconds |")
  report("|---:|---:|---:|---:|---:|")
  for (case in cases) {
    x <- matrix(chain24$logFC, 24, case[[1]], dimnames = list(names(chain24$logFC), NULL))
    set.seed(27)
    used <- peakGrowth(r <- testPathway(chain24$pathway, x, nperm = sequentialDraws(maxPerm = case[[2]]),
                                        alternative = "greater"))
    if (!all(r$nperm == case[[2]])) stop("a column of the memory figure settled before its cap")
    rounds <- diff(c(0, unique(pmin(case[[2]], 1000 * (2^(1:30) - 1)))))
    report("| %d | %s | %s | %s | %s |", case[[1]], format(case[[2]], big.mark = " ", scientific = FALSE),
           format(max(rounds), big.mark = " ", scientific = FALSE), fmt(used[["mb"]]),
           fmt(used[["seconds"]]))
  }
  report("")
  report("Peak memory growth of one testPathway() call whose columns all run to maxPerm (sequential, in this process): a call holds at most 2^22 values (32 MB) of a round and draws the rest of a round twice more for its mean and standard deviation, so memory stays flat past about 4 million column-draws per round while the time grows with the draws (and by up to 3x for the part of a round past what is held).")
  report("")
}
for (line in machineLines(paste("The two settings timed in turns, each from set.seed(7).", interleavedNote))) {
  report("%s", line)
}
writeLines(lines, file.path(here, "auto.md"))
future::plan(future::sequential)
