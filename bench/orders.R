# What order = "average" costs: the mean over K = 64 orders of each cycle
# against one order (order = "downstream"), side by side, on a map shaped
# like KEGG's cell cycle read with every box expanded (complexes become
# cliques) and on a larger one with one large cycle; and that a pathway
# without cycles costs nothing more (one scorePathway() call, this build
# against the build of VOREL_BENCH_BASE_LIB where that is set). Writes
# bench/orders.md. Run by make bench.
library(Vorel)
options(warn = 1)
# The tests' warnings (few draws, untestable columns) are not what is timed.
quiet <- function(expr) suppressWarnings(expr, classes = "vorel_input_warning")
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))

# n genes: cliques of the given sizes (every pair joined both ways, as an
# expanded relation between two boxes of shared subunits is), then a ring of
# `ring` genes with as many chords, and the rest a random DAG of about
# `dagLinks` links per node that also leads into and out of them.
cyclicTables <- function(n, cliques, dagLinks, seed, ring = 0) {
  set.seed(seed)
  ids <- sprintf("hsa:%d", sample.int(100 * n, n))
  from <- integer(0)
  to <- integer(0)
  at <- 0L
  for (size in cliques) {
    members <- at + seq_len(size)
    pairs <- expand.grid(a = members, b = members)
    pairs <- pairs[pairs$a != pairs$b, ]
    from <- c(from, pairs$a)
    to <- c(to, pairs$b)
    at <- at + size
  }
  if (ring) {
    members <- at + seq_len(ring)
    from <- c(from, members, sample(members, ring, TRUE))
    to <- c(to, c(members[-1], members[1]), sample(members, ring, TRUE))
  }
  m <- dagLinks * n
  a <- sample.int(n, m, TRUE)
  b <- sample.int(n, m, TRUE)
  keep <- a > b
  from <- c(from, a[keep])
  to <- c(to, b[keep])
  list(nodes = data.frame(ID = ids, type = "gene", weights = stats::runif(n, 0.5, 2)),
       edges = data.frame(from = ids[from], to = ids[to],
                          value = sample(c(-1, 1, 1), length(from), TRUE)))
}

maps <- list(
  "cell-cycle-shaped, 124 genes (cliques of 12, 8, 6, 4, 3, 2)" =
    cyclicTables(124, c(12, 8, 6, 4, 3, 2), 2, seed = 1),
  "2 000 genes, a cycle of 300 (a ring with 300 chords) and three cliques of 12" =
    cyclicTables(2000, c(12, 12, 12), 2, seed = 2, ring = 300)
)

rows <- list()
for (name in names(maps)) {
  t <- maps[[name]]
  one <- vorelPathway(t$nodes, t$edges, order = "downstream")
  mean64 <- vorelPathway(t$nodes, t$edges, order = "average", orders = 64)
  stopifnot(length(mean64$resolved$orders) == 64 * nrow(t$nodes))
  logFC <- benchLogFC(one$nodes$ID, 1, seed = 3)[, 1]
  build <- interleaved(list(
    function() vorelPathway(t$nodes, t$edges, order = "downstream"),
    function() vorelPathway(t$nodes, t$edges, order = "average", orders = 64)), rounds = 5)
  score <- interleaved(list(function() scorePathway(one, logFC),
                            function() scorePathway(mean64, logFC)))
  stopifnot(!is.na(quiet(testPathway(mean64, logFC, nperm = 200))$p))
  test <- interleaved(list(function() quiet(testPathway(one, logFC, nperm = 2000)),
                           function() quiet(testPathway(mean64, logFC, nperm = 2000))), rounds = 3)
  rows[[name]] <- list(edges = nrow(t$edges), build = build, score = score, test = test)
}

# One scorePathway() call on a pathway without cycles (1 000 nodes, about
# five links each, every link pointing down a hidden order), in a fresh R of
# the library `lib`.
acyclicCall <- function(lib) {
  script <- tempfile(fileext = ".R")
  on.exit(unlink(script))
  writeLines(c(
    "library(Vorel)",
    sprintf('source("%s")', file.path(normalizePath(here), "pathways.R")),
    "set.seed(4)",
    "n <- 1000; ids <- sprintf('G%05d', seq_len(n))",
    "a <- sample.int(n, 6 * n, TRUE); b <- sample.int(n, 6 * n, TRUE); keep <- a > b",
    "p <- vorelPathway(data.frame(ID = ids), data.frame(from = ids[a[keep]], to = ids[b[keep]], value = sample(c(-1, 1), sum(keep), TRUE)))",
    "stopifnot(identical(p$order, 'downstream'), is.null(p$resolved$orders))",
    "x <- setNames(rnorm(n), ids)",
    "cat(interleaved(list(function() scorePathway(p, x)), rounds = 9), '\\n')"), script)
  out <- system2(file.path(R.home("bin"), "Rscript"), script, stdout = TRUE,
                 env = paste0("R_LIBS=", lib))
  as.numeric(out[[length(out)]])
}
base <- Sys.getenv("VOREL_BENCH_BASE_LIB")
current <- .libPaths()[[1]]
acyclic <- if (nzchar(base)) {
  c(before = acyclicCall(base), after = acyclicCall(current), again = acyclicCall(base))
} else {
  c(after = acyclicCall(current))
}

ms <- function(s) sprintf("%s ms", fmt(1e3 * s))
report("## order = \"average\": the mean over 64 orders against one order")
report("")
report("| map | edges | what | one order | mean over 64 | ratio |")
report("|---|---:|---|---:|---:|---:|")
for (name in names(rows)) {
  r <- rows[[name]]
  for (what in c("build", "score", "test")) {
    label <- switch(what, build = "vorelPathway()", score = "scorePathway(), one column",
                    test = "testPathway(nperm = 2000)")
    report("| %s | %s | %s | %s | %s | %sx |", name, r$edges, label, ms(r[[what]][[1]]),
           ms(r[[what]][[2]]), fmt(r[[what]][[2]] / r[[what]][[1]]))
  }
}
report("")
report("Each order is a whole pass (the mean is the routine's mean over the orders, to the last bit), so a score costs about 64 passes; a test's draws are each scored over the 64 orders, so its compiled part grows alike, while its R part does not.")
report("")
report("## A pathway without cycles")
report("")
report("A pathway without a cycle of several nodes has one order under \"average\": its object is the downstream one, bit for bit, and so is its cost.")
report("")
if (length(acyclic) == 3) {
  report("| scorePathway(), 1 000 nodes, acyclic | before (%s) | this build | before, again |",
         Sys.getenv("VOREL_BENCH_BASE", "base build"))
  report("|---|---:|---:|---:|")
  report("| one call | %s | %s | %s |", ms(acyclic[["before"]]), ms(acyclic[["after"]]),
         ms(acyclic[["again"]]))
} else {
  report("| scorePathway(), 1 000 nodes, acyclic | this build |")
  report("|---|---:|")
  report("| one call | %s |", ms(acyclic[["after"]]))
  report("")
  report("(VOREL_BENCH_BASE_LIB=library of an earlier build adds the figure before.)")
}
report("")
for (line in machineLines(interleavedNote)) report("%s", line)
writeLines(lines, file.path(here, "orders.md"))
