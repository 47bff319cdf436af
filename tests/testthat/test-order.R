# The processing order: downstream by default, independent of row order.

shuffled <- function(t) {
  list(nodes = t$nodes[sample(nrow(t$nodes)), ], edges = t$edges[sample(nrow(t$edges)), ])
}

test_that("on a DAG every node comes after the nodes it links to", {
  set.seed(11)
  for (i in 1:20) {
    t <- randomTables(sample(5:60, 1), links = 2, dag = TRUE)
    p <- vorelPathway(t$nodes, t$edges)
    at <- match(p$nodes$ID, processingOrder(p))
    from <- at[match(p$edges$from, p$nodes$ID)]
    to <- at[match(p$edges$to, p$nodes$ID)]
    expect_true(all(to < from))
    expect_identical(processingOrder(vorelPathway(t$nodes, t$edges, order = "upstream")),
                     rev(processingOrder(p)))
  }
})

test_that("cycles are condensed: a component comes after every component it links to", {
  # B <-> C is one component; A links into it, it links to D.
  p <- vorelPathway(data.frame(ID = c("A", "B", "C", "D", "E")),
                    data.frame(from = c("A", "B", "C", "C", "E"), to = c("B", "C", "B", "D", "A"),
                               value = 1), order = "downstream")
  expect_identical(processingOrder(p), c("D", "B", "C", "A", "E"))
  expect_identical(p$graph$cyclic, c(FALSE, TRUE, TRUE, FALSE, FALSE))
  expect_identical(p$graph$level, c(2L, 1L, 1L, 0L, 3L))
})

test_that("ties go by identifier in byte order", {
  expect_warning(p <- vorelPathway(data.frame(ID = c("b", "a", "B", "_", "A"))),
                 class = "vorel_unsigned_pathway")
  expect_identical(processingOrder(p), c("A", "B", "_", "a", "b"))
})

test_that("the order and the score do not depend on the row order of either table", {
  set.seed(12)
  for (i in 1:20) {
    t <- randomTables(sample(3:80, 1), links = 3, dag = i %% 2 == 0)
    p <- vorelPathway(t$nodes, t$edges, order = "downstream")
    x <- randomLogFC(p, columns = 3)
    q <- vorelPathway(shuffled(t)$nodes, shuffled(t)$edges, order = "downstream")
    expect_identical(processingOrder(q), processingOrder(p))
    score <- function(p) suppressWarnings(scorePathway(p, x), classes = "vorel_one_sign")
    expect_identical(score(q), score(p))
  }
})

test_that("table and explicit orders are taken as given", {
  t <- randomTables(30)
  ids <- t$nodes$ID
  expect_identical(processingOrder(vorelPathway(t$nodes, t$edges, order = "table")), ids)
  expect_identical(processingOrder(vorelPathway(t$nodes, t$edges, order = rev(ids))), rev(ids))
})

# --- order = "average" -------------------------------------------------------

# Two cycles, A <-> B <-> C (three nodes) and D <-> E, joined by C -> D, and a
# tail F -> A: 3! * 2! = 12 combinations of their orders.
twoCycles <- function(...) {
  vorelPathway(data.frame(ID = c("A", "B", "C", "D", "E", "F"), weights = c(1, 2, 3, 0.5, 1.5, 2)),
               data.frame(from = c("A", "B", "B", "C", "C", "D", "E", "F"),
                          to = c("B", "A", "C", "B", "D", "E", "D", "A"),
                          value = c(1, -1, 2, 1, 1, -1, 1, 1)), ...)
}

test_that("the score is the mean of the routine's scores over the orders pathwayInputs() lists, to the bit", {
  set.seed(36)
  averaged <- 0
  for (i in 1:30) {
    p <- randomPathway(sample(3:40, 1), links = 2, order = "average", orders = sample(c(3, 64), 1))
    if (is.null(p$resolved$orders)) next
    averaged <- averaged + 1
    x <- randomValues(p, absent = 0.2)
    for (missing in c("drop", "na", "zero")) {
      inputs <- suppressWarnings(pathwayInputs(p, x, unmeasured = missing))
      orders <- attr(inputs, "orders")
      expect_identical(inputs$nodeOrder, orders[[1]])
      scores <- lapply(orders, function(o) {
        tryCatch(do.call(computePathwayScore, replace(inputs, "nodeOrder", list(o))),
                 error = function(e) NA_real_)
      })
      mean <- Reduce("+", scores) / length(scores)
      if (!is.finite(mean)) next
      got <- suppressWarnings(scoreOf(p, x, unmeasured = missing))
      expect_identical(writeBin(got, raw()), writeBin(mean, raw()), info = sprintf("case %d, %s", i, missing))
    }
  }
  expect_gt(averaged, 20)
})

test_that("node scores over several orders are each node's mean over them", {
  p <- twoCycles(orders = 5)
  x <- c(A = 1, B = -2, C = 0.5, D = 1, E = -1, F = 2)
  ns <- nodeScores(p, x)
  single <- lapply(seq_len(5), function(k) {
    q <- Vorel:::singleOrderPathway(p, p$resolved$orders[(k - 1) * 6 + 1:6])
    s <- nodeScores(q, x)
    s$score[match(ns$ID, s$ID)]
  })
  expect_identical(ns$score, Reduce("+", single) / 5)
  expect_identical(ns$ID, processingOrder(p)[, 1])
})

test_that("renaming every node, and reordering the edges, leaves the score as it was", {
  set.seed(37)
  for (i in 1:10) {
    t <- randomTables(sample(10:60, 1), links = 3)
    p <- vorelPathway(t$nodes, t$edges)
    if (is.null(p$resolved$orders)) next
    x <- randomLogFC(p, columns = 3)
    renamed <- stats::setNames(sprintf("r%03d", sample(nrow(t$nodes))), t$nodes$ID)
    nodes <- transform(t$nodes, ID = renamed[ID])
    edges <- t$edges[sample(nrow(t$edges)), ]
    edges <- transform(edges, from = renamed[from], to = renamed[to])
    q <- vorelPathway(nodes, edges)
    y <- x
    rownames(y) <- renamed[rownames(x)]
    score <- function(p, x) suppressWarnings(scoreOf(p, x), classes = "vorel_input_warning")
    expect_equal(score(q, y), score(p, x), tolerance = 1e-12)
    expect_identical(unname(renamed[processingOrder(p)]), as.vector(processingOrder(q)))
  }
})

test_that("the orders are every combination where they are few, else drawn from the pathway's own stream", {
  p <- twoCycles()
  expect_identical(p$order, "average")
  orders <- processingOrder(p)
  expect_identical(dim(orders), c(6L, 12L))
  expect_identical(anyDuplicated(t(orders)), 0L)
  # Downstream between the cycles: D and E, then the cycle of A, B and C, then F.
  expect_true(all(apply(orders, 2, function(o) setequal(o[1:2], c("D", "E")) &&
                                                   setequal(o[3:5], c("A", "B", "C")) && o[[6]] == "F")))
  # R's generator neither decides nor notices the orders.
  set.seed(1)
  before <- .Random.seed
  expect_identical(twoCycles(orders = 7), {set.seed(2); twoCycles(orders = 7)})
  set.seed(1)
  twoCycles(orders = 7)
  expect_identical(.Random.seed, before)
  expect_identical(dim(processingOrder(twoCycles(orders = 7))), c(6L, 7L))
})

test_that("drawn orders are uniform permutations of each cycle, independent between cycles", {
  # Cycles of four and five nodes (4! * 5! = 2 880 combinations), 1 024 drawn.
  ids <- LETTERS[1:9]
  ring <- function(k) data.frame(from = ids[k], to = ids[c(k[-1], k[1])], value = 1)
  p <- vorelPathway(data.frame(ID = ids),
                    rbind(ring(1:4), ring(5:9), data.frame(from = "D", to = "E", value = 1)),
                    orders = 1024)
  orders <- processingOrder(p)
  expect_identical(dim(orders), c(9L, 1024L))
  small <- orders[6:9, ]
  large <- orders[1:5, ]
  expect_true(all(apply(small, 2, function(o) setequal(o, ids[1:4]))))
  # The four-node cycle's 24 orders, and the first two places of the
  # five-node one (20 pairs), equally often; the first node of each
  # independent of the other's.
  expect_gt(stats::chisq.test(table(apply(small, 2, paste, collapse = "")))$p.value, 0.001)
  expect_length(unique(apply(small, 2, paste, collapse = "")), 24)
  expect_gt(stats::chisq.test(table(paste(large[1, ], large[2, ])))$p.value, 0.001)
  expect_gt(stats::chisq.test(table(small[1, ], large[1, ]))$p.value, 0.001)
})

test_that("a pathway without a cycle of several nodes is the downstream one, object and stamp", {
  set.seed(38)
  t <- randomTables(30, links = 2, dag = TRUE)
  t$edges <- rbind(t$edges, data.frame(from = t$nodes$ID[1], to = t$nodes$ID[1], value = 1))
  strip <- function(p) { attr(p, "vorel_parts") <- NULL; p }
  expect_identical(strip(vorelPathway(t$nodes, t$edges)),
                   strip(vorelPathway(t$nodes, t$edges, order = "downstream")))
  expect_null(attr(pathwayInputs(vorelPathway(t$nodes, t$edges)), "orders"))
})

test_that("orders is refused unless a whole number from 1 to 1024", {
  n <- data.frame(ID = c("A", "B"))
  e <- data.frame(from = c("A", "B"), to = c("B", "A"), value = 1)
  message <- function(shown) {
    sprintf('orders must be one whole number from 1 to 1024, not %s; it is the number of processing orders order = "average" takes the mean over', shown)
  }
  expectRefusals(list(
    list(quote(vorelPathway(n, e, orders = 0)), message("0")),
    list(quote(vorelPathway(n, e, orders = 2.5)), message("2.5")),
    list(quote(vorelPathway(n, e, orders = 1025)), message("1025")),
    list(quote(vorelPathway(n, e, orders = Inf)), message("Inf")),
    list(quote(vorelPathway(n, e, orders = NA)), message("logical")),
    list(quote(vorelPathway(n, e, orders = c(2, 3))), message("2 values"))
  ), "vorelPathway")
  sif <- bundledFile("signalling.sif")
  expect_input_error(readPathway(sif, orders = "many"), message("character"))
  expect_input_error(readSIF(sif, orders = 0), message("0"))
  # The file's one cycle, of two nodes, has two orders, fewer than asked.
  expect_identical(ncol(processingOrder(readPathway(sif, orders = 3))), 2L)
})

test_that("edited orders are refused by the part that is wrong", {
  p <- twoCycles(orders = 4)
  damaged <- function(what) {
    sprintf("pathway is a damaged vorel_pathway (its %s); rebuild it with vorelPathway()", what)
  }
  cases <- list(
    list(quote({x <- p; x$resolved$orders[1:2] <- x$resolved$orders[2:1]; x}),
         damaged("$resolved$orders must begin with $resolved$position")),
    list(quote({x <- p; x$resolved$orders[7:8] <- 0L; x}),
         damaged("$resolved$orders order 2 is not a permutation of the 6 node rows")),
    list(quote({x <- p; x$resolved$orders <- x$resolved$orders[-1]; x}),
         damaged("$resolved$orders must hold whole orders of the 6 nodes of $resolved$weight")),
    list(quote({x <- p; x$resolved$orders <- as.double(x$resolved$orders); x}),
         damaged("$resolved$orders must be integers")),
    list(quote({x <- p; x$resolved$orders <- NULL; x}),
         damaged('$order is "average" but $resolved holds no orders')),
    list(quote({x <- twoCycles(order = "downstream"); x$resolved$orders <- rep(x$resolved$position, 2); x}),
         damaged('$resolved$orders is there but $order is not "average"')),
    list(quote({x <- p; x$resolved$orders[7:8] <- x$resolved$orders[8:7]; x}),
         "pathway's $resolved was edited after it was built (its stamp no longer matches); rebuild it with vorelPathway()")
  )
  for (case in cases) {
    edited <- eval(case[[1]])
    expect_input_error(scorePathway(edited), case[[2]])
  }
})
