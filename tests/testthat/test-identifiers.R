# Identifiers are bytes: encoding marks play no part and NA reads as "NA".

test_that("NA identifiers read as the text NA", {
  # NA in nodeOrder finds the ID "NA"; an NA ID answers the name "NA".
  args <- pathway(c("NA", "B"), weights = c(1, 2), links = list(NA_character_),
                  values = list(1))
  names(args$nodeOrder)[1] <- NA
  names(args$neighborIds)[1] <- NA
  args$nodeData$ID[1] <- NA
  args$neighborIds[[1]] <- NA_character_
  args$edgeValues[[1]] <- 3
  # NA links to itself: 1 + 3 * 1; B scores 2.
  expect_same_score(score(args), scaled(4 + 2, 2))
})

test_that("the same bytes under two encoding marks are one identifier", {
  utf8 <- enc2utf8("\u00e9")
  bytes <- utf8
  Encoding(bytes) <- "bytes"
  args <- pathway(c(utf8, "B"), weights = c(1, 2))
  names(args$nodeOrder)[1] <- bytes
  args$neighborIds <- stats::setNames(list("B", bytes), c(bytes, "B"))
  args$edgeValues <- stats::setNames(list(1, 1), c(utf8, "B"))
  # e = 1 + 2; B = 2 + 3 (e's score).
  expect_same_score(score(args), scaled(3 + 5, 2))
})

test_that("the same word in two encodings with different bytes is two identifiers", {
  latin1 <- "\xe9"
  Encoding(latin1) <- "latin1"
  args <- pathway(c(enc2utf8("\u00e9"), "B"))
  names(args$nodeOrder)[1] <- latin1
  err <- tryCatch(score(args), error = identity)
  expect_identical(class(err)[[1]], "Rcpp::index_out_of_bounds")
  expect_identical(charToRaw(conditionMessage(err)),
                   c(charToRaw("Index out of bounds: [index='"), as.raw(0xe9), charToRaw("'].")))
})

test_that("the empty identifier is an identifier like any other", {
  args <- pathway(c("", "B"), weights = c(1, 2), links = list(B = ""), values = list(B = 1))
  expect_same_score(score(args), scaled(1 + 3, 2))
})

test_that("the first of several equal names wins", {
  args <- pathway(c("A", "B"), weights = c(1, 2), links = list(A = "B"), values = list(A = 1))
  # A second row, list element and column of the same name are never read.
  args$nodeData <- rbind(args$nodeData, data.frame(ID = "A", logFC = -1, weights = 100, type = "x"))
  args$nodeData$weights.1 <- 0
  names(args$nodeData)[5] <- "weights"
  args$neighborIds <- c(args$neighborIds, list(A = "missing"))
  args$edgeValues <- c(args$edgeValues, list(A = 1000))
  expect_same_score(score(args), scaled(3 + 2, 2))
})
