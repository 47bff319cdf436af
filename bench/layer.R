# Times the analysis layer against loops of computePathwayScore() over the
# same inputs, measured side by side in this run; writes bench/layer.md.
# Run by make bench.
library(Vorel)
options(warn = 1)
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))

# Seconds per call of f(), over `reps` calls.
timeOf <- function(f, reps = 1) {
  start <- Sys.time()
  for (i in seq_len(reps)) f()
  as.numeric(Sys.time() - start, units = "secs") / reps
}

# Median of `batches` timings of f(), in seconds.
medianOf <- function(f, batches = 5, reps = 1) {
  stats::median(vapply(seq_len(batches), function(i) timeOf(f, reps), 0))
}

# The median times of f() and g(), measured in turns: on a shared machine the
# speed changes from second to second, and turns expose both to the same.
sideBySide <- function(f, g, rounds = 9, repsF = 1, repsG = 1) {
  times <- matrix(NA_real_, rounds, 2)
  for (round in seq_len(rounds)) {
    times[round, 1] <- timeOf(f, repsF)
    times[round, 2] <- timeOf(g, repsG)
  }
  apply(times, 2, stats::median)
}


# --- scorePathway() over many columns ----------------------------------------
t <- benchTables(1000, seed = 1)
pathway <- vorelPathway(t$nodes, t$edges, order = "downstream")
links <- nrow(t$edges)
columns <- 1000
logFC <- benchLogFC(t$nodes$ID, columns, seed = 2)

# The routine gets its arguments built once; per column only the node table
# with that column's logFC is handed over, prepared beforehand.
args <- pathwayInputs(pathway, logFC[, 1])
frames <- lapply(seq_len(columns), function(j) {
  frame <- args$nodeData
  frame$logFC <- logFC[frame$ID, j]
  frame
})
times <- sideBySide(function() scorePathway(pathway, logFC), function() {
  for (j in seq_len(columns)) {
    computePathwayScore(frames[[j]], args$nodeOrder, args$neighborIds, args$edgeValues)
  }
}, repsF = 10)
layer <- times[[1]]
loop <- times[[2]]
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

# The same columns, each leaving out a tenth of the nodes of its own: under
# missing = "drop" every column is scored over its own restricted pathway.
set.seed(3)
gappy <- logFC
for (j in seq_len(columns)) gappy[sample.int(nrow(gappy), nrow(gappy) %/% 10), j] <- NA
patterns <- sideBySide(function() scorePathway(pathway, gappy),
                       function() scorePathway(pathway, logFC), repsF = 5, repsG = 5)
report("| scorePathway(), 1 000 nodes, %d columns | seconds | vs every node measured |", columns)
report("|---|---:|---:|")
report("| each column its own unmeasured tenth (missing = \"drop\", %d distinct patterns) | %s | %sx |",
       ncol(unique(is.na(gappy), MARGIN = 2)), fmt(patterns[[1]]), fmt(patterns[[1]] / patterns[[2]]))
report("| every node measured | %s | 1x |", fmt(patterns[[2]]))
report("")
report("Target: %d distinct patterns within 3x of every node measured; measured %sx, %s.", columns,
       fmt(patterns[[1]] / patterns[[2]]), if (patterns[[1]] / patterns[[2]] <= 3) "met" else "not met")
report("")

# --- the cost of building a pathway ------------------------------------------
report("| nodes | edges | vorelPathway() s | ns per node and edge |")
report("|---:|---:|---:|---:|")
for (n in c(1e3, 1e4, 1e5)) {
  t <- benchTables(n, seed = n)
  build <- medianOf(function() vorelPathway(t$nodes, t$edges, order = "downstream"), batches = 3)
  report("| %s | %s | %s | %s |", format(n, big.mark = " ", scientific = FALSE),
         format(nrow(t$edges), big.mark = " "), fmt(build), fmt(1e9 * build / (n + nrow(t$edges))))
}
report("")
# --- testPathway() against a loop over the same permuted inputs -------------
t <- benchTables(1000, seed = 3)
pathway <- vorelPathway(t$nodes, t$edges, order = "downstream")
links <- nrow(t$edges)
set.seed(4)
x <- stats::setNames(stats::rnorm(1000), t$nodes$ID)
nperm <- 10000
set.seed(5)
kept <- testPathway(pathway, x, nperm = nperm, keepNull = TRUE)
# The routine gets each permuted logFC column in its node table; a few
# hundred iterations, scaled to nperm.
perms <- attr(kept, "permutations")
args <- pathwayInputs(pathway, x)
values <- args$nodeData$logFC
iterations <- 300
times <- sideBySide(function() {
  set.seed(5)
  testPathway(pathway, x, nperm = nperm)
}, function() {
  frame <- args$nodeData
  for (b in seq_len(iterations)) {
    frame$logFC <- values[perms[, b]]
    computePathwayScore(frame, args$nodeOrder, args$neighborIds, args$edgeValues)
  }
})
test <- times[[1]]
loop <- times[[2]] * nperm / iterations
frame <- args$nodeData
for (b in c(1, 2, iterations)) {
  frame$logFC <- values[perms[, b]]
  stopifnot(identical(computePathwayScore(frame, args$nodeOrder, args$neighborIds, args$edgeValues),
                      unname(attr(kept, "null")[b, 1])))
}
report("| what | Vorel | loop of computePathwayScore() | speed-up | ns per link and permutation |")
report("|---|---:|---:|---:|---:|")
report("| testPathway(), 1 000 nodes, %s links, nperm = %s | %s s | %s s (%d iterations, scaled) | %sx | %s |",
       format(links, big.mark = " "), format(nperm, big.mark = " "), fmt(test), fmt(loop),
       iterations, fmt(loop / test), fmt(1e9 * test / (links * nperm)))
report("")

# --- the fixed measured pattern and the strata, against pooled draws --------
# The same pathway and values: every node measured and one pool (the draws
# as they were before strata and patterns), against draws within the node
# types, and within the types with a tenth of the nodes unmeasured (kept at
# their code under "na"), timed in turns. The types are drawn afresh and the
# pathway built from its tables with them: a finished pathway's parts are
# not edited.
set.seed(8)
typedNodes <- t$nodes
typedNodes$type <- sample(c("gene", "gene", "gene", "miRNA"), nrow(typedNodes), TRUE)
typed <- vorelPathway(typedNodes, t$edges, order = "downstream")
unmeasured <- x
unmeasured[sample(length(x), length(x) %/% 10)] <- NA
pooled <- function() testPathway(typed, x, nperm = nperm, null = permutationNull(strata = NULL))
variants <- list(
  "within type" = function() testPathway(typed, x, nperm = nperm),
  "within type, 10% unmeasured (\"na\")" = function() testPathway(typed, unmeasured, nperm = nperm, unmeasured = "na"),
  "within type, 10% unmeasured (\"drop\")" = function() testPathway(typed, unmeasured, nperm = nperm)
)
report("| testPathway(), 1 000 nodes, nperm = %s | s | pooled, all measured, s | ratio |",
       format(nperm, big.mark = " "))
report("|---|---:|---:|---:|")
for (name in names(variants)) {
  times <- sideBySide(variants[[name]], pooled)
  report("| %s | %s | %s | %s |", name, fmt(times[[1]]), fmt(times[[2]]), fmt(times[[1]] / times[[2]]))
}
report("")

# --- many columns of one test: the columns in the vector lanes -------------
# One 209-node pathway with 100 columns of per-sample logFC: every column
# takes the same draws, so the test scores each draw for many columns side by
# side (16 with AVX-512). Against it, each column tested alone with the same
# seed, which draws alike and scores a block of draws side by side; the p-values
# must agree to the bit. The routine alone, without the R side, likewise.
t <- benchTables(209, seed = 11, linksPerNode = 3)
pathway <- vorelPathway(t$nodes, t$edges, order = "downstream")
links <- nrow(t$edges)
columns <- 100
logFC <- benchLogFC(t$nodes$ID, columns, seed = 12, names = "s%03d")
nperm <- 2000
together <- function() {
  set.seed(13)
  testPathway(pathway, logFC, nperm = nperm)$p
}
alone <- function() {
  vapply(seq_len(columns), function(j) {
    set.seed(13)
    testPathway(pathway, logFC[, j], nperm = nperm)$p
  }, 0)
}
stopifnot(identical(together(), alone()))
layerTimes <- sideBySide(together, alone)
# Every node measured, one pool: the routine's list(pools, node counts).
values <- logFC[pathway$nodes$ID, , drop = FALSE]
routineTogether <- function() {
  .Call(Vorel:::`_Vorel_permutationNull`, pathway$resolved, list(list(values), 209L),
        as.integer(nperm), FALSE, FALSE)
}
routineAlone <- function() {
  for (j in seq_len(columns)) {
    .Call(Vorel:::`_Vorel_permutationNull`, pathway$resolved, list(list(values[, j, drop = FALSE]), 209L),
          as.integer(nperm), FALSE, FALSE)
  }
}
routineTimes <- sideBySide(routineTogether, routineAlone)
report("| %d columns, one 209-node pathway, %s links, nperm = %s | together, s | each column alone, s | speed-up | ns per link, column and draw, together |",
       columns, format(links, big.mark = " "), format(nperm, big.mark = " "))
report("|---|---:|---:|---:|---:|")
report("| testPathway() | %s | %s | %sx | %s |", fmt(layerTimes[[1]]), fmt(layerTimes[[2]]),
       fmt(layerTimes[[2]] / layerTimes[[1]]), fmt(1e9 * layerTimes[[1]] / (links * columns * nperm)))
report("| the routine alone | %s | %s | %sx | %s |", fmt(routineTimes[[1]]), fmt(routineTimes[[2]]),
       fmt(routineTimes[[2]] / routineTimes[[1]]), fmt(1e9 * routineTimes[[1]] / (links * columns * nperm)))
report("")

# --- scorePathways() over collections on 1 to every core's workers ---------
source(file.path(here, "collection.R"))
# --- the sample-label null against the gene-permutation null ----------------
# The same pathway and nperm; 40 samples, 20 against 20, every assignment
# drawn. Each label draw sums 1 000 genes' centred values over the 20
# samples of one group (20 000 values read) and screens them by a bound on
# Welch's t; the few genes that may reach the cut-off get their squares, the
# exact t and, where it counts, the difference of means, and the counted
# genes are scored with the masked pass (missing = "drop"). The sign pattern
# alone (tCutoff = 0) recomputes both group means of every gene.
t <- benchTables(1000, seed = 8)
pathway <- vorelPathway(t$nodes, t$edges, order = "downstream")
links <- nrow(t$edges)
set.seed(9)
samples <- 40
expr <- matrix(stats::rnorm(1000 * samples, 6), ncol = samples,
               dimnames = list(t$nodes$ID, sprintf("s%02d", seq_len(samples))))
group <- factor(rep(c("control", "treated"), each = samples / 2))
x <- stats::setNames(stats::rnorm(1000), t$nodes$ID)
# Every node draws from one pool, the routine's list(pools, node counts).
pool <- list(list(matrix(x[pathway$nodes$ID], ncol = 1)), length(x))
rows <- match(pathway$nodes$ID, rownames(expr)) - 1L
codes <- as.integer(group)
types <- match(pathway$nodes$type, unique(c("miRNA", pathway$nodes$type)))
nperm <- 10000
drawLabels <- function(cutoff) {
  function() {
    .Call(Vorel:::`_Vorel_sampleLabelNull`, pathway$resolved, expr, rows, codes,
          as.integer(nperm), 0L, FALSE, FALSE, cutoff, if (cutoff > 0) types)
  }
}
drawGenes <- function() {
  .Call(Vorel:::`_Vorel_permutationNull`, pathway$resolved, pool, as.integer(nperm), FALSE,
        FALSE)
}
counted <- sideBySide(drawLabels(3), drawGenes)
signs <- sideBySide(drawLabels(0), drawGenes)
layerTimes <- sideBySide(function() {
  set.seed(10)
  testPathway(pathway, null = sampleLabelNull(expr = expr, group = group), nperm = nperm)
}, function() {
  set.seed(10)
  testPathway(pathway, x, nperm = nperm, null = permutationNull())
})
drawn <- drawLabels(3)()
stopifnot(!drawn$exact, nrow(drawn$null) == nperm)
report("| sample-label null, 1 000 nodes, %s links, %d samples (20 + 20), %s draws | seconds | vs the gene-permutation null | ns per gene and assignment |",
       format(links, big.mark = " "), samples, format(nperm, big.mark = " "))
report("|---|---:|---:|---:|")
report("| routines alone, genes counted by Welch t (tCutoff = 3) | %s | %sx (%s s) | %s |",
       fmt(counted[[1]]), fmt(counted[[1]] / counted[[2]]), fmt(counted[[2]]),
       fmt(1e9 * counted[[1]] / (1000 * nperm)))
report("| routines alone, sign pattern only (tCutoff = 0) | %s | %sx (%s s) | %s |",
       fmt(signs[[1]]), fmt(signs[[1]] / signs[[2]]), fmt(signs[[2]]),
       fmt(1e9 * signs[[1]] / (1000 * nperm)))
report("| testPathway(null = \"samples\") against testPathway(null = \"permutation\") | %s | %sx (%s s) | %s |",
       fmt(layerTimes[[1]]), fmt(layerTimes[[1]] / layerTimes[[2]]), fmt(layerTimes[[2]]),
       fmt(1e9 * layerTimes[[1]] / (1000 * nperm)))
report("")
for (line in machineLines(paste("Each comparison timed in turns.", interleavedNote))) report("%s", line)
writeLines(lines, file.path(here, "layer.md"))
