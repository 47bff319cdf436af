# The analysis layer's routines under gctorture, on inputs larger than R's
# small-vector pool so that a missing PROTECT shows. Slow: run by make
# sanitize and make valgrind.

test_that("the layer's routines survive a garbage collection at each allocation", {
  skip_if(Sys.getenv("VOREL_GCTORTURE") == "", "set VOREL_GCTORTURE=1 to run")
  set.seed(61)
  t <- randomTables(45, links = 2)
  p <- vorelPathway(t$nodes, t$edges)
  x <- randomLogFC(p, columns = 5)
  expected <- list(scorePathway(p, x), nodeScores(p, x[, 2, drop = FALSE]))
  set.seed(62)
  test <- testPathway(p, x, nperm = 9, keepNull = TRUE)
  gctorture(TRUE)
  q <- vorelPathway(t$nodes, t$edges)
  scores <- scorePathway(q, x)
  ns <- nodeScores(q, x[, 2, drop = FALSE])
  set.seed(62)
  again <- testPathway(q, x, nperm = 9, keepNull = TRUE)
  gctorture(FALSE)
  expect_identical(q, p)
  expect_identical(list(scores, ns), expected)
  expect_identical(again, test)
})
