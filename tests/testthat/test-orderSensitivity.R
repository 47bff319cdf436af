# How much the processing order decides a score: random single orders, and
# the spread a test's print gives.

signalling <- function(...) {
  vorelPathway(utils::read.csv(bundledFile("signalling-nodes.csv")),
               utils::read.csv(bundledFile("signalling-edges.csv")), ...)
}

test_that("each row is the routine's score of one random order, drawn uniformly within each cycle", {
  # Cycles of three nodes (A, B, C) and two (D, E), C -> D between them.
  p <- vorelPathway(data.frame(ID = c("A", "B", "C", "D", "E"), weights = c(1, 2, 3, 0.5, 1.5)),
                    data.frame(from = c("A", "B", "C", "C", "D", "E"), to = c("B", "C", "A", "D", "E", "D"),
                               value = c(1, -1, 2, 1, -1, 1)))
  x <- c(A = 1, B = -2, C = 0.5, D = 1, E = -1)
  set.seed(5)
  s <- orderSensitivity(p, x, orders = 1200)
  expect_s3_class(s, "vorel_order_sensitivity")
  expect_named(s, c("order", "score"))
  set.seed(5)
  expect_identical(orderSensitivity(p, x, orders = 1200), s)
  orders <- attr(s, "orders")
  expect_identical(dim(orders), c(5L, 1200L))
  # Downstream between the cycles; the twelve combinations equally often,
  # the two cycles' orders independent.
  expect_true(all(orders[1, ] %in% c("D", "E") & orders[3, ] %in% c("A", "B", "C")))
  small <- apply(orders[1:2, ], 2, paste, collapse = "")
  large <- apply(orders[3:5, ], 2, paste, collapse = "")
  expect_identical(dim(table(small, large)), c(2L, 6L))
  expect_gt(stats::chisq.test(as.vector(table(small, large)))$p.value, 0.001)
  expect_gt(stats::chisq.test(table(small, large))$p.value, 0.001)
  inputs <- pathwayInputs(vorelPathway(p$nodes, p$edges, order = "downstream"), x)
  for (k in c(1, 2, 700)) {
    o <- stats::setNames(seq_len(5), orders[, k])
    expect_same_score(s$score[[k]], do.call(computePathwayScore, replace(inputs, "nodeOrder", list(o))))
  }
  expect_identical(attr(s, "pathwayScore"), scoreOf(p, x))
  expect_identical(capture.output(print(s))[[1]], sprintf(
    "1200 random single orders of 2 cycles: scores from %s to %s (the pathway's score %s); they disagree on the sign of the score",
    format(min(s$score), digits = 4), format(max(s$score), digits = 4), format(scoreOf(p, x), digits = 4)))
})

test_that("with nperm, every order is tested with the same draws", {
  # One cycle of two nodes: two orders, so the rows repeat them.
  p <- vorelPathway(data.frame(ID = c("A", "B", "C", "D", "E", "F"), weights = c(1, 3, 1, 2, 1, 1)),
                    data.frame(from = c("A", "B", "B", "C", "D", "E"), to = c("B", "A", "C", "D", "E", "F"),
                               value = c(-2, 1, 1, 1, -1, 1)))
  x <- c(A = 1, B = 1, C = -0.5, D = 2, E = -1, F = 0.3)
  set.seed(9)
  s <- suppressWarnings(orderSensitivity(p, x, orders = 8, nperm = 300), classes = "vorel_input_warning")
  expect_named(s, c("order", "score", "p"))
  key <- apply(attr(s, "orders"), 2, paste, collapse = "")
  expect_length(unique(key), 2)
  for (k in unique(key)) {
    expect_length(unique(s$p[key == k]), 1)
    expect_length(unique(s$score[key == k]), 1)
  }
})

test_that("a pathway without cycles has one order and says so", {
  p <- vorelPathway(data.frame(ID = c("A", "B", "C")),
                    data.frame(from = c("A", "B"), to = c("B", "C"), value = c(1, -1)))
  x <- c(A = 1, B = -1, C = 2)
  s <- orderSensitivity(p, x)
  expect_identical(s$score, scoreOf(p, x))
  expect_identical(attr(s, "cycles"), 0L)
  expect_identical(capture.output(print(s))[[1]],
                   "The pathway has no cycle of several nodes: it has one processing order, one row.")
})

test_that("orders and nperm are refused by name", {
  p <- signalling()
  expectRefusals(list(
    list(quote(orderSensitivity(p, orders = 0)), "orders must be one whole number of at least 1, not 0"),
    list(quote(orderSensitivity(p, nperm = -1)),
         "nperm must be 0 (scores only) or one whole number of at least 1, not -1"),
    list(quote(orderSensitivity(p, nperm = 2.5)),
         "nperm must be 0 (scores only) or one whole number of at least 1, not 2.5")
  ), "orderSensitivity")
})

test_that("a test's print and summary give the spread where single orders disagree on the sign", {
  p <- signalling()
  set.seed(3)
  x <- stats::setNames(stats::rnorm(nrow(p$nodes)), p$nodes$ID)
  set.seed(4)
  r <- testPathway(p, x, nperm = 99)
  each <- attr(r, "orderScores")
  expect_identical(dim(each), c(2L, 1L))
  expect_identical(Reduce("+", as.list(each[, 1])) / 2, r$score)
  expect_true(min(each) < 0 && max(each) > 0)
  orderP <- attr(r, "orderP")[, 1]
  line <- sprintf('  "logFC": its 2 orders disagree on the sign of the score%s: single orders score from %s to %s, p from %s to %s; see orderSensitivity()',
                  if (min(orderP) <= 0.05 && max(orderP) > 0.05) " and the side of 0.05" else "",
                  format(min(each), digits = 4), format(max(each), digits = 4),
                  format(min(orderP), digits = 3), format(max(orderP), digits = 3))
  expect_identical(utils::tail(capture.output(print(r)), 1), line)
  expect_true(line %in% capture.output(print(summary(r))))
  # The orders' scores are the test's own, whatever the unmeasured rule.
  gappy <- x[-(1:4)]
  for (missing in c("drop", "na", "zero")) {
    g <- suppressWarnings(testPathway(p, gappy, nperm = 20, unmeasured = missing))
    expect_identical(Reduce("+", as.list(attr(g, "orderScores")[, 1])) / 2, g$score, info = missing)
  }
  # Orders that agree, and a pathway of one order, say nothing of them.
  set.seed(1)
  agree <- testPathway(p, stats::setNames(stats::rnorm(nrow(p$nodes)), p$nodes$ID), nperm = 99)
  expect_true(all(attr(agree, "orderScores") > 0))
  expect_false(any(grepl("disagree", capture.output(print(agree)))))
  one <- testPathway(signalling(order = "downstream"), x, nperm = 99)
  expect_null(attr(one, "orderScores"))
  expect_false(any(grepl("disagree", capture.output(print(one)))))
})

test_that("each order's p is its own test's from the test's draws, and the note says when they straddle 0.05", {
  # Two cycles of four nodes: 4! * 4! orders, 64 of them drawn.
  ids <- LETTERS[1:8]
  p <- vorelPathway(data.frame(ID = ids), data.frame(
    from = c("A", "B", "C", "D", "E", "F", "G", "H", "A", "C"),
    to = c("B", "C", "D", "A", "F", "G", "H", "E", "E", "G"),
    value = c(1, -1, 1, 1, -1, 1, 1, -1, 1, -1)))
  set.seed(3)
  x <- cbind(a = stats::rnorm(8), b = stats::rnorm(8))
  rownames(x) <- ids
  set.seed(9)
  r <- testPathway(p, x, nperm = 300, exactLimit = 10)
  after <- .Random.seed
  orderP <- attr(r, "orderP")
  expect_identical(dim(orderP), c(64L, 2L))
  n <- length(ids)
  for (k in c(1L, 17L, 64L)) {
    single <- singleOrderPathway(p, p$resolved$orders[(k - 1L) * n + seq_len(n)])
    set.seed(9)
    expect_identical(suppressWarnings(testPathway(single, x, nperm = 300, exactLimit = 10))$p,
                     unname(orderP[k, ]), info = k)
  }
  # The session goes on from where the test's own draws left it.
  set.seed(9)
  invisible(testPathway(p, x, nperm = 300, exactLimit = 10))
  expect_identical(.Random.seed, after)
  # Found by a seeded search: one order's p under 0.05 and another's above
  # (an exact test, whose floor no single order shares with the mean).
  set.seed(4)
  y <- stats::setNames(stats::rnorm(8), ids)
  straddle <- suppressWarnings(testPathway(p, y, nperm = 2000), classes = "vorel_coarse_test")
  ps <- attr(straddle, "orderP")[, 1]
  expect_true(min(ps) <= 0.05 && max(ps) > 0.05)
  expect_match(utils::tail(capture.output(print(straddle)), 1),
               '^  "logFC": its 64 orders disagree on the side of 0.05: .*, p from ', fixed = FALSE)
  # Sequential draws and label nulls keep no p per order.
  set.seed(2)
  expect_null(attr(suppressWarnings(testPathway(p, y, nperm = sequentialDraws(maxPerm = 100)),
                                    classes = "vorel_coarse_test"), "orderP"))
})
