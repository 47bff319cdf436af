# Building pathway objects: normalisation, refusals, warnings, serialisation.

smallTables <- function() {
  list(
    nodes = data.frame(ID = c("A", "B", "C"), weights = c(1, 2, 4),
                       type = c("miRNA", "gene", "gene")),
    edges = data.frame(from = c("A", "B"), to = c("B", "C"), value = c(1, -1))
  )
}

# --- normalisation -----------------------------------------------------------

test_that("identifiers in any form name one node each", {
  latin1 <- iconv("caf\u00e9", "UTF-8", "latin1")
  nodes <- data.frame(ID = c(100000, 2, 3.5, -0), weights = 1)
  edges <- data.frame(from = c(100000L, 2L), to = factor(c("3.5", "0")), value = 1)
  p <- vorelPathway(nodes, edges, order = c(0, 3.5, 2, 1e5))
  expect_identical(p$nodes$ID, c("100000", "2", "3.5", "0"))
  expect_identical(p$edges$from, c("100000", "2"))
  expect_identical(processingOrder(p), c("0", "3.5", "2", "100000"))
  # One word in two encodings is one node.
  p <- vorelPathway(data.frame(ID = c(latin1, "x")),
                    data.frame(from = "x", to = "caf\u00e9", value = 1))
  expect_identical(p$nodes$ID[[1]], "caf\u00e9")
  expect_identical(Encoding(p$nodes$ID[[1]]), "UTF-8")
  expect_identical(p$edges$to, "caf\u00e9")
})

test_that("identifier columns wrapped in I(), one-dimensional arrays and all-NA columns read as plain vectors", {
  weights <- tapply(c(1, 2), c("A", "B"), sum)  # a one-dimensional array
  p <- vorelPathway(data.frame(ID = I(c("A", "B")), weights = weights),
                    data.frame(from = I(factor("A")), to = "B", value = 1))
  expect_identical(p$nodes$ID, c("A", "B"))
  expect_identical(p$nodes$weights, c(1, 2))
  expect_identical(p$edges$from, "A")
  largest <- vorelPathway(data.frame(ID = c(2^53 - 1, 7)), data.frame(from = 7, to = 2^53 - 1, value = 1))
  expect_identical(largest$nodes$ID, c("9007199254740991", "7"))
  expect_input_error(vorelPathway(data.frame(ID = c(NA, NA))),
                     "nodes$ID must give each node its own identifier: NA in rows 1, 2")
})

test_that("edge ends name the same nodes in every form they come in", {
  n <- data.frame(ID = c("1", "2", "30"))
  to <- c("2", "2", "1", "30")
  forms <- list(c("1", "30", "2", "1"), factor(c("1", "30", "2", "1"), levels = c("30", "9", "2", "1")),
                c(1L, 30L, 2L, 1L), c(1, 30, 2, 1), I(c("1", "30", "2", "1")))
  built <- lapply(forms, function(from) vorelPathway(n, data.frame(from = from, to = to, value = 1)))
  for (p in built) {
    expect_identical(p, built[[1]])
    expect_identical(p$edges$from, c("1", "30", "2", "1"))
  }
})

test_that("identifiers whose text names no characters are refused by the rows", {
  broken <- "caf\xe9"
  Encoding(broken) <- "UTF-8"  # bytes that are not UTF-8, as a latin1 file read as UTF-8 gives
  raw <- "caf\xc3\xa9"
  Encoding(raw) <- "bytes"
  latin1 <- "caf\xe9"
  Encoding(latin1) <- "latin1"
  advice <- '; read the file in its encoding (e.g. read.csv(..., fileEncoding = "latin1")) or convert them with iconv(x, from = "latin1", to = "UTF-8")'
  cases <- list(
    list(quote(vorelPathway(data.frame(ID = c("A", broken, broken)))),
         paste0("nodes$ID has identifiers that are not UTF-8 text in rows 2, 3", advice)),
    list(quote(vorelPathway(data.frame(ID = c("A", "B")), data.frame(from = "A", to = raw, value = 1))),
         paste0("edges$to has identifiers that are not UTF-8 text in row 1", advice)),
    list(quote(vorelPathway(data.frame(ID = c("A", "B")), order = c("A", raw))),
         paste0("order has identifiers that are not UTF-8 text in row 2", advice)),
    # Past a run of one ASCII name and an NA, as edges listed by source give.
    list(quote(vorelPathway(data.frame(ID = c("A", "B")),
                            data.frame(from = c(rep("A", 20), NA, broken), to = "B", value = 1))),
         paste0("edges$from has identifiers that are not UTF-8 text in row 22", advice))
  )
  for (case in cases) expect_input_error(eval(case[[1]]), case[[2]])
  # The text of both edge columns is checked before either names an unknown
  # node.
  expect_input_error(vorelPathway(data.frame(ID = c("A", "B")), data.frame(from = "Q", to = raw, value = 1)),
                     paste0("edges$to has identifiers that are not UTF-8 text in row 1", advice))
  # Unmarked bytes that are no UTF-8 were rewritten as "bad<ff><fe>", a name
  # no value of the caller's carries; in the C locale too.
  unmarked <- "bad\xff\xfe"
  for (ctype in c(Sys.getlocale("LC_CTYPE"), "C")) {
    withr::with_locale(c(LC_CTYPE = ctype), expect_input_error(
      vorelPathway(data.frame(ID = c("A", unmarked)), data.frame(from = "A", to = unmarked, value = 1)),
      paste0("nodes$ID has identifiers that are not UTF-8 text in row 2", advice)))
  }
  # Unmarked UTF-8 read in the C locale stays the word it is.
  p <- withr::with_locale(c(LC_CTYPE = "C"), vorelPathway(
    data.frame(ID = c("caf\xc3\xa9", "B")), data.frame(from = "caf\xc3\xa9", to = "B", value = 1)))
  expect_identical(p$nodes$ID[[1]], "caf\u00e9")
  # Text in another declared encoding is one node with its UTF-8 spelling.
  p <- vorelPathway(data.frame(ID = c(latin1, "B")), data.frame(from = enc2utf8(latin1), to = "B", value = 1))
  expect_identical(p$nodes$ID[[1]], enc2utf8(latin1))
  expect_identical(Encoding(p$nodes$ID[[1]]), "UTF-8")
})

test_that("labels that are not UTF-8 text are refused by the rows", {
  p <- vorelPathway(data.frame(ID = c("A", "B", "C")),
                    data.frame(from = c("A", "B"), to = c("B", "C"), value = 1))
  bytes <- "caf\xc3\xa9"
  Encoding(bytes) <- "bytes"
  latin1 <- "caf\xe9"
  Encoding(latin1) <- "latin1"
  advice <- '; convert it from the encoding it was written in, e.g. iconv(labels, from = "latin1", to = "UTF-8")'
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  for (labels in list(c("a", "bad\xff", "c"), c("a", bytes, "c"))) {
    expect_input_error(plot(p, labels = labels),
                       paste0("labels has text that is not UTF-8 in row 2", advice))
    expect_input_error(writePathwayPage(p, file = tempfile(fileext = ".html"), labels = labels),
                       paste0("labels has text that is not UTF-8 in row 2", advice))
  }
  expect_silent(plot(p, labels = c("a", latin1, NA)))
})

test_that("absent columns take defaults and other columns are kept", {
  p <- vorelPathway(data.frame(ID = c("A", "B"), label = c("a", "b")),
                    data.frame(from = "A", to = "B", value = 2, source = "db"))
  expect_identical(names(p$nodes), c("ID", "weights", "type", "label"))
  expect_identical(p$nodes$weights, c(1, 1))
  expect_identical(p$nodes$type, c("gene", "gene"))
  expect_identical(p$edges, data.frame(from = "A", to = "B", value = 2L, source = "db"))
  expect_warning(p <- vorelPathway(data.frame(ID = "A")), class = "vorel_unsigned_pathway")
  expect_null(p$nodes$logFC)
})

test_that("edge values may be text from the documented table", {
  t <- smallTables()
  terms <- c("activation", " Inhibits ", "->", "-|", "+", "-", "activates", "INHIBITION")
  edges <- data.frame(from = "A", to = "B", value = terms)
  expect_identical(vorelPathway(t$nodes, edges)$edges$value, c(1L, -1L, 1L, -1L, 1L, -1L, 1L, -1L))
  expect_identical(vorelPathway(t$nodes, within(edges, value <- factor(value)))$edges$value,
                   c(1L, -1L, 1L, -1L, 1L, -1L, 1L, -1L))
})

test_that("fractional edge values are truncated as the score truncates them, with a warning", {
  t <- smallTables()
  t$edges$value <- c(0.9, -1.7)
  t$nodes$logFC <- 1
  expect_input_warning(
    p <- vorelPathway(t$nodes, t$edges),
    "edges$value has 2 values that are not whole numbers, truncated toward zero as the score does (0.9 counts as 0, -1.7 as -1); use sign() on the values to keep only their direction"
  )
  p <- suppressWarnings(vorelPathway(t$nodes, t$edges))
  expect_identical(p$edges$value, c(0L, -1L))
  expect_identical(scorePathway(p), suppressWarnings(
    do.call(computePathwayScore, pathwayInputs(t$nodes, t$edges, order = processingOrder(p)))
  ), ignore_attr = TRUE)
})

test_that("a pathway without a signed edge draws one warning of its own class", {
  t <- smallTables()
  unsigned <- function(why) {
    sprintf("the pathway has no signed edge (%s): its score is the sum of its weights, scaled, whatever the logFC values; give edges 1 (activation) or -1 (inhibition) for the links that should count", why)
  }
  cases <- list(
    list(quote(vorelPathway(t$nodes)), "it has no edges"),
    list(quote(vorelPathway(t$nodes, t$edges[0, ])), "it has no edges"),
    list(quote(vorelPathway(t$nodes, within(t$edges, value <- 0))), "all 2 edge values truncate to 0")
  )
  for (case in cases) {
    w <- expect_input_warning(eval(case[[1]]), unsigned(case[[2]]))
    expect_s3_class(w, "vorel_unsigned_pathway")
  }
  # With fractions that truncate to 0: their own warning, then this one, once.
  caught <- list()
  p <- withCallingHandlers(vorelPathway(t$nodes, within(t$edges, value <- c(0.5, -0.5))),
                           warning = function(w) {
                             caught[[length(caught) + 1L]] <<- class(w)[[1]]
                             invokeRestart("muffleWarning")
                           })
  expect_identical(unlist(caught), c("vorel_input_warning", "vorel_unsigned_pathway"))
  # Its score is the sum of its weights, scaled.
  expect_identical(scoreOf(p, c(A = 1, B = -1, C = 1)), 7 * (1 - 1 / 3) / 3)
  expect_silent(vorelPathway(t$nodes, within(t$edges, value <- c(0, -1))))
})

test_that("types that look like microRNA but are not \"miRNA\" draw a warning", {
  t <- smallTables()
  cases <- list(
    list(c("microRNA", "gene", "gene"),
         'type "microRNA" (1 node) looks like microRNA but only "miRNA" counts as one; rename it to "miRNA" if these nodes are microRNAs'),
    list(c("mirna", "miR", "miR"),
         'types "miR" (2 nodes), "mirna" (1 node) look like microRNA but only "miRNA" counts as one; rename them to "miRNA" if these nodes are microRNAs')
  )
  for (case in cases) {
    expect_input_warning(vorelPathway(within(t$nodes, type <- case[[1]]), t$edges), case[[2]])
  }
  expect_silent(vorelPathway(within(t$nodes, type <- c("miRNA", "mirror", "gene")), t$edges))
})

# --- refusals ----------------------------------------------------------------

test_that("input the object cannot represent is refused by name", {
  t <- smallTables()
  n <- t$nodes
  e <- t$edges
  many <- data.frame(from = "A", to = sprintf("X%d", 1:7), value = 1)
  cases <- list(
    list(quote(vorelPathway(as.list(n), e)), "nodes must be a data frame, not list"),
    list(quote(vorelPathway(n["weights"], e)), 'nodes lacks the column "ID"'),
    list(quote(vorelPathway(n[0, ], e)), "nodes has no rows: a pathway needs at least one node"),
    list(quote(vorelPathway(within(n, ID <- c("A", NA, "")), e)),
         "nodes$ID must give each node its own identifier: NA in row 2; empty in row 3"),
    list(quote(vorelPathway(data.frame(ID = c("A", "A", "B", "B", "C")))),
         'nodes$ID must give each node its own identifier: 2 repeated identifiers: "A", "B"'),
    list(quote(vorelPathway(within(n, weights <- c(1, NA, Inf)), e)),
         'nodes$weights must be finite numbers, not NA, Inf, for 2 nodes: "B", "C"'),
    list(quote(vorelPathway(within(n, weights <- c("1", "2", "3")), e)),
         "nodes$weights must be numeric, not character"),
    list(quote(vorelPathway(within(n, type <- c("gene", NA, "gene")), e)),
         'nodes$type is missing (NA) for 1 node: "B"; give every node a type, e.g. "gene"'),
    list(quote(vorelPathway(within(n, type <- 1:3), e)), "nodes$type must be text, not integer"),
    list(quote(vorelPathway(within(n, logFC <- "up"), e)), "nodes$logFC must be numeric, not character"),
    list(quote(vorelPathway(n, as.matrix(e))), "edges must be a data frame or NULL, not matrix"),
    list(quote(vorelPathway(n, e["from"])), 'edges lacks the columns "to", "value"'),
    list(quote(vorelPathway(n, within(e, to <- c("Z", NA)))),
         'edges$to names 2 identifiers missing from nodes$ID: "Z", "NA" (rows 1, 2)'),
    list(quote(vorelPathway(n, many)),
         'edges$to names 7 identifiers missing from nodes$ID: "X1", "X2", "X3", "X4", "X5" and 2 more (rows 1, 2, 3, 4, 5 and 2 more)'),
    list(quote(vorelPathway(n, within(e, value <- c(NA, Inf)))),
         "edges$value must be finite: NA, Inf in rows 1, 2; give each edge a value such as 1 (activation) or -1 (inhibition)"),
    list(quote(vorelPathway(n, within(e, value <- c(1, 3e9)))),
         "edges$value must lie between -2147483647 and 2147483647: 3e+09 in row 2"),
    list(quote(vorelPathway(n, within(e, value <- c(1, -2147483648)))),
         "edges$value must lie between -2147483647 and 2147483647: -2147483648 in row 2"),
    list(quote(vorelPathway(n, within(e, value <- c("activation", "binding")))),
         'edges$value has 1 unknown edge type: "binding" (row 2); use numbers or one of "activation", "inhibition", "+", "-", "->", "-|" (see ?vorelPathway)'),
    list(quote(vorelPathway(n, within(e, value <- c(TRUE, FALSE)))),
         'edges$value must be numbers or edge types such as "activation", not logical'),
    list(quote(vorelPathway(n, e, order = c("A", "B", "B", "Z"))),
         'order must name every node exactly once: 1 missing ("C"); 1 unknown ("Z"); 1 repeated ("B")'),
    list(quote(vorelPathway(n, e, order = "random")),
         'order must be "average", "downstream", "upstream", "table" or the node identifiers, not "random"'),
    list(quote(vorelPathway(n, e, order = list("A"))),
         'order must be "average", "downstream", "upstream", "table" or the node identifiers, not list')
  )
  expectRefusals(cases, "vorelPathway")
})

test_that("the caller's tables are left as they were", {
  t <- smallTables()
  t$nodes$ID <- factor(t$nodes$ID)
  before <- unserialize(serialize(t, NULL))
  vorelPathway(t$nodes, t$edges, order = c("C", "A", "B"))
  expect_identical(t, before)
})

# --- the object --------------------------------------------------------------

test_that("a pathway survives serialisation and scores the same in another process", {
  set.seed(3)
  p <- randomPathway(40)
  x <- randomLogFC(p, columns = 5)
  file <- tempfile(fileext = ".rds")
  saveRDS(list(p, x), file)
  expect_identical(readRDS(file)[[1]], p)
  script <- tempfile(fileext = ".R")
  writeLines(c("library(Vorel)", sprintf('a <- readRDS("%s")', file),
               "cat(sprintf('%a', scorePathway(a[[1]], a[[2]])), sep = '\\n')"), script)
  out <- system2(file.path(R.home("bin"), "Rscript"), script, stdout = TRUE,
                 env = paste0("R_LIBS=", paste(.libPaths(), collapse = .Platform$path.sep)))
  expect_identical(out, sprintf("%a", scoreOf(p, x)))
})

test_that("print and summary say what the pathway holds", {
  nodes <- data.frame(ID = c("A", "B", "C", "D", "E"), type = c("miRNA", "gene", "gene", "gene", "compound"),
                      logFC = c(1, NA, 2, 3, 1))
  edges <- data.frame(from = c("A", "B", "C", "C", "E"), to = c("B", "C", "B", "B", "E"),
                      value = c(1, -1, 1, 1, 2))
  p <- vorelPathway(nodes, edges)
  expect_identical(capture.output(print(p)), c(
    "Vorel pathway: 5 nodes (1 miRNA), 5 edges",
    "  types:  compound 1, gene 3, miRNA 1",
    "  graph:  3 connected components, 2 cycles, 2 levels",
    "  order:  average (the mean score over 2 orders of each cycle's nodes, downstream between cycles)",
    "  logFC:  node table column (4 of 5 nodes)"
  ))
  s <- summary(p)
  expect_identical(s[c("nodes", "edges", "activating", "inhibiting", "selfLinks", "repeated",
                       "components", "cycles", "cycleNodes", "largestCycle", "levels")],
                   list(nodes = 5L, edges = 5L, activating = 4L, inhibiting = 1L, selfLinks = 1L,
                        repeated = 1L, components = 3L, cycles = 2L, cycleNodes = 3L,
                        largestCycle = 2L, levels = 2L))
  expect_output(print(s), "edges:  4 activating, 1 inhibiting, 0 of value 0; 1 self-links, 1 repeated")
})
