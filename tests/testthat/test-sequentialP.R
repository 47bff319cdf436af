# sequentialDraws() (nperm = "auto"): the sequential p is close to the true p where it is small,
# stops early where it is large, stays valid under the null, enumerates where
# the fixed test would, and is the same on any plan.

# A chain of 20 genes whose signs follow every link (one inhibition in the
# middle, ten up and ten down): of the 184756 arrangements of the signs only
# it and its mirror image score as high, so its one-sided p is 2 / 184756.
coherentChain <- function() {
  ids <- sprintf("g%02d", 1:20)
  edges <- data.frame(from = ids[-20], to = ids[-1], value = c(rep(1, 9), -1, rep(1, 9)))
  list(pathway = vorelPathway(data.frame(ID = ids, weights = 1, type = "gene"), edges),
       logFC = stats::setNames(rep(c(1, -1), each = 10), ids))
}

test_that("a p near 1e-5 comes out within 20% of the exact p, with the rule's columns", {
  chain <- coherentChain()
  exact <- testPathway(chain$pathway, chain$logFC, exactLimit = 2e5, alternative = "greater")
  expect_true(exact$exact)
  expect_equal(exact$p, 2 / 184756)
  set.seed(11)
  auto <- testPathway(chain$pathway, chain$logFC, nperm = "auto", alternative = "greater")
  expect_false(auto$exact)
  expect_lt(abs(auto$p / exact$p - 1), 0.2)
  # Stopped at the 100th exceedance: p = 100 / draws, its error about p / 10.
  expect_identical(auto$exceed, 100L)
  expect_identical(auto$p, 100 / auto$nperm)
  expect_equal(auto$pSE, auto$p * sqrt((1 - auto$p) / 100))
  expect_identical(auto$pMin, 1 / (1e7 + 1))
  expect_equal(auto$nullMean, exact$nullMean, tolerance = 5e-3)
  expect_equal(auto$nullSd, exact$nullSd, tolerance = 5e-3)
  # Two-sided doubles the smaller tail, from the same draws.
  set.seed(11)
  both <- testPathway(chain$pathway, chain$logFC, nperm = "auto")
  expect_identical(both$p, 2 * auto$p)
  expect_identical(both$pMin, 2 / (1e7 + 1))
})

test_that("the cap ends the draws with (b + 1) / (cap + 1), and a tighter mcError draws more", {
  chain <- coherentChain()
  set.seed(12)
  capped <- testPathway(chain$pathway, chain$logFC, nperm = sequentialDraws(maxPerm = 20000),
                        alternative = "greater")
  expect_identical(capped$nperm, 20000L)
  expect_lt(capped$exceed, 100L)
  expect_identical(capped$p, (capped$exceed + 1) / 20001)
  expect_identical(capped$pMin, 1 / 20001)
  set.seed(13)
  x <- stats::setNames(stats::rnorm(20), names(chain$logFC))
  loose <- testPathway(chain$pathway, x, nperm = sequentialDraws(mcError = 0.2), alternative = "greater")
  set.seed(13)
  tight <- testPathway(chain$pathway, x, nperm = sequentialDraws(mcError = 0.05), alternative = "greater")
  expect_identical(loose$exceed, 25L)
  expect_identical(tight$exceed, 400L)
  expect_lt(loose$nperm, tight$nperm)
})

test_that("a null pathway stops early, on every null", {
  set.seed(14)
  p <- randomPathway(30, links = 2)
  x <- stats::setNames(stats::rnorm(30), p$nodes$ID)
  background <- stats::rnorm(500)
  group <- factor(rep(c("a", "b"), each = 10))
  expr <- matrix(stats::rnorm(30 * 20), 30, dimnames = list(p$nodes$ID, NULL))
  runs <- list(
    permutation = testPathway(p, x, nperm = "auto"),
    background = testPathway(p, x, nperm = "auto", null = backgroundNull(background = background)),
    samples = testPathway(p, nperm = "auto", null = sampleLabelNull(expr = expr, group = group))
  )
  for (null in names(runs)) {
    r <- runs[[null]]
    expect_false(r$exact, label = null)
    expect_lt(r$nperm, 1000L)
    expect_gt(r$p, 0.05)
  }
})

test_that("under a global null P(p <= 0.05) is 0.05 within binomial chance", {
  set.seed(15)
  p <- vapply(1:300, function(i) {
    pathway <- randomPathway(16, links = 2)
    x <- stats::setNames(stats::rnorm(16), pathway$nodes$ID)
    r <- suppressWarnings(testPathway(pathway, x, nperm = sequentialDraws(mcError = 0.2, maxPerm = 500),
                                      alternative = "greater"),
                          classes = "vorel_input_warning")
    r$p
  }, 0)
  p <- p[!is.na(p)]
  expect_gt(length(p), 250)
  rejected <- sum(p <= 0.05)
  expect_gte(rejected, stats::qbinom(0.001, length(p), 0.05))
  expect_lte(rejected, stats::qbinom(0.999, length(p), 0.05))
})

test_that("arrangements the fixed test would enumerate are enumerated as it does", {
  # Only the settings tell the two apart.
  unset <- function(x) structure(as.data.frame(x), settings = NULL)
  set.seed(16)
  p <- randomPathway(10, links = 2)
  x <- stats::setNames(stats::rnorm(10), p$nodes$ID)
  fixed <- testPathway(p, x, nperm = 10000)
  auto <- testPathway(p, x, nperm = "auto")
  expect_true(fixed$exact)
  expect_identical(unset(auto), unset(fixed))
  group <- factor(rep(c("a", "b"), each = 5))
  expr <- matrix(stats::rnorm(100), 10, dimnames = list(p$nodes$ID, NULL))
  fixed <- testPathway(p, nperm = 10000, null = sampleLabelNull(expr = expr, group = group))
  auto <- testPathway(p, nperm = "auto", null = sampleLabelNull(expr = expr, group = group))
  expect_true(fixed$exact)
  expect_identical(unset(auto), unset(fixed))
})

test_that("the moments of the rounds pooled are those of all the draws", {
  set.seed(17)
  x <- stats::rnorm(7000)
  rounds <- split(x, rep(1:3, c(1000, 2000, 4000)))
  moments <- NULL
  done <- 0
  for (r in rounds) {
    moments <- poolMoments(moments, list(mean = mean(r), sd = stats::sd(r)), done, length(r))
    done <- done + length(r)
  }
  expect_equal(moments$mean, mean(x), tolerance = 1e-14)
  expect_equal(sqrt(moments$m2 / (done - 1)), stats::sd(x), tolerance = 1e-14)
})

test_that("the same seed gives the same sequential results on one worker or two", {
  oldPlan <- future::plan(future::sequential)
  on.exit(future::plan(oldPlan))
  chain <- coherentChain()
  pathways <- c(vorelCollection, chain = list(chain$pathway))
  set.seed(18)
  extra <- matrix(stats::rnorm(60), 20, dimnames = list(paste0("other", 1:20), NULL))
  x <- rbind(vorelContrasts, extra, cbind(chain$logFC, chain$logFC, -chain$logFC))
  run <- function() {
    set.seed(19)
    suppressWarnings(scorePathways(pathways, x, nperm = sequentialDraws(maxPerm = 2e5),
                                   null = backgroundNull()),
                     classes = "vorel_input_warning")
  }
  sequential <- run()
  # The chain needs several rounds, the others one.
  expect_true(all(sequential$nperm[sequential$pathway == "chain"] > 3000))
  future::plan(future::multisession, workers = 2)
  withr::local_options(vorel.inSessionSeconds = 0)
  expect_identical(run(), sequential)
})

test_that("nperm, sequentialDraws() and keepNull are checked", {
  p <- coherentChain()
  mcError <- function(x) {
    sprintf("mcError must be one number from 2.16e-05 to below 1 (the relative Monte Carlo error of p, 0.1 for 10%%; the rule stops at 1 / mcError^2 exceedances, at most 2^31 - 1), not %s", x)
  }
  maxPerm <- function(x) {
    sprintf("maxPerm must be one whole number from 20 to 2^31 - 1 = 2147483647 (it caps the draws of sequentialDraws()), not %s", x)
  }
  cases <- list(
    list(quote(testPathway(p$pathway, p$logFC, nperm = "fast")),
         'nperm must be one whole number of at least 1, or sequentialDraws() (or "auto") to draw until p is precise, not "fast"'),
    list(quote(sequentialDraws(mcError = 0)), mcError("0")),
    list(quote(sequentialDraws(mcError = c(0.1, 0.2))), mcError("0.1, 0.2")),
    # Below 2.16e-05 the rule's 1 / mcError^2 exceedances are past 2^31 - 1.
    list(quote(sequentialDraws(mcError = 1e-5)), mcError("1e-05")),
    list(quote(sequentialDraws(mcError = "0.1")), mcError("0.1")),
    list(quote(sequentialDraws(maxPerm = 0.5)), maxPerm("0.5")),
    list(quote(sequentialDraws(maxPerm = 1)), maxPerm("1")),
    list(quote(sequentialDraws(maxPerm = 2^31)), maxPerm("2147483648")),
    list(quote(sequentialDraws(maxPerm = NA)), maxPerm("NA")),
    list(quote(testPathway(p$pathway, p$logFC, nperm = "auto", keepNull = TRUE)),
         "keepNull = TRUE needs a fixed nperm: with nperm = sequentialDraws() the null can run to maxPerm draws; give nperm a number to keep the null")
  )
  for (case in cases) expect_input_error(eval(case[[1]]), case[[2]])
  # Draws edited after they were made are checked again where they are used.
  edited <- sequentialDraws()
  edited$maxPerm <- 10
  expect_input_error(scorePathways(list(chain = p$pathway), p$logFC, nperm = edited), maxPerm("10"))
  # The ends of both ranges are taken; the rule's h and cap are integers.
  rule <- sequentialRule(1 / sqrt(.Machine$integer.max), .Machine$integer.max)
  expect_identical(rule, list(h = .Machine$integer.max, cap = .Machine$integer.max))
  expect_identical(sequentialRule(0.1, 20), list(h = 100L, cap = 20L))
})

# A round of `sequence` (draws x columns) as drawRound gives it, counted by
# the compiled count; the calls' sizes and columns are logged in `calls`.
fixedRounds <- function(sequence) {
  calls <- list()
  drawRound <- function(size, active, counting) {
    done <- counting$done
    calls[[length(calls) + 1]] <<- list(size = size, active = active)
    null <- sequence[done + seq_len(size), active, drop = FALSE]
    countedRound(list(null = null, mean = colMeans(null), sd = apply(null, 2, stats::sd)),
                 counting)
  }
  list(drawRound = drawRound, calls = function() calls)
}

test_that("a fixed null sequence stops each tail at the draw of its h-th exceedance", {
  # h = 4 (mcError 0.5), cap 5000: rounds of 1000, 2000 and 2000. Column 1's
  # 4th exceedance above is the first draw of the second round (one at the
  # bound itself, which counts), column 2's the last of the first, column
  # 3 has 2 and runs to the cap; column 4's is the last draw of the cap.
  above <- list(c(10, 500, 1000, 1001), c(3, 7, 999, 1000), c(2, 3), c(1, 2, 3, 5000))
  sequence <- matrix(-10, 5000, 4)
  for (j in 1:4) sequence[above[[j]], j] <- 10
  tolerance <- 1e-9
  sequence[500, 1] <- -tolerance
  rule <- sequentialRule(0.5, 5000)
  expect_identical(rule$h, 4L)
  rounds <- fixedRounds(sequence)
  states <- sequentialNull(rounds$drawRound, rep(0, 4), rep(tolerance, 4), rule, "greater")
  s <- lapply(states, `[[`, "sequential")
  pick <- function(what) vapply(s, function(x) x[[what]], 0L)
  expect_identical(pick("stopAbove"), c(1001L, 1000L, NA, 5000L))
  expect_identical(pick("above"), c(4L, 4L, 2L, 4L))
  # Below: every other draw is an exceedance (and the one at the bound).
  expect_identical(pick("stopBelow"), c(4L, 5L, 6L, 7L))
  expect_identical(pick("draws"), c(3000L, 1000L, 5000L, 5000L))
  # A settled column draws no further round.
  calls <- rounds$calls()
  expect_identical(lapply(calls, `[[`, "size"), list(1000L, 2000L, 2000L))
  expect_identical(lapply(calls, `[[`, "active"), list(1:4, c(1L, 3L, 4L), 3:4))
  rows <- lapply(s, sequentialRow, alternative = "greater")
  expect_identical(vapply(rows, `[[`, 0, "p"), c(4 / 1001, 4 / 1000, 3 / 5001, 4 / 5000))
  expect_identical(vapply(rows, `[[`, 0L, "nperm"), c(1001L, 1000L, 5000L, 5000L))
  expect_identical(vapply(rows, `[[`, 0L, "exceed"), c(4L, 4L, 2L, 4L))
  # The first round's draws are the ones kept, and the moments are pooled
  # over each column's own draws.
  expect_identical(states[[1]]$null, sequence[1:1000, 1])
  expect_equal(states[[1]]$mean, mean(sequence[1:3000, 1]), tolerance = 1e-14)
  expect_equal(states[[2]]$sd, stats::sd(sequence[1:1000, 2]), tolerance = 1e-14)
})

# The tails as R counts a round of draws (draws x columns) after 1000 earlier
# draws: the 100th exceedance's draw, or the count at the end.
expectTails <- function(tails, null, score) {
  for (j in seq_along(score)) {
    hitsAbove <- which(null[, j] >= score[[j]] - 1e-9)
    hitsBelow <- which(null[, j] <= score[[j]] + 1e-9)
    stop <- function(hits) if (length(hits) >= 100) 1000L + hits[[100]] else NA_integer_
    expect_identical(tails$stopAbove[[j]], stop(hitsAbove))
    expect_identical(tails$above[[j]], min(100L, length(hitsAbove)))
    expect_identical(tails$stopBelow[[j]], stop(hitsBelow))
    expect_identical(tails$below[[j]], min(100L, length(hitsBelow)))
  }
}

test_that("a round past the values held is counted and its moments taken as the round held whole", {
  # One column shuffles codes, three draw pool rows, and the sample-label
  # null draws assignments: the three kinds of draws made again from the
  # mark. Each round is longer than what one call holds
  # (2^22 values), so its later draws are drawn twice more.
  chain <- coherentChain()
  layout <- nullLayout(chain$pathway, rep(TRUE, 20), rep("all", 20), "drop")
  values <- cbind(chain$logFC, -chain$logFC, rev(chain$logFC))
  for (case in list(list(columns = 1, size = 4300000L), list(columns = 1:3, size = 1500000L))) {
    k <- length(case$columns)
    pools <- list(list(all = values[layout$strata$all, case$columns, drop = FALSE]), 20L)
    counting <- function(keep) {
      list(score = c(10.5, 4, 3)[seq_len(k)], tolerance = rep(1e-9, k), above = integer(k), below = integer(k),
           stopAbove = rep(NA_integer_, k), stopBelow = rep(NA_integer_, k), h = 100L,
           done = 1000L, keep = keep)
    }
    round <- function(keep) {
      set.seed(31)
      nativeSequentialRound(layout$resolved, pools, case$size, FALSE, counting(keep))
    }
    streamed <- round(FALSE)
    whole <- round(TRUE)
    expect_null(streamed$null)
    expect_identical(streamed[c("mean", "sd", "tails")], whole[c("mean", "sd", "tails")])
    set.seed(31)
    drawn <- nativePermutationNull(layout$resolved, pools, case$size, FALSE, FALSE)
    expect_identical(whole$null, drawn$null)
    expect_identical(streamed[c("mean", "sd")], drawn[c("mean", "sd")])
    expectTails(streamed$tails, drawn$null, c(10.5, 4, 3)[seq_len(k)])
  }
  # The sample-label null's assignments, one column.
  set.seed(32)
  expr <- matrix(stats::rnorm(20 * 12), 20, dimnames = list(names(chain$logFC), NULL))
  expr[, 7:12] <- expr[, 7:12] + chain$logFC
  group <- factor(rep(1:2, each = 6))
  counting <- list(score = 12, tolerance = 1e-9, above = 0L, below = 0L, stopAbove = NA_integer_,
                   stopBelow = NA_integer_, h = 100L, done = 1000L, keep = FALSE)
  set.seed(33)
  streamed <- labelNullDraws(chain$pathway, expr, group, 4300000L, "drop", FALSE,
                              enumerateUpTo = 0L, counting = counting)
  set.seed(33)
  drawn <- labelNullDraws(chain$pathway, expr, group, 4300000L, "drop", FALSE, enumerateUpTo = 0L)
  expect_null(streamed$null)
  expect_identical(streamed[c("mean", "sd")], drawn[c("mean", "sd")])
  expectTails(streamed$tails, drawn$null, 12)
})

test_that("a time limit reaching a round while it holds its draws stops it and releases them", {
  # Each round is far past what a call holds: its 32 MB block, the mark and
  # the pools are held when the limit strikes.
  chain <- coherentChain()
  layout <- nullLayout(chain$pathway, rep(TRUE, 20), rep("all", 20), "drop")
  pools <- list(list(all = cbind(chain$logFC, -chain$logFC)[layout$strata$all, ]), 20L)
  counting <- function(k) {
    list(score = rep(10.5, k), tolerance = rep(1e-9, k), above = integer(k), below = integer(k),
         stopAbove = rep(NA_integer_, k), stopBelow = rep(NA_integer_, k), h = 100L, done = 0L,
         keep = FALSE)
  }
  expr <- matrix(stats::rnorm(20 * 12), 20, dimnames = list(names(chain$logFC), NULL))
  group <- factor(rep(1:2, each = 6))
  rounds <- list(
    permutations = function() {
      nativeSequentialRound(layout$resolved, pools, 1e9, FALSE, counting(2))
    },
    samples = function() {
      labelNullDraws(chain$pathway, expr, group, 1e9, "drop", FALSE, enumerateUpTo = 0L,
                      counting = counting(1))
    }
  )
  on.exit(setTimeLimit())
  for (name in names(rounds)) {
    timedOut <- function() {
      setTimeLimit(elapsed = 0.05, transient = TRUE)
      got <- tryCatch(rounds[[name]](), error = function(e) conditionMessage(e))
      setTimeLimit()
      got
    }
    expect_identical(timedOut(), "reached elapsed time limit", label = name)
    expect_no_leak(timedOut, times = 5, label = name)
  }
})
