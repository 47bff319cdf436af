# One column at 1 000, 10 000 and 100 000 nodes (five links per node):
# scorePathway() end to end, the share of it that R's name matching takes, the
# compiled call alone, and a scoring loop written plainly over the same links
# in the same order (bench/plainloop.cpp, asserted to give the same score),
# and that loop over the pathway renumbered in processing order, the floor of
# a pass that reads its links' targets where they lie; scorePathway() given
# the values among 30 000 other genes (a genome-wide table);
# then 16 columns, per link and column, with every kernel the
# processor has. Writes bench/column.md. Run by make bench.
library(Vorel)
options(warn = 1)
here <- if (dir.exists("bench")) "bench" else "."
Rcpp::sourceCpp(file.path(here, "plainloop.cpp"))
source(file.path(here, "pathways.R"))


# The exponent of cost against links, from the smallest to the largest size.
exponent <- function(seconds, links) {
  unname(stats::coef(stats::lm(log(seconds) ~ log(links)))[2])
}

sizes <- c(1e3, 1e4, 1e5)
scoreResolved <- Vorel:::`_Vorel_scoreResolved`
cases <- lapply(sizes, function(n) {
  t <- benchTables(n, seed = n)
  pathway <- vorelPathway(t$nodes, t$edges, order = "downstream")
  set.seed(n + 1)
  # All nodes covered, named in another order than the node table's.
  ids <- sample(pathway$nodes$ID)
  logFC <- stats::setNames(stats::rnorm(n), ids)
  genomeWide <- c(logFC, stats::setNames(stats::rnorm(30000), sprintf("X%05d", 1:30000)))
  list(n = n, pathway = pathway, links = length(pathway$resolved$linkTo),
       logFC = logFC, genomeWide = genomeWide[sample(length(genomeWide))],
       matrix = matrix(stats::rnorm(16 * n), ncol = 16, dimnames = list(ids, NULL)))
})

one <- do.call(rbind, lapply(cases, function(case) {
  p <- case$pathway
  data <- Vorel:::pathwayData(p, case$logFC)
  r <- p$resolved
  # The bytes a pass reads of its inputs, each element once: the resolved
  # vectors, the rows and the values the rows name (not the whole of a
  # genome-wide vector); the links' reads of their targets' scores and signs
  # come on top, from the pass's own working vectors.
  n <- length(r$position)
  measured <- sum(data$rows >= 0L)
  bytes <- 4 * (n + (n + 1) + 2 * case$links) + 8 * n + 4 * n + 8 * measured
  call <- function() .Call(scoreResolved, r, data$values, data$rows, FALSE, FALSE)
  plain <- function() plainLoop(r, data$values, data$rows)
  ordered <- processingOrder(r, data$values, data$rows)
  inOrder <- function() orderedLoop(ordered)
  stopifnot(identical(plain(), as.vector(call()[[1]])), identical(inOrder(), plain()),
            identical(plain(), as.vector(scorePathway(p, case$logFC))),
            identical(scorePathway(p, case$genomeWide), scorePathway(p, case$logFC)))
  # The same object without the key under which checks remember its
  # parts: every check of it hashes every part, as the first check of a
  # pathway read from a file does.
  unkeyed <- structure(p, vorel_parts = NULL)
  times <- interleaved(list(endToEnd = function() scorePathway(p, case$logFC),
                            genomeWide = function() scorePathway(p, case$genomeWide),
                            ordered = inOrder,
                            matching = function() Vorel:::pathwayData(p, case$logFC),
                            firstCheck = function() Vorel:::checkPathway(unkeyed),
                            call = call, plain = plain), rounds = 9)
  endToEnd <- times[["endToEnd"]]
  matching <- times[["matching"]]
  call <- times[["call"]]
  pass <- times[["plain"]]
  data.frame(nodes = case$n, links = case$links, end_to_end = endToEnd,
             genome_wide = times[["genomeWide"]], matching = matching,
             first_check = times[["firstCheck"]], call = call, pass = pass,
             ordered = times[["ordered"]], mb = bytes / 2^20)
}))

report("## One column")
report("")
report("| nodes | links | scorePathway() ns/link | the same, genome-wide logFC | R name matching ns/link (share) | first check ns/link | compiled call ns/link | plain loop ns/link | plain loop in processing order ns/link | call / loop | call / ordered loop | input MB read |")
report("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
for (i in seq_len(nrow(one))) {
  with(one[i, ], report("| %s | %s | %s | %s | %s (%s%%) | %s | %s | %s | %s | %sx | %sx | %s |",
    format(nodes, big.mark = " ", scientific = FALSE), format(links, big.mark = " ", scientific = FALSE),
    fmt(1e9 * end_to_end / links), fmt(1e9 * genome_wide / links), fmt(1e9 * matching / links),
    fmt(100 * matching / end_to_end, 2), fmt(1e9 * first_check / links), fmt(1e9 * call / links),
    fmt(1e9 * pass / links), fmt(1e9 * ordered / links), fmt(call / pass), fmt(call / ordered), fmt(mb)))
}
report("")
report("The plain loop follows the routine's processing order through node-indexed vectors; the ordered loop runs the same operations in the same order over the pathway renumbered by processing rank, its values gathered by node beforehand (not timed), so that it reads every input in sequence and only its links' targets where they lie: the floor of a pass over this layout. The genome-wide logFC holds the pathway's values among 30 000 other genes, in another order. Input MB read counts each element a pass reads once: the resolved vectors, the rows and the values the rows name.")
report("")
report("scorePathway() checks the pathway on every call; an object checked before and unchanged since costs a comparison per part. The first check of an object (one read from a file, say) hashes every part: the first-check column, in addition to the end-to-end time of that one call.")
report("")
largest <- one[nrow(one), ]
report("Target: scorePathway() at most 25 ns per link end to end at 100 000 nodes, its check included; measured %s, %s.",
       fmt(1e9 * largest$end_to_end / largest$links),
       if (1e9 * largest$end_to_end / largest$links <= 25) "met" else "not met")
report("")
report("Cost exponent against links, 1 000 to 100 000 nodes: scorePathway() %s, compiled call %s, plain loop %s, ordered loop %s.",
       fmt(exponent(one$end_to_end, one$links)), fmt(exponent(one$call, one$links)),
       fmt(exponent(one$pass, one$links)), fmt(exponent(one$ordered, one$links)))
report("")

# 16 columns through each kernel; VOREL_KERNEL is read at every call.
kernels <- if (exists("vorelKernels", asNamespace("Vorel"))) {
  k <- get("vorelKernels", asNamespace("Vorel"))()
  k$kernel[k$available]
} else {
  "automatic"
}
report("## 16 columns, ns per link and column")
report("")
report("| nodes | %s |", paste(kernels, collapse = " | "))
report("|---:|%s", strrep("---:|", length(kernels)))
many <- sapply(cases, function(case) {
  p <- case$pathway
  data <- Vorel:::pathwayData(p, case$matrix)
  runs <- lapply(kernels, function(kernel) function() {
    if (kernel != "automatic") Sys.setenv(VOREL_KERNEL = kernel)
    on.exit(Sys.unsetenv("VOREL_KERNEL"))
    .Call(scoreResolved, p$resolved, data$values, data$rows, FALSE, FALSE)
  })
  1e9 * interleaved(stats::setNames(runs, kernels), rounds = 9) / (case$links * 16)
})
many <- matrix(many, nrow = length(kernels))
for (i in seq_along(cases)) {
  report("| %s | %s |", format(cases[[i]]$n, big.mark = " ", scientific = FALSE),
         paste(fmt(many[, i]), collapse = " | "))
}
report("")
report("Cost exponent against links: %s.",
       paste(sprintf("%s %s", kernels, fmt(apply(many, 1, function(x) exponent(x * one$links, one$links)))),
             collapse = ", "))
report("")
for (line in machineLines(paste("The timings of a size, and the kernels of a size, in turns.",
                                 interleavedNote))) report("%s", line)
writeLines(lines, file.path(here, "column.md"))
