# relationScores(): the score without each source relation, its summary, and
# the relations plot() marks.

bits <- function(x) writeBin(as.double(x), raw(), endian = "little")

# The score of p rebuilt with the edges of `rows` given the value 0, in the
# order p was built with.
rebuiltScore <- function(p, rows, logFC, ...) {
  edges <- p$edges
  edges$value[rows] <- 0L
  order <- if (identical(p$order, "explicit")) processingOrder(p) else p$order
  q <- suppressWarnings(vorelPathway(p$nodes, edges, order = order),
                        classes = "vorel_unsigned_pathway")
  as.vector(scorePathway(q, logFC, ...))
}

# Five nodes in a cycle A -> B -> C -> A with a microRNA; A -> B three times
# (in two relations, so that zeroing one moves it among its twins' values),
# a self-link, a relation of edges from several nodes and one to an
# unmeasured node.
cyclicPathway <- function() {
  nodes <- data.frame(ID = c("A", "B", "C", "D", "E"), type = c("gene", "gene", "gene", "miRNA", "gene"),
                      weights = c(1, 2, 0.5, 1, 3))
  edges <- data.frame(from = c("A", "A", "A", "B", "C", "D", "C", "B", "E", "C"),
                      to = c("B", "B", "B", "C", "A", "A", "C", "E", "A", "A"),
                      value = c(-1, -2, 2, -1, 1, -1, 1, 1, 1, 3),
                      relation = c(1, 2, 1, 3, 4, 4, 5, 6, 6, NA))
  vorelPathway(nodes, edges)
}

identityCases <- function() {
  skip_if_not_installed("xml2")
  set.seed(11)
  randomCase <- function(n) {
    t <- randomTables(n, links = 3)
    t$edges$relation <- sample(max(1, nrow(t$edges) %/% 3), nrow(t$edges), TRUE)
    p <- suppressWarnings(vorelPathway(t$nodes, t$edges), classes = "vorel_unsigned_pathway")
    list(p = p, logFC = randomValues(p, absent = 0.2))
  }
  # The map with its boxes as nodes (a relation one edge) and expanded (a
  # relation every pair of its boxes' genes).
  boxes <- readKGML(bundledFile("growth-factor.kgml"))
  genes <- readKGML(bundledFile("growth-factor.kgml"), expand = "all")
  list(
    list(p = cyclicPathway(), logFC = c(A = 1, B = -0.5, C = 2, D = -1)),
    randomCase(12), randomCase(40),
    list(p = boxes, logFC = someLogFC(boxes)), list(p = genes, logFC = someLogFC(genes))
  )
}

test_that("each score is that of the pathway rebuilt with the relation's edge values 0, to the last bit", {
  cases <- identityCases()
  several <- vapply(cases, function(case) any(duplicated(Vorel:::sourceRelations(case$p$edges))), NA)
  expect_identical(several, c(TRUE, TRUE, TRUE, FALSE, TRUE))  # relations of several edges
  for (case in cases) {
    p <- case$p
    group <- Vorel:::sourceRelations(p$edges)
    for (setting in list(list("drop", 0), list("na", 0), list("zero", 0), list("drop", 0.5))) {
      args <- list(unmeasured = setting[[1]], lfcCutoff = setting[[2]])
      label <- sprintf("%d nodes, %s, lfcCutoff %s", nrow(p$nodes), setting[[1]], setting[[2]])
      rs <- suppressWarnings(do.call(relationScores, c(list(p, case$logFC), args)),
                             classes = "vorel_one_sign")
      own <- as.vector(do.call(scorePathway, c(list(p, case$logFC), args)))
      expect_identical(bits(attr(rs, "pathwayScore")), bits(own), label = label)
      expected <- vapply(seq_len(nrow(rs)), function(r) {
        do.call(rebuiltScore, c(list(p, which(group == r), case$logFC), args))
      }, 0)
      expect_identical(bits(rs$score), bits(expected), label = label)
      expect_true(any(rs$score != own), label = label)
      # A relation without a scored edge leaves the score as it is.
      if (setting[[1]] == "drop") {
        expect_identical(rs$score[!rs$measured], rep(own, sum(!rs$measured)), label = label)
      }
    }
  }
})

test_that("a relation is a key of the relation column, each edge where there is none or it is NA", {
  p <- cyclicPathway()
  rs <- relationScores(p, c(A = 1, B = -0.5, C = 2, D = -1))  # E unmeasured
  expect_s3_class(rs, "vorel_relation_scores")
  expect_identical(as.data.frame(unclass(rs)[c("relation", "from", "to", "edges", "measured")],
                                 stringsAsFactors = FALSE),
                   data.frame(relation = c(1, 2, 3, 4, 5, 6, NA),
                              from = c("A", "A", "B", NA, "C", NA, "C"),
                              to = c("B", "B", "C", "A", "C", NA, "A"),
                              edges = c(2L, 1L, 1L, 2L, 1L, 2L, 1L),
                              measured = c(TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, TRUE),
                              stringsAsFactors = FALSE))
  edges <- p$edges
  edges$relation <- c(NA, 5, NA, 5, 5, 1, 1, 2, 2, 2)
  two <- relationScores(vorelPathway(p$nodes, edges), c(A = 1, B = -0.5, C = 2, D = -1))
  expect_identical(two$relation, c(NA, 5, NA, 1, 2))
  expect_identical(two$edges, c(1L, 3L, 1L, 2L, 3L))
  edges$relation <- NULL
  each <- relationScores(vorelPathway(p$nodes, edges), c(A = 1, B = -0.5, C = 2, D = -1))
  expect_identical(each$relation, seq_len(10))
  expect_identical(each[c("from", "to")], as.data.frame(unclass(p$edges)[c("from", "to")]))
  # Keys of another type group the edges alike.
  edges <- p$edges
  edges$relation <- as.character(edges$relation)
  text <- relationScores(vorelPathway(p$nodes, edges), c(A = 1, B = -0.5, C = 2, D = -1))
  expect_identical(text$relation, as.character(rs$relation))
  expect_identical(text$score, rs$score)
})

test_that("on a map shaped like PI3K-Akt's, the expanded relation between two paralog boxes carries the score", {
  skip_if_not_installed("xml2")
  file <- test_path("fixtures", "pi3k-akt-boxes.kgml")
  expanded <- readKGML(file, expand = "all")
  boxes <- readKGML(file)
  # The 24 growth factors and 50 receptors all up; the rest at random.
  set.seed(3)
  genes <- unique(expanded$nodes$ID)
  logFC <- stats::setNames(stats::rnorm(length(genes)), genes)
  up <- sprintf("hsa:%d", c(90001:90024, 90101:90150))
  logFC[up] <- abs(logFC[up])
  s <- summary(relationScores(expanded, logFC))
  expect_identical(s$relation[[1]], 1L)
  expect_identical(s$edges[[1]], 1200L)
  expect_lt(s$remaining[[1]], 0.05)
  # As one edge between two box nodes, no relation decides it.
  expect_identical(nrow(summary(relationScores(boxes, logFC))), 0L)
})

test_that("a relation is decisive when its removal flips the score's sign or leaves at most half", {
  cases <- list(
    list(4, 2, TRUE), list(4, -2, TRUE), list(4, 2 + 1e-12, FALSE), list(4, 0, TRUE),
    list(4, -0.1, TRUE), list(-4, -3, FALSE), list(-4, -2, TRUE), list(-4, 1, TRUE),
    list(4, 5, FALSE), list(0, 0, FALSE), list(0, 1, FALSE), list(NA, 1, FALSE), list(4, NA, FALSE)
  )
  for (case in cases) {
    expect_identical(Vorel:::decisiveRelations(case[[1]], case[[2]]), case[[3]],
                     label = sprintf("score %s, without %s", case[[1]], case[[2]]))
  }
})

test_that("summary() lists the decisive relations, most decisive first, and survives subsetting", {
  p <- readKGML(bundledFile("growth-factor.kgml"))
  set.seed(1)
  logFC <- stats::setNames(stats::rnorm(nrow(p$nodes)), p$nodes$ID)
  rs <- relationScores(p, logFC)
  score <- attr(rs, "pathwayScore")
  s <- summary(rs)
  decisive <- sign(rs$score) != sign(score) | abs(rs$score) <= abs(score) / 2
  expect_gt(sum(decisive), 3L)
  expect_lt(sum(decisive), nrow(rs))
  expect_setequal(s$relation, rs$relation[decisive])
  expect_identical(s$remaining, sort(s$score / score))
  expect_identical(names(s), c("relation", "from", "to", "edges", "score", "remaining"))
  printed <- capture.output(print(rs))
  expect_identical(printed[[length(printed)]], Vorel:::decisiveNote(s))
  expect_match(printed[[length(printed)]], sprintf("^The score \\(%s\\) rests on %d relations: removing any one alone flips its sign or leaves half of it or less \\(relation %s ",
                                                   format(score, digits = 4), nrow(s), s$relation[[1]]))
  # Rows taken out keep the pathway score, and the summary of a part is the
  # part of the summary.
  part <- rs[rs$edges > 1, ]
  expect_s3_class(part, "vorel_relation_scores")
  expect_identical(attr(part, "pathwayScore"), score)
  expect_identical(summary(part)$relation, s$relation[s$edges > 1])
  printed <- capture.output(print(head(rs, 2)))
  expect_length(printed, 4L)
  expect_identical(printed[[4]], Vorel:::decisiveNote(summary(head(rs, 2))))
  ends <- rs[, c("from", "to")]
  expect_identical(class(ends), "data.frame")
  expect_null(attr(ends, "pathwayScore"))
  damaged <- rs
  attr(damaged, "pathwayScore") <- NULL
  expect_input_error(summary(damaged), "object is not a relation table (it lacks the pathway score or the relations' scores a summary reads); summarise the result of relationScores() itself")
})

# The bundled map with the bundled table's values, on which no relation
# decides the score.
calmMap <- function() {
  skip_if_not_installed("xml2")
  p <- readKGML(bundledFile("growth-factor.kgml"))
  nodes <- utils::read.csv(bundledFile("signalling-nodes.csv"))
  list(p = p, logFC = stats::setNames(nodes$logFC[match(p$nodes$label, nodes$ID)], p$nodes$ID))
}

test_that("the notes say what the relations leave of the score", {
  p <- cyclicPathway()
  one <- relationScores(p, c(A = 1, B = 1, C = 1, D = 1, E = 1))
  expect_identical(capture.output(summary(one)), c(
    " relation from to edges     score remaining",
    "        1    A  B     2 0.1533333 0.1469649",
    "The score (1.043) rests on 1 relation: removing that one alone flips its sign or leaves half of it or less (relation 1 (A -> B, 2 edges) gives 0.1533)."))
  calm <- calmMap()
  none <- relationScores(calm$p, calm$logFC)
  expect_identical(Vorel:::decisiveNote(summary(none)), sprintf(
    "No single relation's removal flips the sign of the score (%s) or leaves half of it or less.",
    format(attr(none, "pathwayScore"), digits = 4)))
  shown <- data.frame(relation = c(17, 4, 9), from = c("GF", "A", NA), to = c(NA, "B", NA),
                      edges = c(1200L, 1L, 12L))
  expect_identical(Vorel:::relationNames(shown),
                   c("relation 17 (from GF, 1200 edges)", "relation 4 (A -> B)", "relation 9 (12 edges)"))
  expect_warning(relationScores(p, c(zzz = 1)), class = "vorel_no_coverage")
  uncovered <- suppressWarnings(relationScores(p, c(zzz = 1)), classes = "vorel_no_coverage")
  expect_identical(uncovered$score, rep(NA_real_, 7))
  expect_identical(capture.output(summary(uncovered)), "The score is NA: no relation to remove.")
})

test_that("relationScores() refuses what it cannot score, naming it", {
  p <- cyclicPathway()
  logFC <- c(A = 1, B = -0.5, C = 2, D = -1)
  damaged <- p
  damaged$edges$relation <- as.list(damaged$edges$relation)
  cases <- list(
    list(quote(relationScores(p, cbind(a = logFC, b = logFC))),
         "relationScores() takes one logFC column, not 2; pick one, e.g. logFC[, 1]"),
    list(quote(relationScores(p, logFC, unmeasured = "none")),
         'unmeasured must be "drop" or "na" or "zero", not "none"'),
    list(quote(relationScores(p, logFC, missing = "na")),
         'relationScores() no longer takes missing; the same call is now relationScores(pathway = p, logFC = logFC, unmeasured = "na")'),
    list(quote(relationScores(p, logFC, foo = 1)), "relationScores() has no argument foo; see ?relationScores"),
    list(quote(relationScores(damaged, logFC)),
         "the pathway's edges$relation must be one key per edge (10), not a list of 10; read the pathway again, or remove the column to take each edge as a relation")
  )
  for (case in cases) expect_input_error(eval(case[[1]]), case[[2]])
})

test_that("the compiled pass refuses relations it would read out of range", {
  r <- cyclicPathway()$resolved
  links <- length(r$linkTo)
  pass <- function(start, link, values = c(1, -1, 2, 1, 1)) {
    .Call(Vorel:::`_Vorel_relationScores`, r, values, 0:4, FALSE, NULL, start, link)
  }
  cases <- list(
    list(quote(pass(c(0L, 1L), 10L)), "link must hold link positions from 0 to 9, not 10"),
    list(quote(pass(c(0L, 1L), -1L)), "link must hold link positions from 0 to 9, not -1"),
    list(quote(pass(c(1L, 1L), 0L)), "start must run from 0 to the length of link"),
    list(quote(pass(c(0L, 1L), 0:1)), "start must run from 0 to the length of link"),
    list(quote(pass(c(0L, 2L, 1L, 2L), 0:1)), "start must not decrease"),
    list(quote(pass(integer(0), integer(0))), "start must be the relations' first links as integers"),
    list(quote(pass(c(0, 1), 0L)), "start must be the relations' first links as integers"),
    list(quote(pass(c(0L, 1L), 0)), "link must be link positions as integers"),
    list(quote(pass(c(0L, 1L), 0L, cbind(1:5, 1:5))), "relation scores take one logFC column")
  )
  expect_identical(links, 10L)
  for (case in cases) expect_input_error(eval(case[[1]]), case[[2]])
  expect_identical(pass(0L, integer(0)), numeric(0))
})

# --- the figure --------------------------------------------------------------

# The figure of p as a PNG, read back as 0-255 channels, with what plot()
# returned; 72 pixels an inch.
plotPixels <- function(p, ..., width = 9, height = 7) {
  file <- tempfile(fileext = ".png")
  grDevices::png(file, width = width, height = height, units = "in", res = 72)
  drawn <- tryCatch(plot(p, ...), finally = grDevices::dev.off())
  list(image = png::readPNG(file) * 255, drawn = drawn)
}

# Whether the pixels around (row, col) hold the highlight's orange.
isOrange <- function(image, row, col) {
  rows <- pmin(pmax(row + -1:1, 1), dim(image)[[1]])
  cols <- pmin(pmax(col + -1:1, 1), dim(image)[[2]])
  px <- image[rows, cols, , drop = FALSE]
  any(px[, , 1] > 200 & px[, , 2] > 70 & px[, , 2] < 130 & px[, , 3] < 40)
}
orangePixels <- function(image) sum(image[, , 1] > 200 & image[, , 2] > 70 & image[, , 2] < 130 & image[, , 3] < 40)

test_that("plot(highlight = \"relations\") marks the decisive relations' edges, and only theirs", {
  skip_if_not_installed("igraph")
  skip_if_not_installed("png")
  p <- vorelPathway(utils::read.csv(bundledFile("signalling-nodes.csv")),
                    utils::read.csv(bundledFile("signalling-edges.csv")))
  set.seed(2)
  logFC <- stats::setNames(stats::rnorm(nrow(p$nodes)), p$nodes$ID)
  out <- plotPixels(p, logFC, highlight = "relations")
  s <- summary(relationScores(p, logFC))
  expect_gt(nrow(s), 2L)
  expect_identical(attr(out$drawn, "highlighted"), s)
  # Along the middle of each edge (curved pairs of mutual edges aside), in
  # inches from the plot region's corner, 0.02 inches into the page.
  d <- out$drawn
  from <- match(p$edges$from, d$ID)
  to <- match(p$edges$to, d$ID)
  straight <- !paste(p$edges$from, p$edges$to) %in% paste(p$edges$to, p$edges$from)
  share <- vapply(seq_along(from), function(e) {
    t <- seq(0.3, 0.7, by = 0.05)
    x <- d$x[from[[e]]] + t * (d$x[to[[e]]] - d$x[from[[e]]])
    y <- d$y[from[[e]]] + t * (d$y[to[[e]]] - d$y[from[[e]]])
    mean(mapply(isOrange, list(out$image), round((7 - 0.02 - y) * 72), round((0.02 + x) * 72)))
  }, 0)
  marked <- seq_len(nrow(p$edges)) %in% s$relation  # each edge a relation, keyed by its row
  expect_true(all(share[marked & straight] >= 0.5))
  expect_true(all(share[!marked & straight] <= 0.2))
  expect_identical(orangePixels(plotPixels(p, logFC)$image), 0L)
  expect_null(attr(plotPixels(p, logFC)$drawn, "highlighted"))
})

test_that("the map's figure marks the decisive relations' arrows, and nothing when none is", {
  skip_if_not_installed("xml2")
  skip_if_not_installed("png")
  p <- readKGML(bundledFile("growth-factor.kgml"))
  set.seed(1)
  logFC <- stats::setNames(stats::rnorm(nrow(p$nodes)), p$nodes$ID)
  marked <- plotPixels(p, logFC, highlight = "relations")
  expect_identical(attr(marked$drawn, "highlighted"), summary(relationScores(p, logFC)))
  expect_gt(orangePixels(marked$image), 100L)
  expect_identical(orangePixels(plotPixels(p, logFC)$image), 0L)
  calm <- plotPixels(p, calmMap()$logFC, highlight = "relations")
  expect_identical(nrow(attr(calm$drawn, "highlighted")), 0L)
  expect_identical(orangePixels(calm$image), 0L)
})

test_that("plot() refuses a highlight it does not draw, or one without values", {
  skip_if_not_installed("igraph")
  p <- vorelPathway(data.frame(ID = c("A", "B")), data.frame(from = "A", to = "B", value = 1))
  expect_input_error(plot(p, c(A = 1, B = 1), highlight = "all"),
                     'highlight must be "none" or "relations", not "all"')
  expect_input_error(plot(p, highlight = "relations"),
                     'highlight = "relations" needs logFC values to score the relations: give logFC, or a pathway with a logFC column')
})
