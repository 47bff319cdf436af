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
