test_that("the tasks' streams and the session's generator after them are future_lapply()'s", {
  reference <- function() {
    seeds <- future.apply::future_lapply(1:4, function(i) .Random.seed, future.seed = TRUE)
    list(seeds, .Random.seed)
  }
  ours <- function() {
    seeds <- taskSeeds(4)
    # What runSeededHere() does around the tasks, with no task.
    runSeededHere(list(), list(), NULL, integer(0), seeds)
    list(seeds, .Random.seed)
  }
  oldPlan <- future::plan(future::sequential)
  on.exit(future::plan(oldPlan))
  oldKind <- RNGkind()
  on.exit(RNGkind(oldKind[[1]], oldKind[[2]], oldKind[[3]]), add = TRUE)
  for (kind in c("Mersenne-Twister", "L'Ecuyer-CMRG")) {
    set.seed(11, kind = kind)
    expected <- reference()
    set.seed(11, kind = kind)
    expect_identical(ours(), expected, label = kind)
    expect_identical(RNGkind()[[1]], kind)
  }
})

test_that("a collection goes to the workers only when its estimated work is worth starting them", {
  oldPlan <- future::plan(future::sequential)
  on.exit(future::plan(oldPlan))
  task <- list(pathway = list(nodes = data.frame(ID = 1:1000), edges = data.frame(from = 1:5000)))
  # The settings as checkCollectionArguments() lays them out.
  settings <- function(nperm) {
    c(checkTestSettings("two.sided", "drop", nperm), samples = list(letters[1:10]), tests = TRUE)
  }
  shared <- settings(1e4)
  few <- rep(list(task), 2)
  many <- rep(list(task), 100)
  expect_false(useWorkers(many, shared))  # the sequential plan
  future::plan(future::multicore, workers = 2)
  expect_false(useWorkers(few, shared))
  expect_true(useWorkers(many, shared))
  expect_false(useWorkers(many, list(samples = letters[1:10], tests = FALSE, nperm = 0L)))
  # sequentialDraws() and "auto" count as the draws of a p near 0.01, within the cap.
  expect_true(useWorkers(many, settings(sequentialDraws())))
  expect_true(useWorkers(many, settings("auto")))
  expect_false(useWorkers(many, settings(sequentialDraws(maxPerm = 100))))
  withr::local_options(vorel.inSessionSeconds = 0)
  expect_true(useWorkers(few, shared))
  withr::local_options(vorel.inSessionSeconds = -1)
  expect_error(useWorkers(few, shared), class = "vorel_input_error",
               "options(vorel.inSessionSeconds) must be one number of seconds of at least 0 (0 sends every test to the workers), not -1",
               fixed = TRUE)
})

test_that("nperm = \"auto\" on a plan with workers is estimated and runs as in the session", {
  oldPlan <- future::plan(future::sequential)
  on.exit(future::plan(oldPlan))
  run <- function() {
    set.seed(3)
    suppressWarnings(scorePathways(vorelCollection[1:2], vorelContrasts[, 1], nperm = "auto"),
                     classes = "vorel_input_warning")
  }
  sequential <- run()
  future::plan(future::multicore, workers = 2)
  expect_identical(run(), sequential)
})
