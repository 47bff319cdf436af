# What each of three pieces of the engine buys a user's job, with and without
# it; writes bench/worth.md. Run by make bench. A piece stays only where it
# buys at least a tenth of some job.
#
# - The memo of known_parts.cpp, which lets a check of an unchanged pathway
#   compare its vectors with the last check's instead of hashing them: the
#   same build, each pathway with and without its key (the memo's only way
#   in), so that without it every check hashes every part.
# - The prefetch requests of the pass over resolved rows above 4 MB of state,
#   and the one-lane hash that told a stamp of an earlier version from an
#   edit: both are gone, so their side is the commit before they went
#   (VOREL_BENCH_BEFORE), built into a temporary library.
#
# Each job runs in a fresh R (bench/worth-job.R) for each side in turn, round
# after round, and reports the median of its batches; the table gives the
# median over rounds.
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))
before <- Sys.getenv("VOREL_BENCH_BEFORE", "ccf2660")
rounds <- as.integer(Sys.getenv("VOREL_BENCH_ROUNDS", "5"))
rscript <- file.path(R.home("bin"), "Rscript")
ourLib <- strsplit(Sys.getenv("R_LIBS"), ":", fixed = TRUE)[[1]][[1]]

beforeDir <- tempfile("vorel-worth-")
dir.create(file.path(beforeDir, "src"), recursive = TRUE)
dir.create(file.path(beforeDir, "lib"))
on.exit(unlink(beforeDir, recursive = TRUE))
system(sprintf("git archive %s | tar -x -C %s", shQuote(before), shQuote(file.path(beforeDir, "src"))))
status <- system2(file.path(R.home("bin"), "R"),
                  c("CMD", "INSTALL", "--no-multiarch", "-l", shQuote(file.path(beforeDir, "lib")),
                    shQuote(file.path(beforeDir, "src"))), stdout = FALSE, stderr = FALSE)
stopifnot(status == 0)
beforeLib <- file.path(beforeDir, "lib")

timed <- function(job, lib, keyed = TRUE) {
  libs <- paste(c(lib, .libPaths()), collapse = ":")
  out <- system2(rscript, c(file.path(here, "worth-job.R"), job, keyed), stdout = TRUE,
                 env = paste0("R_LIBS=", libs))
  as.numeric(utils::tail(out, 1))
}

# Each row: a job and its two sides as (library, keyed).
rows <- list(
  list("memo", "perSample", "50 calls of scorePathway(), one per sample, on one pathway of 1 000 nodes",
       list(ourLib, TRUE), list(ourLib, FALSE)),
  list("memo", "collection", "scorePathways(), 300 pathways of 50-500 nodes, 20 contrasts, sequential, run again",
       list(ourLib, TRUE), list(ourLib, FALSE)),
  list("memo", "permutation", "testPathway(nperm = 1000), one pathway of 1 000 nodes",
       list(ourLib, TRUE), list(ourLib, FALSE)),
  list("prefetch", "largeScores", "scorePathway(), 64 columns, 100 000 nodes, 500 000 links",
       list(beforeLib, TRUE), list(ourLib, TRUE)),
  list("prefetch", "largeSamples", "testPathway(null = \"samples\", nperm = 100), 10 against 10 samples, 100 000 nodes",
       list(beforeLib, TRUE), list(ourLib, TRUE))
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
          prefetch = sprintf("the prefetch requests of the pass over resolved rows (commit %s)", before))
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
report("The prefetch requests asked, above 4 MB of state, for the links and state of the positions ahead; the jobs above are the ones whose passes reach that size over resolved rows (the permutation null's renumbered copy never asked). Their side is commit %s, which also still had the one-lane hash of earlier stamps: that hash ran only when a stamp did not match, so on a refusal, and no job that completes ran it.",
       before)
report("")
report("Each side runs in its own R process, the two in turn, %d rounds; each process times batches of at least half a second after one untimed run and gives their median.", rounds)
for (line in machineLines("")[-1]) report("%s", line)
writeLines(lines, file.path(here, "worth.md"))
