# Scores over the resolved structure equal the routine's, bit for bit.

# The warning that logFC covers no node: its classes and exact message.
expect_no_coverage <- function(expr, message) {
  w <- expect_input_warning(expr, message)
  expect_identical(class(w), c("vorel_no_coverage", "vorel_collection_reports", "vorel_input_warning", "warning", "condition"))
}

test_that("scores equal computePathwayScore() on random pathways", {
  set.seed(21)
  for (i in 1:150) {
    p <- randomPathway(sample(1:50, 1), links = sample(0:4, 1), dag = i %% 3 == 0,
                       types = if (i %% 5 == 0) "gene" else c("gene", "miRNA"),
                       values = c(-3, -1, 0, 1, 2, 1e6))
    x <- randomValues(p)
    for (missing in c("drop", "na", "zero")) {
      # An occasional draw covers no node: no number then (tested below).
      # (A small random column may be all of one sign, which draws a warning.)
      s <- suppressWarnings(scoreOf(p, x, unmeasured = missing),
                            classes = c("vorel_no_coverage", "vorel_one_sign"))
      if (!is.na(s)) expect_same_score(s, routineScore(p, x, unmeasured = missing))
    }
  }
})

test_that("every column of a matrix scores as it would alone, whatever it measures", {
  set.seed(22)
  for (columns in c(1, 3, 4, 9)) {
    p <- randomPathway(60, links = 3)
    x <- randomLogFC(p, columns = columns)
    # Some columns share the pattern of measured nodes of another, some measure all.
    x[, seq(1, columns, by = 2)] <- x[, 1] + 0 * x[, seq(1, columns, by = 2)]
    if (columns > 3) x[, 4] <- ifelse(is.na(x[, 4]), 1, x[, 4])
    for (missing in c("drop", "na")) {
      scores <- scorePathway(p, x, unmeasured = missing)
      expect_named(scores, colnames(x))
      alone <- vapply(seq_len(columns), function(j) routineScore(p, x[, j], unmeasured = missing), 0)
      expect_identical(as.vector(scores), alone)
      expect_identical(scoreOf(p, x[, columns], unmeasured = missing), alone[[columns]])
    }
    expect_identical(attr(scores, "coverage"), colSums(!is.na(x)) / 60)
  }
  # Integer and logical matrices are read as they are.
  x <- matrix(sample(c(-2L, 0L, 3L, NA), 120, TRUE), 60, dimnames = list(p$nodes$ID, c("a", "b")))
  expect_identical(scorePathway(p, x), scorePathway(p, x + 0))
})

test_that("under the default, removing an unmeasured node by hand gives the same bits", {
  set.seed(24)
  for (i in 1:40) {
    t <- randomTables(sample(2:40, 1), links = sample(1:4, 1), dag = i %% 2 == 0)
    p <- suppressWarnings(vorelPathway(t$nodes, t$edges, order = "downstream"),
                          classes = "vorel_unsigned_pathway")
    x <- randomValues(p, absent = 0.3)
    gone <- setdiff(p$nodes$ID, names(x)[!is.na(x)])
    if (length(gone) == nrow(t$nodes)) next
    # Removing nodes may leave no signed edge.
    byHand <- suppressWarnings(
      vorelPathway(t$nodes[!t$nodes$ID %in% gone, ],
                   t$edges[!t$edges$from %in% gone & !t$edges$to %in% gone, ],
                   order = setdiff(processingOrder(p), gone)),
      classes = "vorel_unsigned_pathway")
    expect_identical(scoreOf(byHand, x), scoreOf(p, x))
  }
})

test_that("unmeasured nodes are dropped, or kept with the sign NA or 0", {
  # A -> B -> C; B is not measured.
  p <- vorelPathway(data.frame(ID = c("A", "B", "C"), weights = c(1, 2, 4)),
                    data.frame(from = c("A", "B"), to = c("B", "C"), value = 1))
  x <- matrix(c(1, NA, 1, 1, 1, 1), 3, dimnames = list(c("A", "Z", "C"), c("s1", "s2")))
  drop <- scorePathway(p, x)
  na <- scorePathway(p, x, unmeasured = "na")
  zero <- scorePathway(p, x, unmeasured = "zero")
  expect_identical(attr(drop, "coverage"), c(s1 = 2 / 3, s2 = 2 / 3))
  # Dropped B: C = 4 and A = 1, over 2 nodes.
  expect_identical(drop[["s1"]], scaled(4 + 1, 2))
  # Kept B: C = 4, B = 2 - 4 (its sign differs from C's), A = 1 - (-2).
  expect_identical(na[["s1"]], scaled(4 - 2 + 3, 3))
  expect_identical(zero[["s1"]], na[["s1"]])
  expect_identical(routineScore(p, x[, 1], unmeasured = "zero"), zero[["s1"]])
})

test_that("unmeasured is read by match.arg()'s convention at every entry point", {
  # A -> B -> C -> D; B is not measured, so "drop" and "na" score differently.
  p <- vorelPathway(data.frame(ID = c("A", "B", "C", "D"), weights = c(1, 2, 4, 8)),
                    data.frame(from = c("A", "B", "C"), to = c("B", "C", "D"), value = 1))
  x <- c(A = 1, C = -1, D = 1)
  entries <- list(
    scorePathway = function(missing) scorePathway(p, x, unmeasured = missing),
    nodeScores = function(missing) nodeScores(p, x, unmeasured = missing),
    pathwayInputs = function(missing) pathwayInputs(p, x, unmeasured = missing),
    testPathway = function(missing) {
      set.seed(1)
      # A three-node test at this nperm cannot reach 0.05, which is not the point here.
      suppressWarnings(testPathway(p, x, nperm = 20, unmeasured = missing),
                       classes = "vorel_coarse_test")
    },
    scorePathways = function(missing) scorePathways(list(p = p), x, unmeasured = missing)
  )
  refused <- function(shown) sprintf('unmeasured must be "drop" or "na" or "zero", not %s', shown)
  cases <- list(
    list(c("na", "zero"), refused('2 values ("na", "zero"); give one')),
    list(c("drop", "na"), refused('2 values ("drop", "na"); give one')),
    list(c("zero", "na", "drop"), refused('3 values ("zero", "na", "drop"); give one')),
    list(NA_character_, refused('"NA"')),
    list(1, refused("numeric"))
  )
  for (name in names(entries)) {
    entry <- entries[[name]]
    # The whole default vector means its first.
    expect_identical(entry(c("drop", "na", "zero")), entry("drop"), info = name)
    expect_false(identical(entry("na"), entry("drop")), info = name)
    for (case in cases) {
      err <- tryCatch(entry(case[[1]]), error = identity)
      expect_s3_class(err, "vorel_input_error")
      expect_identical(conditionMessage(err), case[[2]], info = name)
    }
  }
})

test_that("a column that covers no node scores NA with a warning naming both sides", {
  p <- vorelPathway(data.frame(ID = sprintf("hsa:%d", 1029:1033), logFC = NA_real_),
                    data.frame(from = "hsa:1029", to = "hsa:1030", value = 1))
  ensembl <- stats::setNames(1:4 + 0, sprintf("ENSG00000%d", 1:4))
  partial <- cbind(c("hsa:1029" = 1, "hsa:1030" = -1), NA, 2)
  cases <- list(
    list(ensembl, NA_real_,
         'logFC covers none of the pathway\'s 5 nodes: its names look like "ENSG000001", "ENSG000002", "ENSG000003", ... where the nodes are "hsa:1029", "hsa:1030", "hsa:1031", ...; map them with mapIdentifiers()'),
    list(cbind(a = ensembl[1:2], b = 1), c(a = NA_real_, b = NA_real_),
         'logFC covers none of the pathway\'s 5 nodes in columns "a", "b": its names look like "ENSG000001", "ENSG000002" where the nodes are "hsa:1029", "hsa:1030", "hsa:1031", ...; map them with mapIdentifiers()'),
    list(partial, c(scaled(0 + 1, 2), NA, scaled(2 + 1, 2)),
         "logFC covers none of the pathway's 5 nodes in column 2: its values for the 2 nodes it names are all missing"),
    list(NULL, NA_real_, "logFC covers none of the pathway's 5 nodes: its logFC column is all missing"),
    list(numeric(0), NA_real_, "logFC covers none of the pathway's 5 nodes: logFC has no values")
  )
  for (case in cases) {
    for (missing in c("drop", "na", "zero")) {
      expect_no_coverage(scorePathway(p, case[[1]], unmeasured = missing), case[[3]])
      s <- suppressWarnings(scorePathway(p, case[[1]], unmeasured = missing))
      expect_identical(is.na(as.vector(s)), is.na(unname(case[[2]])))
    }
    expect_identical(suppressWarnings(scoreOf(p, case[[1]])), unname(case[[2]]))
  }
  # The warning can be muffled by its class, and points at the caller's call.
  expect_silent(withCallingHandlers(scorePathway(p, ensembl), vorel_no_coverage = function(w) {
    expect_identical(conditionCall(w)[[1]], quote(scorePathway))
    invokeRestart("muffleWarning")
  }))
})

test_that("several types without a miRNA score with no microRNA counted", {
  nodes <- data.frame(ID = c("A", "B", "C"), type = c("gene", "compound", "gene"), logFC = 1)
  p <- vorelPathway(nodes, data.frame(from = "A", to = "B", value = 1))
  expect_identical(scoreOf(p), scaled(2 + 1 + 1, 3))
  expect_failure_as(routineScore(p, NULL), "Rcpp::index_out_of_bounds",
                    "Index out of bounds: [index='miRNA'].")
})

test_that("the node table's logFC column is the default data", {
  p <- vorelPathway(data.frame(ID = c("A", "B"), logFC = c(1, -1)),
                    data.frame(from = "A", to = "B", value = 1))
  expect_identical(scorePathway(p), scorePathway(p, c(A = 1, B = -1)))
  expect_null(names(scorePathway(p)))
})

test_that("unusable logFC is refused by name, saying what to pass", {
  p <- vorelPathway(data.frame(ID = c("A", "B", "C")),
                    data.frame(from = "A", to = "B", value = 1))
  transposed <- matrix(1:6, 2, dimnames = list(c("s1", "A"), c("A", "B", "C")))
  cases <- list(
    list(quote(scorePathway(p)),
         "the pathway has no logFC column: give logFC as a named vector or a matrix"),
    list(quote(scorePathway(1)), "pathway must be a vorel_pathway (see vorelPathway()), not numeric"),
    list(quote(scorePathway(p, c(1, 2, 3))), "logFC must be named by node ID"),
    list(quote(scorePathway(p, matrix(1:6, 3))), "logFC must have the node IDs as row names"),
    list(quote(scorePathway(p, c(A = "up"))), "logFC must be numeric, not character"),
    list(quote(scorePathway(p, data.frame(A = 1))),
         "logFC must be a named numeric vector or a numeric matrix, not a data frame; map a DE result table with mapIdentifiers(), or pass as.matrix() of its numeric columns with the node IDs as row names"),
    list(quote(scorePathway(p, list(A = 1, B = 2))),
         "logFC must be a named numeric vector or a numeric matrix, not a list; pass unlist(logFC) for a list of single numbers named by node ID"),
    list(quote(scorePathway(p, factor(c(A = "1.5", B = "-2")))),
         "logFC must be numeric, not a factor, whose codes are not its values; pass setNames(as.numeric(as.character(logFC)), names(logFC))"),
    list(quote(scorePathway(p, transposed)),
         "logFC has the pathway's node IDs as column names (3 of 3 nodes) rather than row names (1); pass t(logFC), genes in rows and samples in columns"),
    list(quote(scorePathway(p, matrix(1:3, 1, dimnames = list(NULL, c("C", "A", "B"))))),
         "logFC has the pathway's node IDs as column names (3 of 3 nodes) rather than row names (0); pass t(logFC), genes in rows and samples in columns"),
    list(quote(scorePathway(p, c(A = 1, A = 2, Q = 3, Q = 1))),
         'logFC names 1 pathway node more than once: "A"; keep one value per node'),
    list(quote(scorePathway(p, c(A = 1), unmeasured = "omit")),
         'unmeasured must be "drop" or "na" or "zero", not "omit"'),
    # as.matrix() of a DE table with a text column: every column is text.
    list(quote(scorePathway(p, as.matrix(data.frame(id = c("A", "B"), lfc = c(1, -1), row.names = c("A", "B"))))),
         'logFC is a character matrix (column "id" is not numbers): as.matrix() of a table with a text column makes every column text; pass as.matrix() of the numeric columns with the node IDs as row names, or map the table with mapIdentifiers()'),
    list(quote(scorePathway(p, matrix(c("1", "x", "2", "y"), 2, dimnames = list(c("A", "B"), NULL)))),
         "logFC is a character matrix (columns \"1\", \"2\" are not numbers): as.matrix() of a table with a text column makes every column text; pass as.matrix() of the numeric columns with the node IDs as row names, or map the table with mapIdentifiers()")
  )
  expectRefusals(cases, "scorePathway")
  # Row names that match more nodes than the column names are read as usual.
  expect_identical(scoreOf(p, t(transposed))[[2]], scoreOf(p, t(transposed)[, "A"]))
})

test_that("names that outnumber the nodes give match()'s rows call after call, as they change", {
  p <- vorelPathway(data.frame(ID = c("A", "B", "C", "D")),
                    data.frame(from = c("A", "B", "C"), to = c("B", "C", "D"), value = c(1, -1, 1)))
  expectRows <- function(x) {
    keys <- if (is.matrix(x)) rownames(x) else names(x)
    expected <- match(p$nodes$ID, keys) - 1L
    expected[is.na(expected)] <- -1L
    expect_identical(Vorel:::pathwayData(p, x)$rows, expected)
  }
  wide <- c(Z1 = 0, D = -4, Z2 = 5, B = -2, A = 1, Z3 = 7)
  renamed <- wide
  names(renamed)[c(2, 5)] <- c("C", "Z4")
  # The same names again, names changed after a call, a matrix's and a third
  # set that pushes the first out of what is kept, then the first again.
  sets <- list(wide, wide, renamed, matrix(1:6, dimnames = list(names(wide), NULL)),
               c(Q = 1, A = 2, R = 3, S = 4, T = 5), c(wide, Z1 = 3), wide, renamed)
  for (x in sets) expectRows(x)
  expect_identical(scorePathway(p, wide), scorePathway(p, wide[c("A", "B", "D")]))
  expect_input_error(scorePathway(p, c(wide, B = 9)),
                     'logFC names 1 pathway node more than once: "B"; keep one value per node')
})

test_that("a genome-wide matrix is read in place and left unchanged", {
  set.seed(23)
  p <- randomPathway(50)
  genes <- c(p$nodes$ID, sprintf("other%04d", 1:2000))
  x <- matrix(stats::rnorm(length(genes) * 6), ncol = 6, dimnames = list(sample(genes), NULL))
  x[sample(length(x), 3000)] <- NA
  before <- unserialize(serialize(x, NULL))
  scores <- scorePathway(p, x)
  expect_identical(x, before)
  expect_identical(as.vector(scores), vapply(1:6, function(j) routineScore(p, x[, j]), 0))
})

test_that("logFC's rows are found as match() of the UTF-8 names finds them, however named", {
  p <- vorelPathway(data.frame(ID = c("A", "B", "C", "D"), type = c("gene", "miRNA", "gene", "x")),
                    data.frame(from = c("A", "B", "C"), to = c("B", "C", "D"), value = c(1, -1, 1)))
  u <- vorelPathway(data.frame(ID = c("g\u00e8ne", "B")), data.frame(from = "B", to = "g\u00e8ne", value = 1))
  latin <- iconv("g\u00e8ne", "UTF-8", "latin1")
  cases <- list(
    list(p, c(A = 1, B = -2, C = 3, D = -4)),                 # the node order
    list(p, c(D = -4, Z = 9, B = -2, A = 1, C = 3)),          # another order, a name of no node
    list(p, stats::setNames(c(1, 2, NA), c("C", NA, "A"))),   # an NA name, nodes missing
    list(u, stats::setNames(c(1, -1), c(latin, "B"))),        # latin1 text for a UTF-8 ID
    list(u, c(B = -1))
  )
  for (case in cases) {
    keys <- enc2utf8(names(case[[2]]))
    expected <- match(case[[1]]$nodes$ID, keys) - 1L
    expected[is.na(expected)] <- -1L
    expect_identical(Vorel:::pathwayData(case[[1]], case[[2]])$rows, expected)
  }
  expect_identical(scorePathway(p, c(D = -4, B = -2, A = 1, C = 3)),
                   scorePathway(p, c(A = 1, B = -2, C = 3, D = -4)))
  expect_input_error(scorePathway(p, c(A = 1, B = 2, A = 3)),
                     'logFC names 1 pathway node more than once: "A"; keep one value per node')
  m <- matrix(1, 2, 4, dimnames = list(c("s1", "s2"), c("A", "B", "C", "D")))
  expect_input_error(scorePathway(p, m),
                     "logFC has the pathway's node IDs as column names (4 of 4 nodes) rather than row names (0); pass t(logFC), genes in rows and samples in columns")
})

test_that("a coverage is one share wherever it is shown: of the nodes of the types a column measures", {
  # Three genes and two compounds; the table measures two genes and no
  # compound, so the compounds do not lower its coverage.
  p <- vorelPathway(
    data.frame(ID = c("g1", "g2", "g3", "c1", "c2"), type = rep(c("gene", "compound"), c(3, 2))),
    data.frame(from = c("g1", "g2", "c1"), to = c("g2", "c1", "c2"), value = c(1, -1, 1)))
  logFC <- c(g1 = 1, g2 = -0.5, other = 2)
  m <- cbind(a = logFC, b = c(NA, -0.5, 2))
  set.seed(9)
  shown <- list(
    score = attr(scorePathway(p, m), "coverage"),
    test = attr(suppressWarnings(testPathway(p, m, nperm = 20)), "coverage"),
    collection = scorePathways(list(p = p), m)$coverage,
    tested = suppressWarnings(scorePathways(list(p = p), m, nperm = 20))$coverage
  )
  for (name in names(shown)) expect_identical(unname(shown[[name]]), c(2 / 3, 1 / 3), label = name)
  # Values without an NA take the short way to the same share.
  expect_identical(unname(attr(scorePathway(p, logFC), "coverage")), 2 / 3)
  expect_identical(unname(attr(scorePathway(p, cbind(a = logFC, b = -logFC)), "coverage")), c(2, 2) / 3)
})
