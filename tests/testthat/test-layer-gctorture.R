# The analysis layer's routines under gctorture, on inputs larger than R's
# small-vector pool so that a missing PROTECT shows. Slow: run by make
# sanitize and make valgrind. The routines are called directly: R code around
# them would only add time.

test_that("the layer's routines survive a garbage collection at each allocation", {
  skip_if(Sys.getenv("VOREL_GCTORTURE") == "", "set VOREL_GCTORTURE=1 to run")
  set.seed(61)
  p <- randomPathway(45, links = 2)
  x <- randomLogFC(p, columns = 9)
  rows <- match(p$nodes$ID, rownames(x)) - 1L
  rows[is.na(rows)] <- -1L
  r <- p$resolved
  byRank <- order(p$nodes$ID, method = "radix") - 1L
  pool <- matrix(stats::rnorm(45 * 9), 45)
  keep <- stats::runif(45) < 0.7
  types <- Vorel:::typeCodes(p$nodes$type)
  call <- function() {
    set.seed(62)
    list(
      order = .Call(Vorel:::`_Vorel_orderNodes`, r$linkStart, r$linkTo, byRank),
      scores = .Call(Vorel:::`_Vorel_scoreResolved`, r, x, rows, FALSE, FALSE),
      nodes = .Call(Vorel:::`_Vorel_scoreResolved`, r, x[, 2, drop = FALSE], rows, TRUE, TRUE),
      codes = .Call(Vorel:::`_Vorel_permutationNull`, r, list(list(pool[, 1, drop = FALSE]), 45L),
                    9L, FALSE, FALSE),
      kept = .Call(Vorel:::`_Vorel_permutationNull`, r, list(list(pool[1:30, ], pool), c(30L, 10L)),
                   13L, TRUE, TRUE),
      exact = .Call(Vorel:::`_Vorel_exactNull`, r, list(c(1, -1, 1), c(0, 2)), 6, FALSE, TRUE),
      restricted = .Call(Vorel:::`_Vorel_restrictResolved`, r, keep, types),
      hashes = .Call(Vorel:::`_Vorel_valuesHash`, x, rows, p$nodes$ID, FALSE),
      coherence = .Call(Vorel:::`_Vorel_coherenceNull`, r, pool[, 1:8], 0:44,
                        rep(1:2, 4), 9L, 0L, FALSE, TRUE, c(40L, 5L),
                        rbind(replicate(3, sample.int(40) - 1L), replicate(3, sample.int(5) - 1L)),
                        2L, 0)
    )
  }
  expected <- call()
  gctorture(TRUE)
  tortured <- call()
  gctorture(FALSE)
  expect_identical(tortured, expected)
  expect_identical(expected$scores$score, scoreOf(p, x, unmeasured = "na"))
})
