# Objects edited by hand or read from damaged files: every one is refused with
# a classed error naming the part that is wrong, never read out of range. Run
# under AddressSanitizer by `make sanitize`, where a read past a vector's end
# fails the suite.

# m with its dim replaced in the serialised bytes, as an edited RDS file
# gives it: R's own dim<- would refuse such a dim.
withDim <- function(m, dims) {
  text <- strsplit(rawToChar(serialize(m, NULL, ascii = TRUE)), "\n")[[1]]
  at <- which(text == "dim")
  text[at + 3:4] <- dims
  unserialize(charToRaw(paste0(paste(text, collapse = "\n"), "\n")))
}

twoNodes <- function() {
  vorelPathway(data.frame(ID = c("A", "B"), logFC = c(1, -1)),
               data.frame(from = "A", to = "B", value = 1))
}

logFCMatrix <- function() matrix(c(1, -1), 2, 1, dimnames = list(c("A", "B"), "x"))

damagedDim <- function(what, dims, cells) {
  sprintf("%s is a damaged matrix: its dim attribute says %s = %s values but it holds 2; rebuild it from its values with matrix()",
          what, dims, cells)
}

damaged <- function(part, what = "pathway") {
  sprintf("%s is a damaged vorel_pathway (its %s); rebuild it with vorelPathway()", what, part)
}

# `part` is "$edges were", "$order was", ...
wasEdited <- function(part, what = "pathway") {
  sprintf("%s's %s edited after it was built (its stamp no longer matches); rebuild it with vorelPathway()",
          what, part)
}

test_that("a matrix whose dim claims more or fewer cells than it holds is refused", {
  p <- twoNodes()
  huge <- withDim(logFCMatrix(), c("2", "100000000"))
  wide <- withDim(logFCMatrix(), c("2", "3"))
  tall <- withDim(logFCMatrix(), c("100000000", "1"))
  saved <- p
  saved$nodes$logFC <- huge
  file <- tempfile(fileext = ".rds")
  saveRDS(saved, file)
  cases <- list(
    list(quote(scorePathway(p, huge)), damagedDim("logFC", "2 x 100000000", "200000000")),
    list(quote(scorePathway(p, wide)), damagedDim("logFC", "2 x 3", "6")),
    list(quote(nodeScores(p, tall)), damagedDim("logFC", "100000000 x 1", "100000000")),
    list(quote(testPathway(p, huge, nperm = 10)), damagedDim("logFC", "2 x 100000000", "200000000")),
    list(quote(testPathway(p, logFCMatrix(), nperm = 10, null = backgroundNull(background = huge))),
         damagedDim("background", "2 x 100000000", "200000000")),
    list(quote(scorePathway(readRDS(file))), damaged("$nodes$logFC is a 2 x 100000000 array, not numbers")),
    list(quote(nodeScores(readRDS(file))), damaged("$nodes$logFC is a 2 x 100000000 array, not numbers")),
    list(quote(testPathway(readRDS(file), nperm = 10)),
         damaged("$nodes$logFC is a 2 x 100000000 array, not numbers")),
    list(quote(scorePathway(p, withDim(logFCMatrix(), c("NA", "1")))),
         "logFC is a damaged matrix: its dim attribute (NA x 1) is not non-negative whole counts; rebuild it from its values with matrix()"),
    list(quote(scorePathway(p, withDim(logFCMatrix(), c("-2", "-1")))),
         "logFC is a damaged matrix: its dim attribute (-2 x -1) is not non-negative whole counts; rebuild it from its values with matrix()")
  )
  for (case in cases) expect_input_error(eval(case[[1]]), case[[2]])
  # A collection refuses a damaged argument before any pathway runs, and
  # reports a pathway it cannot score in its rows.
  expect_input_error(scorePathways(list(a = p), huge),
                     damagedDim("logFC", "2 x 100000000", "200000000"))
  rows <- scorePathways(list(a = p, b = readRDS(file)), logFCMatrix())
  expect_identical(rows$error, c(NA, damaged("$nodes$logFC is a 2 x 100000000 array, not numbers")))
  expect_identical(is.na(rows$score), c(FALSE, TRUE))
})

test_that("the routine refuses a nodeData matrix whose dim lies before converting it", {
  # as.data.frame() would take the dim at its word and run for minutes.
  cases <- list(
    list(c("2", "50000000"), "nodeData is a damaged matrix: its dim says 2 x 50000000 = 100000000 values but it holds 8"),
    list(c("2", "3"), "nodeData is a damaged matrix: its dim says 2 x 3 = 6 values but it holds 8"),
    list(c("NA", "4"), "nodeData is a damaged matrix: its dim (NA x 4) is not non-negative whole counts")
  )
  for (case in cases) {
    err <- tryCatch(computePathwayScore(withDim(matrix(1:8, 2, 4), case[[1]]), c(1, 2), list(), list()),
                    error = identity)
    expect_identical(class(err), c("Rcpp::not_compatible", "C++Error", "error", "condition"))
    expect_identical(conditionMessage(err), case[[2]])
  }
  # A sound matrix goes on to as.data.frame() as before.
  err <- tryCatch(computePathwayScore(matrix(1:8, 2, 4), c(1, 2), list(), list()), error = identity)
  expect_identical(conditionMessage(err), "Not compatible with STRSXP: [type=NULL].")
})

test_that("the compiled entries refuse a damaged matrix or resolved structure with a classed error", {
  p <- twoNodes()
  r <- p$resolved
  huge <- withDim(logFCMatrix(), c("2", "100000000"))
  values <- "logFC (or background) is a damaged matrix: its dim attribute says 2 x 100000000 = 200000000 values but it holds 2; rebuild it from its values with matrix()"
  twice <- within(r, position <- c(0L, 0L))
  cases <- list(
    list(quote(.Call(Vorel:::`_Vorel_scoreResolved`, r, huge, 0:1, FALSE, FALSE)), values),
    list(quote(.Call(Vorel:::`_Vorel_scoreResolved`, r, withDim(logFCMatrix(), c("2", "3")), 0:1, FALSE, FALSE)),
         "logFC (or background) is a damaged matrix: its dim attribute says 2 x 3 = 6 values but it holds 2; rebuild it from its values with matrix()"),
    list(quote(.Call(Vorel:::`_Vorel_permutationNull`, r, list(list(huge), 2L), 10L, FALSE, FALSE)), values),
    list(quote(.Call(Vorel:::`_Vorel_scoreResolved`, r, "a", 0:1, FALSE, FALSE)),
         "logFC (or background) must be numeric, not of type character"),
    list(quote(.Call(Vorel:::`_Vorel_scoreResolved`, r, c(1, 2), c(0L, 5L), FALSE, FALSE)),
         "the nodes' rows in logFC must be -1 (no value) or one of the 2 rows of logFC, not 5 (node 2)"),
    list(quote(.Call(Vorel:::`_Vorel_scoreResolved`, twice, c(1, 2), 0:1, FALSE, FALSE)),
         "resolved$position is not a permutation of the 2 node rows; rebuild the pathway with vorelPathway()"),
    list(quote(.Call(Vorel:::`_Vorel_permutationNull`, twice, list(list(c(1, 2)), 2L), 10L, FALSE, FALSE)),
         "resolved$position is not a permutation of the 2 node rows; rebuild the pathway with vorelPathway()"),
    list(quote(.Call(Vorel:::`_Vorel_scoreResolved`, within(r, linkTo <- 7L), c(1, 2), 0:1, FALSE, FALSE)),
         "resolved$linkTo must hold 0-based rows of the 2 node rows, not 7 (link 1); rebuild the pathway with vorelPathway()"),
    list(quote(.Call(Vorel:::`_Vorel_scoreResolved`, within(r, linkValue <- NA_integer_), c(1, 2), 0:1, FALSE, FALSE)),
         "resolved$linkValue must not be NA (link 1); rebuild the pathway with vorelPathway()"),
    list(quote(.Call(Vorel:::`_Vorel_scoreResolved`, r[names(r) != "weight"], c(1, 2), 0:1, FALSE, FALSE)),
         "resolved$weight is missing; rebuild the pathway with vorelPathway()"),
    list(quote(.Call(Vorel:::`_Vorel_scoreResolved`, unname(r), c(1, 2), 0:1, FALSE, FALSE)),
         "resolved$weight is missing; rebuild the pathway with vorelPathway()"),
    list(quote(.Call(Vorel:::`_Vorel_scoreResolved`, 1, c(1, 2), 0:1, FALSE, FALSE)),
         "resolved must be a list; rebuild the pathway with vorelPathway()"),
    list(quote(.Call(Vorel:::`_Vorel_permutationNull`, r, c(1, 2), 10L, FALSE, FALSE)),
         "strata must be list(pools, sizes): each stratum's values and its node count"),
    list(quote(.Call(Vorel:::`_Vorel_permutationNull`, r, list(list(c(1, 2)), 3L), 10L, FALSE, FALSE)),
         "strata's node counts must be at least 1 and add up to at most the pathway's nodes"),
    list(quote(.Call(Vorel:::`_Vorel_exactNull`, r, list(c(1, 2)), 5L, FALSE, FALSE)),
         "total is not the number of distinct arrangements"),
    list(quote(.Call(Vorel:::`_Vorel_sampleLabelNull`, r, matrix(1, 2, 4), 0:1, c(1L, 1L, 2L, 3L), 10L, 0L, FALSE, FALSE, 0, NULL)),
         "group codes must be 1 or 2")
  )
  for (case in cases) {
    err <- expect_input_error(eval(case[[1]]), case[[2]])
    expect_identical(class(err), c("vorel_input_error", "error", "condition"))
  }
  # A compact sequence (an ALTREP vector) is read like any other.
  score <- function(position) {
    .Call(Vorel:::`_Vorel_scoreResolved`, within(r, position <- position), c(1, 2), 0:1, FALSE, FALSE)
  }
  expect_identical(score(1:0), score(c(1L, 0L)))
  # The refusals leave the random-number state as it was.
  set.seed(1)
  before <- .Random.seed
  try(.Call(Vorel:::`_Vorel_permutationNull`, r, huge, 10L, FALSE, FALSE), silent = TRUE)
  expect_identical(.Random.seed, before)
})

test_that("every entry refuses a tampered resolved structure by the field that is wrong", {
  r <- twoNodes()$resolved
  rebuild <- "; rebuild the pathway with vorelPathway()"
  cases <- list(
    list(r[names(r) != "linkStart"], "resolved$linkStart is missing"),
    list(r[names(r) != "linkTo"], "resolved$linkTo is missing"),
    list(r[names(r) != "linkValue"], "resolved$linkValue is missing"),
    list(r[names(r) != "position"], "resolved$position is missing"),
    list(r[names(r) != "miRNACount"], "resolved$miRNACount is missing"),
    list(list(), "resolved$weight is missing"),
    list(as.pairlist(r), "resolved must be a list"),
    list(within(r, weight <- 1:2), "resolved$weight must be numbers (doubles)"),
    list(within(r, weight <- c(1, 1, 1)),
         "resolved$linkStart must be 4 integers, an offset for each of the 3 nodes of resolved$weight and one more"),
    list(within(r, linkStart <- c(0, 1, 1)),
         "resolved$linkStart must be 3 integers, an offset for each of the 2 nodes of resolved$weight and one more"),
    list(within(r, linkStart <- c(1L, 1L, 1L)),
         "resolved$linkStart must run from 0 to the 1 link of resolved$linkTo"),
    list(within(r, linkStart <- c(0L, 2L, 1L)), "resolved$linkStart must not decrease"),
    list(within(r, linkStart <- c(0L, NA, 1L)), "resolved$linkStart must not be NA (offset 2)"),
    list(within(r, linkTo <- 1), "resolved$linkTo must be integers"),
    list(within(r, linkTo <- c(1L, 0L)),
         "resolved$linkStart must run from 0 to the 2 links of resolved$linkTo"),
    list(within(r, linkTo <- -1L),
         "resolved$linkTo must hold 0-based rows of the 2 node rows, not -1 (link 1)"),
    list(within(r, linkTo <- NA_integer_),
         "resolved$linkTo must hold 0-based rows of the 2 node rows, not NA (link 1)"),
    list(within(r, linkValue <- 1),
         "resolved$linkValue must be 1 integer, one per link of resolved$linkTo"),
    list(within(r, linkValue <- c(1L, 1L)),
         "resolved$linkValue must be 1 integer, one per link of resolved$linkTo"),
    list(within(r, position <- 0L),
         "resolved$position must be 2 integers, one per node of resolved$weight"),
    list(within(r, position <- c(1L, NA)), "resolved$position is not a permutation of the 2 node rows"),
    list(within(r, position <- c(0L, 2L)), "resolved$position is not a permutation of the 2 node rows"),
    list(within(r, miRNACount <- 0L), "resolved$miRNACount must be one number"),
    list(within(r, miRNACount <- c(0, 0)), "resolved$miRNACount must be one number")
  )
  # Each entry that takes the structure, with arguments it would accept.
  entries <- list(
    score = function(x) .Call(Vorel:::`_Vorel_scoreResolved`, x, c(1, -1), 0:1, FALSE, FALSE),
    permutations = function(x) {
      .Call(Vorel:::`_Vorel_permutationNull`, x, list(list(c(1, -1)), 2L), 10L, FALSE, FALSE)
    },
    exact = function(x) .Call(Vorel:::`_Vorel_exactNull`, x, list(c(1, -1)), 2, FALSE, FALSE),
    samples = function(x) {
      .Call(Vorel:::`_Vorel_sampleLabelNull`, x, matrix(1:8, 2), 0:1, c(1L, 1L, 2L, 2L), 10L, 0L,
            FALSE, FALSE, 0, NULL)
    },
    coherence = function(x) {
      .Call(Vorel:::`_Vorel_coherenceNull`, x, matrix(1:8, 2), 0:1, c(1L, 1L, 2L, 2L), 10L, 0L,
            FALSE, FALSE, 2L, matrix(c(0L, 1L, 1L, 0L), 2), 10L, 0)
    }
  )
  for (entry in entries) expect_type(entry(r), "list")
  for (case in cases) {
    for (name in names(entries)) {
      err <- expect_input_error(entries[[name]](case[[1]]), paste0(case[[2]], rebuild))
      expect_identical(class(err), c("vorel_input_error", "error", "condition"),
                       label = name)
    }
  }
  # The scalar arguments, by name.
  arguments <- list(
    list(quote(.Call(Vorel:::`_Vorel_scoreResolved`, r, c(1, -1), 0:1, NA, FALSE)),
         "fillZero must be TRUE or FALSE"),
    list(quote(.Call(Vorel:::`_Vorel_scoreResolved`, r, c(1, -1), 0:1, FALSE, 1L)),
         "perNode must be TRUE or FALSE"),
    list(quote(.Call(Vorel:::`_Vorel_permutationNull`, r, list(list(c(1, -1)), 2L), 2.5, FALSE, FALSE)),
         "nperm must be one whole number"),
    list(quote(.Call(Vorel:::`_Vorel_exactNull`, r, list(c(1, -1)), NA_integer_, FALSE, FALSE)),
         "total must be one whole number"),
    list(quote(.Call(Vorel:::`_Vorel_sampleLabelNull`, r, matrix(1:8, 2), 0:1, c(1L, 1L, 2L, 2L), 10L, 3e9,
                     FALSE, FALSE, 0, NULL)), "enumerateUpTo must be one whole number"),
    list(quote(.Call(Vorel:::`_Vorel_orderNodes`, integer(0), integer(0), integer(0))),
         "resolved$linkStart must hold one offset per node and one more")
  )
  for (case in arguments) expect_input_error(eval(case[[1]]), case[[2]])
})

test_that("an edited pathway is refused by the part that is wrong", {
  p <- twoNodes()
  edited <- function(change) {
    x <- p
    eval(change)
    x
  }
  cases <- list(
    list(edited(quote(x$resolved$position <- c(1L, 1L))),
         "$resolved$position is not a permutation of the 2 node rows"),
    list(edited(quote(x$resolved$position <- 0L)),
         "$resolved$position must be 2 integers, one per node of $resolved$weight"),
    list(edited(quote(x$resolved$position <- c(0, 1))),
         "$resolved$position must be 2 integers, one per node of $resolved$weight"),
    list(edited(quote(x$resolved$linkTo <- 5L)),
         "$resolved$linkTo must hold 0-based rows of the 2 node rows, not 5 (link 1)"),
    list(edited(quote(x$resolved$linkStart <- c(0L, 2L, 1L))), "$resolved$linkStart must not decrease"),
    list(edited(quote(x$resolved$weight <- c(1, 5))), edited = "$resolved was"),
    list(edited(quote(x$resolved$miRNACount <- 1)), edited = "$resolved was"),
    list(edited(quote(x$resolved <- NULL)), "$resolved is missing"),
    list(edited(quote(x$graph$level <- c("a", "b"))), "$graph$level is of class character, not integers"),
    list(edited(quote(x$graph <- list())), "$graph$component is missing"),
    list(edited(quote(x$nodes <- as.list(x$nodes))), "$nodes is of class list, not a data frame"),
    list(edited(quote(x$nodes$ID <- c("A", "A"))), edited = "$nodes were"),
    list(edited(quote(x$nodes$weights <- c(1, NA))), "$nodes$weights has NA in row 2"),
    list(edited(quote(x$edges$to <- "Z")), edited = "$edges were"),
    list(edited(quote(x$edges$value <- 1.5)), "$edges$value is of class numeric, not integers"),
    list(edited(quote(x$notes <- list(1))), "$notes is not text"),
    list(edited(quote(x$order <- "sideways")), '$order is not one of "downstream", "upstream", "table", "explicit", "average"'),
    list(structure(1, class = "vorel_pathway"), "storage is double, not a list")
  )
  # Checked once and passed, the pathway's edited copies are still refused.
  expect_identical(scoreOf(p, c(A = 1, B = 1)), 1.5)
  for (case in cases) {
    expected <- if (is.null(case$edited)) damaged(case[[2]]) else wasEdited(case$edited)
    expect_input_error(scorePathway(case[[1]], c(A = 1)), expected)
  }
  # What every function taking a pathway says of one damaged object.
  broken <- edited(quote(x$graph$level <- NULL))
  part <- "$graph$level is missing"
  expect_input_error(processingOrder(broken), damaged(part))
  expect_input_error(testPathway(broken, nperm = 10), damaged(part))
  expect_input_error(pathwayInputs(broken), damaged(part))
  skip_if_not_installed("igraph")
  expect_input_error(igraph::as.igraph(broken), damaged(part, "x"))
})

test_that("a pathway edited after it was built is refused by the stamp of the part edited", {
  p <- vorelPathway(data.frame(ID = c("A", "B", "C"), logFC = c(1, -1, 1)),
                    data.frame(from = c("A", "B"), to = c("B", "C"), value = 1))
  edited <- function(change) {
    x <- p
    eval(change)
    x
  }
  # Edits the structural check cannot see: each keeps every type, length and
  # range, and would be scored (or shown) as the object was built.
  cases <- list(
    list(quote(x$edges$value[1] <- -1L), "$edges were"),
    list(quote(x$edges$to[2] <- "A"), "$edges were"),
    list(quote(x$nodes$weights[3] <- 2), "$nodes were"),
    list(quote(x$nodes$type[1] <- "miRNA"), "$nodes were"),
    list(quote(x$nodes$ID <- c("A", "C", "B")), "$nodes were"),
    list(quote(x$order <- "table"), "$order was"),
    list(quote(x$resolved$linkValue[1] <- 7L), "$resolved was"),
    list(quote(x$resolved$position <- x$resolved$position[c(2, 1, 3)]), "$resolved was"),
    list(quote(x$resolved$weight[1] <- -0), "$resolved was"),
    list(quote(x$graph$component <- c(1L, 1L, .Machine$integer.max)), "$graph was"),
    list(quote(x$graph$cyclic[2] <- TRUE), "$graph was")
  )
  for (case in cases) {
    x <- edited(case[[1]])
    expect_input_error(scorePathway(x), wasEdited(case[[2]]))
    expect_input_error(print(x), wasEdited(case[[2]], "x"))
    expect_input_error(summary(x), wasEdited(case[[2]], "object"))
  }
  # What the stamp leaves out: labels, logFC, other columns, notes and names.
  free <- edited(quote({
    x$nodes$label <- c("a", "b", "c")
    x$nodes$logFC <- c(2, 2, -2)
    x$edges$source <- "file"
    x$notes <- "read from a file"
    x$name <- "p"
  }))
  expect_identical(scorePathway(free, c(A = 1, B = -1, C = 1)), scorePathway(p))
  # One without a stamp, or with one of another shape, is refused.
  expect_input_error(scorePathway(edited(quote(x$stamp <- NULL))),
                     "pathway has no stamp of its parts (it was not built by vorelPathway(), or by an older version); rebuild it with vorelPathway()")
  expect_input_error(scorePathway(edited(quote(x$stamp <- 1))),
                     damaged("$stamp is not the 5 hashes vorelPathway() gives it"))
})

test_that("no attribute of a pathway switches its check off", {
  p <- vorelPathway(data.frame(ID = c("A", "B", "C"), logFC = c(1, -1, 1)),
                    data.frame(from = c("A", "B"), to = c("B", "C"), value = 1))
  expect_identical(scoreOf(p), 1 / 3)
  # Checked and passed, p carries every attribute of its own; the forged
  # object carries them all, its $resolved those of p's, and a mark of its own.
  forged <- p
  forged$resolved$weight[1] <- 335
  attributes(forged) <- c(attributes(p), list(checked = TRUE))
  attributes(forged$resolved) <- c(attributes(p$resolved), list(checked = TRUE))
  refused <- wasEdited("$resolved was")
  calls <- list(
    list(quote(scorePathway(forged)), refused),
    list(quote(nodeScores(forged)), refused),
    list(quote(testPathway(forged, nperm = 10)), refused),
    list(quote(processingOrder(forged)), refused),
    list(quote(pathwayInputs(forged)), refused),
    list(quote(print(forged)), wasEdited("$resolved was", "x"))
  )
  for (call in calls) expect_input_error(eval(call[[1]]), call[[2]])
  # A mark changes nothing on a pathway as it was built either.
  marked <- structure(p, checked = TRUE)
  expect_identical(scorePathway(marked), scorePathway(p))
})

test_that("parts of two pathways put together are refused by the part that no longer fits", {
  ids <- c("A", "B", "C")
  build <- function(from = c("A", "B"), to = c("B", "C"), value = 1, weights = 1, order = "downstream") {
    vorelPathway(data.frame(ID = ids, weights = weights, logFC = c(1, -1, 1)),
                 data.frame(from = from, to = to, value = value), order = order)
  }
  inhibited <- build(value = -1)
  # Pathways of the same nodes, each differing from `inhibited` in one way.
  activated <- build()
  reversed <- build(from = c("C", "B"), to = c("B", "A"), value = -1)
  weighted <- build(value = -1, weights = c(1, 2, 3))
  listed <- build(value = -1, order = "table")
  # `parts` of `from`, each with its stamp, copied into `inhibited`.
  spliced <- function(from, parts) {
    x <- inhibited
    x[parts] <- from[parts]
    x$stamp[parts] <- from$stamp[parts]
    x
  }
  cases <- list(
    list(activated, "resolved", "$resolved was"),
    list(reversed, c("resolved", "graph"), "$resolved was"),
    list(reversed, "graph", "$graph was"),
    list(activated, "edges", "$resolved was"),
    list(weighted, "nodes", "$resolved was"),
    list(listed, "order", "$resolved was"),
    list(reversed, c("edges", "graph"), "$resolved was")
  )
  for (case in cases) {
    expect_input_error(scorePathway(spliced(case[[1]], case[[2]])), wasEdited(case[[3]]))
  }
  # All parts with the whole stamp are the other pathway, as it was built.
  everything <- c("nodes", "edges", "order", "resolved", "graph")
  expect_identical(scorePathway(spliced(activated, everything)), scorePathway(activated))
  # The members of a group are bound to the pathway they were read with.
  grouped <- function(to, members) {
    groupedPathway(data.frame(ID = c("A", "G", "C")), data.frame(from = "A", to = to, value = 1),
                   members = data.frame(group = "G", ID = members))
  }
  x <- grouped("G", c("m1", "m2"))
  other <- grouped("C", c("m1", "m3"))
  x$members <- other$members
  x$stamp[["members"]] <- other$stamp[["members"]]
  expect_input_error(scorePathway(x, c(A = 1)), wasEdited("$members were"))
})

test_that("a pathway stamped by an earlier version is refused, edited or not", {
  p <- vorelPathway(data.frame(ID = c("A", "B", "C"), logFC = c(1, -1, 1)),
                    data.frame(from = c("A", "B"), to = c("B", "C"), value = 1))
  # The stamps that earlier versions gave p: each part hashed alone by the
  # hash of four lanes, which the check still tells apart from an edit; and
  # the one-lane hash before it, which no released version wrote, so that its
  # stamp is one that matches no part and is refused by the first.
  earlier <- list(
    list(c(nodes = "0ee0eaeb47602efb", edges = "90073c357cf747ec", order = "bf1be11e8c615109",
           resolved = "a5f22d0387be3ad5", graph = "24b512d7964fb102"),
         "pathway was stamped by an earlier version of Vorel, whose stamp did not bind its parts to each other; rebuild it with vorelPathway()"),
    list(c(nodes = "d56b265fa0573654", edges = "b462de0691981cef", order = "94b0d5d0fcfee0f9",
           resolved = "7916e8db62ca26f5", graph = "818264e9431e0c68"),
         wasEdited("$nodes were"))
  )
  for (case in earlier) {
    x <- p
    x$stamp <- case[[1]]
    expect_input_error(scorePathway(x), case[[2]])
    x$edges$value[1] <- -1L
    expect_input_error(scorePathway(x), case[[2]])
    x$resolved <- vorelPathway(p$nodes, x$edges)$resolved
    expect_input_error(scorePathway(x), case[[2]])
  }
})

test_that("a pathway saved with its stamp checks when read back, on any machine", {
  # Saved by data-raw/stamped-pathway.R: its stamp was made where it was
  # built, so a hash that hung on the machine's byte order or memory, or a
  # change of the stamp, fails here. Rebuilt with the script when the stamp
  # changes on purpose.
  saved <- readRDS(test_path("fixtures", "stamped-pathway.rds"))
  again <- groupedPathway(saved$nodes[c("ID", "weights", "type")], saved$edges,
                          members = saved$members)
  expect_identical(saved$stamp, again$stamp)
  logFC <- c(EGF = 1, EGFR = 0.5, "complex:1" = -1, KRAS = 2, "miR-21" = 1)
  expect_identical(scorePathway(saved, logFC), scorePathway(again, logFC))
  expect_identical(nodeScores(saved, logFC), nodeScores(again, logFC))
})

test_that("a pathway checked once is refused when edited in place afterwards", {
  build <- function() {
    vorelPathway(data.frame(ID = c("A", "B", "C"), weights = c(0.5, 1, 2)),
                 data.frame(from = c("A", "B"), to = c("B", "C"), value = c(1, -1)))
  }
  logFC <- c(A = 1, B = -1, C = 1)
  expected <- scorePathway(build(), logFC)
  # Each edit is one R would make in place on a vector that only this
  # binding holds; then the same value put back.
  cases <- list(
    list(quote(p$resolved$linkValue[1] <- -1L), quote(p$resolved$linkValue[1] <- 1L), "$resolved was"),
    list(quote(p$resolved$weight[2] <- 3), quote(p$resolved$weight[2] <- 1), "$resolved was"),
    list(quote(p$graph$level[] <- 0L), NULL, "$graph was"),
    list(quote(p$edges$value[2] <- 1L), quote(p$edges$value[2] <- -1L), "$edges were"),
    list(quote(p$nodes$weights[3] <- 0), quote(p$nodes$weights[3] <- 2), "$nodes were")
  )
  for (case in cases) {
    p <- build()
    expect_identical(scorePathway(p, logFC), expected)
    eval(case[[1]])
    expect_input_error(scorePathway(p, logFC), wasEdited(case[[3]]))
    # After a collection, a new vector may sit where the checked one was.
    gc()
    expect_input_error(scorePathway(p, logFC), wasEdited(case[[3]]))
    if (!is.null(case[[2]])) {
      eval(case[[2]])
      expect_identical(scorePathway(p, logFC), expected)
    }
  }
  # Read back from a file, edited in place after its first check.
  file <- tempfile(fileext = ".rds")
  saveRDS(build(), file)
  p <- readRDS(file)
  expect_identical(scorePathway(p, logFC), expected)
  p$resolved$linkTo[1] <- 0L
  expect_input_error(scorePathway(p, logFC), wasEdited("$resolved was"))
})

test_that("checking a pathway keeps nothing of it alive once it is freed", {
  n <- 2e5
  ids <- sprintf("G%06d", seq_len(n))
  logFC <- setNames(rep(c(1, -1), length.out = n), ids)
  before <- usedMb()
  cycle <- function() {
    p <- vorelPathway(data.frame(ID = ids), data.frame(from = ids[-n], to = ids[-1], value = 1))
    expect_length(scorePathway(p, logFC), 1)
    usedMb() - before
  }
  held <- cycle()  # measured while the pathway lives
  after <- usedMb() - before
  expect_gt(held, 10)
  expect_lt(after, held / 2)
  cycle()
  cycle()
  expect_lt(usedMb() - before - after, 1)
})

test_that("an NA in a stamped part is refused by the first row and part that has one", {
  # Odd lengths, so that NAs sit in the last of four lanes' tail and alone in
  # the last word of an integer pair.
  ids <- sprintf("n%02d", 1:11)
  p <- vorelPathway(data.frame(ID = ids, type = rep(c("gene", "miRNA"), c(8, 3))),
                    data.frame(from = ids[1:9], to = ids[2:10], value = rep(c(1, -1), length.out = 9)))
  edited <- function(change) {
    x <- p
    eval(change)
    x
  }
  cases <- list(
    list(quote(x$nodes$ID[1] <- NA), "$nodes$ID has NA in row 1"),
    list(quote(x$nodes$ID[11] <- NA), "$nodes$ID has NA in row 11"),
    list(quote(x$nodes$type[c(6, 9)] <- NA), "$nodes$type has NA in row 6"),
    list(quote(x$nodes$weights[11] <- NaN), "$nodes$weights has NA in row 11"),
    list(quote(x$edges$from[9] <- NA), "$edges$from has NA in row 9"),
    list(quote(x$edges$to[3] <- NA), "$edges$to has NA in row 3"),
    list(quote(x$edges$value[9] <- NA), "$edges$value has NA in row 9"),
    list(quote(x$edges$value[2] <- NA), "$edges$value has NA in row 2"),
    list(quote(x$graph$component[4] <- NA), "$graph$component has NA in row 4"),
    list(quote(x$graph$level[11] <- NA), "$graph$level has NA in row 11"),
    list(quote(x$graph$cyclic[10] <- NA), "$graph$cyclic has NA in row 10"),
    list(quote(x$graph$weak[1] <- NA), "$graph$weak has NA in row 1"),
    # Parts and fields are checked in order: an NA before any later damage.
    list(quote({ x$nodes$ID[2] <- NA; x$edges$value <- x$edges$value + 0.5 }),
         "$nodes$ID has NA in row 2"),
    list(quote({ x$nodes$type[3] <- NA; x$edges <- list() }), "$nodes$type has NA in row 3"),
    list(quote({ x$edges$value[5] <- NA; x$edges$from[1] <- NA }), "$edges$value has NA in row 5"),
    list(quote({ x$edges$from[4] <- NA; x$edges$to[2] <- NA }), "$edges$from has NA in row 4"),
    list(quote({ x$edges$to[8] <- NA; x$graph$level <- NULL }), "$edges$to has NA in row 8")
  )
  for (case in cases) {
    expect_input_error(scorePathway(edited(case[[1]]), c(n01 = 1)), damaged(case[[2]]))
  }
})

test_that("print, summary and plot of a damaged pathway say it is damaged", {
  p <- twoNodes()
  edited <- function(change) {
    x <- p
    eval(change)
    x
  }
  cases <- list(
    list(edited(quote(x$graph <- "a graph")), "$graph is of class character, not a list"),
    list(edited(quote(x$graph$cyclic <- c(TRUE, NA))), "$graph$cyclic has NA in row 2"),
    list(edited(quote(x$nodes$type <- NULL)), "$nodes$type is missing"),
    list(edited(quote(x$resolved$linkStart <- c(0L, 1L))),
         "$resolved$linkStart must be 3 integers, an offset for each of the 2 nodes of $resolved$weight and one more"),
    list(edited(quote(x$notes <- c("one", NA))), "$notes is not text")
  )
  for (case in cases) {
    expect_input_error(print(case[[1]]), damaged(case[[2]], "x"))
    expect_input_error(summary(case[[1]]), damaged(case[[2]], "object"))
    if (requireNamespace("igraph", quietly = TRUE)) {
      expect_input_error(plot(case[[1]]), damaged(case[[2]], "x"))
    }
  }
})

test_that("a summary edited by hand is refused when printed", {
  s <- summary(twoNodes())
  s$edges <- "many"
  expect_input_error(print(s),
                     "x is a damaged summary of a vorel_pathway; make it again with summary() of the pathway")
})

test_that("tables the object cannot represent are refused by the column", {
  nodes <- data.frame(ID = c("A", "B"))
  edges <- data.frame(from = "A", to = "B", value = 1)
  col <- function(table, name, value) {
    table[[name]] <- value
    table
  }
  unnamed <- data.frame(ID = c("A", "B"), x = 1)
  names(unnamed)[2] <- ""
  missingName <- unnamed
  names(missingName)[2] <- NA
  twice <- data.frame(ID = c("A", "B"), ID = c("C", "D"), check.names = FALSE)
  longRows <- structure(list(ID = c("A", "B")), class = "data.frame", row.names = 1:5)
  cases <- list(
    list(quote(vorelPathway(data.frame(ID = I(matrix(c("A", "B", "C", "D"), 2))))),
         "nodes$ID is a matrix column (2 x 2); give one value per row, e.g. nodes$ID[, 1]"),
    list(quote(vorelPathway(col(nodes, "weights", matrix(1:4, 2)), edges)),
         "nodes$weights is a matrix column (2 x 2); give one value per row, e.g. nodes$weights[, 1]"),
    list(quote(vorelPathway(col(nodes, "logFC", matrix(1:4, 2)), edges)),
         "nodes$logFC is a matrix column (2 x 2); give one value per row, e.g. nodes$logFC[, 1]"),
    list(quote(vorelPathway(col(nodes, "ID", list("A", "B")), edges)),
         "nodes$ID is a list column; give one value per row as a plain vector (unlist() it if each element holds one value)"),
    list(quote(vorelPathway(nodes, col(edges, "value", matrix(c(1, -1), 1)))),
         "edges$value is a matrix column (1 x 2); give one value per row, e.g. edges$value[, 1]"),
    list(quote(vorelPathway(nodes, col(edges, "to", I(list("B"))))),
         "edges$to is a list column; give one value per row as a plain vector (unlist() it if each element holds one value)"),
    list(quote(vorelPathway(longRows)),
         'nodes is a damaged data frame: it has 5 rows but its column "ID" has 2 values; rebuild it with data.frame()'),
    list(quote(vorelPathway(data.frame(ID = as.Date(c("2020-01-01", "2020-01-02"))))),
         "nodes$ID must be text, a factor or whole numbers, not Date; convert it with as.character() to the text each node should be known by"),
    list(quote(vorelPathway(data.frame(ID = as.POSIXct(c(0, 60), origin = "1970-01-01", tz = "UTC")))),
         "nodes$ID must be text, a factor or whole numbers, not POSIXct; convert it with as.character() to the text each node should be known by"),
    list(quote(vorelPathway(data.frame(ID = c(1i, 2i)))),
         "nodes$ID must be text, a factor or whole numbers, not complex; convert it with as.character() to the text each node should be known by"),
    list(quote(vorelPathway(data.frame(ID = c(TRUE, FALSE)))),
         "nodes$ID must be text, a factor or whole numbers, not logical; convert it with as.character() to the text each node should be known by"),
    list(quote(vorelPathway(data.frame(ID = c(12345678901234567, 1)))),
         'nodes$ID has numbers that cannot name a node exactly: 12345678901234568 in row 1 (beyond 2^53 a double cannot hold every whole number); read the identifiers as text, e.g. read.csv(..., colClasses = "character")'),
    list(quote(vorelPathway(nodes, data.frame(from = as.Date("2020-01-01"), to = "B", value = 1))),
         "edges$from must be text, a factor or whole numbers, not Date; convert it with as.character() to the text each node should be known by"),
    list(quote(vorelPathway(unnamed)),
         'nodes has a column without a name (column 2); name every column, e.g. names(nodes)[2] <- "x"'),
    list(quote(vorelPathway(missingName)),
         'nodes has a column without a name (column 2); name every column, e.g. names(nodes)[2] <- "x"'),
    list(quote(vorelPathway(twice)), 'nodes has several columns named "ID"; give each column its own name')
  )
  for (case in cases) {
    err <- expect_input_error(eval(case[[1]]), case[[2]])
    expect_identical(conditionCall(err)[[1]], quote(vorelPathway))
  }
})

test_that("the dim rule finds whole counts that describe the values, and which way a dim fails", {
  # R's checks, the layer's value matrices and the routine's conversions word
  # their refusals from this one verdict (their messages are pinned above);
  # each dim is on six values.
  cases <- list(
    list(c(2L, 3L), NULL), list(c(3L, 2L, 1L), NULL), list(6L, NULL),
    list(c(2L, 4L), "cells"), list(c(0L, 3L), "cells"), list(c(2L, 1L, 4L), "cells"),
    list(c(65536L, 65536L, 65536L), "cells"),
    list(c(NA, 3L), "counts"), list(c(-2L, -3L), "counts"), list(c(2L, NA, 0L), "counts"),
    list(integer(0), "counts"), list(c(2, 3), "counts")
  )
  for (case in cases) {
    for (held in list(6L, 6)) {
      expect_identical(Vorel:::nativeDimFault(case[[1]], held), case[[2]],
                       info = paste(deparse(case[[1]]), collapse = ""))
    }
  }
})
