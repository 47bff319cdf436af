# Random pathway tables for the analysis layer.

# n nodes with identifiers in a random row order, and about `links` edges per
# node. A DAG links only from a later to an earlier node of a hidden order;
# otherwise edges are random, self-links and repeats included.
randomTables <- function(n, links = 2, dag = FALSE, types = c("gene", "gene", "miRNA"),
                         values = c(-2, -1, 1, 1, 3)) {
  ids <- sample(sprintf("%s%03d", sample(c("g", "G", "m", "x_"), n, TRUE), seq_len(n)))
  m <- stats::rpois(1, links * n)
  from <- sample.int(n, m, TRUE)
  to <- sample.int(n, m, TRUE)
  if (dag) {
    keep <- from != to
    from <- from[keep]
    to <- to[keep]
    swap <- from < to
    tmp <- from[swap]
    from[swap] <- to[swap]
    to[swap] <- tmp
  }
  list(
    nodes = data.frame(ID = ids, weights = round(stats::runif(n, 0.1, 3), 2),
                       type = sample(types, n, TRUE),
                       logFC = sample(c(stats::rnorm(6), 0, NA), n, TRUE)),
    edges = data.frame(from = ids[from], to = ids[to], value = sample(values, length(from), TRUE))
  )
}

# A draw may have no edges, or only edges of value 0, which draws a warning.
# One processing order unless `order` says otherwise: the tests that use it
# compare single passes with the routine and the R model.
randomPathway <- function(..., order = "downstream", orders = 64) {
  t <- randomTables(...)
  suppressWarnings(vorelPathway(t$nodes, t$edges, order = order, orders = orders),
                   classes = "vorel_unsigned_pathway")
}

# Random logFC values for the pathway's nodes, some missing, some absent.
randomLogFC <- function(pathway, columns = 1, absent = 0.1) {
  ids <- pathway$nodes$ID
  keep <- ids[stats::runif(length(ids)) > absent]
  values <- matrix(sample(c(stats::rnorm(8), 0, -0, NA), length(keep) * columns, TRUE),
                   ncol = columns, dimnames = list(keep, sprintf("c%d", seq_len(columns))))
  values
}

# What the routine gives for the pathway and one column.
# Over a pathway of several orders, the documented mean of the routine's
# scores over them.
routineScore <- function(pathway, logFC, ...) {
  x <- pathwayInputs(pathway, logFC, ...)
  orders <- attr(x, "orders")
  if (is.null(orders)) return(do.call(computePathwayScore, x))
  scores <- lapply(orders, function(o) do.call(computePathwayScore, replace(x, "nodeOrder", list(o))))
  Reduce("+", scores) / length(scores)
}

# The warning raised by expr: its class and exact message.
expect_input_warning <- function(expr, message) {
  w <- tryCatch(expr, warning = identity)
  expect_s3_class(w, "vorel_input_warning")
  expect_identical(conditionMessage(w), message)
  invisible(w)
}

# The scores alone, without names and coverage.
scoreOf <- function(...) as.vector(scorePathway(...))

# One column of random logFC values as a named vector.
randomValues <- function(pathway, ...) {
  x <- randomLogFC(pathway, ...)
  stats::setNames(x[, 1], rownames(x))
}
