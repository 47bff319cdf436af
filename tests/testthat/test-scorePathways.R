# Collections: one tidy table, the same on any number of workers.

test_that("the bundled collection matches what the constructor builds today", {
  for (p in vorelCollection) {
    expect_identical(vorelPathway(p$nodes, p$edges), p)
  }
})

test_that("scores and tests agree with the single-pathway functions", {
  set.seed(51)
  result <- scorePathways(vorelCollection, vorelContrasts, nperm = 200)
  expect_named(result, c("pathway", "sample", "score", "nodes", "miRNAs", "coverage", "z", "p",
                         "fdr", "error"))
  expect_identical(nrow(result), length(vorelCollection) * ncol(vorelContrasts))
  for (name in names(vorelCollection)) {
    rows <- result[result$pathway == name, ]
    expect_identical(rows$score, scoreOf(vorelCollection[[name]], vorelContrasts))
    expect_identical(rows$sample, colnames(vorelContrasts))
    expect_identical(rows$nodes, rep(nrow(vorelCollection[[name]]$nodes), 3))
  }
  for (sample in colnames(vorelContrasts)) {
    rows <- result[result$sample == sample, ]
    expect_identical(rows$fdr, stats::p.adjust(rows$p, "BH"))
  }
  expect_true(all(is.na(result$error)))
  plain <- scorePathways(vorelCollection, vorelContrasts[, 1])
  expect_named(plain, c("pathway", "sample", "score", "nodes", "miRNAs", "coverage", "error"))
  expect_identical(unique(plain$sample), "logFC")
})

test_that("the same seed gives the same results on any plan", {
  oldPlan <- future::plan(future::sequential)
  on.exit(future::plan(oldPlan))
  set.seed(52)
  sequential <- scorePathways(vorelCollection, vorelContrasts, nperm = 300)
  future::plan(future::multisession, workers = 2)
  set.seed(52)
  parallel <- scorePathways(vorelCollection, vorelContrasts, nperm = 300)
  expect_identical(parallel, sequential)
})

test_that("a pathway that cannot be scored gives rows with its error", {
  collection <- vorelCollection[1:3]
  collection[[2]]$resolved$position <- 1L
  x <- vorelContrasts[, 1:2]
  result <- scorePathways(collection, x, nperm = 10)
  broken <- result[result$pathway == names(collection)[[2]], ]
  expect_identical(broken$error, rep(sprintf(
    "pathway is a damaged vorel_pathway (its $resolved$position has 1 value where it needs %d); rebuild it with vorelPathway()",
    nrow(collection[[2]]$nodes)), 2))
  expect_true(all(is.na(broken$score)))
  expect_false(anyNA(result$score[result$pathway != names(collection)[[2]]]))
  # No coverage is told by the coverage column, not by a warning per pathway.
  unrelated <- matrix(1, 2, 1, dimnames = list(c("X", "Y"), "s"))
  expect_silent(none <- scorePathways(collection[-2], unrelated))
  expect_identical(none$coverage, c(0, 0))
})

test_that("progress is reported once per pathway when asked for, and is silent otherwise", {
  steps <- 0
  count <- function(p) if (identical(p$type, "update")) steps <<- steps + p$amount
  progressr::with_progress(
    withCallingHandlers(scorePathways(vorelCollection, vorelContrasts), progression = count),
    handlers = progressr::handler_void(), enable = TRUE
  )
  expect_equal(steps, length(vorelCollection))
  expect_silent(scorePathways(vorelCollection, vorelContrasts))
})

test_that("an unusable collection is refused by name", {
  cases <- list(
    list(quote(scorePathways(vorelCollection[[1]], vorelContrasts)),
         "pathways must be a named list of vorel_pathway objects (see vorelPathway())"),
    list(quote(scorePathways(unname(vorelCollection), vorelContrasts)),
         "pathways must be named: every pathway needs a name for the result table"),
    list(quote(scorePathways(vorelCollection[c(1, 1)], vorelContrasts)),
         'pathways has 1 repeated name: "growth-factor-MAPK"'),
    list(quote(scorePathways(list(), vorelContrasts)), "pathways is empty"),
    list(quote(scorePathways(vorelCollection, "A")),
         "logFC must be a named numeric vector or a numeric matrix, not character"),
    list(quote(scorePathways(vorelCollection, vorelContrasts, nperm = -1)),
         "nperm must be one whole number of at least 1, not -1")
  )
  for (case in cases) expect_input_error(eval(case[[1]]), case[[2]])
})
