# scorePathways()'s FDR target: the warning when no test of a sample could be
# a discovery on its own (its pMin above fdr / m), what it names as the way
# out, and the refusals of the target.

# The bundled collection `times` over (6 * times pathways), and an
# expression matrix of `perGroup` v `perGroup` samples over their genes.
labelCase <- function(times, perGroup, seed = 1) {
  set.seed(seed)
  genes <- unique(unlist(lapply(vorelCollection, function(p) p$nodes$ID)))
  pathways <- rep(vorelCollection, length.out = times)
  names(pathways) <- sprintf("p%03d", seq_along(pathways))
  expr <- matrix(stats::rnorm(length(genes) * 2 * perGroup), length(genes),
                 dimnames = list(genes, NULL))
  list(pathways = pathways, null = sampleLabelNull(expr, rep(c("a", "b"), each = perGroup), tCutoff = 0))
}

# The nothing-can-pass warning of a call (NULL when there is none); the
# warning of tests whose pMin is above 0.05 is set aside, any other is let
# through.
nothingCanPass <- function(expr) {
  told <- NULL
  withCallingHandlers(expr, vorel_coarse_test = function(w) {
    if (inherits(w, "vorel_nothing_can_pass")) told <<- w
    invokeRestart("muffleWarning")
  })
  told
}

test_that("300 pathways at 6 v 6 cannot give a lone discovery, and the warning names the design that can", {
  # 924 label assignments, all enumerated: no p below 4 / 924 = 0.0043,
  # against 0.05 / 300 = 1.7e-4.
  case <- labelCase(300, 6)
  w <- nothingCanPass(result <- scorePathways(case$pathways, nperm = 100, null = case$null))
  expect_s3_class(w, c("vorel_nothing_can_pass", "vorel_coarse_test", "vorel_input_warning"))
  expect_identical(conditionMessage(w), paste0(
    "no test can pass fdr = 0.05 on its own: a lone discovery among 300 tests needs p <= 0.000167 ",
    "(0.05 / 300), and the smallest p these tests can give is 0.00433; the exact test over the 924 ",
    "label assignments of 6 v 6 samples cannot, whatever nperm is: 9 v 9 samples or more ",
    "(48 620 assignments) can, drawn with nperm = 11999 or more"))
  expect_true(all(result$pMin * 300 > 0.05))
  # The way out it names: 9 v 9, drawn 11999 times, passes; a draw fewer
  # does not, and digits enough to tell the two numbers apart are shown.
  larger <- labelCase(300, 9)
  expect_null(nothingCanPass(scorePathways(larger$pathways, nperm = 11999, null = larger$null)))
  w <- nothingCanPass(scorePathways(larger$pathways, nperm = 11998, null = larger$null))
  expect_identical(conditionMessage(w), paste0(
    "no test can pass fdr = 0.05 on its own: a lone discovery among 300 tests needs p <= 0.00016667 ",
    "(0.05 / 300), and the smallest p these tests can give is 0.00016668; a drawn test reaches it ",
    "with nperm = 11999 or more"))
})

test_that("the warning comes exactly when every test's pMin is above fdr / m in some sample", {
  # 6 v 6: pMin 4 / 924 = 0.00433 against 0.05 / 12 = 0.00417 (warns) and
  # 0.05 / 11 = 0.00455 (does not).
  for (times in c(12, 11)) {
    case <- labelCase(times, 6)
    w <- nothingCanPass(scorePathways(case$pathways, nperm = 100, null = case$null))
    expect_identical(!is.null(w), times == 12, label = sprintf("%d pathways", times))
  }
  # One test at 4 v 4 (pMin 4 / 70 = 0.057): at 0.05 the warning of tests
  # whose pMin is above 0.05 says all there is to say; at 0.04 it does not.
  case <- labelCase(1, 4)
  told <- character(0)
  withCallingHandlers(scorePathways(case$pathways, nperm = 100, null = case$null), warning = function(w) {
    told <<- c(told, class(w)[[1]])
    invokeRestart("muffleWarning")
  })
  expect_identical(told, "vorel_coarse_test")
  w <- nothingCanPass(scorePathways(case$pathways, nperm = 100, null = case$null, fdr = 0.04))
  expect_identical(conditionMessage(w), paste0(
    "no test can pass fdr = 0.04 on its own: a lone discovery among 1 test needs p <= 0.04 (0.04 / 1), ",
    "and the smallest p these tests can give is 0.0571; the exact test over the 70 label assignments ",
    "of 4 v 4 samples cannot, whatever nperm is: 5 v 5 samples or more (252 assignments) can"))
  # The bundled contrasts, every test exact: within each sample m = 6, and
  # only "treated" has no pMin at or under 0.01 / 6 (its smallest is 2 / 1001);
  # at 0.012 / 6 = 0.002 it has one.
  set.seed(2)
  w <- nothingCanPass(result <- scorePathways(vorelCollection, vorelContrasts, nperm = 99, fdr = 0.01))
  expect_identical(min(result$pMin[result$sample == "treated"]), 2 / 1001)
  expect_identical(conditionMessage(w), paste0(
    'no test can pass fdr = 0.01 on its own in sample "treated": a lone discovery among 6 tests ',
    "needs p <= 0.00167 (0.01 / 6), and the smallest p these tests can give is 0.002; an exact ",
    "test over so few arrangements of the measured signs cannot, whatever nperm is: more measured ",
    "nodes give more of them, or null = backgroundNull() draws values instead"))
  set.seed(2)
  expect_null(nothingCanPass(scorePathways(vorelCollection, vorelContrasts, nperm = 99, fdr = 0.012)))
})

test_that("a drawn null's way out is the draws that reach the target, one-sided or two, fixed or sequential", {
  cases <- list(
    # Every test drawn: floor 2 / 100 against 0.05 / 6.
    list(args = list(nperm = 99, exactLimit = 0), way = "nperm = 239", floor = "0.02"),
    list(args = list(nperm = 239, exactLimit = 0), way = NULL),
    list(args = list(nperm = 99, exactLimit = 0, alternative = "greater"), way = "nperm = 119",
         floor = "0.01"),
    # The rule's cap bounds its draws and the arrangements it enumerates.
    list(args = list(nperm = sequentialDraws(maxPerm = 200)),
         way = "nperm = sequentialDraws(maxPerm = 239)", floor = "0.00995", exact = TRUE))
  for (case in cases) {
    set.seed(3)
    w <- nothingCanPass(do.call(scorePathways, c(list(vorelCollection, vorelContrasts), case$args)))
    label <- if (is.null(case$way)) "no warning" else case$way
    if (is.null(case$way)) {
      expect_null(w, label = label)
      next
    }
    expect_identical(conditionMessage(w), paste0(
      'no test can pass fdr = 0.05 on its own in samples "treated", "knockdown", "rescue": a lone ',
      "discovery among 6 tests needs p <= 0.00833 (0.05 / 6), and the smallest p these tests can ",
      "give is ", case$floor, "; a drawn test reaches it with ", case$way, " or more",
      if (isTRUE(case$exact)) paste0(
        "; an exact test over so few arrangements of the measured signs cannot, whatever nperm ",
        "is: more measured nodes give more of them, or null = backgroundNull() draws values instead")),
      label = label)
  }
})

test_that("fdr is one number above 0 and below 1", {
  told <- function(shown) {
    sprintf("fdr must be one number above 0 and below 1, the FDR target of the collection; not %s", shown)
  }
  cases <- list(
    list(quote(scorePathways(vorelCollection, vorelContrasts, nperm = 10, fdr = 0)), told("0")),
    list(quote(scorePathways(vorelCollection, vorelContrasts, nperm = 10, fdr = 1)), told("1")),
    list(quote(scorePathways(vorelCollection, vorelContrasts, fdr = -0.1)), told("-0.1")),
    list(quote(scorePathways(vorelCollection, vorelContrasts, fdr = NA)), told("NA")),
    list(quote(scorePathways(vorelCollection, vorelContrasts, fdr = c(0.05, 0.1))), told("0.05, 0.1")),
    list(quote(scorePathways(vorelCollection, vorelContrasts, fdr = "0.05")), told("character")))
  expectRefusals(cases, "scorePathways")
})
