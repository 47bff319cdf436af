# --- which R functions the entry evaluates, and in what order ----------------

test_that("arguments are converted from the last to the first", {
  args <- workedExample()
  calls <- conversionsOf(expect_same_score(
    computePathwayScore(traced("nodeData", args$nodeData), args$nodeOrder,
                        traced("neighborIds", args$neighborIds),
                        traced("edgeValues", args$edgeValues)),
    score(args)
  ))
  expect_identical(calls, c("edgeValues as.list", "neighborIds as.list",
                            "nodeData as.list", "nodeData as.data.frame"))
})

test_that("a list that is no data frame goes through as.data.frame only", {
  args <- workedExample()
  args$nodeData <- traced("nodeData", args$nodeData, list = TRUE)
  expect_identical(conversionsOf(score(args)), "nodeData as.data.frame")
})

test_that("as.data.frame is evaluated once more when its value is no data frame", {
  args <- workedExample()
  plain <- unclass(args$nodeData)
  # The second value is used as it is: a list with the columns is enough.
  args$nodeData <- traced("nodeData", traced("again", plain, list = TRUE), list = TRUE)
  calls <- conversionsOf(expect_same_score(score(args), score(workedExample())))
  expect_identical(calls, c("nodeData as.data.frame", "again as.data.frame"))
})

test_that("a data frame with further classes is used unchanged", {
  args <- workedExample()
  class(args$nodeData) <- c("vorelTrace", "data.frame")
  attr(args$nodeData, "label") <- "nodeData"
  expect_identical(conversionsOf(score(args)), character(0))
})

# --- accepted argument forms -------------------------------------------------

test_that("other forms of the arguments score as the canonical ones", {
  base <- workedExample(c("A", "B", "C"))
  expected <- score(base)
  variants <- list(
    factorIds = within(base, nodeData$ID <- factor(nodeData$ID)),
    factorTypes = within(base, nodeData$type <- factor(nodeData$type)),
    integerWeights = within(base, nodeData$weights <- as.integer(nodeData$weights)),
    logicalLogFC = within(base, nodeData$logFC <- c(TRUE, TRUE, TRUE)),
    integerOrder = within(base, nodeOrder <- c(A = 1L, B = 2L, C = 3L)),
    logicalOrder = within(base, nodeOrder <- c(A = TRUE, B = NA, C = FALSE)),
    arrayOrder = within(base, nodeOrder <- array(1:3, dimnames = list(c("A", "B", "C")))),
    plainListData = within(base, nodeData <- unclass(nodeData)),
    symbolLink = within(base, neighborIds$A <- quote(B)),
    extraColumns = within(base, nodeData$note <- c("x", "y", "z")),
    # Elements that no node asks for are never read (these edge values would be refused).
    extraListElements = within(base, {
      neighborIds$Z <- "A"
      edgeValues$Z <- "not a number"
    })
  )
  for (name in names(variants)) {
    expect_same_score(score(variants[[name]]), expected)
  }
})

test_that("numeric identifiers go through as.character", {
  args <- list(
    nodeData = data.frame(ID = 1:3, logFC = 1, weights = c(1, 2, 4), type = "gene"),
    nodeOrder = c(`1` = 0, `2` = 0, `3` = 0),
    neighborIds = list(`1` = 2L, `2` = 3, `3` = integer(0)),
    edgeValues = list(`1` = 1, `2` = 1, `3` = NULL)
  )
  expect_same_score(score(args), scaled(3 + 6 + 4, 3))
})

test_that("a matrix nodeData goes through as.data.frame", {
  args <- workedExample(c("1", "2", "3"))
  args$nodeData <- cbind(ID = 1:3, logFC = 1, weights = c(1, 2, 4), type = 7)
  args$neighborIds <- list(`1` = "2", `2` = "3", `3` = character(0))
  args$edgeValues <- list(`1` = 1, `2` = 1, `3` = NULL)
  expect_same_score(score(args), scaled(13, 3))
})

test_that("a named character neighborIds becomes one element per name", {
  args <- pathway(c("A", "B"), weights = c(1, 2), values = list(A = 1, B = 1))
  args$neighborIds <- c(A = "B", B = "A")
  # A = 1 + 2 (B later), B = 2 + 3 (A's score).
  expect_same_score(score(args), scaled(3 + 5, 2))
})

test_that("NULL lists become empty lists", {
  args <- pathway(character(0))
  args$nodeOrder <- stats::setNames(numeric(0), character(0))
  expect_true(is.nan(computePathwayScore(args$nodeData, args$nodeOrder, NULL, NULL)))
  ex <- workedExample()
  expect_lookup_error(computePathwayScore(ex$nodeData, ex$nodeOrder, NULL, ex$edgeValues),
                      "Object was created without names.")
})

test_that("the edge values of a node without links are never read", {
  for (unused in list(NULL, "text", list(1), sum, numeric(0))) {
    args <- workedExample()
    args$edgeValues["C"] <- list(unused)
    expect_same_score(score(args), 17 * ((1 - 1 / 3) / 3))
  }
})

# --- coercion warnings -------------------------------------------------------
# A complex value with an imaginary part warns as R's coercion warns, naming
# the call that R names when a routine called from there coerces it.

test_that("complex values score as their real parts, with one warning each", {
  z <- complex(real = c(1, 2, NaN, 3), imaginary = c(1, NaN, 0, -0))
  base <- pathway(c("A", "B"), weights = c(1, 2), links = list(A = rep("B", 4)),
                  values = list(A = suppressWarnings(as.double(z))))
  complexArgs <- base
  complexArgs$edgeValues$A <- z
  complexArgs$nodeOrder <- stats::setNames(complex(real = 1:2, imaginary = 1), c("A", "B"))
  complexArgs$nodeData$logFC <- complex(real = c(1, -1), imaginary = c(1, 0))
  base$nodeData$logFC <- c(1, -1)
  messages <- character(0)
  result <- withCallingHandlers(score(complexArgs), warning = function(w) {
    messages <<- c(messages, conditionMessage(w))
    invokeRestart("muffleWarning")
  })
  expect_same_score(result, score(base))
  expect_identical(messages, rep("imaginary parts discarded in coercion", 3))
})

test_that("a coercion warning names the call R's own coercion names there", {
  z <- complex(real = 1:3, imaginary = c(0, 1, 0))
  nodeData <- data.frame(ID = c("A", "B"), logFC = 1, weights = 1, type = "gene")
  links <- list(A = "B", B = character(0))
  closureOf <- function(body) eval(call("function", as.pairlist(alist(edges = )), body))
  # stats' binning routine coerces its first argument with Rf_coerceVector.
  own <- closureOf(quote(.Call(stats:::C_BinDist, edges, c(1, 1, 1), 0, 4, 8L)))
  ours <- closureOf(quote(.Call(Vorel:::`_Vorel_computePathwayScore`, nodeData, c(A = 1, B = 1),
                                links, list(A = edges, B = 1))))
  conditionOf <- function(expr) tryCatch(expr, condition = identity)
  jit <- compiler::enableJIT(0)
  on.exit(compiler::enableJIT(jit))
  for (compiled in c(FALSE, TRUE)) {
    label <- if (compiled) "byte-compiled" else "interpreted"
    caller <- if (compiled) compiler::cmpfun(own) else own
    expected <- conditionOf(caller(z))
    caller <- if (compiled) compiler::cmpfun(ours) else ours
    actual <- conditionOf(caller(z))
    expect_identical(conditionCall(expected), quote(caller(z)))
    expect_identical(class(actual), class(expected), label = label)
    expect_identical(conditionMessage(actual), conditionMessage(expected), label = label)
    expect_identical(conditionCall(actual), conditionCall(expected), label = label)
    # As an error under warn = 2.
    old <- options(warn = 2)
    caller <- if (compiled) compiler::cmpfun(own) else own
    expected <- conditionOf(caller(z))
    caller <- if (compiled) compiler::cmpfun(ours) else ours
    actual <- conditionOf(caller(z))
    options(old)
    expect_identical(conditionMessage(actual), conditionMessage(expected), label = label)
    expect_identical(conditionCall(actual), conditionCall(expected), label = label)
  }
  # No closure of its own: the innermost one, tryCatch's.
  expected <- conditionOf(.Call(stats:::C_BinDist, z, c(1, 1, 1), 0, 4, 8L))
  actual <- conditionOf(.Call(Vorel:::`_Vorel_computePathwayScore`, nodeData, c(A = 1, B = 1),
                              links, list(A = z, B = 1)))
  expect_identical(conditionCall(actual), conditionCall(expected))
})

test_that("a coercion warning is translated as R translates it", {
  old <- Sys.setLanguage("de")
  on.exit(Sys.setLanguage(old))
  expected <- tryCatch(as.double(1i), warning = conditionMessage)
  skip_if(expected == "imaginary parts discarded in coercion", "no German messages here")
  args <- pathway(c("A", "B"), links = list(A = "B"), values = list(A = 1i))
  expect_identical(tryCatch(score(args), warning = conditionMessage), expected)
})
