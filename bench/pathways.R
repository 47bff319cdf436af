# The benchmark's pathways.

# Where Slurm's clients are installed without a slurm.conf of the machine's
# own, parallelly's core count asks scontrol, which fails noisily; its own
# parser gives the same count.
options(parallelly.slurm_expand_nodelist.manual = TRUE)
linksPerNode <- 5

# A random pathway of n nodes with about five links each: gene-like
# identifiers, the node table in another order than the processing order.
benchPathway <- function(n, seed) {
  set.seed(seed)
  ids <- sprintf("G%07d", sample.int(10 * n, n))
  from <- sample.int(n, linksPerNode * n, replace = TRUE)
  to <- sample.int(n, linksPerNode * n, replace = TRUE)
  byNode <- factor(from, levels = seq_len(n))
  list(
    nodeData = data.frame(ID = sample(ids), logFC = stats::rnorm(n), weights = stats::runif(n),
                          type = sample(c("gene", "gene", "gene", "miRNA"), n, TRUE)),
    nodeOrder = stats::setNames(seq_len(n), ids),
    neighborIds = stats::setNames(split(ids[to], byNode), ids),
    edgeValues = stats::setNames(split(sample(c(-1, 1), linksPerNode * n, TRUE), byNode), ids)
  )
}

# The same kind of pathway as a node table and an edge table.
benchTables <- function(n, seed, linksPerNode = 5) {
  set.seed(seed)
  ids <- sprintf("G%07d", sample.int(10 * n, n))
  m <- linksPerNode * n
  list(
    nodes = data.frame(ID = ids, weights = stats::runif(n),
                       type = sample(c("gene", "gene", "gene", "miRNA"), n, TRUE)),
    edges = data.frame(from = ids[sample.int(n, m, TRUE)], to = ids[sample.int(n, m, TRUE)],
                       value = sample(c(-1, 1), m, TRUE))
  )
}

# `count` pathways of 50-500 nodes (five links per node) over a 30 000-gene
# genome, and a genes x contrasts matrix.
benchCollection <- function(count, contrasts, seed) {
  set.seed(seed)
  sizes <- sample(50:500, count, replace = TRUE)
  genes <- sprintf("G%05d", 1:30000)
  collection <- lapply(seq_along(sizes), function(i) {
    ids <- sample(genes, sizes[[i]])
    m <- 5 * sizes[[i]]
    vorelPathway(data.frame(ID = ids, type = sample(c("gene", "gene", "miRNA"), sizes[[i]], TRUE)),
                 data.frame(from = sample(ids, m, TRUE), to = sample(ids, m, TRUE),
                            value = sample(c(-1, 1), m, TRUE)), order = "downstream")
  })
  names(collection) <- sprintf("pathway%03d", seq_along(collection))
  values <- matrix(stats::rnorm(length(genes) * contrasts), ncol = contrasts,
                   dimnames = list(genes, sprintf("contrast%02d", seq_len(contrasts))))
  list(pathways = collection, logFC = values)
}

# A nodes x columns matrix of standard normal logFC, rows named by `ids`.
benchLogFC <- function(ids, columns, seed, names = "c%d") {
  set.seed(seed)
  matrix(stats::rnorm(length(ids) * columns), ncol = columns,
         dimnames = list(ids, sprintf(names, seq_len(columns))))
}

# A report's lines: printed as they come and kept for its markdown file.
fmt <- function(x, digits = 3) formatC(x, digits = digits, format = "g")
lines <- character(0)
report <- function(...) {
  line <- sprintf(...)
  cat(line, "\n", sep = "")
  lines <<- c(lines, line)
}

# The machine a report was measured on. The load average is read when this
# file is sourced (before the timings) and again when the report is written.
loadAverage <- function() {
  paste(strsplit(readLines("/proc/loadavg", n = 1), " ")[[1]][1:3], collapse = " ")
}
loadBefore <- loadAverage()
cpuModel <- function() {
  line <- grep("^model name", readLines("/proc/cpuinfo"), value = TRUE)[1]
  if (is.na(line)) "unknown CPU" else trimws(sub("^[^:]*:", "", line))
}
# The commit the timings were measured on, marked when the worktree differed
# from it other than in the reports that earlier benchmarks of the run wrote.
benchCommit <- function() {
  commit <- tryCatch(system2("git", c("rev-parse", "--short", "HEAD"), stdout = TRUE, stderr = FALSE),
                     error = function(e) character(0), warning = function(w) character(0))
  if (!length(commit)) return("an unknown commit")
  dirty <- length(system2("git", c("status", "--porcelain", "--untracked-files=no", "--", ".",
                                   "':!bench/*.md'", "':!bench/*.png'"), stdout = TRUE)) > 0
  sprintf("commit %s%s", commit, if (dirty) " with uncommitted changes" else "")
}
machineLines <- function(how) {
  c(sprintf("%s", how),
    sprintf("Measured by the last run, on %s.", benchCommit()),
    sprintf("Machine: %d cores (%s); %s on %s; %s.", parallel::detectCores(), cpuModel(),
            R.version.string, utils::sessionInfo()$running, format(Sys.time(), "%Y-%m-%d %H:%M %Z")),
    sprintf("Load average (1, 5, 15 min) before: %s; after: %s. Other work shared the machine.",
            loadBefore, loadAverage()))
}
interleavedNote <- "Timings are medians of interleaved rounds (A, B, A, B, ...), not bests."

# Seconds per call of each of the functions `fs`, timed in interleaved rounds
# (each function once per round, in turn): on a shared machine the speed
# changes from second to second, and the turns expose all of them to the same.
# Each function runs in batches of calls lasting at least `atLeast` seconds;
# the result is the median over rounds, per call.
interleaved <- function(fs, rounds = 7, atLeast = 0.05) {
  reps <- vapply(fs, function(f) {
    reps <- 1
    repeat {
      t <- system.time(for (i in seq_len(reps)) f())[["elapsed"]]
      if (t >= atLeast || reps >= 1e6) break
      reps <- reps * max(2, ceiling(atLeast / max(t, 1e-4)))
    }
    reps
  }, 0)
  times <- matrix(NA_real_, rounds, length(fs), dimnames = list(NULL, names(fs)))
  for (round in seq_len(rounds)) {
    for (k in seq_along(fs)) {
      f <- fs[[k]]
      times[round, k] <- system.time(for (i in seq_len(reps[[k]])) f())[["elapsed"]] / reps[[k]]
    }
  }
  apply(times, 2, stats::median)
}
