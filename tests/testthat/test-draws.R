# The joint distribution of the permutation draws: every arrangement of a
# stratum equally likely, and draws independent of one another, of the draws
# before them and of the other strata's. A shuffle that is uniform for each
# node alone can still favour some arrangements, or carry one draw's
# arrangement into the next.

# Four genes with four distinct values and sixteen miRNAs of two signs:
# 6 x 12870 arrangements of the sign codes, more than the draws, so the null
# draws rather than enumerates.
drawsFixture <- function(nperm) {
  genes <- sprintf("g%d", 1:4)
  miRNAs <- sprintf("m%02d", 1:16)
  p <- vorelPathway(
    data.frame(ID = c(genes, miRNAs), type = rep(c("gene", "miRNA"), c(4, 16))),
    data.frame(from = c("g1", "g2", "m01"), to = c("g2", "g3", "g4"), value = c(1, -1, 1))
  )
  x <- stats::setNames(c(-2, -1, 1, 2, rep(c(-1, 1), 8)), c(genes, miRNAs))
  set.seed(17)
  r <- testPathway(p, x, nperm = nperm, keepNull = TRUE)
  perms <- attr(r, "permutations")
  geneRows <- which(p$nodes$type == "gene")
  list(exact = r$exact, perms = perms, geneRows = geneRows,
       miRNARows = which(p$nodes$type == "miRNA"),
       arrangement = arrangementCodes(perms[geneRows, , drop = FALSE], geneRows))
}

# Each draw's arrangement of the rows `rows` as a factor over all 24
# arrangements of four; NA for a draw that is no arrangement of them.
arrangementCodes <- function(drawn, rows) {
  all <- expand.grid(rep(list(1:4), 4))
  all <- all[apply(all, 1, function(a) !anyDuplicated(a)), ]
  key <- function(a) as.vector(crossprod(4^(0:3), a - 1))
  factor(key(matrix(match(drawn, rows), 4)), levels = key(t(as.matrix(all))))
}

# The chi-square p-value of counts against equal shares.
uniformP <- function(counts) stats::chisq.test(as.vector(counts))$p.value

test_that("each of the 24 arrangements of four values is equally likely", {
  f <- drawsFixture(24000)
  expect_false(f$exact)
  expect_false(anyNA(f$arrangement))
  counts <- table(f$arrangement)
  expect_length(counts, 24L)
  expect_gt(uniformP(counts), 0.001)
})

test_that("draws are independent of the draws before them and of the other stratum", {
  f <- drawsFixture(24000)
  code <- as.integer(f$arrangement)
  n <- length(code)
  # Draws are made four side by side, each continuing its own shuffle: lag
  # 4 pairs a draw with the one its shuffle made before it, lags 1 to 3 with
  # its neighbours, and lag 8 with the one two blocks back.
  for (lag in c(1:4, 8)) {
    pairs <- factor(24L * (code[-(n - seq_len(lag) + 1L)] - 1L) + code[-seq_len(lag)],
                    levels = 1:576)
    expect_gt(uniformP(table(pairs)), 0.001, label = paste("p of the pairs at lag", lag))
  }
  # Within one draw, the genes' arrangement and the row whose value the
  # first miRNA takes.
  firstMiRNA <- factor(f$perms[f$miRNARows[[1]], ], levels = f$miRNARows)
  expect_gt(uniformP(table(f$arrangement, firstMiRNA)), 0.001)
})
