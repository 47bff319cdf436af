# The benchmark's pathways.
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

# A report's lines: printed as they come and kept for its markdown file.
fmt <- function(x, digits = 3) formatC(x, digits = digits, format = "g")
lines <- character(0)
report <- function(...) {
  line <- sprintf(...)
  cat(line, "\n", sep = "")
  lines <<- c(lines, line)
}

# Best time per call of f(): batches of calls lasting at least `atLeast`
# seconds, the best of `batches` batches.
bestTime <- function(f, batches = 5, atLeast = 0.2) {
  reps <- 1
  repeat {
    t <- system.time(for (i in seq_len(reps)) f())[["elapsed"]]
    if (t >= atLeast || reps >= 1e6) break
    reps <- reps * max(2, ceiling(atLeast / max(t, 1e-4)))
  }
  min(replicate(batches, system.time(for (i in seq_len(reps)) f())[["elapsed"]])) / reps
}
