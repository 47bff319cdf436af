skip_if_not_installed("xml2")

distinctColours <- function(png) {
  img <- png::readPNG(png)
  nrow(unique(matrix(img, ncol = dim(img)[[3]])))
}

growthFactor <- function() {
  p <- readKGML(bundledFile("growth-factor.kgml"))
  nodes <- utils::read.csv(bundledFile("signalling-nodes.csv"))
  list(p = p, logFC = stats::setNames(nodes$logFC[match(p$nodes$label, nodes$ID)], p$nodes$ID))
}

test_that("a page is one file that asks for nothing and escapes every text from the pathway", {
  nasty <- "<script>alert('x')</script> & \"q\""
  p <- vorelPathway(data.frame(ID = c("A&B", "</script>", "C"), label = c(nasty, "ok", "c"),
                               x = c(10, 80, 150), y = 20),
                    data.frame(from = c("A&B", "</script>"), to = c("</script>", "C"), value = c(1, -1)))
  file <- tempfile(fileext = ".html")
  expect_identical(writePathwayPage(p, c(`A&B` = 1, C = -1), file, main = "T <1> & 'two'"), file)
  html <- paste(readLines(file, encoding = "UTF-8"), collapse = "\n")
  # The script runs by its hash alone; no base or form target may be set.
  policy <- regmatches(html, regexpr('(?<=Content-Security-Policy" content=")[^"]*', html, perl = TRUE))
  expect_identical(strsplit(sub("'sha256-[A-Za-z0-9+/]{43}='", "HASH", policy), "; ")[[1]],
                   c("default-src 'none'", "style-src 'unsafe-inline'", "script-src HASH", "img-src data:",
                     "base-uri 'none'", "form-action 'none'"))
  # Two script elements only (the data and the code), and no text left raw.
  expect_identical(lengths(regmatches(html, gregexpr("<script", html, fixed = TRUE))), 2L)
  expect_identical(lengths(regmatches(html, gregexpr("</script>", html, fixed = TRUE))), 2L)
  expect_false(grepl("<script>alert", html, fixed = TRUE))
  expect_true(grepl("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;", html, fixed = TRUE))
  expect_true(grepl("<title>T &lt;1&gt; &amp; &#39;two&#39;</title>", html, fixed = TRUE))
  # Nothing that would load from elsewhere.
  expect_false(grepl("(src|href)=|https?:|@import|url\\((?!#)", html, perl = TRUE))
  cases <- list(
    list(quote(writePathwayPage(p, file = c("a", "b"))), "file must be one path, the HTML file to write"),
    list(quote(writePathwayPage(p, file = file.path(tempfile(), "x.html"))), "^file: the folder .* does not exist; create it first$"),
    list(quote(writePathwayPage(p, file = file, test = data.frame(p = 1))), "test must be a testPathway() result of the pathway, or NULL")
  )
  expect_input_error(eval(cases[[1]][[1]]), cases[[1]][[2]])
  expect_error(eval(cases[[2]][[1]]), cases[[2]][[2]], class = "vorel_input_error")
  expect_input_error(eval(cases[[3]][[1]]), cases[[3]][[2]])
})

test_that("the policy's script hash is the hash of the script the page holds", {
  openssl <- Sys.which("openssl")
  skip_if(!nzchar(openssl), "no openssl command on this machine")
  gf <- growthFactor()
  file <- tempfile(fileext = ".html")
  writePathwayPage(gf$p, gf$logFC, file)
  html <- rawToChar(readBin(file, "raw", file.size(file)))
  starts <- gregexpr("<script>", html, fixed = TRUE)[[1]]
  expect_length(starts, 1)
  script <- tempfile()
  writeBin(charToRaw(sub("</script>.*$", "", substring(html, starts + nchar("<script>")))), script)
  digest <- system2("sh", c("-c", shQuote(sprintf("%s dgst -sha256 -binary %s | base64", shQuote(openssl),
                                                   shQuote(script)))), stdout = TRUE)
  expect_match(html, sprintf("script-src 'sha256-%s'", digest), fixed = TRUE)
  expect_identical(pageScriptHash, paste0("sha256-", digest))
})

test_that("a page replaces the old one only once it is whole, and refuses what is not a file", {
  skip_on_os("windows")  # sh, ulimit, mkfifo and /dev/null
  gf <- growthFactor()
  dir <- tempfile("pages-")
  dir.create(dir)
  file <- file.path(dir, "map.html")
  writePathwayPage(gf$p, gf$logFC, file)
  old <- readBin(file, "raw", file.size(file))
  unchanged <- function() {
    expect_identical(readBin(file, "raw", file.size(file)), old)
    expect_identical(list.files(dir, all.files = TRUE, no.. = TRUE), "map.html")
  }
  # A build that fails halfway, as the arguments of the page are evaluated.
  expect_error(writePage(function(emit) {
    emit("<!DOCTYPE html>")
    stop("no memory left for the rest")
  }, file), "no memory left for the rest", fixed = TRUE)
  unchanged()
  # A disk that takes no more: the child may write only 64 KB to any file,
  # and its writes beyond fail (the signal that would end it is ignored).
  large <- suppressWarnings(readKGML(syntheticKgml(275, 1800)), classes = "vorel_input_warning")
  saveRDS(list(p = large, logFC = someLogFC(large)), args <- tempfile(fileext = ".rds"))
  code <- sprintf('a <- readRDS("%s"); r <- tryCatch(Vorel::writePathwayPage(a$p, a$logFC, "%s"), error = function(e) c(class(e)[[1]], conditionMessage(e))); cat(r, sep = "\\n")',
                  args, file)
  child <- suppressWarnings(system2("sh", c("-c", shQuote(sprintf("trap '' XFSZ; ulimit -f 64; %s -e %s",
                                                                    shQuote(file.path(R.home("bin"), "Rscript")),
                                                                    shQuote(code)))),
                                    stdout = TRUE, stderr = TRUE, env = sprintf("R_LIBS=%s", paste(.libPaths(), collapse = ":"))))
  expect_identical(child[[1]], "vorel_input_error")
  expect_match(paste(child[-1], collapse = "\n"),
               sprintf('^file: writing the page "%s" failed \\(.*\\); the old page, if any, is left as it was; free space there or give another file$', file))
  unchanged()
  # What is not a regular file is refused before anything is written.
  fifo <- file.path(dir, "fifo.html")
  expect_identical(system2("mkfifo", shQuote(fifo)), 0L)
  cases <- list(
    list(dir, sprintf('file: "%s" is a folder; give the path of the HTML file to write in it', dir)),
    list(fifo, sprintf('file: "%s" is not a regular file (a FIFO); give the path of an HTML file to write', fifo)),
    list("/dev/null", 'file: "/dev/null" is not a regular file (a character device); give the path of an HTML file to write')
  )
  for (case in cases) expect_input_error(writePathwayPage(gf$p, gf$logFC, case[[1]]), case[[2]])
  unlink(fifo)
  unchanged()
})

test_that("the pathway page runs in a browser: nodes, tooltips, search, zoom, no console error, a picture", {
  skipWithoutBrowser()
  gf <- growthFactor()
  set.seed(3)
  test <- testPathway(gf$p, gf$logFC, nperm = 200)
  file <- tempfile(fileext = ".html")
  writePathwayPage(gf$p, gf$logFC, file, test = test)
  expect_true(grepl(sprintf("z = %s, p = %s", displayNumber(test$z), displayNumber(test$p)),
                    paste(readLines(file), collapse = ""), fixed = TRUE))
  run <- selftest(file)
  expect_identical(consoleProblems(run$log), character(0))
  r <- run$result
  expect_identical(as.integer(r$nodes), nrow(gf$p$boxes))
  node <- match(r$hovered, gf$p$nodes$ID)
  expect_true(grepl(sprintf("logFC: %s\n", displayNumber(gf$logFC[[node]])), r$tooltip, fixed = TRUE))
  expect_true(grepl(sprintf("symbol: %s\n", gf$p$nodes$label[[node]]), r$tooltip, fixed = TRUE))
  expect_match(r$edgeTooltip, "value: 1 (activation)", fixed = TRUE)
  expect_identical(c(r$searched, r$hitFound, r$zoomed), c(gf$p$nodes$label[[node]], "true", "true"))
  shot <- tempfile(fileext = ".png")
  browse(paste0("file://", normalizePath(file)), paste0("--screenshot=", shot), "--window-size=1200,900")
  expect_true(file.exists(shot))
  skip_if_not_installed("png")
  expect_gt(distinctColours(shot), 20)
})

test_that("a page draws every box of the map, each filled by its node's colour in the browser", {
  skipWithoutBrowser()
  p <- readKGML(test_path("fixtures", "cell-cycle-entries.kgml"), expand = "all")
  logFC <- stats::setNames(seq(-2, 2, length.out = nrow(p$nodes)), p$nodes$ID)
  file <- tempfile(fileext = ".html")
  writePathwayPage(p, logFC, file)
  run <- selftest(file)
  expect_identical(consoleProblems(run$log), character(0))
  expect_identical(as.integer(run$result$nodes), nrow(p$boxes))
  boxes <- xml2::xml_find_all(run$dom, "//svg[@id='map-1']//*[contains(concat(' ', @class, ' '), ' node ')]")
  ids <- xml2::xml_attr(boxes, "data-id")
  fills <- xml2::xml_attr(boxes, "fill")
  expect_identical(sort(ids), sort(p$boxes$ID))
  # The script's colours, by node: both boxes of CDK2, SKP2, TFDP1 and CDK6 alike.
  expect_identical(fills, toupper(mapColours(logFC[ids], 2)))
  for (id in c("hsa:1017", "hsa:6502", "hsa:7027", "hsa:1021")) expect_length(ids[ids == id], 2)
  # Both CDK2 boxes carry its node's row, by which hovering shows CDK2.
  expect_identical(xml2::xml_attr(boxes, "data-i")[ids == "hsa:1017"], rep(as.character(match("hsa:1017", p$nodes$ID) - 1L), 2))
})

test_that("what a page would load from elsewhere or run besides its script is refused, and the console says so", {
  skipWithoutBrowser()
  gf <- growthFactor()
  file <- tempfile(fileext = ".html")
  writePathwayPage(gf$p, gf$logFC, file)
  html <- readLines(file)
  cases <- list(
    list('<img src="http://example.invalid/x.png">',
         "Loading the image 'http://example.invalid/x.png' violates the following Content Security Policy directive: \"img-src data:\""),
    list('<script>document.title = "ran"</script>', "Executing inline script violates the following Content Security Policy directive"),
    list('<svg onload="document.title = \'ran\'"></svg>', "Executing inline event handler violates the following Content Security Policy directive")
  )
  for (case in cases) {
    writeLines(sub("</main>", paste0(case[[1]], "</main>"), html, fixed = TRUE), file)
    run <- browse(paste0("file://", file), "--virtual-time-budget=3000", "--dump-dom")
    expect_match(paste(consoleProblems(run$log), collapse = "\n"), case[[2]], fixed = TRUE)
    expect_identical(xml2::xml_text(xml2::xml_find_first(xml2::read_html(run$out), "//title")),
                     gf$p$title)
  }
})

test_that("an infinite logFC is shown as the value it is scored with", {
  skipWithoutBrowser()
  p <- vorelPathway(data.frame(ID = c("A", "B", "C"), x = c(10, 80, 150), y = 20),
                    data.frame(from = c("A", "B"), to = c("B", "C"), value = c(1, -1)))
  logFC <- c(A = Inf, B = -1, C = 0.5)
  ns <- nodeScores(p, logFC)
  file <- tempfile(fileext = ".html")
  writePathwayPage(p, logFC, file)
  r <- selftest(file)$result
  expect_identical(r$hovered, "A")
  expect_match(r$tooltip, sprintf("logFC: Inf\nnode score: %s\nshare: %s", displayNumber(ns$score[ns$ID == "A"]),
                                  displayNumber(ns$share[ns$ID == "A"])), fixed = TRUE)
})

test_that("the collection page lists every pathway and sample, sorts, and opens a row's map", {
  skipWithoutBrowser()
  set.seed(5)
  result <- suppressWarnings(scorePathways(vorelCollection, vorelContrasts, nperm = 200),
                             classes = "vorel_coarse_test")
  file <- tempfile(fileext = ".html")
  writeCollectionPage(result, vorelCollection, vorelContrasts, file)
  html <- paste(readLines(file), collapse = "\n")
  expect_identical(lengths(regmatches(html, gregexpr("<tr data-map=", html, fixed = TRUE))), nrow(result))
  run <- selftest(file)
  expect_identical(consoleProblems(run$log), character(0))
  r <- run$result
  first <- vorelCollection[[result$pathway[[1]]]]
  expect_identical(as.integer(r$nodes), nrow(first$nodes))
  expect_identical(as.integer(r$allNodes), sum(vapply(vorelCollection[unique(result$pathway)],
                                                      function(p) nrow(p$nodes), 1L)))
  last <- nrow(result)
  opened <- as.character(match(result$pathway[[last]], unique(result$pathway)))
  expect_identical(c(r$map, r$sample), c(opened, result$sample[[last]]))
  # What a person sees once the last row is clicked: that row's map alone
  # takes room on the screen (the first map is gone), and hovering one of its
  # nodes shows that node.
  expect_false(opened == "1")
  expect_identical(r$rendered, opened)
  expect_match(r$openedTooltip, sprintf("^ID: %s\nsymbol: ", r$openedHover))
  expect_true(r$openedHover %in% vorelCollection[[result$pathway[[last]]]]$nodes$ID)
  expect_false(is.unsorted(as.numeric(strsplit(gsub('\\[|\\]|"', "", r$sortedP), ",")[[1]])))
  expect_input_error(writeCollectionPage(result, vorelCollection[-1], vorelContrasts, file),
                     sprintf("result names 1 pathway that pathways lacks: \"%s\"; give the list that result was scored on",
                             names(vorelCollection)[[1]]))
  expect_input_error(writeCollectionPage(result, vorelCollection, vorelContrasts[, 1:2], file),
                     sprintf("logFC lacks the columns of 1 sample of result: \"%s\"; give the logFC that result was scored on",
                             colnames(vorelContrasts)[[3]]))
  # A pathway the values do not reach: its row says so, and the page writes
  # without repeating it.
  apart <- c(vorelCollection[1], elsewhere = list(vorelPathway(
    data.frame(ID = c("Q1", "Q2")), data.frame(from = "Q1", to = "Q2", value = 1))))
  uncovered <- scorePathways(apart, vorelContrasts)
  expect_identical(uncovered$error[uncovered$pathway == "elsewhere"][[1]],
                   "logFC covers none of the pathway's nodes")
  expect_silent(writeCollectionPage(uncovered, apart, vorelContrasts, file))
})

test_that("a collection page gives each row's reason, tells one title's pathways apart and counts in words", {
  skipWithoutBrowser()
  gf <- readKGML(bundledFile("growth-factor.kgml"))
  elsewhere <- vorelPathway(data.frame(ID = c("Q1", "Q2")), data.frame(from = "Q1", to = "Q2", value = 1))
  pathways <- list(v2020 = gf, v2023 = gf, elsewhere = elsewhere)
  logFC <- matrix(seq(-2, 2, length.out = nrow(gf$nodes)), dimnames = list(gf$nodes$ID, "treated"))
  result <- scorePathways(pathways, logFC)
  file <- tempfile(fileext = ".html")
  writeCollectionPage(result, pathways, logFC, file)
  run <- selftest(file)
  expect_identical(consoleProblems(run$log), character(0))
  texts <- function(path) xml2::xml_text(xml2::xml_find_all(run$dom, path))
  expect_identical(texts("//header/h1"), "3 pathways, 1 sample")
  expect_identical(texts("//table[@class='results']/thead/tr/th")[c(1, 5)], c("title", "error"))
  expect_identical(texts("//table[@class='results']/tbody/tr/td[1]"),
                   c(sprintf("%s (%s)", gf$title, c("v2020", "v2023")), "elsewhere"))
  expect_identical(texts("//table[@class='results']/tbody/tr/td[5]"),
                   c("", "", "logFC covers none of the pathway's nodes"))
})

test_that("hostile pathway and sample names stay text in a collection page, in the browser", {
  skipWithoutBrowser()
  samples <- c('"><img src=x onerror="document.title=1">', "</script><b>s</b>", "q & 'r' | \\u003c")
  pathways <- stats::setNames(vorelCollection[1:2], c('</script><svg onload="document.title=2">', "a\"b'c&d<e>"))
  logFC <- vorelContrasts
  colnames(logFC) <- samples
  result <- scorePathways(pathways, logFC)
  file <- tempfile(fileext = ".html")
  shown <- samples[c(3, 1)]
  writeCollectionPage(result, pathways, logFC, file, samples = shown)
  rows <- result[result$sample %in% shown, ]
  run <- selftest(file)
  expect_identical(consoleProblems(run$log), character(0))
  texts <- function(path) xml2::xml_text(xml2::xml_find_all(run$dom, path))
  expect_identical(texts("//title"), "Pathway results")
  expect_identical(texts("//select[@id='sample']/option"), c("all", unique(rows$sample)))
  expect_identical(texts("//table[@class='results']/tbody/tr/td[1]"), rows$pathway)
  expect_identical(texts("//table[@class='results']/tbody/tr/td[2]"), rows$sample)
  # The self-test opened the last row: its map, coloured by its sample on
  # the one scale of every map and sample shown.
  last <- nrow(rows)
  report <- xml2::xml_find_first(run$dom, "//pre[@id='selftest']")
  expect_identical(xml2::xml_attr(report, "data-sample"), rows$sample[[last]])
  expect_identical(xml2::xml_attr(report, "data-map"), as.character(match(rows$pathway[[last]], names(pathways))))
  scored <- function(name, sample) {
    ns <- nodeScores(pathways[[name]], logFC[, sample])
    ns$logFC[match(pathways[[name]]$nodes$ID, ns$ID)]
  }
  limit <- max(abs(unlist(Map(scored, rows$pathway, rows$sample))), na.rm = TRUE)
  expect_identical(strsplit(run$result$fills, " ")[[1]],
                   mapColours(scored(rows$pathway[[last]], rows$sample[[last]]), limit))
})

test_that("a collection page too large is refused before anything is computed; samples chooses what it shows", {
  big <- vorelPathway(data.frame(ID = sprintf("G%04d", 1:2000)),
                      data.frame(from = "G0001", to = "G0002", value = 1))
  result <- data.frame(pathway = "big", sample = sprintf("s%04d", 1:4001))
  file <- tempfile(fileext = ".html")
  expect_input_error(writeCollectionPage(result, list(big = big), NULL, file),
                     "samples: a page of these 1 pathway and 4001 samples would hold 8 002 000 node values (each map's nodes times its samples), about 240 MB, more than the 8 000 000 a page holds; choose at most about 4000 samples with samples =, or fewer pathways")
  # With fewer samples the size passes and the logFC is read next.
  expect_input_error(writeCollectionPage(result, list(big = big), NULL, file, samples = c("s0002", "s0001")),
                     "logFC must be a matrix of genes x samples with row and column names, or a named numeric vector")
  cases <- list(
    list(c("s0001", NA), "samples must be NULL or distinct sample names of result, the samples the page shows"),
    list(c("s0001", "s0001"), "samples must be NULL or distinct sample names of result, the samples the page shows"),
    list(character(0), "samples must be NULL or distinct sample names of result, the samples the page shows"),
    list(c("s0001", "other", "more"), "samples names 2 samples that result lacks: \"other\", \"more\"; choose among result's samples")
  )
  for (case in cases) expect_input_error(writeCollectionPage(result, list(big = big), NULL, file, samples = case[[1]]),
                                         case[[2]])
  expect_false(file.exists(file))
})

test_that("a pathway page refuses a test of another pathway or of other values, and shows the row it is given", {
  skipWithoutBrowser()
  gf <- growthFactor()
  values <- cbind(first = gf$logFC, second = rev(gf$logFC))
  set.seed(8)
  test <- testPathway(gf$p, values, nperm = 200)
  other <- vorelCollection[["PI3K-AKT-survival"]]
  otherTest <- testPathway(other, vorelContrasts[, "treated"], nperm = 50)
  file <- tempfile(fileext = ".html")
  # Negated values score alike, so only the record tells them apart.
  cases <- list(
    list(otherTest, gf$logFC,
         "test was made on another pathway than the page's; pass testPathway() of this pathway with these values, or test = NULL"),
    list(test, -gf$logFC,
         'test scored other values (sample "first") than the page is given for this pathway; pass the logFC column the test scored, or test = NULL'),
    list(test, values[, "second"],
         'test scored other values (sample "first") than the page is given for this pathway; pass the logFC column the test scored, or test = NULL'),
    list(structure(test, scored = NULL), gf$logFC,
         "test carries no record of the pathway and values it scored; pass a testPathway() result as it came (or a row of one), or test = NULL")
  )
  for (case in cases) {
    expect_input_error(writePathwayPage(gf$p, case[[2]], file, test = case[[1]]), case[[3]])
  }
  expect_input_error(writePathwayPage(gf$p, values, file),
                     "writePathwayPage() takes one logFC column, not 2; pick one, e.g. logFC[, 1]")
  expect_false(file.exists(file))
  # The sample-label null computes its own logFC: the caller's difference of
  # the group means, a few bits off here, goes with it; other signs do not.
  ids <- gf$p$nodes$ID
  set.seed(1)
  expr <- matrix(stats::rnorm(length(ids) * 12), ncol = 12, dimnames = list(ids, NULL))
  group <- rep(1:2, each = 6)
  labels <- suppressWarnings(testPathway(gf$p, null = sampleLabelNull(expr, group), nperm = 50))
  own <- rowMeans(expr[, group == 2]) - rowMeans(expr[, group == 1])
  expect_false(identical(unname(own), unname(attr(labels, "logFC"))))
  expect_silent(writePathwayPage(gf$p, own, file, test = labels))
  expect_input_error(writePathwayPage(gf$p, replace(own, 1, -own[[1]]), file, test = labels),
                     'test scored other values (sample "logFC") than the page is given for this pathway; pass the logFC column the test scored (attr(test, "logFC") under sampleLabelNull()), or test = NULL')
  # A row cut from the test goes with the column it scored.
  writePathwayPage(gf$p, values[, "second"], file, test = test[2, ])
  run <- selftest(file)
  expect_identical(consoleProblems(run$log), character(0))
  expect_identical(xml2::xml_text(xml2::xml_find_first(run$dom, "//p[@class='test']")),
                   sprintf("sample second, score = %s, z = %s, p = %s", displayNumber(test$score[[2]]),
                           displayNumber(test$z[[2]]), displayNumber(test$p[[2]])))
})

test_that("a collection result keeps its record through [ and its page refuses other pathways or values", {
  skipWithoutBrowser()
  result <- scorePathways(vorelCollection, vorelContrasts)
  rows <- result[result$sample == "knockdown", ]
  expect_s3_class(rows, "vorel_collection")
  expect_identical(attr(rows, "scored"), attr(result, "scored"))
  expect_identical(class(result[, c("score", "coverage")]), "data.frame")
  expect_output(print(rows), 'Vorel collection: 6 pathways x 1 sample, scores only, unmeasured = "drop"', fixed = TRUE)
  file <- tempfile(fileext = ".html")
  swapped <- stats::setNames(vorelCollection[c(2, 1, 3:6)], names(vorelCollection))
  changed <- vorelContrasts
  changed[, "knockdown"] <- -changed[, "knockdown"]
  cases <- list(
    list(result, swapped, vorelContrasts,
         'result was scored on other pathways than pathways gives for 2 pathways: "growth-factor-MAPK", "PI3K-AKT-survival"; give the list that result was scored on'),
    list(rows, vorelCollection, changed,
         'result scored other values than logFC gives for 6 rows: "knockdown" in "growth-factor-MAPK", "knockdown" in "PI3K-AKT-survival", "knockdown" in "p53-apoptosis", "knockdown" in "Wnt-beta-catenin", "knockdown" in "NFkB-inflammation" and 1 more; give the logFC that result was scored on'),
    list(structure(result, scored = NULL), vorelCollection, vorelContrasts,
         "result carries no record of the pathways and values it scored; pass a scorePathways() result as it came (or rows of one)")
  )
  for (case in cases) {
    expect_input_error(writeCollectionPage(case[[1]], case[[2]], case[[3]], file), case[[4]])
  }
  expect_false(file.exists(file))
  # Rows of other samples than the changed one still match their values.
  writeCollectionPage(result[result$sample == "treated", ], vorelCollection, changed, file)
  run <- selftest(file)
  expect_identical(consoleProblems(run$log), character(0))
  expect_length(xml2::xml_find_all(run$dom, "//table[@class='results']/tbody/tr"), 6L)
})
