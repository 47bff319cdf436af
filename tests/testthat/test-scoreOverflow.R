# Edge values near 2^31 - 1 multiply along a path past what a double holds:
# the score is then not finite although every input is, and the caller is told.

chain <- function(value, n = 60) {
  ids <- sprintf("N%02d", seq_len(n))
  p <- vorelPathway(data.frame(ID = ids, logFC = 1),
                    data.frame(from = ids[-n], to = ids[-1], value = value))
  p$name <- "chain"
  p
}

test_that("a score that overflows on finite inputs draws a warning naming the pathway", {
  p <- chain(2147483647)
  message <- 'the score of pathway "chain" is Inf although its weights, edge values and logFC values are finite: the products of its edge values along its paths overflow; give its edges values of a smaller size (1 and -1 for activation and inhibition)'
  w <- expect_warning(score <- scorePathway(p), class = "vorel_input_warning")
  expect_identical(conditionMessage(w), message)
  expect_identical(as.numeric(score), Inf)
  # The null's scores overflow too, so its own warning follows.
  warnings <- list()
  withCallingHandlers(testPathway(p, nperm = 10), warning = function(w) {
    warnings[[length(warnings) + 1L]] <<- w
    invokeRestart("muffleWarning")
  })
  expect_identical(conditionMessage(warnings[[1]]), message)
  expect_s3_class(warnings[[1]], "vorel_input_warning")
  columns <- matrix(1, 60, 2, dimnames = list(p$nodes$ID, c("x", "y")))
  expect_warning(suppressWarnings(scorePathway(p, columns), classes = "vorel_one_sign"),
                 'the score of pathway "chain" for "x", "y" is Inf although', fixed = TRUE,
                 class = "vorel_input_warning")
})

test_that("no warning where an input is not finite or the score is", {
  p <- chain(2147483647)
  ids <- p$nodes$ID
  # (Values of one sign draw their own warning, not the overflow's.)
  expect_no_warning(suppressWarnings(scorePathway(p, c(setNames(rep(1, 59), ids[-1]), N01 = Inf)),
                                     classes = "vorel_one_sign"))
  expect_no_warning(scorePathway(chain(1)))
})
