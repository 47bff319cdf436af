# Where the analysis layer's compiled entries cross into R: a vector whose
# data R refuses is refused by name, R's own conditions raised while an entry
# holds memory reach the caller as R raised them, and neither loses what the
# entry held. Run under AddressSanitizer by `make sanitize`.

noDataPointer <- "cannot access data pointer for this mmaped vector"

unreadable <- function(field) {
  sprintf("%s cannot be read: R refuses its values (%s); rebuild it as a plain vector",
          field, noDataPointer)
}

twoNodes <- function() {
  vorelPathway(data.frame(ID = c("A", "B"), logFC = c(1, -1)),
               data.frame(from = "A", to = "B", value = 1))
}

edit <- function(x, change) {
  eval(change)
  x
}

test_that("the functions given a memory-mapped vector read it, or refuse it with a classed error", {
  skip_if_not(mappable, "R maps no files here")
  p <- twoNodes()
  x <- c(A = 1, B = -1)
  # A background is read through R's subsetting, which takes no data pointer.
  background <- c(2, -1, 0.5, -3, 1)
  set.seed(5)
  plain <- testPathway(p, x, nperm = 50, null = backgroundNull(background = background))
  set.seed(5)
  mappedBackground <- testPathway(p, x, nperm = 50, null = backgroundNull(background = mapped(background)))
  expect_identical(mappedBackground, plain)
  # R cannot name a memory-mapped vector, and an unnamed logFC is refused.
  expect_input_error(scorePathway(p, mapped(c(1, -1))), "logFC must be named by node ID")
  # A pathway edited to hold one: R's identical(), with which the R side
  # recognises a pathway it checked before, may meet it first and raise R's
  # own error; otherwise the compiled reader refuses it by the part.
  linkTo <- edit(p, quote(x$resolved$linkTo <- mappedIntegers(1L)))
  weight <- edit(p, quote(x$resolved$weight <- mapped(c(1, 1))))
  calls <- list(quote(scorePathway(linkTo, x)), quote(nodeScores(linkTo, x)),
                quote(testPathway(linkTo, x, nperm = 10)), quote(scorePathway(weight, x)))
  fields <- c(rep("resolved$linkTo", 3), "resolved$weight")
  for (i in seq_along(calls)) {
    expect_refused_or_own_error(eval(calls[[i]]), unreadable(fields[[i]]), noDataPointer)
  }
  # Neither leaves anything behind: the pathway itself still scores.
  expect_identical(scoreOf(p, x), 0.5)
})

test_that("the layer's entries refuse a memory-mapped argument by the argument", {
  skip_if_not(mappable, "R maps no files here")
  r <- twoNodes()$resolved
  values <- unreadable("logFC (or background)")
  # Made once: each mapping holds a file and a finalizer until collected.
  pair <- mapped(c(1, -1))
  one <- mapped(0)
  eight <- mapped(1:8)
  rows <- mappedIntegers(0:1)
  ranks <- mappedIntegers(1:0)
  cases <- list(
    list(quote(.Call(Vorel:::`_Vorel_scoreResolved`, r, pair, 0:1, FALSE, FALSE)), values),
    list(quote(.Call(Vorel:::`_Vorel_scoreResolved`, r, c(1, -1), rows, FALSE, FALSE)),
         unreadable("the nodes' rows in logFC")),
    list(quote(.Call(Vorel:::`_Vorel_scoreResolved`, within(r, weight <- pair), c(1, -1), 0:1,
                     FALSE, FALSE)), unreadable("resolved$weight")),
    list(quote(.Call(Vorel:::`_Vorel_scoreResolved`, within(r, position <- ranks), c(1, -1),
                     0:1, FALSE, FALSE)), unreadable("resolved$position")),
    list(quote(.Call(Vorel:::`_Vorel_scoreResolved`, within(r, miRNACount <- one), c(1, -1), 0:1,
                     FALSE, FALSE)), unreadable("resolved$miRNACount")),
    list(quote(.Call(Vorel:::`_Vorel_permutationNull`, r, list(list(c(1, 2), pair), c(1L, 1L)),
                     10L, FALSE, FALSE)), values),
    list(quote(.Call(Vorel:::`_Vorel_permutationNull`, r, list(list(c(1, 2)), mappedIntegers(2L)),
                     10L, FALSE, FALSE)), unreadable("strata's node counts")),
    list(quote(.Call(Vorel:::`_Vorel_permutationNull`, r, list(list(c(1, 2)), 2L), mappedIntegers(10L),
                     FALSE, FALSE)), unreadable("nperm")),
    list(quote(.Call(Vorel:::`_Vorel_exactNull`, r, list(pair), 2, FALSE, FALSE)), values),
    list(quote(.Call(Vorel:::`_Vorel_sampleLabelNull`, r, eight, 0:1, c(1L, 1L, 2L, 2L), 10L, 0L,
                     FALSE, FALSE, 0, NULL)), unreadable("expr")),
    list(quote(.Call(Vorel:::`_Vorel_sampleLabelNull`, r, matrix(1, 2, 4), 0:1, mappedIntegers(c(1, 1, 2, 2)),
                     10L, 0L, FALSE, FALSE, 0, NULL)), unreadable("group")),
    list(quote(.Call(Vorel:::`_Vorel_orderNodes`, r$linkStart, r$linkTo, rows)),
         unreadable("byRank")),
    list(quote(.Call(Vorel:::`_Vorel_orderNodes`, mappedIntegers(c(0, 1, 1)), r$linkTo, 0:1)),
         unreadable("resolved$linkStart"))
  )
  set.seed(1)
  before <- .Random.seed
  for (case in cases) {
    err <- expect_input_error(eval(case[[1]]), case[[2]])
    expect_identical(class(err), c("vorel_input_error", "error", "condition"))
  }
  # Refused before anything is drawn.
  expect_identical(.Random.seed, before)
  for (case in cases[c(1, 6, 9, 10)]) {
    expect_no_leak(function() try(eval(case[[1]]), silent = TRUE), times = 300,
                   label = deparse(case[[1]])[[1]])
  }
})

test_that("R's errors raised while an entry holds memory reach the caller as R raised them, and release it", {
  set.seed(7)
  p <- randomPathway(1000, links = 5)
  r <- p$resolved
  pool <- stats::rnorm(2e6)
  strata <- list(list(pool), 1000L)
  expr <- matrix(stats::rnorm(24000), 1000)
  group <- rep(1:2, 12)
  draws <- list(
    permutations = function() {
      .Call(Vorel:::`_Vorel_permutationNull`, r, strata, 1e6, FALSE, FALSE)
    },
    samples = function() {
      .Call(Vorel:::`_Vorel_sampleLabelNull`, r, expr, 0:999, group, 1000000L, 0L, FALSE, FALSE, 0, NULL)
    }
  )
  on.exit(setTimeLimit())
  for (name in names(draws)) {
    # Each call holds its pool's draws (megabytes of C++) and the null scores
    # (megabytes of R's) when the time limit strikes.
    timedOut <- function() {
      setTimeLimit(elapsed = 0.05, transient = TRUE)
      got <- tryCatch(draws[[name]](), interrupt = function(e) "interrupt",
                      error = function(e) conditionMessage(e))
      setTimeLimit()
      got
    }
    expect_identical(timedOut(), "reached elapsed time limit", label = name)
    expect_no_leak(timedOut, times = 20, label = name)
  }
  # R's generator state, read only as the draws start: a damaged one warns,
  # which options(warn = 2) makes an error while the results are allocated.
  seed <- .Random.seed
  old <- options(warn = 2)
  on.exit({
    options(old)
    assign(".Random.seed", seed, globalenv())
  }, add = TRUE)
  assign(".Random.seed", "damaged", globalenv())
  damaged <- function() tryCatch(draws$permutations(), error = identity)
  err <- damaged()
  expect_identical(class(err), c("simpleError", "error", "condition"))
  expect_identical(conditionMessage(err),
                   "(converted from warning) '.Random.seed' is not an integer vector but of type 'character', so ignored")
  expect_no_leak(function() {
    assign(".Random.seed", "damaged", globalenv())
    damaged()
  }, times = 20, label = "damaged generator")
})

test_that("only the entries that draw read or write R's generator", {
  p <- twoNodes()
  r <- p$resolved
  calls <- list(
    order = quote(.Call(Vorel:::`_Vorel_orderNodes`, r$linkStart, r$linkTo, 0:1)),
    score = quote(.Call(Vorel:::`_Vorel_scoreResolved`, r, c(1, -1), 0:1, FALSE, FALSE)),
    exact = quote(.Call(Vorel:::`_Vorel_exactNull`, r, list(c(1, -1)), 2, FALSE, FALSE)),
    # Two against two samples: six assignments, enumerated.
    enumerated = quote(.Call(Vorel:::`_Vorel_sampleLabelNull`, r, matrix(1:8, 2), 0:1, c(1L, 1L, 2L, 2L),
                             10L, 10L, FALSE, FALSE, 0, NULL)),
    kernels = quote(.Call(Vorel:::`_Vorel_kernels`))
  )
  drawing <- list(
    permutations = quote(.Call(Vorel:::`_Vorel_permutationNull`, r, list(list(c(1, -1)), 2L), 10L,
                               FALSE, FALSE)),
    samples = quote(.Call(Vorel:::`_Vorel_sampleLabelNull`, r, matrix(1:8, 2), 0:1, c(1L, 1L, 2L, 2L),
                          10L, 0L, FALSE, FALSE, 0, NULL))
  )
  seed <- if (exists(".Random.seed", globalenv())) get(".Random.seed", globalenv())
  on.exit(if (!is.null(seed)) assign(".Random.seed", seed, globalenv()))
  for (name in names(calls)) {
    if (exists(".Random.seed", globalenv())) rm(".Random.seed", envir = globalenv())
    eval(calls[[name]])
    expect_false(exists(".Random.seed", globalenv()), label = name)
  }
  for (name in names(drawing)) {
    if (exists(".Random.seed", globalenv())) rm(".Random.seed", envir = globalenv())
    eval(drawing[[name]])
    expect_true(exists(".Random.seed", globalenv()), label = name)
    # The same seed, the same draws; the generator moves on by the eight
    # draws that seed them.
    set.seed(3)
    first <- eval(drawing[[name]])
    after <- .Random.seed
    set.seed(3)
    stats::runif(8)
    expect_identical(after, .Random.seed, label = name)
    set.seed(3)
    expect_identical(eval(drawing[[name]]), first, label = name)
  }
})

test_that("the compiled code calls only R's API for strings' marks, ALTREP state and data pointers", {
  # The sources are beside the tests in the project, not in an installed check.
  src <- test_path("..", "..", "src")
  skip_if_not(dir.exists(src), "no sources beside the tests")
  files <- list.files(src, pattern = "\\.(cpp|h)$", full.names = TRUE)
  # DATAPTR_RO and DATAPTR_OR_NULL are R's API; DATAPTR itself is not.
  used <- unlist(lapply(files, function(f) {
    lines <- readLines(f, warn = FALSE)
    hit <- grepl("\\b(LEVELS|R_altrep_data1|DATAPTR)\\b", lines, perl = TRUE)
    if (any(hit)) sprintf("%s:%d: %s", basename(f), which(hit), trimws(lines[hit]))
  }))
  expect_identical(used, NULL)
})
