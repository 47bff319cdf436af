# nperm = "auto": the sequential p is close to the true p where it is small,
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
  exact <- testPathway(chain$pathway, chain$logFC, nperm = 2e5, alternative = "greater")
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
  capped <- testPathway(chain$pathway, chain$logFC, nperm = "auto", maxPerm = 20000,
                        alternative = "greater")
  expect_identical(capped$nperm, 20000L)
  expect_lt(capped$exceed, 100L)
  expect_identical(capped$p, (capped$exceed + 1) / 20001)
  expect_identical(capped$pMin, 1 / 20001)
  set.seed(13)
  x <- stats::setNames(stats::rnorm(20), names(chain$logFC))
  loose <- testPathway(chain$pathway, x, nperm = "auto", mcError = 0.2, alternative = "greater")
  set.seed(13)
  tight <- testPathway(chain$pathway, x, nperm = "auto", mcError = 0.05, alternative = "greater")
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
    background = testPathway(p, x, nperm = "auto", null = "background", background = background),
    samples = testPathway(p, nperm = "auto", null = "samples", expr = expr, group = group)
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
    r <- suppressWarnings(testPathway(pathway, x, nperm = "auto", mcError = 0.2, maxPerm = 500,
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
  fixed <- testPathway(p, nperm = 10000, null = "samples", expr = expr, group = group)
  auto <- testPathway(p, nperm = "auto", null = "samples", expr = expr, group = group)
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
    suppressWarnings(scorePathways(pathways, x, nperm = "auto", maxPerm = 2e5,
                                   null = "background"),
                     classes = "vorel_input_warning")
  }
  sequential <- run()
  # The chain needs several rounds, the others one.
  expect_true(all(sequential$nperm[sequential$pathway == "chain"] > 3000))
  future::plan(future::multisession, workers = 2)
  expect_identical(run(), sequential)
})

test_that("nperm, mcError, maxPerm and keepNull are checked", {
  p <- coherentChain()
  cases <- list(
    list(list(nperm = "fast"),
         'nperm must be one whole number of at least 1, or "auto" to draw until p is precise, not "fast"'),
    list(list(nperm = "auto", mcError = 0),
         "mcError must be one number above 0 and below 1 (the relative Monte Carlo error of p, 0.1 for 10%), not 0"),
    list(list(nperm = "auto", mcError = c(0.1, 0.2)),
         "mcError must be one number above 0 and below 1 (the relative Monte Carlo error of p, 0.1 for 10%), not 0.1, 0.2"),
    list(list(nperm = "auto", maxPerm = 0.5),
         "maxPerm must be one whole number of at least 1, not 0.5"),
    list(list(nperm = "auto", maxPerm = 1),
         'maxPerm must be at least 20 draws, not 1; it caps the draws of nperm = "auto"'),
    list(list(nperm = "auto", keepNull = TRUE),
         'keepNull = TRUE needs a fixed nperm: with nperm = "auto" the null can run to maxPerm draws; give nperm a number to keep the null')
  )
  for (case in cases) {
    expect_input_error(do.call(testPathway, c(list(p$pathway, p$logFC), case[[1]])), case[[2]])
  }
  expect_input_error(scorePathways(list(chain = p$pathway), p$logFC, nperm = "auto", mcError = 1),
                     "mcError must be one number above 0 and below 1 (the relative Monte Carlo error of p, 0.1 for 10%), not 1")
})
