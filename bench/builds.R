# How vorelPathway() grows with the pathway: builds of 1e5 to 3e6 nodes
# (five links each), with the exponent of time against size, and the same
# builds with the encodings checked by R's Encoding() and validUTF8() as
# before the compiled check; writes bench/builds.md. Run by make bench.
library(Vorel)
options(warn = 1)
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))

sizes <- c(1e5, 3e5, 1e6, 3e6)
compiledCheck <- getFromNamespace("nativeAsciiText", "Vorel")
rChecks <- function(x) FALSE  # every vector goes to R's checks of marks and UTF-8
useCheck <- function(f) assignInNamespace("nativeAsciiText", f, "Vorel")

# One build per size and way, interleaved, the median of three; a collection
# first so that no build pays for the one before it.
buildSeconds <- function(tables, check) {
  useCheck(check)
  on.exit(useCheck(compiledCheck))
  gc()
  system.time(vorelPathway(tables$nodes, tables$edges))[["elapsed"]]
}
rows <- lapply(sizes, function(n) {
  tables <- benchTables(n, seed = 1)
  useCheck(rChecks)
  before <- vorelPathway(tables$nodes, tables$edges)
  useCheck(compiledCheck)
  stopifnot(identical(before, vorelPathway(tables$nodes, tables$edges)))
  times <- replicate(if (n >= 3e6) 1 else 3, c(compiled = buildSeconds(tables, compiledCheck),
                                                r = buildSeconds(tables, rChecks)))
  data.frame(nodes = n, links = nrow(tables$edges), compiled = stats::median(times["compiled", ]),
             r = stats::median(times["r", ]))
})
results <- do.call(rbind, rows)
slope <- function(x, y) unname(stats::coef(stats::lm(log(y) ~ log(x)))[[2]])
exponent <- slope(results$nodes, results$compiled)
exponentR <- slope(results$nodes, results$r)

report("## vorelPathway() by size")
report("")
report("| nodes | links | build s | build s, encodings checked in R | ratio |")
report("|---:|---:|---:|---:|---:|")
for (i in seq_len(nrow(results))) {
  report("| %s | %s | %s | %s | %sx |", format(results$nodes[[i]], big.mark = " ", scientific = FALSE),
         format(results$links[[i]], big.mark = " ", scientific = FALSE), fmt(results$compiled[[i]]),
         fmt(results$r[[i]]), fmt(results$r[[i]] / results$compiled[[i]]))
}
report("")
report("Exponent of build time against nodes (least squares on logs, %s to %s nodes): %s; with the encodings checked in R: %s.",
       format(min(sizes), scientific = TRUE), format(max(sizes), scientific = TRUE),
       fmt(exponent), fmt(exponentR))
report("Target: exponent at most 1.1; measured %s, %s.", fmt(exponent),
       if (exponent <= 1.1) "met" else "not met")
report("")
report("Each build is timed once per round after a garbage collection, the two ways in turns; the median of three rounds (one at 3e6 nodes).")
for (line in machineLines("")[-1]) report("%s", line)
writeLines(lines, file.path(here, "builds.md"))
