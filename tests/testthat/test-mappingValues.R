# What mapIdentifiers() takes as values, which organism its IDs reach, the
# background it keeps, and hostile input.

# Three human genes, one labelled by its number as KGML leaves further genes.
humanFixture <- function(prefix = "hsa") {
  vorelPathway(
    data.frame(ID = paste0(prefix, c(":1956", ":2064", ":5594")), label = c("EGFR", "2064", "MAPK1")),
    data.frame(from = paste0(prefix, c(":1956", ":2064")), to = paste0(prefix, ":5594"), value = 1)
  )
}

deFixture <- function() {
  data.frame(baseMean = c(10, 20, 30, 5), log2FoldChange = c(1.5, NA, -2, 0.3),
             padj = c(0.1, NA, 0.2, 0.3), row.names = c("1956", "2064", "5594", "7157"))
}

test_that("a fold-change column read with its NA code unread is refused, and read right it maps", {
  p <- humanFixture()
  file <- tempfile(fileext = ".csv")
  utils::write.csv(deFixture(), file, na = "-")
  cause <- 'not numbers ("-"): a non-numeric NA code? read it with na.strings = c("NA", ...) naming the code, or convert the column with as.numeric()'
  expect_input_error(mapIdentifiers(utils::read.csv(file, row.names = 1, stringsAsFactors = TRUE), p),
                     paste('the column "log2FoldChange" of x holds a factor,', cause))
  expect_input_error(mapIdentifiers(utils::read.csv(file, row.names = 1), p),
                     paste('the column "log2FoldChange" of x holds text,', cause))
  expect_input_error(mapIdentifiers(utils::read.csv(file, row.names = 1), p, values = "padj"),
                     paste('the column "padj" of x holds text,', cause))
  read <- utils::read.csv(file, row.names = 1, na.strings = c("NA", "-"))
  expect_identical(plainValues(mapIdentifiers(read, p)),
                   matrix(c(1.5, NA, -2), 3, dimnames = list(c("hsa:1956", "hsa:2064", "hsa:5594"),
                                                             "log2FoldChange")))
})

test_that("value columns that hold no plain numbers are refused by name, default or given", {
  p <- humanFixture()
  column <- 'the column "log2FoldChange" of x'
  plain <- "not plain numbers; give values = columns of fold changes or other statistics"
  cases <- list(
    list(as.Date("2020-01-01") + 1:4, paste(column, "is of class Date,", plain)),
    list(as.POSIXct("2020-01-01", tz = "UTC") + 1:4, paste(column, "is of class POSIXct,", plain)),
    list(as.difftime(1:4, units = "days"), paste(column, "is of class difftime,", plain)),
    list(c(TRUE, FALSE, NA, TRUE), paste(column, "holds TRUE and FALSE, not numbers; give values = columns of fold changes or other statistics, or as.numeric() it if 1 and 0 are meant")),
    list(matrix(1:8, 4), paste(column, 'is a matrix of 2 columns inside the data frame; give each of its columns as a column of x, e.g. cbind(x[setdiff(names(x), "log2FoldChange")], x[["log2FoldChange"]])'))
  )
  for (case in cases) {
    de <- deFixture()
    de$log2FoldChange <- case[[1]]
    expect_input_error(mapIdentifiers(de, p), case[[2]])
    expect_input_error(mapIdentifiers(de, p, values = "log2FoldChange"), case[[2]])
  }
  expect_input_error(mapIdentifiers(c("1956" = TRUE, "5594" = FALSE), p),
                     "x holds TRUE and FALSE, not numbers; give values = columns of fold changes or other statistics, or as.numeric() it if 1 and 0 are meant")
  # An all-NA column, as R reads an empty one, and integers stay allowed.
  de <- deFixture()
  de$log2FoldChange <- NA
  de$counts <- 1:4
  expect_identical(plainValues(mapIdentifiers(de, p))[, 1],
                   c("hsa:1956" = NA_real_, "hsa:2064" = NA_real_, "hsa:5594" = NA_real_))
  expect_identical(plainValues(mapIdentifiers(de, p, values = "counts"))[, 1],
                   c("hsa:1956" = 1, "hsa:2064" = 2, "hsa:5594" = 3))
})

test_that("IDs through an OrgDb reach only its organism's nodes", {
  skip_if_not_installed("org.Hs.eg.db")
  db <- org.Hs.eg.db::org.Hs.eg.db
  p <- humanFixture()
  mouse <- humanFixture("mmu")
  # The mouse ID is another gene: it does not win over the human one.
  expect_identical(plainValues(mapIdentifiers(c("hsa:2064" = 3, "mmu:2064" = 4), p, OrgDb = db,
                                              from = "ENTREZID")), c("hsa:2064" = 3))
  # Without the OrgDb, prefixes decide as well.
  expect_identical(plainValues(mapIdentifiers(c("hsa:2064" = 3, "mmu:2064" = 4), p)),
                   c("hsa:2064" = 3))
  # Human IDs of every kind reach nothing of a mouse pathway, and say why.
  for (case in list(list(c("1956" = 1, "5594" = 2), "ENTREZID"),
                    list(c(EGFR = 1, MAPK1 = 2), "SYMBOL"),
                    list(c(ENSG00000146648 = 1, ENSG00000100030 = 2), "ENSEMBL"))) {
    w <- expect_warning(mapped <- mapIdentifiers(case[[1]], mouse, OrgDb = db, from = case[[2]]),
                        class = "vorel_input_warning")
    expect_match(conditionMessage(w), 'which reach only bare or "hsa:" nodes$')
    expect_length(mapped, 0)
  }
  # Both kinds in one collection: only the human nodes are measured.
  mapped <- mapIdentifiers(c(EGFR = 1, MAPK1 = 2), list(mouse, p), OrgDb = db, from = "SYMBOL")
  expect_identical(plainValues(mapped), c("hsa:1956" = 1, "hsa:5594" = 2))
  expect_input_error(mapIdentifiers(c(EGFR = 1), mouse, OrgDb = db, organism = "mmu"),
                     'organism = "mmu" contradicts the OrgDb, which is for Homo sapiens ("hsa"); give the OrgDb of the organism, or organism = "hsa"')
  expect_identical(plainValues(mapIdentifiers(c(EGFR = 1), p, OrgDb = db, from = "SYMBOL",
                                              organism = "HSA")), c("hsa:1956" = 1))
})

test_that("bare Entrez numbers without an OrgDb warn when they reach several organisms or not the named one", {
  p <- humanFixture()
  mouse <- humanFixture("mmu")
  x <- c("1956" = 1, "5594" = 2)
  expect_input_warning(mapIdentifiers(x, list(p, mouse)), paste(
    'bare Entrez numbers of x reached nodes of 2 organisms ("hsa", "mmu"): a bare number names a gene',
    'of any organism; give x\'s IDs their organism\'s prefix ("hsa:1029"), or OrgDb = the OrgDb of x\'s organism'))
  expect_identical(names(suppressWarnings(mapIdentifiers(x, list(p, mouse)))),
                   c("hsa:1956", "hsa:5594", "mmu:1956", "mmu:5594"))
  expect_input_warning(mapIdentifiers(x, mouse, organism = "hsa"), paste(
    'bare Entrez numbers of x reached nodes of 1 organism ("mmu"), not only of organism = "hsa": a bare number',
    'names a gene of any organism; give x\'s IDs their organism\'s prefix ("hsa:1029"), or OrgDb = the OrgDb of x\'s organism'))
  # One organism, or the one named, is what the README does: no warning.
  expect_silent(mapIdentifiers(x, mouse))
  expect_silent(mapIdentifiers(x, p, organism = "hsa"))
  expect_input_error(mapIdentifiers(x, p, organism = c("hsa", "mmu")),
                     'organism must be one KEGG organism code such as "hsa" or "mmu", or NULL; not "hsa", "mmu"')
})

test_that("the result keeps every input gene's value as the background that the background null draws from", {
  p <- humanFixture()
  x <- c("1956" = 1.5, "hsa:1956" = -3, "5594" = 2, "7157" = 0.25, "672" = -1, "1" = NA)
  mapped <- mapIdentifiers(x, p)
  # One value per gene, collapsed as the nodes are.
  expect_identical(attr(mapped, "background"),
                   c("1956" = -3, "5594" = 2, "7157" = 0.25, "672" = -1, "1" = NA))
  set.seed(7)
  drawn <- testPathway(p, mapped, nperm = 200, null = backgroundNull(), keepNull = TRUE)
  set.seed(7)
  given <- testPathway(p, plainValues(mapped), nperm = 200, null = backgroundNull(background = attr(mapped, "background")[1:4]), keepNull = TRUE)
  expect_identical(drawn$score, scorePathway(p, plainValues(mapped))[[1]])
  expect_identical(attr(drawn, "null"), attr(given, "null"))
  # Values beyond the pathway's are drawn.
  expect_true(all(c(3L, 4L) %in% attr(drawn, "permutations")))
  expect_output(print(drawn), "  draws from: a background of 4 values", fixed = TRUE)
  # A matrix keeps one column per column.
  m <- mapIdentifiers(cbind(a = x, b = -x), p, collapse = "first")
  expect_identical(attr(m, "background"),
                   cbind(a = x, b = -x)[c(1, 3:6), ] |> `rownames<-`(c("1956", "5594", "7157", "672", "1")))
  # Without a genome-wide pool the null says what it draws from.
  warning <- paste("background is NULL and logFC carries no genome-wide background, so the background null",
                   "draws from logFC's own 2 rows; give backgroundNull(background = every measured gene's value), or map",
                   "the whole table with mapIdentifiers(), whose result keeps one")
  expect_input_warning(testPathway(p, mapped[1:2], nperm = 10, null = backgroundNull()), warning)
  expect_input_warning(scorePathways(list(a = p), plainValues(mapped)[1:2], nperm = 10,
                                     null = backgroundNull()), warning)
  set.seed(3)
  collection <- scorePathways(list(a = p), mapped, nperm = 200, null = backgroundNull())
  set.seed(3)
  expect_identical(collection, scorePathways(list(a = p), plainValues(mapped), nperm = 200,
                                             null = backgroundNull(background = attr(mapped, "background")[1:4])))
})

test_that("a DE table through the OrgDb keeps every translated gene as background", {
  skip_if_not_installed("org.Hs.eg.db")
  skip_if_not_installed("xml2")
  p <- readPathway(bundledFile("growth-factor.kgml"))
  de <- utils::read.csv(bundledFile("growth-factor-de.csv"), row.names = 1)
  logFC <- mapIdentifiers(de, p, OrgDb = org.Hs.eg.db::org.Hs.eg.db, from = "ENSEMBL")
  background <- attr(logFC, "background")
  expect_gt(nrow(background), nrow(logFC))
  # The values of the nodes that are one gene, and those the result keeps
  # for the members of the others, are among the genes', gene by gene.
  single <- setdiff(rownames(logFC), p$members$group)
  members <- attr(logFC, "members")
  expect_gt(nrow(members), 10)
  values <- rbind(plainValues(logFC)[single, , drop = FALSE], members)
  entrez <- sub("^hsa:", "", rownames(values))
  expect_identical(unname(background[entrez, 1]), unname(values[, 1]))
})

test_that("a transposed matrix is refused with t(); symbols that miss unlabelled nodes say so", {
  p <- humanFixture()
  statistics <- t(as.matrix(deFixture()[c("log2FoldChange", "padj")]))
  expect_input_error(mapIdentifiers(statistics, p), paste(
    'x has "log2FoldChange", "padj" as row names and "1956", "2064", "5594" and 1 more as column names:',
    "its genes are in columns; pass t(x), genes in rows and samples or statistics in columns"))
  samples <- matrix(1:6, 2, dimnames = list(c("s1", "s2"), c("hsa:1956", "hsa:2064", "hsa:5594")))
  expect_input_error(mapIdentifiers(samples, p),
                     "x has the pathway's node IDs as column names (3 of 3 nodes) rather than row names (0); pass t(x), genes in rows and samples in columns")
  note <- "1 of 3 gene nodes carry no symbol as label (a bare number or none), so gene symbols cannot reach them; label them with labelNodes(), or give OrgDb = an OrgDb such as org.Hs.eg.db::org.Hs.eg.db"
  expect_message(mapped <- mapIdentifiers(c(EGFR = 1, ERBB2 = 2, MAPK1 = 3), p),
                 paste0("mapIdentifiers(): ", note), fixed = TRUE)
  expect_identical(utils::tail(format(summary(mapped)), 1), paste("  Note:", note))
  # Every symbol found its node: nothing to say.
  expect_silent(mapIdentifiers(c(EGFR = 1, MAPK1 = 3), p))
  # Nodes keyed by symbols (a SIF's) are reached by symbols: nothing to say,
  # though many of x's symbols are of genes the pathway lacks.
  sif <- readSIF(bundledFile("signalling.sif"))
  symbols <- c(sif$nodes$ID, sprintf("GENE%d", 1:40))
  expect_silent(mapped <- mapIdentifiers(stats::setNames(seq_along(symbols) - 20, symbols), sif))
  expect_identical(sort(names(mapped)), sort(sif$nodes$ID))
})

# What collapse = "mean" gave before it was made linear: each node's values
# added one rank at a time, in input order.
stepwiseMean <- function(v, node, nodes) {
  keep <- !is.na(v)
  v <- v[keep]
  node <- node[keep]
  ranked <- order(node, seq_along(v), method = "radix")
  v <- v[ranked]
  node <- node[ranked]
  step <- sequence(tabulate(node, nodes)[unique(node)])
  sum <- numeric(nodes)
  for (k in seq_len(if (length(step)) max(step) else 0L)) {
    at <- step == k
    sum[node[at]] <- sum[node[at]] + v[at]
  }
  n <- tabulate(node, nodes)
  ifelse(n > 0, sum / n, NA_real_)
}

test_that("the mean collapse keeps its bits, the order of a stepwise sum", {
  set.seed(11)
  for (i in 1:50) {
    n <- sample(1:300, 1)
    nodes <- sample(1:20, 1)
    # Magnitudes far apart, so that another order or a wider sum shows.
    v <- stats::rnorm(n) * 10^sample(-8:16, n, replace = TRUE)
    v[sample(n, n %/% 10)] <- NA
    node <- sample(nodes, n, replace = TRUE)
    expect_identical(Vorel:::meanValue(v, node, nodes), stepwiseMean(v, node, nodes))
  }
})

test_that("hostile input is refused by name before anything reads it", {
  p2 <- vorelPathway(data.frame(ID = c("A", "B"), logFC = c(1, -1)),
                     data.frame(from = "A", to = "B", value = 1))
  withDim <- function(m, d) {
    t <- strsplit(rawToChar(serialize(m, NULL, ascii = TRUE)), "\n")[[1]]
    a <- which(t == "dim")
    t[a + 3:4] <- d
    unserialize(charToRaw(paste0(paste(t, collapse = "\n"), "\n")))
  }
  m <- matrix(c(1, -1), 2, 1, dimnames = list(c("A", "B"), NULL))
  expect_input_error(mapIdentifiers(withDim(m, c("2", "4")), p2),
                     "x is a damaged matrix: its dim attribute says 2 x 4 = 8 values but it holds 2; rebuild it from its values with matrix()")
  expect_input_error(mapIdentifiers(withDim(m, c("2", "50000000")), p2),
                     "x is a damaged matrix: its dim attribute says 2 x 50000000 = 100000000 values but it holds 2; rebuild it from its values with matrix()")
  bytes <- "\xe9"
  Encoding(bytes) <- "bytes"
  expect_input_error(mapIdentifiers(stats::setNames(c(1, 2), c("A", bytes)), p2),
                     'the names of x has 1 ID marked as "bytes" (row 2), which R cannot compare as text; mark the encoding they were written in, e.g. Encoding(ids) <- "UTF-8" or "latin1"')
  expect_input_error(mapIdentifiers(stats::setNames(c(1, 2), c("A", "bad\xff")), p2),
                     'the names of x has 1 ID that are not UTF-8 text (row 2); convert them from the encoding they were written in, e.g. iconv(ids, from = "latin1", to = "UTF-8"), or mark it with Encoding(ids) <- "latin1"')
  expect_input_error(mapIdentifiers(c(K = 1), p2, map = data.frame(a = bytes, b = "A")),
                     'the first column of map has 1 ID marked as "bytes" (row 1), which R cannot compare as text; mark the encoding they were written in, e.g. Encoding(ids) <- "UTF-8" or "latin1"')
  dated <- data.frame(day = as.Date("2020-01-01") + 0:1, logFC = c(1, 2))
  expect_input_error(mapIdentifiers(dated, p2, ids = "day"),
                     'the ids column "day" of x must be text, a factor or whole numbers, not Date; convert it with as.character() to the text each node should be known by')
  # R expands a named compact sequence; a memory-mapped column is read element by element.
  expect_identical(plainValues(mapIdentifiers(stats::setNames(1:2, c("A", "B")), p2)), c(A = 1, B = 2))
  file <- tempfile()
  writeBin(c(1, -2), file)
  mmapped <- tryCatch(.Internal(mmap_file(file, "double", FALSE, FALSE, FALSE)), error = function(e) NULL)
  if (!is.null(mmapped)) {
    table <- data.frame(ID = c("A", "B"))
    table$logFC <- mmapped
    expect_identical(plainValues(mapIdentifiers(table, p2, ids = "ID"))[, 1], c(A = 1, B = -2))
  }
})

test_that("an adjusted p outside 0 to 1 and a negative lfcSE are refused by the rows; a missing lfcSE warns", {
  p <- humanFixture()
  de <- function(...) {
    x <- deFixture()
    x$lfcSE <- c(0.2, NA, 0.1, 0.3)
    for (column in names(list(...))) x[[column]] <- list(...)[[column]]
    x
  }
  cases <- list(
    list(quote(mapIdentifiers(de(padj = c(0.1, 1.5, -0.2, 0.3)), p, padjCutoff = 0.05)),
         'the column "padj" of x holds values outside 0 to 1 in rows 2, 3 (1.5, -0.2), so it is no adjusted p; give padj = the column that holds the adjusted p'),
    list(quote(mapIdentifiers(de(stat = c(3, 1, -4, 2)), p, padjCutoff = 0.05, padj = "stat")),
         'the column "stat" of x holds values outside 0 to 1 in rows 1, 3, 4 (3, -4, 2), so it is no adjusted p; give padj = the column that holds the adjusted p'),
    list(quote(mapIdentifiers(de(lfcSE = c(0.2, NA, -0.1, -Inf)), p)),
         'the column "lfcSE" of x holds negative standard errors in rows 3, 4 (-0.1, -Inf); a standard error is 0 or more: check the column, or drop it from x')
  )
  for (case in cases) expect_input_error(eval(case[[1]]), case[[2]])
  # Row 2 has no value, so its missing lfcSE is no news; row 4's is.
  expect_input_warning(m <- mapIdentifiers(de(lfcSE = c(0.2, NA, 0.1, NA)), p),
                       'the column "lfcSE" of x is missing (NA) in row 4, whose values are not; nodeScores() shows no lfcSE for the nodes that keep them')
  expect_silent(m <- mapIdentifiers(de(), p, padjCutoff = 0.25))
  expect_identical(attr(m, "lfcSE"), c("hsa:1956" = 0.2, "hsa:2064" = NA, "hsa:5594" = 0.1))
})

test_that("an object that is no working OrgDb is refused by name", {
  skip_if_not_installed("AnnotationDbi")
  p <- humanFixture()
  expect_input_error(mapIdentifiers(c(EGFR = 1), p, OrgDb = structure(list(), class = "OrgDb")),
                     'OrgDb must be an AnnotationDbi OrgDb such as org.Hs.eg.db::org.Hs.eg.db, not an object that only claims the class "OrgDb" (S3)')
  # An OrgDb whose select() misbehaves.
  where <- new.env()
  fake <- methods::setRefClass("VorelFakeOrgDb", contains = "OrgDb", where = where)
  methods::setMethod(AnnotationDbi::columns, "VorelFakeOrgDb", function(x) c("ENTREZID", "SYMBOL"), where = where)
  methods::setMethod(AnnotationDbi::keytypes, "VorelFakeOrgDb", function(x) c("ENTREZID", "SYMBOL"), where = where)
  methods::setMethod(AnnotationDbi::keys, "VorelFakeOrgDb", function(x, keytype, ...) c("EGFR", "MAPK1"), where = where)
  methods::setMethod(AnnotationDbi::species, "VorelFakeOrgDb", function(object) "Homo sapiens", where = where)
  methods::setMethod(AnnotationDbi::select, "VorelFakeOrgDb",
                     function(x, keys, columns, keytype, ...) data.frame(GENE = keys, ID = 1:2), where = where)
  db <- fake$new()
  expect_input_error(mapIdentifiers(c(EGFR = 1, MAPK1 = 2), p, OrgDb = db, from = "SYMBOL"),
                     'OrgDb\'s select() gave the columns "GENE", "ID", not a table of the columns "SYMBOL" and "ENTREZID" as text; give a working OrgDb such as org.Hs.eg.db::org.Hs.eg.db')
  methods::setMethod(AnnotationDbi::select, "VorelFakeOrgDb",
                     function(x, keys, columns, keytype, ...) stop("database is closed"), where = where)
  expect_input_error(mapIdentifiers(c(EGFR = 1, MAPK1 = 2), p, OrgDb = db, from = "SYMBOL"),
                     'OrgDb could not answer select(keytype = "SYMBOL", columns = "ENTREZID"): database is closed; give a working OrgDb such as org.Hs.eg.db::org.Hs.eg.db')
  methods::setMethod(AnnotationDbi::species, "VorelFakeOrgDb", function(object) "Vulpes vulpes", where = where)
  expect_input_error(mapIdentifiers(c(EGFR = 1), p, OrgDb = db, from = "SYMBOL"),
                     'the OrgDb is for "Vulpes vulpes", whose KEGG organism code mapIdentifiers() does not know; give organism = the code of its node IDs\' prefix, such as "hsa"')
  methods::setMethod(AnnotationDbi::select, "VorelFakeOrgDb",
                     function(x, keys, columns, keytype, ...) data.frame(SYMBOL = keys, ENTREZID = c("1956", "5594")),
                     where = where)
  expect_identical(plainValues(mapIdentifiers(c(EGFR = 1, MAPK1 = 2), p, OrgDb = db, from = "SYMBOL",
                                              organism = "hsa")), c("hsa:1956" = 1, "hsa:5594" = 2))
})
