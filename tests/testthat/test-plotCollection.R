# plot() of a collection: which pathways it shows and in what order, how
# each dot encodes its test, that it stays readable at 20 and 60 pathways on
# a PNG device, and its refusals.

# A result table as scorePathways() gives it with tests: `n` pathways over
# three contrasts, z and p related as a normal test's.
collectionTable <- function(n, seed = 3) {
  set.seed(seed)
  samples <- c("treated", "knockdown", "rescue")
  x <- data.frame(pathway = rep(sprintf("P%02d", seq_len(n)), each = 3),
                  title = rep(sprintf("Pathway %d of a collection", seq_len(n)), each = 3),
                  sample = rep(samples, n), measured = stats::rpois(3 * n, 25) + 1L,
                  z = stats::rnorm(3 * n, 0, 2), stringsAsFactors = FALSE)
  x$p <- 2 * stats::pnorm(-abs(x$z))
  x$fdr <- stats::ave(x$p, x$sample, FUN = function(p) stats::p.adjust(p, "BH"))
  class(x) <- c("vorel_collection", "data.frame")
  x
}

# Draws x into a PNG file of the given size in inches; the layout table.
drawPng <- function(x, width = 7, height = 7, ...) {
  file <- withr::local_tempfile(fileext = ".png", .local_envir = parent.frame())
  grDevices::png(file, width = width, height = height, units = "in", res = 72)
  on.exit(grDevices::dev.off())
  dots <- plot(x, ...)
  # The device's text height, read while it is open.
  attr(dots, "lineInches") <- graphics::strheight("Mg", units = "inches", cex = attr(dots, "labelCex"))
  attr(dots, "charInches") <- graphics::par("cin")[[2]]
  attr(dots, "file") <- file
  dots
}

test_that("the top pathways by fdr, then p, are shown best first, each test a dot that encodes it", {
  skip_if_not_installed("withr")
  # Four pathways: B and C tie on fdr, B has the smaller p; D's one test
  # ranks it third; A is not among the top three.
  x <- data.frame(pathway = rep(c("A", "B", "C", "D"), each = 2), sample = rep(c("s1", "s2"), 4),
                  measured = c(4L, 9L, 16L, 25L, 36L, 1L, 30L, 2L),
                  z = c(0.2, -0.1, 3, -4, -3, 0, NA, 1),
                  p = c(0.8, 0.9, 0.002, 0.0001, 0.001, 1, NA, 0.3),
                  fdr = c(0.9, 0.9, 0.004, 0.01, 0.004, 1, NA, 0.6), stringsAsFactors = FALSE)
  class(x) <- c("vorel_collection", "data.frame")
  dots <- drawPng(x, top = 3, fdr = 0.005, zlim = 3)
  expect_identical(dots$pathway, c("B", "B", "C", "C", "D", "D"))
  expect_identical(dots$sample, rep(c("s1", "s2"), 3))
  expect_identical(dots$rank, rep(1:3, each = 2))
  expect_identical(dots$y, rep(3:1, each = 2))
  expect_identical(dots$x, rep(1:2, 3))
  expect_identical(dots$ringed, c(TRUE, FALSE, TRUE, FALSE, FALSE, FALSE))
  # Colour: the scale's red end at zlim and beyond, its blue end at -zlim
  # and below, its middle at 0; none without a z; a reddish tint at 1.
  expect_identical(dots$colour[1:5], c("#B2182B", "#2166AC", "#2166AC", "#F7F7F7", NA))
  tint <- grDevices::col2rgb(dots$colour[[6]])
  expect_gt(tint[["red", 1]], tint[["blue", 1]])
  # The dots' area grows with the measured nodes, from cex 0.8 for the
  # fewest (1) to 3 for the most (36).
  expect_equal(dots$cex, 0.8 + 2.2 * (sqrt(dots$measured) - 1) / (6 - 1), tolerance = 1e-12)
  # Titles label the rows where the table has them; a top beyond the
  # pathways with a test shows those.
  x$title <- rep(c("alpha", "beta", "gamma", "delta"), each = 2)
  dots <- drawPng(x, top = 10)
  expect_identical(unique(dots$label), c("beta", "gamma", "delta", "alpha"))
})

test_that("20 and 60 pathways keep their labels and dots inside their rows, and the device's settings", {
  skip_if_not_installed("withr")
  skip_if_not_installed("png")
  cases <- list(list(n = 20, height = 7, full = TRUE), list(n = 60, height = 9.5, full = FALSE),
                list(n = 60, height = 5, full = FALSE))
  for (case in cases) {
    x <- collectionTable(case$n)
    dots <- drawPng(x, height = case$height, top = 60)
    label <- sprintf("%d pathways at %s inches", case$n, case$height)
    expect_identical(sort(unique(dots$rank)), seq_len(case$n), label = label)
    rows <- attr(dots, "rowInches")
    # One label's line, with its leading, fits its row (down to the
    # smallest label size, 0.5); the device's fonts come in whole sizes, so
    # the text may be a hair taller than its size says.
    labelCex <- attr(dots, "labelCex")
    expect_true(labelCex >= 0.5 && labelCex <= 1, label = label)
    if (labelCex > 0.5) expect_lte(attr(dots, "lineInches") * 1.4, rows * 1.02, label = label)
    expect_identical(labelCex == 1, case$full, label = label)
    # The largest dot leaves its row a tenth clear.
    largest <- max(dots$cex) * attr(dots, "dotScale") * 0.42 * attr(dots, "charInches")
    expect_lte(largest, 0.9 * rows + 1e-9)
    image <- png::readPNG(attr(dots, "file"))
    # The dots are drawn in the scale's colours: some pixels are strongly red or blue.
    red <- image[, , 1] > 0.6 & image[, , 3] < 0.3
    blue <- image[, , 3] > 0.6 & image[, , 1] < 0.3
    expect_true(any(red) && any(blue), label = label)
  }
  # The graphical parameters are as they were.
  file <- withr::local_tempfile(fileext = ".png")
  grDevices::png(file)
  before <- graphics::par(no.readonly = TRUE)
  plot(collectionTable(5), main = "Five")
  after <- graphics::par(no.readonly = TRUE)
  grDevices::dev.off()
  expect_identical(after[setdiff(names(after), "usr")], before[setdiff(names(before), "usr")])
})

test_that("a result without tests and bad settings are refused by name", {
  x <- collectionTable(4)
  scoresOnly <- x[c("pathway", "sample", "measured")]
  class(scoresOnly) <- class(x)
  untested <- x
  untested$p <- NA_real_
  cases <- list(
    list(x = scoresOnly, args = list(),
         message = 'x has no "z", "p", "fdr" columns: plot() of a collection shows its tests; score them with scorePathways(..., nperm > 0)'),
    list(x = untested, args = list(),
         message = "x has no pathway with a p (every row was filtered, untestable or failed; see its error column): nothing to plot"),
    list(x = x, args = list(top = 0), message = "top must be one whole number, 1 or more: how many pathways to show"),
    list(x = x, args = list(top = 2.5), message = "top must be one whole number, 1 or more: how many pathways to show"),
    list(x = x, args = list(fdr = 0), message = "fdr must be one number above 0 and at most 1: the FDR target whose tests are ringed"),
    list(x = x, args = list(fdr = c(0.05, 0.1)), message = "fdr must be one number above 0 and at most 1: the FDR target whose tests are ringed"),
    list(x = x, args = list(zlim = -1), message = "zlim must be one finite number above 0, or NULL for the largest |z| shown"))
  for (case in cases) {
    expect_error(do.call(plot, c(list(case$x), case$args)), case$message,
                 class = "vorel_input_error", fixed = TRUE)
  }
})

test_that("plot() of a scorePathways() result draws its tests, the best pathway at the top", {
  skip_if_not_installed("withr")
  set.seed(1)
  result <- suppressWarnings(scorePathways(vorelCollection, vorelContrasts, nperm = 200))
  before <- result
  dots <- drawPng(result, top = 4)
  expect_identical(result, before)
  shown <- unique(dots$pathway)
  expect_length(shown, 4)
  best <- tapply(result$fdr, result$pathway, min, na.rm = TRUE)
  expect_identical(unname(best[shown]), sort(unname(best))[1:4])
  key <- paste(result$pathway, result$sample)
  at <- match(paste(dots$pathway, dots$sample), key)
  expect_identical(dots[c("measured", "z", "p", "fdr")],
                   as.data.frame(unclass(result)[c("measured", "z", "p", "fdr")])[at, , drop = FALSE],
                   ignore_attr = TRUE)
})

test_that("the figure rings the target the result was scored for, the one its first line counts", {
  skip_if_not_installed("withr")
  set.seed(1)
  result <- suppressWarnings(scorePathways(vorelCollection, vorelContrasts, nperm = 200, fdr = 0.6),
                             classes = "vorel_coarse_test")
  # The target survives a cut of the rows.
  part <- result[result$sample != "rescue", ]
  expect_identical(attr(part, "fdrTarget"), 0.6)
  dots <- drawPng(part)
  expect_identical(dots$ringed, dots$fdr <= 0.6)
  expect_identical(sum(dots$ringed), 6L)
  expect_output(print(part), paste0('Vorel collection: 6 pathways x 2 samples, permutation null, ',
                                    'unmeasured = "drop", 6 of 12 tests at fdr <= 0.6'), fixed = TRUE)
  # A target given to the figure is the one drawn; a table that carries none
  # is drawn at 0.05.
  expect_false(any(drawPng(part, fdr = 0.05)$ringed))
  plain <- part
  attr(plain, "fdrTarget") <- NULL
  expect_identical(drawPng(plain)$ringed, dots$fdr <= 0.05)
})
