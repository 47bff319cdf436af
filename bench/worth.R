# What two pieces of the engine buy a user's job, with and without each;
# writes bench/worth.md. Run by make bench. A piece stays only where it buys
# at least a tenth of some job.
#
# - The memo of known_parts.cpp, which lets a check of an unchanged pathway
#   compare its vectors with the last check's instead of hashing them: the
#   package as built, each pathway with and without its key (the memo's only
#   way in), so that without it every check hashes every part.
# - The prefetch requests of the pass over resolved rows above 4 MB of state
#   (prefetch_ahead.cpp), which are gone: the last commit that had them
#   (VOREL_BENCH_COMMIT) built twice into temporary libraries, once as it is
#   and once with the test that switches the requests on made false, so that
#   nothing else differs.
#
# Each job runs in a fresh R (bench/worth-job.R) for each side in turn, round
# after round, and reports the median of its batches; the table gives the
# median over rounds.
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))
commit <- Sys.getenv("VOREL_BENCH_COMMIT", "050431f")
rounds <- as.integer(Sys.getenv("VOREL_BENCH_ROUNDS", "7"))
rscript <- file.path(R.home("bin"), "Rscript")
ourLib <- strsplit(Sys.getenv("R_LIBS"), ":", fixed = TRUE)[[1]][[1]]

# The commit's sources, with `edit` applied, in a library of their own under
# `dir`.
commitBuild <- function(dir, edit = function(src) NULL) {
  src <- file.path(dir, "src")
  lib <- file.path(dir, "lib")
  dir.create(src, recursive = TRUE)
  dir.create(lib)
  system(sprintf("git archive %s | tar -x -C %s", shQuote(commit), shQuote(src)))
  edit(src)
  status <- system2(file.path(R.home("bin"), "R"),
                    c("CMD", "INSTALL", "--no-multiarch", "-l", shQuote(lib), shQuote(src)),
                    stdout = FALSE, stderr = FALSE)
  stopifnot(status == 0)
  lib
}
noRequests <- function(src) {
  file <- file.path(src, "src", "prefetch_ahead.cpp")
  code <- readLines(file)
  test <- "  return n * (bytesPerNode + 16) + links * 8 > (std::size_t{4} << 20);"
  stopifnot(sum(code == test) == 1)
  code[code == test] <- "  (void)n; (void)links; (void)bytesPerNode; return false;"
  writeLines(code, file)
}
buildDir <- tempfile("vorel-worth-")
on.exit(unlink(buildDir, recursive = TRUE))
requestedLib <- commitBuild(file.path(buildDir, "requested"))
unrequestedLib <- commitBuild(file.path(buildDir, "unrequested"), noRequests)

timed <- function(job, lib, keyed = TRUE) {
  libs <- paste(c(lib, .libPaths()), collapse = ":")
  out <- system2(rscript, c(file.path(here, "worth-job.R"), job, keyed), stdout = TRUE,
                 env = paste0("R_LIBS=", libs))
  as.numeric(utils::tail(out, 1))
}

# Each row: the piece, a job, and its two sides as (library, keyed).
rows <- list(
  list("memo", "perSample", "50 calls of scorePathway(), one per sample, on one pathway of 1 000 nodes",
       list(ourLib, TRUE), list(ourLib, FALSE)),
  list("memo", "collection", "scorePathways(), 300 pathways of 50-500 nodes, 20 contrasts, sequential, run again",
       list(ourLib, TRUE), list(ourLib, FALSE)),
  list("memo", "permutation", "testPathway(nperm = 1000), one pathway of 1 000 nodes",
       list(ourLib, TRUE), list(ourLib, FALSE)),
  list("prefetch", "largeScore", "scorePathway(), one column, 100 000 nodes, 500 000 links",
       list(requestedLib, TRUE), list(unrequestedLib, TRUE)),
  list("prefetch", "largeScores", "scorePathway(), 64 columns, 100 000 nodes, 500 000 links",
       list(requestedLib, TRUE), list(unrequestedLib, TRUE)),
  list("prefetch", "largeSamples", "testPathway(null = \"samples\", nperm = 100), 10 against 10 samples, 100 000 nodes",
       list(requestedLib, TRUE), list(unrequestedLib, TRUE))
)
times <- array(NA_real_, c(rounds, length(rows), 2))
for (round in seq_len(rounds)) {
  for (r in seq_along(rows)) {
    for (side in 1:2) {
      s <- rows[[r]][[3 + side]]
      times[round, r, side] <- timed(rows[[r]][[2]], s[[1]], s[[2]])
    }
  }
}
median <- apply(times, c(2, 3), stats::median)

ms <- function(seconds) fmt(1e3 * seconds)
what <- c(memo = "the memo of known_parts.cpp",
          prefetch = "the prefetch requests of prefetch_ahead.cpp")
report("## What the memo and the prefetch requests buy")
report("")
report("| piece | job | with it | without it | share of the job it saves |")
report("|---|---|---:|---:|---:|")
for (r in seq_along(rows)) {
  with <- median[r, 1]
  without <- median[r, 2]
  report("| %s | %s | %s ms | %s ms | %s %% |", what[[rows[[r]][[1]]]], rows[[r]][[3]], ms(with),
         ms(without), fmt(100 * (without - with) / without, 2))
}
report("")
report("The memo's side without it is the same build with each pathway's key dropped, as a pathway read from a file is checked the first time: every call hashes every part. The first call of a session gains nothing from it; every later call on the same object does.")
report("")
report("The prefetch requests ask, above 4 MB of state, for the links and state of the positions ahead. The jobs above are ones whose passes reach that size over resolved rows: with five links per node, above about 33 000 nodes; the permutation null's passes, over its copy in processing order, never ask. Both sides are commit %s, the last that had them, built twice, the side without them with the test that switches them on made false.",
       commit)
report("")
report("Each side runs in its own R process, the sides in turn, %d rounds; each process times batches of at least half a second after one untimed run and gives their median.", rounds)
for (line in machineLines("")[-1]) report("%s", line)
writeLines(lines, file.path(here, "worth.md"))
