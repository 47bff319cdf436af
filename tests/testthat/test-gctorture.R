# Every path under gctorture, on inputs larger than R's small-vector pool so
# that a missing PROTECT shows. Slow: run by make sanitize and make valgrind.

bigPathway <- function(n = 45) {
  ids <- sprintf("node%02d", seq_len(n))
  links <- lapply(seq_len(n), function(i) ids[(i + 0:2) %% n + 1])
  args <- pathway(ids, logFC = rep(c(1, -1, 0), length.out = n), weights = seq_len(n) / 7,
                  type = rep(c("gene", "gene", "miRNA"), length.out = n),
                  links = stats::setNames(links, ids),
                  values = stats::setNames(lapply(links, function(l) c(1.5, -2, 3)), ids))
  args
}

test_that("every path survives a garbage collection at each allocation", {
  skip_if(Sys.getenv("VOREL_GCTORTURE") == "", "set VOREL_GCTORTURE=1 to run")
  base <- bigPathway()
  expected <- do.call(referenceScore, base)
  converted <- within(base, {
    # Each conversion makes a new object that must stay protected.
    nodeOrder <- stats::setNames(seq_along(nodeOrder), names(nodeOrder))
    nodeData$ID <- factor(nodeData$ID)
    nodeData$type <- factor(nodeData$type)
    nodeData$logFC <- as.integer(nodeData$logFC)
    neighborIds <- lapply(neighborIds, factor)
    edgeValues <- lapply(edgeValues, as.integer)
    nodeData <- as.list(nodeData)
  })
  failing <- list(
    conversion = within(base, edgeValues[[40]] <- as.character(edgeValues[[40]])),
    lookup = within(base, neighborIds[[41]][3] <- "missing"),
    namesRule = within(base, neighborIds[[42]] <- c(neighborIds[[42]], "node01")),
    rError = within(base, neighborIds[[43]] <- structure(1L, class = "vorelBoom")),
    stringPointer = within(base, neighborIds[[44]] <- selfish(1:3))
  )
  if (mappable) failing$dataPointer <- within(base, edgeValues[[44]] <- mapped(c(1.5, -2, 3)))
  # The warning of a complex value with an imaginary part is given by hand.
  warned <- within(base, edgeValues[[39]] <- complex(real = edgeValues[[39]], imaginary = 1))
  # Numeric identifiers become deferred strings, whose pointers are made.
  numeric <- within(base, {
    nodeOrder <- stats::setNames(nodeOrder, seq_along(nodeOrder))
    nodeData$ID <- seq_along(nodeData$ID)
    neighborIds <- stats::setNames(lapply(neighborIds, function(l) match(l, names(base$nodeOrder))),
                                   seq_along(neighborIds))
    edgeValues <- stats::setNames(edgeValues, seq_along(edgeValues))
  })
  gctorture(TRUE)
  ok <- score(base)
  conv <- score(converted)
  num <- score(numeric)
  warn <- withCallingHandlers(score(warned), warning = function(w) invokeRestart("muffleWarning"))
  errors <- lapply(failing, function(args) tryCatch(score(args), error = identity))
  gctorture(FALSE)
  expect_same_score(ok, expected)
  expect_same_score(conv, do.call(referenceScore, converted))
  expect_same_score(num, expected)
  expect_same_score(warn, expected)
  expect_identical(vapply(errors, function(e) class(e)[[1]], ""),
                   c(conversion = "Rcpp::not_compatible", lookup = "Rcpp::index_out_of_bounds",
                     namesRule = "simpleError", rError = "simpleError",
                     stringPointer = "simpleError", dataPointer = if (mappable) "simpleError"))
  expect_identical(errors$lookup$message, unknownKey("missing"))
})
