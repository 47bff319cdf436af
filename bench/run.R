# Times computePathwayScore() against a linear-scan implementation and against
# R's hashed match(), on seeded random pathways; writes bench/results.md and
# bench/performance.png. Run by make bench.
library(Vorel)
options(warn = 1)
here <- if (dir.exists("bench")) "bench" else "."
Rcpp::sourceCpp(file.path(here, "naive.cpp"))
Rcpp::sourceCpp(file.path(here, "floor.cpp"))
source(file.path(here, "pathways.R"))

sizes <- c(100, 1000, 4000, 10000, 20000, 100000, 200000)
naiveLimit <- 10000  # above this the linear scans take minutes


# Peak resident memory that one call adds, measured in a fresh R process so
# that no earlier call has left freed memory to reuse; every allocation above
# 64 kB gets fresh pages there, so that the high-water mark sees it.
peakExtraMb <- function(n) {
  out <- system2(file.path(R.home("bin"), "Rscript"), c(file.path(here, "memory.R"), n),
                 stdout = TRUE, env = "MALLOC_MMAP_THRESHOLD_=65536")
  as.numeric(utils::tail(out, 1))
}

rows <- lapply(sizes, function(n) {
  args <- benchPathway(n, seed = n)
  call <- function() computePathwayScore(args$nodeData, args$nodeOrder, args$neighborIds, args$edgeValues)
  links <- sum(lengths(args$neighborIds))
  neighbours <- unlist(args$neighborIds, use.names = FALSE)
  ids <- names(args$nodeOrder)
  matchAll <- function() match(neighbours, ids)
  naive <- NA_real_
  if (n <= naiveLimit) {
    naiveCall <- function() naiveScore(args$nodeData, args$nodeOrder, args$neighborIds, args$edgeValues)
    stopifnot(identical(naiveCall(), call()))
    # The linear scans take seconds a call at 10 000 nodes: fewer rounds.
    times <- interleaved(list(vorel = call, match = matchAll, naive = naiveCall),
                         rounds = if (n >= 4000) 3 else 7)
    naive <- times[["naive"]]
  } else {
    times <- interleaved(list(vorel = call, match = matchAll))
  }
  vorel <- times[["vorel"]]
  floor <- times[["match"]]
  data.frame(nodes = n, links = links, vorel_s = vorel, ns_per_link = 1e9 * vorel / links,
             peak_extra_mb = peakExtraMb(n),
             input_mb = as.numeric(utils::object.size(args)) / 2^20,
             naive_s = naive, match_s = floor,
             vs_naive = naive / vorel, vs_match = vorel / floor)
})
results <- do.call(rbind, rows)

# Many small pathways: a 20-node call against an empty routine of the same
# shape (an R wrapper, .Call, a random-number scope).
small <- benchPathway(20, seed = 20)
small <- interleaved(list(call = function() {
  for (i in 1:10000) computePathwayScore(small$nodeData, small$nodeOrder, small$neighborIds, small$edgeValues)
}, empty = function() {
  for (i in 1:10000) emptyRoutine(small$nodeData, small$nodeOrder, small$neighborIds, small$edgeValues)
})) / 10000
smallCall <- small[["call"]]
emptyCall <- small[["empty"]]

fmt <- function(x, digits = 3) ifelse(is.na(x), "-", formatC(x, digits = digits, format = "g"))
table <- c(
  "| nodes | links | Vorel s/call | ns/link | peak extra MB | input MB | O(n^2) linear-scan routine s | match() s | vs the O(n^2) routine | vs match() (the ratio that matters) |",
  "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|",
  sprintf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |",
          format(results$nodes, big.mark = " ", scientific = FALSE),
          format(results$links, big.mark = " ", scientific = FALSE),
          fmt(results$vorel_s), fmt(results$ns_per_link), fmt(results$peak_extra_mb),
          fmt(results$input_mb), fmt(results$naive_s), fmt(results$match_s),
          ifelse(is.na(results$vs_naive), "-", paste0(fmt(results$vs_naive), "x faster")),
          paste0(fmt(results$vs_match), "x"))
)
summary <- c(
  "",
  sprintf("20-node pathway: %s us per call; empty routine of the same shape: %s us (%sx).",
          fmt(1e6 * smallCall), fmt(1e6 * emptyCall), fmt(smallCall / emptyCall)),
  sprintf("The O(n^2) linear-scan routine (bench/naive.cpp, a lower bar than any hashed version) is not timed above %s nodes, where a call takes minutes.",
          format(naiveLimit, big.mark = " ")),
  "",
  machineLines(paste("Vorel, match() and the linear scans timed in turns.", interleavedNote))
)
writeLines(c(table, summary))
writeLines(c(table, summary), file.path(here, "results.md"))

grDevices::png(file.path(here, "performance.png"), width = 800, height = 560, res = 110)
graphics::par(mar = c(4.2, 4.5, 1.5, 1))
ylim <- range(c(results$vorel_s, results$naive_s, results$match_s), na.rm = TRUE)
graphics::plot(results$nodes, results$vorel_s, log = "xy", type = "b", pch = 19, col = "black",
               ylim = ylim, xlab = "nodes (about five links each)", ylab = "seconds per call")
graphics::lines(results$nodes, results$match_s, type = "b", pch = 17, col = "steelblue")
graphics::lines(results$nodes, results$naive_s, type = "b", pch = 15, col = "firebrick")
graphics::legend("topleft", bty = "n", pch = c(15, 19, 17), col = c("firebrick", "black", "steelblue"),
                 legend = c("linear scans (naive)", "Vorel", "match() of all neighbours"))
invisible(grDevices::dev.off())
