# Every failure reaches R as a condition of its own class with its exact
# message, or as R's own error.

# The worked example with one change.
withChange <- function(change) {
  args <- workedExample()
  change(args)
}

failureCases <- list(
  list(what = "nodeOrder of a refused type",
       args = withChange(function(a) within(a, nodeOrder <- c("C", "B", "A"))),
       class = "Rcpp::not_compatible", message = notDouble("character")),
  list(what = "nodeOrder NULL",
       args = withChange(function(a) { a["nodeOrder"] <- list(NULL); a }),
       class = "Rcpp::not_compatible", message = notDouble("NULL")),
  list(what = "nodeOrder a list",
       args = withChange(function(a) within(a, nodeOrder <- as.list(nodeOrder))),
       class = "Rcpp::not_compatible", message = notDouble("list")),
  list(what = "as.list fails on edgeValues",
       args = withChange(function(a) within(a, edgeValues <- boom())),
       class = "simpleError", message = "as.list refused"),
  list(what = "nodeOrder without names",
       args = withChange(function(a) within(a, nodeOrder <- unname(nodeOrder))),
       class = "Rcpp::not_compatible", message = notString("NULL")),
  list(what = "nodeData without names",
       args = withChange(function(a) within(a, nodeData <- structure(
         unname(as.list(nodeData)), class = "data.frame", row.names = 1:3))),
       class = "Rcpp::index_out_of_bounds", message = "Object was created without names."),
  list(what = "no weights column",
       args = withChange(function(a) within(a, nodeData$weights <- NULL)),
       class = "Rcpp::index_out_of_bounds", message = unknownKey("weights")),
  list(what = "a frame without columns",
       args = withChange(function(a) within(a, nodeData <- data.frame())),
       class = "Rcpp::index_out_of_bounds", message = unknownKey("ID")),
  list(what = "a list type column",
       args = withChange(function(a) within(a, nodeData$type <- I(list(1, 2, 3)))),
       class = "Rcpp::not_compatible", message = notString("list")),
  list(what = "a character logFC column",
       args = withChange(function(a) within(a, nodeData$logFC <- c("1", "1", "1"))),
       class = "Rcpp::not_compatible", message = notDouble("character")),
  list(what = "as.character fails on the ID column",
       args = withChange(function(a) within(a, nodeData$ID <- boom(1:3))),
       class = "simpleError", message = "as.character refused"),
  list(what = "as.character gives a list for the ID column",
       args = withChange(function(a) within(a, nodeData$ID <- gives(list("A", "B", "C"), 1:3))),
       class = "Rcpp::not_compatible", message = notString("list")),
  list(what = "as.character fails on neighbour identifiers",
       args = withChange(function(a) within(a, neighborIds$B <- boom(1L))),
       class = "simpleError", message = "as.character refused"),
  list(what = "neighborIds without names",
       args = withChange(function(a) within(a, neighborIds <- unname(neighborIds))),
       class = "Rcpp::index_out_of_bounds", message = "Object was created without names."),
  list(what = "edgeValues without names",
       args = withChange(function(a) within(a, edgeValues <- unname(edgeValues))),
       class = "Rcpp::index_out_of_bounds", message = "Object was created without names."),
  list(what = "a node missing from neighborIds",
       args = withChange(function(a) within(a, neighborIds <- neighborIds[c("A", "C")])),
       class = "Rcpp::index_out_of_bounds", message = unknownKey("B")),
  list(what = "a node missing from edgeValues",
       args = withChange(function(a) within(a, edgeValues <- edgeValues[c("A", "B")])),
       class = "Rcpp::index_out_of_bounds", message = unknownKey("C")),
  list(what = "a node missing from ID",
       args = withChange(function(a) within(a, nodeData <- nodeData[1:2, ])),
       class = "Rcpp::index_out_of_bounds", message = unknownKey("C")),
  list(what = "NULL neighbour identifiers",
       args = withChange(function(a) { a$neighborIds["C"] <- list(NULL); a }),
       class = "Rcpp::not_compatible", message = notString("NULL")),
  list(what = "a list of neighbour identifiers",
       args = withChange(function(a) within(a, neighborIds$B <- list("C"))),
       class = "Rcpp::not_compatible", message = notString("list")),
  list(what = "character edge values",
       args = withChange(function(a) within(a, edgeValues$B <- "1")),
       class = "Rcpp::not_compatible", message = notDouble("character")),
  list(what = "NULL edge values of a node with links",
       args = withChange(function(a) { a$edgeValues["B"] <- list(NULL); a }),
       class = "Rcpp::not_compatible", message = notDouble("NULL")),
  list(what = "fewer edge values than neighbours",
       args = withChange(function(a) within(a, neighborIds$B <- c("C", "A", "B"))),
       class = "simpleError",
       message = "'names' attribute [3] must be the same length as the vector [1]"),
  list(what = "an unknown neighbour",
       args = withChange(function(a) within(a, neighborIds$B <- "Z")),
       class = "Rcpp::index_out_of_bounds", message = unknownKey("Z")),
  list(what = "two types and no miRNA",
       args = withChange(function(a) within(a, nodeData$type <- c("gene", "gene", "protein"))),
       class = "Rcpp::index_out_of_bounds", message = unknownKey("miRNA"))
)

test_that("each failure has its class and message", {
  for (case in failureCases) {
    err <- tryCatch(score(case$args), error = identity)
    expect_identical(class(err)[[1]], case$class, label = case$what)
    expect_identical(conditionMessage(err), case$message, label = case$what)
  }
})

test_that("a library condition is a list of message, call and cppstack", {
  err <- tryCatch(score(withChange(function(a) within(a, neighborIds$B <- "Z"))),
                  error = identity)
  expect_type(err, "list")
  expect_identical(names(err), c("message", "call", "cppstack"))
  expect_identical(class(err), c("Rcpp::index_out_of_bounds", "C++Error", "error", "condition"))
  expect_identical(err$message, unknownKey("Z"))
  expect_null(err$cppstack)
  # Rcpp's translation looks for the call from the global environment, where
  # no function is active.
  expect_null(conditionCall(err))
})

test_that("handlers for one class receive only that kind of failure", {
  lookup <- withChange(function(a) within(a, neighborIds$B <- "Z"))
  conversion <- withChange(function(a) within(a, edgeValues$B <- "1"))
  rError <- withChange(function(a) within(a, edgeValues <- boom()))
  kind <- function(args) {
    tryCatch(score(args),
             `Rcpp::index_out_of_bounds` = function(e) "lookup",
             `C++Error` = function(e) "C++",
             error = function(e) "R")
  }
  expect_identical(vapply(list(lookup, conversion, rError), kind, ""), c("lookup", "C++", "R"))
})

# --- which failure comes first -----------------------------------------------

test_that("the last argument's failure is reported, and later ones are not converted", {
  calls <- conversionsOf(expect_conversion_error(
    computePathwayScore(traced("nodeData", data.frame()), "order", list(), list()),
    notDouble("character")
  ))
  expect_identical(calls, character(0))
  # as.list on edgeValues fails before everything else.
  expect_failure_as(computePathwayScore(NULL, NULL, NULL, boom()), "simpleError", "as.list refused")
})

test_that("the first node in processing order decides, phase by phase", {
  # A fails on a link (second phase), C is missing from ID (first phase): every
  # node passes the first phase before any is scored.
  args <- withChange(function(a) within(a, {
    neighborIds$A <- "Z"
    nodeData <- nodeData[1:2, ]
  }))
  expect_lookup_error(score(args), unknownKey("C"))
  # Within one node: neighborIds, then edgeValues, then ID.
  args <- withChange(function(a) within(a, {
    edgeValues <- unname(edgeValues)
    nodeData <- nodeData[2:3, ]
  }))
  expect_lookup_error(score(args), "Object was created without names.")
  # Within one node's links: conversions, the length rule, then each link.
  args <- withChange(function(a) within(a, neighborIds$B <- c("Z", "Y")))
  expect_failure_as(score(args), "simpleError",
                    "'names' attribute [2] must be the same length as the vector [1]")
  args <- withChange(function(a) within(a, {
    neighborIds$B <- c("C", "Z", "Y")
    edgeValues$B <- c(1, 1, 1)
  }))
  expect_lookup_error(score(args), unknownKey("Z"))
})

test_that("missing names are not looked for when there are no nodes", {
  args <- pathway(character(0))
  args$nodeOrder <- stats::setNames(numeric(0), character(0))
  expect_true(is.nan(computePathwayScore(args$nodeData, args$nodeOrder, list(1), list(2))))
  # The columns are still fetched.
  args$nodeData$weights <- NULL
  expect_lookup_error(score(args), unknownKey("weights"))
})

test_that("a frame whose columns are shorter or longer than ID meets R's names setter", {
  short <- workedExample()
  short$nodeData <- structure(list(ID = c("A", "B", "C"), logFC = 1, weights = c(1, 2), type = "g"),
                             class = "data.frame", row.names = 1:3)
  expect_failure_as(score(short), "simpleError",
                    "'names' attribute [3] must be the same length as the vector [1]")
  # Longer columns get NA names past the IDs, which the key "NA" finds.
  long <- pathway(c("NA", "B"), weights = c(1, 2))
  long$nodeData <- structure(list(ID = "B", logFC = c(1, 1), weights = c(2, 5), type = c("g", "g")),
                            class = "data.frame", row.names = 1:2)
  expect_same_score(score(long), scaled(5 + 2, 2))
})

# --- how failures are raised -------------------------------------------------

test_that("R errors from the caller's methods reach the caller unchanged", {
  custom <- structure(class = c("vorelCustom", "error", "condition"),
                      list(message = "custom failure", call = quote(somewhere(1))))
  registerS3method("as.data.frame", "vorelCustom", function(x, ...) stop(custom))
  err <- tryCatch(score(withChange(function(a) within(a, nodeData <- structure(list(), class = "vorelCustom")))),
                  error = identity)
  expect_identical(err, custom)
  err <- tryCatch(score(withChange(function(a) within(a, edgeValues <- boom()))), error = identity)
  expect_identical(conditionCall(err)[[1]], quote(as.list.vorelBoom))
})

test_that("an interrupt while an R function runs reaches the caller as the interrupt", {
  skip_on_os("windows")
  registerS3method("as.list", "vorelInterrupt", function(x, ...) {
    tools::pskill(Sys.getpid(), tools::SIGINT)
    Sys.sleep(1)
    list()
  })
  got <- tryCatch(computePathwayScore(NULL, NULL, NULL, structure(0, class = "vorelInterrupt")),
                  interrupt = function(e) "interrupt", error = function(e) "error")
  expect_identical(got, "interrupt")
})

test_that("a stop defined by the caller is not the one called", {
  hijacked <- FALSE
  assign("stop", function(...) {
    hijacked <<- TRUE
    base::stop(...)
  }, envir = globalenv())
  on.exit(rm("stop", envir = globalenv()))
  expect_lookup_error(score(withChange(function(a) within(a, neighborIds$B <- "Z"))), unknownKey("Z"))
  expect_false(hijacked)
})

test_that("the names rule raises R's own error with the call R's setter reports", {
  args <- workedExample()
  err <- tryCatch(computePathwayScore(args$nodeData, args$nodeOrder,
                                      list(A = "B", B = c("C", "A"), C = character(0)),
                                      args$edgeValues),
                  error = identity)
  expect_identical(class(err), c("simpleError", "error", "condition"))
  # The wrapper's call: the routine is called directly from it.
  expect_identical(conditionCall(err)[[1]], quote(computePathwayScore))
})

# --- R's own errors from its API calls ---------------------------------------
# Objects that an R API call refuses with R's own error. The routine finds them
# before it makes the call, and makes it once it has let go of everything.

notAString <- function(type) {
  sprintf("STRING_PTR_RO() can only be applied to a 'character', not a '%s'", type)
}
notAList <- function(type) sprintf("VECTOR_ELT() can only be applied to a 'list', not a '%s'", type)
noDataPointer <- "cannot access data pointer for this mmaped vector"

refusalCases <- list(
  list(what = "neighbour identifiers that as.character leaves integer",
       args = withChange(function(a) within(a, neighborIds$B <- selfish(1L))),
       message = notAString("integer")),
  list(what = "neighbour identifiers that as.character makes a list",
       args = withChange(function(a) within(a, neighborIds$B <- gives(list("C")))),
       message = notAString("list")),
  list(what = "an ID column that as.character leaves integer",
       args = withChange(function(a) within(a, nodeData$ID <- selfish(1:3))),
       message = notAString("integer")),
  list(what = "a type column that as.character leaves integer",
       args = withChange(function(a) within(a, nodeData$type <- selfish(1:3))),
       message = notAString("integer")),
  list(what = "a neighborIds that as.list makes no list",
       args = withChange(function(a) within(a, neighborIds <- notList())),
       message = notAList("integer")),
  list(what = "an edgeValues that as.list makes no list",
       args = withChange(function(a) within(a, edgeValues <- notList())),
       message = notAList("integer")),
  list(what = "a nodeData that as.data.frame makes no list",
       args = withChange(function(a) within(a, nodeData <- notList())),
       message = notAList("integer"))
)
if (mappable) {
  refusalCases <- c(refusalCases, list(
    list(what = "memory-mapped edge values",
         args = withChange(function(a) within(a, edgeValues$B <- mapped(1))),
         message = noDataPointer),
    # The pointer is taken as the values are converted, before the names rule.
    list(what = "memory-mapped edge values fewer than the neighbours",
         args = withChange(function(a) within(a, {
           neighborIds$B <- c("C", "C")
           edgeValues$B <- mapped(1)
         })),
         message = noDataPointer),
    list(what = "a memory-mapped nodeOrder",
         args = withChange(function(a) within(a, nodeOrder <- mapped(1:3))),
         message = noDataPointer),
    list(what = "a memory-mapped logFC column",
         args = withChange(function(a) within(a, nodeData$logFC <- mapped(c(1, 1, 1)))),
         message = noDataPointer),
    list(what = "a memory-mapped weights column",
         args = withChange(function(a) within(a, nodeData$weights <- mapped(c(1, 2, 4)))),
         message = noDataPointer)
  ))
}

test_that("a refused API call raises R's own error with the wrapper's call", {
  for (case in refusalCases) {
    a <- case$args
    err <- tryCatch(computePathwayScore(a$nodeData, a$nodeOrder, a$neighborIds, a$edgeValues),
                    error = identity)
    expect_identical(class(err), c("simpleError", "error", "condition"), label = case$what)
    expect_identical(conditionMessage(err), case$message, label = case$what)
    expect_identical(conditionCall(err),
                     quote(computePathwayScore(a$nodeData, a$nodeOrder, a$neighborIds, a$edgeValues)),
                     label = case$what)
  }
})

test_that("a refused API call releases the call's arguments", {
  failOnce <- function(case) {
    args <- case$args
    big <- runif(5e6)
    for (arg in c("neighborIds", "edgeValues")) {
      if (!is.object(args[[arg]])) args[[arg]]$big <- big
    }
    rm(big)
    expect_identical(tryCatch(score(args), error = conditionMessage), case$message,
                     label = case$what)
  }
  for (case in refusalCases) {
    before <- usedMb()
    failOnce(case)
    expect_lt(usedMb() - before, 10, label = case$what)
  }
})

test_that("a data pointer that is at hand or can be made is taken", {
  args <- workedExample()
  # Compact sequences make their pointers; a wrapper (structure() of a long
  # vector) has its vector's.
  args$nodeData$logFC <- as.double(1:3)
  long <- structure(c(1, rep(99, 99)), note = "wrapped")
  args$edgeValues <- list(A = long, B = as.double(1:2), C = NULL)
  expect_same_score(score(args), 17 * ((1 - 1 / 3) / 3))
  numeric <- list(
    nodeData = data.frame(ID = 1:3, logFC = 1, weights = c(1, 2, 4), type = "gene"),
    nodeOrder = stats::setNames(c(0, 0, 0), 1:3),
    neighborIds = stats::setNames(list(2:3, 3L, integer(0)), 1:3),
    edgeValues = stats::setNames(list(1:2, 1, NULL), 1:3)
  )
  # Numbers become deferred strings, which make their pointers.
  # 1 = 1 + 2 * 1 + 4 * 2, 2 = 2 + 4, 3 = 4.
  expect_same_score(score(numeric), scaled(11 + 6 + 4, 3))
  # A wrapper of a deferred string has no pointer at hand, but gets one.
  numeric$neighborIds[[1]] <- structure(as.character(c(2L, 3L, rep(3L, 68))), note = "wrapped")
  numeric$edgeValues[[1]] <- c(1, 2, rep(0, 68))
  expect_same_score(score(numeric), scaled(11 + 6 + 4, 3))
})

test_that("a second failing call reports only its own failure", {
  first <- tryCatch(score(withChange(function(a) within(a, neighborIds$B <- "Z"))), error = identity)
  second <- tryCatch(score(withChange(function(a) within(a, edgeValues$B <- "1"))), error = identity)
  expect_identical(second$message, notDouble("character"))
  expect_null(second$cppstack)
  expect_identical(first$message, unknownKey("Z"))
})

test_that("calling handlers run after the call has closed its random-number scope", {
  # Were the scope still open, closing it would write back the generator state
  # saved on entry and undo the handler's draw.
  for (args in c(list(withChange(function(a) within(a, neighborIds$B <- "Z")),
                      withChange(function(a) within(a, neighborIds$B <- c("C", "A")))),
                 lapply(refusalCases, `[[`, "args"))) {
    set.seed(1)
    expected <- runif(2)[[2]]
    set.seed(1)
    try(withCallingHandlers(score(args), error = function(e) runif(1)), silent = TRUE)
    expect_identical(runif(1), expected)
  }
})

test_that("a call failing on the names rule releases its arguments", {
  # Many pathways scored inside try() must not accumulate: the large edge
  # values of the failing call are freed once the caller drops them.
  failOnce <- function() {
    nodeData <- data.frame(ID = c("A", "B"), logFC = 1, weights = 1, type = "gene")
    edgeValues <- list(A = 1, B = runif(5e6))
    err <- tryCatch(
      computePathwayScore(nodeData, c(A = 1, B = 1), list(A = c("B", "B"), B = character(0)),
                          edgeValues),
      error = conditionMessage
    )
    expect_identical(err, "'names' attribute [2] must be the same length as the vector [1]")
  }
  before <- usedMb()
  failOnce()
  expect_lt(usedMb() - before, 10)
})

test_that("a coercion warning turned into an error unwinds the call and releases its arguments", {
  failOnce <- function() {
    old <- options(warn = 2)
    on.exit(options(old))
    nodeData <- data.frame(ID = c("A", "B"), logFC = 1, weights = 1, type = "gene")
    err <- tryCatch(
      computePathwayScore(nodeData, c(A = 1, B = 1), list(A = "B", B = character(0)),
                          list(A = complex(real = 1, imaginary = 1), B = runif(5e6))),
      error = conditionMessage
    )
    expect_identical(err, "(converted from warning) imaginary parts discarded in coercion")
  }
  before <- usedMb()
  failOnce()
  expect_lt(usedMb() - before, 10)
})
