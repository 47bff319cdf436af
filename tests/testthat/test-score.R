# --- worked example ----------------------------------------------------------

test_that("the worked example scores 17 in order C, B, A and 13 in order A, B, C", {
  expect_same_score(score(workedExample(c("C", "B", "A"))), 17 * ((1 - 1 / 3) / 3))
  expect_same_score(score(workedExample(c("A", "B", "C"))), 13 * ((1 - 1 / 3) / 3))
})

test_that("the values of nodeOrder play no part", {
  args <- workedExample()
  args$nodeOrder[] <- c(-5, NA, 1e300)
  expect_same_score(score(args), 17 * ((1 - 1 / 3) / 3))
})

# --- propagation -------------------------------------------------------------
# A (weight 1) is processed before B (weight 2) and links to it once, so A
# scores 1 + m * 2 and the total is that plus 2, unless a case says otherwise.
propagationCases <- list(
  list("equal signs keep k", logFC = c(1, 3), edge = 1, total = 5),
  list("different signs negate k", logFC = c(1, -3), edge = 1, total = 1),
  list("zero and positive differ", logFC = c(0, 2), edge = 1, total = 1),
  list("zero and zero agree", logFC = c(0, 0), edge = 1, total = 5),
  list("-0 and +0 agree", logFC = c(-0, 0), edge = 1, total = 5),
  list("NA and NA agree", logFC = c(NA, NA), edge = 1, total = 5),
  list("NA and NaN agree", logFC = c(NA, NaN), edge = 1, total = 5),
  list("NA and a number differ", logFC = c(NA, 1), edge = 1, total = 1),
  list("Inf is positive", logFC = c(Inf, 1), edge = 1, total = 5),
  list("0.9 truncates to 0", logFC = 1, edge = 0.9, total = 3),
  list("-1.7 truncates to -1", logFC = 1, edge = -1.7, total = 1),
  list("2.5 truncates to 2", logFC = 1, edge = 2.5, total = 7),
  list("the largest int stays", logFC = 1, edge = 2147483647.9, total = 3 + 2147483647 * 2),
  list("the smallest int stays", logFC = 1, edge = -2147483648.9, total = 3 - 2^31 * 2),
  list("NA becomes INT_MIN", logFC = 1, edge = NA, total = 3 - 2^31 * 2),
  list("NaN becomes INT_MIN", logFC = 1, edge = NaN, total = 3 - 2^31 * 2),
  list("Inf becomes INT_MIN", logFC = 1, edge = Inf, total = 3 - 2^31 * 2),
  list("-Inf becomes INT_MIN", logFC = 1, edge = -Inf, total = 3 - 2^31 * 2),
  list("2^31 is out of range", logFC = 1, edge = 2^31, total = 3 - 2^31 * 2),
  list("1e10 is out of range", logFC = 1, edge = 1e10, total = 3 - 2^31 * 2),
  list("-INT_MIN wraps to INT_MIN", logFC = c(1, -1), edge = -2^31, total = 3 - 2^31 * 2),
  list("NA stays INT_MIN under negation", logFC = c(1, -1), edge = NA, total = 3 - 2^31 * 2),
  list("integer edge values", logFC = 1, edge = 3L, total = 9),
  list("logical edge values", logFC = 1, edge = TRUE, total = 5),
  list("surplus edge values are ignored", logFC = 1, edge = c(1, 99, 99), total = 5),
  list("a repeated neighbour counts twice", logFC = 1, links = c("B", "B"), edge = c(1, 2),
       total = 1 + 2 + 4 + 2)
)

test_that("each link adds its truncated, sign-adjusted value times the neighbour's", {
  for (case in propagationCases) {
    links <- if (is.null(case$links)) "B" else case$links
    args <- pathway(c("A", "B"), logFC = case$logFC, weights = c(1, 2),
                    links = list(A = links), values = list(A = case$edge))
    expect_same_score(score(args), scaled(case$total, 2))
    expect_same_score(score(args), do.call(referenceScore, args))
  }
})

test_that("a neighbour processed earlier contributes its score, a later one its weight", {
  args <- pathway(c("A", "B", "C"), weights = c(1, 2, 4),
                  links = list(A = "B", B = "C"), values = list(A = 1, B = 1),
                  order = c("B", "A", "C"))
  # B = 2 + 4 (C later), A = 1 + 6 (B earlier), C = 4.
  expect_same_score(score(args), scaled(6 + 7 + 4, 3))
})

test_that("a neighbour whose score is exactly zero counts with its weight", {
  # B = -1 + 1 * 1 = 0 is processed first; A then reads B's weight, -1.
  args <- pathway(c("A", "B", "C"), weights = c(10, -1, 1),
                  links = list(A = "B", B = "C"), values = list(A = 3, B = 1),
                  order = c("B", "A", "C"))
  expect_same_score(score(args), scaled(0 + (10 - 3) + 1, 3))
})

test_that("a self-link reads the node's weight unless it occurred earlier", {
  once <- pathway("A", weights = 2, links = list(A = "A"), values = list(A = 3))
  expect_same_score(score(once), scaled(2 + 3 * 2, 1))
  twice <- pathway("A", weights = 2, links = list(A = "A"), values = list(A = 3),
                   order = c("A", "A"))
  # The second occurrence reads the first one's score, 8.
  expect_same_score(score(twice), scaled(8 + (2 + 3 * 8), 2))
})

test_that("a repeated identifier is processed once per occurrence", {
  args <- pathway(c("A", "B"), weights = c(1, 2), links = list(A = "B"),
                  values = list(A = 1), order = c("A", "B", "A"))
  # A = 1 + 2, B = 2, A again = 1 + 2 (B's score now).
  expect_same_score(score(args), scaled(3 + 2 + 3, 3))
})

test_that("a NaN neighbour score makes the result NaN even through a zero edge", {
  args <- pathway(c("A", "B"), weights = c(1, NaN), links = list(A = "B"),
                  values = list(A = 0), order = c("B", "A"))
  result <- score(args)
  expect_true(is.nan(result))
})

test_that("where NA and NaN meet, the NaN is the link's term's, then the running total's, in every bit", {
  # A links C and B, B links A; processed C, B, A. The reference in R's own
  # arithmetic, which keeps the left operand's NaN: in a node, each link's
  # product is written first, so its NaN wins over the running score; in the
  # total, the running total is written first.
  bitsOf <- function(x) rev(as.character(writeBin(x, raw(), endian = "little")))
  for (w in list(c(A = NaN, B = NA, C = 1), c(A = NA, B = NaN, C = 1))) {
    args <- pathway(c("A", "B", "C"), weights = unname(w), links = list(A = c("C", "B"), B = "A"),
                    values = list(A = c(1, 1), B = 1), order = c("C", "B", "A"))
    c_ <- w[["C"]]
    b <- 1 * w[["A"]] + w[["B"]]
    a <- 1 * b + (1 * c_ + w[["A"]])
    expected <- scaled(((0 + c_) + b) + a, 3)
    expect_identical(bitsOf(score(args)), bitsOf(expected), info = paste(w, collapse = " "))
    expect_identical(is.nan(score(args)), is.nan(w[["A"]]))
  }
})

test_that("the product and the sum are rounded separately, never fused", {
  # Fused, -0.3 + 3 * 0.1 would give 2.7755575615628914e-17.
  args <- pathway(c("A", "B"), weights = c(-0.3, 0.1), links = list(A = "B"),
                  values = list(A = 3))
  expect_same_score(score(args), scaled((-0.3 + 3 * 0.1) + 0.1, 2))
})

test_that("random pathways score as the plain R model does", {
  set.seed(20261220)
  for (trial in 1:60) {
    n <- sample(1:12, 1)
    ids <- sample(c(LETTERS[1:8], "NA", "é"), n, replace = TRUE)
    pool <- c(-2, -1, -0.5, 0, 0.5, 1, 2, NA, NaN, Inf, 3e9, -1.7)
    links <- lapply(ids, function(id) sample(ids, sample(0:4, 1), replace = TRUE))
    args <- list(
      nodeData = data.frame(
        ID = unique(ids), logFC = sample(pool, length(unique(ids)), replace = TRUE),
        weights = sample(c(pool, 0.1, 3), length(unique(ids)), replace = TRUE),
        type = sample(c("gene", "miRNA"), length(unique(ids)), replace = TRUE)
      ),
      nodeOrder = stats::setNames(rep(0, n), ids),
      neighborIds = stats::setNames(links, ids),
      edgeValues = stats::setNames(lapply(links, function(l) sample(pool, length(l), TRUE)), ids)
    )
    if (length(unique(args$nodeData$type[firstOf(ids, args$nodeData$ID)])) > 1 &&
        !any(args$nodeData$type[firstOf(ids, args$nodeData$ID)] == "miRNA")) next
    expect_same_score(score(args), do.call(referenceScore, args))
  }
})

# --- census ------------------------------------------------------------------

censusCases <- list(
  list("one type counts no miRNA", type = c("gene", "gene", "gene"), f = 0),
  list("all miRNA counts no miRNA", type = c("miRNA", "miRNA", "miRNA"), f = 0),
  list("one miRNA among four", type = c("miRNA", "gene", "gene", "gene"), f = 1),
  list("an NA type is a type of its own", type = c("miRNA", NA, NA), f = 1),
  list("NA alone is one type", type = c(NA, NA), f = 0),
  list("a factor column counts its labels", type = factor(c("miRNA", "gene")), f = 1)
)

test_that("the census scales the total by the share of miRNA nodes", {
  for (case in censusCases) {
    n <- length(case$type)
    args <- pathway(LETTERS[seq_len(n)], weights = 1)
    args$nodeData$type <- case$type
    expect_same_score(score(args), scaled(n, n, case$f))
  }
  four <- pathway(LETTERS[1:4], weights = 1:4, type = c("miRNA", "x", "x", "x"))
  expect_same_score(score(four), 10 * 0.1875)
})

test_that("a repeated node counts once per occurrence in the census", {
  args <- pathway(c("A", "B"), type = c("miRNA", "gene"), order = c("A", "A", "B"))
  expect_same_score(score(args), scaled(3, 3, 2))
})

test_that("several types without an exact miRNA are refused", {
  for (types in list(c("gene", "protein"), c("mirna", "gene"), c("miRNA ", "gene"))) {
    args <- pathway(c("A", "B"), type = types)
    expect_lookup_error(score(args), unknownKey("miRNA"))
  }
})

test_that("no nodes give NaN, not NA", {
  args <- pathway(character(0))
  args$nodeOrder <- stats::setNames(numeric(0), character(0))
  result <- score(args)
  expect_true(is.nan(result))
})

test_that("NaN and infinite totals pass through the scaling", {
  inf <- pathway(c("A", "B"), weights = c(Inf, 1), type = c("miRNA", "gene"))
  expect_identical(score(inf), Inf)
  negInf <- pathway(c("A", "B"), weights = c(-Inf, 1))
  expect_identical(score(negInf), -Inf)
})
