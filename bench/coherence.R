# The coherence null's error rates and power on a map shaped as the cell
# cycle read with every box and group expanded, 10 against 10 samples, with
# the plain sample-label null's beside them, and its cost per test. Writes
# bench/coherence.md. Run by make bench; VOREL_BENCH_DATASETS sets the data
# sets per scenario (400), VOREL_BENCH_CORES the processes (4).
library(Vorel)
options(warn = 1)
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))
source(file.path(here, "..", "tests", "testthat", "helper-coherence.R"))

datasets <- as.integer(Sys.getenv("VOREL_BENCH_DATASETS", "400"))
cores <- as.integer(Sys.getenv("VOREL_BENCH_CORES", "4"))
nperm <- 999L
file <- tempfile(fileext = ".kgml")
writeCellCycleLike(file)
# Every box and group expanded into its genes: the reader's expand = "all",
# today's default where the argument is not there yet.
expandAll <- if ("expand" %in% names(formals(readKGML))) list(expand = "all") else list()
pathway <- do.call(readKGML, c(list(file), expandAll))
unlink(file)
signs <- wiringSigns(pathway)

scenarios <- c(coexpressed = "co-expression along the wiring (rho = 0.3), no effect",
               linked = "30 linked genes changed by 2 SD in random directions",
               shifted = "every gene shifted by 0.5 SD in one direction",
               wired = "every gene shifted by 0.5 SD along a wiring-following sign pattern")

# One data set, seeded by its scenario and number, tested under both nulls.
oneDataSet <- function(i, scenario) {
  set.seed(1e4 * match(scenario, names(scenarios)) + i)
  s <- coherenceScenario(scenario, pathway, signs)
  d <- coherenceData(pathway, signs, s$rho, s$shift)
  coherence <- system.time(
    pc <- testPathway(pathway, nperm = nperm, null = coherenceNull(d$expr, d$group))$p
  )[["elapsed"]]
  labels <- testPathway(pathway, nperm = nperm, null = sampleLabelNull(d$expr, d$group))$p
  c(coherence = pc, labels = labels, seconds = coherence)
}

started <- proc.time()[["elapsed"]]
results <- lapply(names(scenarios), function(scenario) {
  out <- parallel::mclapply(seq_len(datasets), oneDataSet, scenario = scenario,
                            mc.cores = cores, mc.preschedule = TRUE)
  do.call(rbind, out)
})
names(results) <- names(scenarios)
wall <- proc.time()[["elapsed"]] - started

rate <- function(p) {
  k <- sum(p <= 0.05, na.rm = TRUE)
  n <- sum(!is.na(p))
  ci <- stats::binom.test(k, n)$conf.int
  sprintf("%s (%s-%s)", fmt(k / n, 2), fmt(ci[[1]], 2), fmt(ci[[2]], 2))
}

report("## The coherence null on a cell-cycle-shaped map")
report("")
report("A made-up map shaped as KEGG's cell cycle (tests/testthat/helper-coherence.R: %d phases of a cyclin-CDK complex, inhibitors, phosphatases, a transcription factor and checkpoints, with feedback), read with every box and group expanded: %d nodes, %d edges. 10 against 10 samples, %d data sets per scenario, %d label assignments per test, two-sided, rejecting at p <= 0.05; each rate with its 95%% Clopper-Pearson interval.",
       8L, nrow(pathway$nodes), nrow(pathway$edges), datasets, nperm)
report("")
report("| scenario | target | coherenceNull() | sampleLabelNull() (tCutoff = 3) |")
report("|---|---|---:|---:|")
for (s in names(scenarios)) {
  target <- if (s == "wired") "power >= 0.8" else "type I error <= 0.07"
  report("| %s | %s | %s | %s |", scenarios[[s]], target, rate(results[[s]][, "coherence"]),
         rate(results[[s]][, "labels"]))
}
seconds <- unlist(lapply(results, function(r) r[, "seconds"]))
report("")
report("Cost: a coherenceNull() test of %d assignments (1 000 fixed permutations for each count pattern's expectation) takes %s s (median; %s to %s s over the data sets), in one process of %d; the whole run took %s s of wall time.",
       nperm, fmt(stats::median(seconds)), fmt(min(seconds)), fmt(max(seconds)), cores, fmt(wall))
report("")
for (line in machineLines(sprintf("Data sets seeded by scenario and number, run on %d processes.", cores))) {
  report("%s", line)
}
writeLines(lines, file.path(here, "coherence.md"))
