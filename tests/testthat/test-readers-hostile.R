# Files built to break a reader: each ends in a classed refusal or a sound
# pathway (the files refused are in helper-hostile-files.R; how long the
# reads take is timed by bench/limits.R).

test_that("hostile files are refused with a classed error naming the file", {
  skip_if_not_installed("xml2")
  cases <- lapply(refused, function(case) {
    file <- case[[1]]()
    list(as.call(c(list(quote(readPathway), file), case[[2]])),
         sub("{file}", file, case[[3]], fixed = TRUE))
  })
  expectRefusals(cases, "readPathway", wholeCall = TRUE)
})

test_that("links to devices, FIFOs and dangling links are refused unopened", {
  skip_on_os("windows")
  dir <- tempfile()
  dir.create(dir)
  file.copy(bundledFile("signalling.sif"), file.path(dir, "a.sif"))
  zero <- file.path(dir, "zero.sif")
  file.symlink("/dev/zero", zero)
  message <- sub("{via}", ' (a link to "/dev/zero")', sub("{file}", zero, notRegular, fixed = TRUE), fixed = TRUE)
  expect_input_error(readPathway(zero), message)
  expect_input_error(readPathways(dir), message)
  dangling <- file.path(tempdir(), "dangling.sif")
  file.symlink(file.path(dir, "gone"), dangling)
  expect_input_error(readPathway(dangling),
                     sprintf('"%s" is a link to "%s", which does not exist', dangling, file.path(dir, "gone")))
  unlink(zero)
  skip_if(Sys.which("mkfifo") == "", "no mkfifo")
  fifo <- file.path(dir, "f.sif")
  system2("mkfifo", fifo)
  message <- sub("{via}", "", sub("{file}", fifo, notRegular, fixed = TRUE), fixed = TRUE)
  expect_input_error(readPathway(fifo), message)
  expect_warning(ps <- readPathways(dir, onError = "skip"), class = "vorel_input_warning")
  expect_identical(names(ps), "a")
  expect_identical(attr(ps, "skipped"), plainFrame(file = fifo, message = message))
})

# --- sound results ---------------------------------------------------------------

test_that("deep and doubling KGML groups resolve to each gene once, not to 2^20 expansions", {
  skip_if_not_installed("xml2")
  # 20 levels, each group listing the one below twice.
  doubling <- kgmlFile(c(
    '<entry id="g0" name="hsa:1 hsa:2" type="gene"/>', '<entry id="t" name="hsa:3" type="gene"/>',
    sprintf('<entry id="g%d" name="undefined" type="group"><component id="g%d"/><component id="g%d"/></entry>',
            1:20, 0:19, 0:19),
    '<relation entry1="g20" entry2="t"><subtype name="activation"/></relation>'))
  p <- readKGML(doubling, expand = "all")
  expect_identical(p$edges[c("from", "to", "value")], plainFrame(from = c("hsa:1", "hsa:2"), to = "hsa:3", value = 1L))
  # A chain of 300 groups, each adding a gene to the one below it, and a
  # cycle at its top.
  chain <- kgmlFile(c(
    '<entry id="t" name="hsa:0" type="gene"/>',
    sprintf('<entry id="n%d" name="hsa:%d" type="gene"/>', 1:300, 1:300),
    '<entry id="g1" name="undefined" type="group"><component id="n1"/><component id="g300"/></entry>',
    sprintf('<entry id="g%d" name="undefined" type="group"><component id="g%d"/><component id="n%d"/></entry>',
            2:300, 1:299, 2:300),
    '<relation entry1="g300" entry2="t"><subtype name="inhibition"/></relation>'))
  p <- readKGML(chain, expand = "all")
  expect_setequal(p$edges$from, sprintf("hsa:%d", 1:300))
  expect_identical(unique(p$edges$to), "hsa:0")
  expect_identical(nrow(p$edges), 300L)
})

test_that("20 000 KGML entries are read whole", {
  skip_if_not_installed("xml2")
  n <- 20000
  file <- kgmlFile(c(
    sprintf('<entry id="%d" name="hsa:%d" type="gene"><graphics name="G%d"/></entry>', 1:n, 1:n, 1:n),
    sprintf('<relation entry1="%d" entry2="%d"><subtype name="activation"/></relation>', 1:(n - 1), 2:n)))
  p <- readKGML(file)
  expect_identical(nrow(p$nodes), as.integer(n))
  expect_identical(p$nodes$label[c(1, n)], c("G1", "G20000"))
  expect_identical(nrow(p$edges), as.integer(n - 1))
})

test_that("SIF reads LF, CRLF and CR line ends alike", {
  lf <- readSIF(fixtureFile(charToRaw("A activates B\nB\t-|\tC\nD\n"), ".sif"))
  for (text in c("A activates B\r\nB\t-|\tC\r\nD\r\n", "A activates B\rB\t-|\tC\rD\r",
                 "A activates B\rB\t-|\tC\r\nD")) {
    p <- readSIF(fixtureFile(charToRaw(text), ".sif"))
    expect_identical(p$nodes, lf$nodes)
    expect_identical(p$edges, lf$edges)
  }
  expect_input_error(readSIF(file <- fixtureFile(charToRaw("A activates B\rC inhibits\r"), ".sif")), sprintf(
    '"%s", line 2: "C inhibits" gives a relation but no target; write "source relation target", or a node alone on its line', file))
})

test_that("GraphML numeric identifiers keep their text, and big integers their digits", {
  skip_if_not_installed("xml2")
  for (type in c("long", "int", "double")) {
    file <- fixtureFile(c(
      "<graphml>",
      sprintf("<key id='n' for='node' attr.name='name' attr.type='%s'/>", type),
      "<key id='c' for='node' attr.name='count' attr.type='long'/>",
      "<key id='s' for='edge' attr.name='sign' attr.type='int'/>",
      "<graph edgedefault='directed'>",
      "<node id='a'><data key='n'>12345678901234567</data><data key='c'>92233720368547758</data></node>",
      "<node id='b'><data key='n'> 007 </data><data key='c'>3</data></node>",
      "<edge source='a' target='b'><data key='s'>-1</data></edge>",
      "</graph></graphml>"), ".graphml")
    p <- readGraphML(file)
    expect_identical(p$nodes$ID, c("12345678901234567", "007"))
    expect_identical(p$nodes$count, c("92233720368547758", "3"))
    expect_identical(p$edges, plainFrame(from = "12345678901234567", to = "007", value = -1L))
  }
  # A numeric identifier that is missing stays missing, not the text "NA".
  file <- fixtureFile(c("<graphml><key id='n' for='node' attr.name='name' attr.type='long'/>",
                        "<graph><node id='a'><data key='n'>NA</data></node></graph></graphml>"), ".graphml")
  expect_input_error(readGraphML(file), sprintf('"%s": the vertex attribute "name" must give each node its own identifier: NA in row 1', file))
})

test_that("list attributes of an igraph graph are refused where they are read, noted elsewhere", {
  skip_if_not_installed("igraph")
  g <- igraph::make_graph(c(1, 2), directed = TRUE)
  igraph::E(g)$value <- 1
  listed <- function(g, what, name) {
    if (what == "vertex") igraph::set_vertex_attr(g, name, value = list(1:2, "x"))
    else igraph::set_edge_attr(g, name, value = list(1:2))
  }
  expect_input_error(asPathway(listed(g, "vertex", "type")),
    'the graph: the vertex attribute "type" is a list, not a plain vector; give it one value per vertex (e.g. with unlist() or sapply())')
  expect_input_error(asPathway(listed(g, "vertex", "name")),
    'the graph: the vertex attribute "name" is a list, not a plain vector; give it one value per vertex (e.g. with unlist() or sapply())')
  expect_input_error(asPathway(listed(g, "edge", "value")),
    'the graph: the edge attribute "value" is a list, not a plain vector; give it one value per edge (e.g. with unlist() or sapply())')
  p <- asPathway(listed(listed(g, "vertex", "extra"), "edge", "extra"))
  expect_identical(p$notes, c('vertex attributes that are not plain vectors not used: "extra"',
                              'edge attributes that are not plain vectors not used: "extra"'))
})

# --- collections ------------------------------------------------------------------

test_that("readPathways() skips what it cannot read when asked, and names clashing stems by extension", {
  skip_if_not_installed("xml2")
  dir <- tempfile()
  dir.create(dir)
  file.copy(bundledFile("signalling.sif"), file.path(dir, "x.sif"))
  file.copy(bundledFile("growth-factor.kgml"), file.path(dir, "x.kgml"))
  writeLines(c("<html><body>Not found</body></html>"), file.path(dir, "page.xml"))
  writeLines("A activates", file.path(dir, "bad.sif"))
  bad <- file.path(dir, c("bad.sif", "page.xml"))
  w <- expect_input_warning(readPathways(dir, onError = "skip"), sprintf(
    'readPathways() skipped 2 files that could not be read: "%s", "%s"; attr(, "skipped") says why', bad[[1]], bad[[2]]))
  expect_identical(conditionCall(w), quote(readPathways(dir, onError = "skip")))
  ps <- suppressWarnings(readPathways(dir, onError = "skip"))
  expect_identical(names(ps), c("x.kgml", "x.sif"))
  expect_identical(ps[["x.sif"]], readSIF(bundledFile("signalling.sif")))
  expect_identical(attr(ps, "skipped"), plainFrame(file = bad, message = c(
    sprintf('"%s", line 1: "A activates" gives a relation but no target; write "source relation target", or a node alone on its line', bad[[1]]),
    sprintf('"%s" is not KGML: its root element is <html>, not <pathway>', bad[[2]]))))
  expect_input_error(readPathways(dir, onError = "ignore"), 'onError must be "stop" or "skip", not "ignore"')
  # The limits reach every reader.
  expect_input_error(readPathways(file.path(dir, c("x.sif", "x.kgml")), maxEdges = 10), sprintf(
    '"%s": its lines give 43 edges, more than maxEdges = 10; give a larger maxEdges to read it', file.path(dir, "x.sif")))
  expect_input_error(readPathways(file.path(dir, "x.kgml"), maxBytes = 100), sprintf(
    '"%s" holds more than maxBytes = 100 bytes; give a larger maxBytes to read it', file.path(dir, "x.kgml")))
  # Nothing to skip: an empty table, no warning.
  expect_identical(attr(expect_silent(readPathways(file.path(dir, "x.sif"), onError = "skip")), "skipped"),
                   plainFrame(file = character(0), message = character(0)))
})

test_that("KGML keeps the map's name and title, which print() and summary() show", {
  skip_if_not_installed("xml2")
  p <- readKGML(bundledFile("growth-factor.kgml"))
  expect_identical(p$name, "path:hsa99000")
  expect_identical(p$title, "Growth factor signalling (made up for Vorel)")
  headline <- 'Vorel pathway "Growth factor signalling (made up for Vorel)" (path:hsa99000): 27 nodes (4 miRNAs), 34 edges'
  expect_identical(capture.output(print(p))[[1]], headline)
  expect_identical(capture.output(summary(p))[[1]], headline)
  untitled <- readKGML(fixtureFile(c("<pathway>", '<entry id="1" name="hsa:1" type="gene"/>',
                                     '<entry id="2" name="hsa:2" type="gene"/>',
                                     '<relation entry1="1" entry2="2"><subtype name="activation"/></relation>',
                                     "</pathway>"), ".kgml"))
  expect_null(untitled$title)
  expect_null(untitled$name)
  expect_identical(capture.output(print(untitled))[[1]], "Vorel pathway: 2 nodes (0 miRNAs), 1 edge")
})

test_that("summary() tells repeated edges from pairs of opposite sign", {
  skip_if_not_installed("xml2")
  p <- readKGML(kgmlFile(c(
    '<entry id="1" name="hsa:1" type="gene"/>', '<entry id="2" name="hsa:2 hsa:3" type="gene"/>',
    '<relation entry1="1" entry2="2"><subtype name="activation"/></relation>',
    '<relation entry1="1" entry2="2"><subtype name="inhibition"/></relation>',
    '<relation entry1="1" entry2="2"><subtype name="expression"/></relation>')), expand = "all")
  printed <- capture.output(summary(p))
  expect_identical(printed[3:4], c(
    "  edges:  2 activating, 2 inhibiting, 0 of value 0; 0 self-links, 0 repeated",
    "          2 node pairs with both an activating and an inhibiting edge (opposite terms, which cancel where equal in size)"))
  expect_identical(p$notes, c("edges from expanding multi-gene entries and groups: 6 (from 3 relations)",
                              "repeated edges kept once: 2 (hsa:1 -> hsa:2, hsa:1 -> hsa:3)"))
  table <- vorelPathway(data.frame(ID = c("A", "B")), data.frame(from = "A", to = "B", value = c(1, 1)))
  expect_identical(summary(table)$repeated, 1L)
  expect_identical(summary(table)$opposite, 0L)
})

test_that("the warnings of vorelPathway() reach the caller of a reader once each, naming the file", {
  skip_if_not_installed("xml2")
  # A type that looks like microRNA, and no edges: each warning once, even
  # where several nodes draw it.
  file <- fixtureFile(c(
    "<graphml><key id='t' for='node' attr.name='type' attr.type='string'/>",
    "<graph edgedefault='directed'>",
    "<node id='a'><data key='t'>microRNA</data></node><node id='b'><data key='t'>microRNA</data></node>",
    "</graph></graphml>"), ".graphml")
  warnings <- list()
  withCallingHandlers(readPathway(file), warning = function(w) {
    warnings[[length(warnings) + 1L]] <<- w
    invokeRestart("muffleWarning")
  })
  messages <- vapply(warnings, conditionMessage, "")
  expect_gte(length(warnings), 1)
  expect_false(anyDuplicated(messages) > 0)
  expect_true(all(startsWith(messages, sprintf('"%s": ', file))))
  for (w in warnings) {
    expect_s3_class(w, "vorel_input_warning")
    expect_identical(conditionCall(w), quote(readPathway(file)))
  }
})

test_that("gzip files of several members, or padded with zero bytes, read as the plain file", {
  text <- paste0(sprintf("g%d activates g%d\n", 1:300, 2:301), collapse = "")
  plain <- readSIF(fixtureFile(charToRaw(text), ".sif"))
  half <- nchar(text) %/% 2
  parts <- lapply(c(substr(text, 1, half), "", substr(text, half + 1, nchar(text))), charToRaw)
  members <- lapply(parts, gzipBytes)
  # 256 bytes inflated: the trailer's length ends in two zero bytes.
  short <- paste0(sprintf("a%02d activates b\n", 1:16), collapse = "")
  expect_identical(nchar(short), 256L)
  files <- list(
    "three members, one empty" = list(do.call(c, members), plain),
    "zero bytes after the last member" = list(c(gzipBytes(charToRaw(text)), raw(1000)), plain),
    "a trailer ending in zeros, then zeros" = list(c(gzipBytes(charToRaw(short)), raw(7)),
                                                   readSIF(fixtureFile(charToRaw(short), ".sif")))
  )
  for (case in names(files)) {
    p <- readSIF(fixtureFile(files[[case]][[1]], ".sif.gz"))
    expect_identical(p[c("nodes", "edges")], files[[case]][[2]][c("nodes", "edges")], label = case)
  }
})

test_that("the encodings that KGML uses are read, the declaration however long", {
  skip_if_not_installed("xml2")
  latin1 <- c(charToRaw(paste0('<?xml version="1.0"', strrep(" ", 400), 'encoding="ISO-8859-1"?>\n',
                               '<pathway title="')), as.raw(0xe9), charToRaw('"><entry id="1" name="hsa:1" type="gene"/></pathway>'))
  p <- withoutSignedEdges(readKGML(fixtureFile(latin1, ".kgml")))
  expect_identical(p$title, "\u00e9")
  ascii <- fixtureFile(c("<?xml version='1.0' encoding='US-ASCII' standalone='yes'?>", onePathway), ".kgml")
  expect_identical(withoutSignedEdges(readKGML(ascii))$nodes$ID, "hsa:1")
})

# Peak memory (MB above what was in use before) of a read, the smaller of
# three reads, and the nodes read.
readCost <- function(read, file) {
  once <- function() {
    gc()
    before <- sum(gc(reset = TRUE)[, 2])
    p <- withoutSignedEdges(read(file))
    c(mb = sum(gc()[, 6]) - before, nodes = nrow(p$nodes))
  }
  pmin(once(), once(), once())
}

test_that("nested KGML groups, many GraphML keys and SIF lines cost memory linear in the file", {
  skip_if_not_installed("xml2")
  # g_k = {g_(k-1), gene k}, a relation from the top: each group's members
  # built eagerly would cost n^2.
  groups <- function(n) kgmlFile(c(
    '<entry id="t" name="hsa:0" type="gene"/>',
    sprintf('<entry id="n%d" name="hsa:%d" type="gene"/>', 1:n, 1:n),
    '<entry id="g1" name="undefined" type="group"><component id="n1"/></entry>',
    sprintf('<entry id="g%d" name="undefined" type="group"><component id="g%d"/><component id="n%d"/></entry>',
            2:n, 1:(n - 1), 2:n),
    sprintf('<relation entry1="g%d" entry2="t"><subtype name="activation"/></relation>', n)))
  # n node keys and n nodes without data: a key-by-node table would be n^2.
  keys <- function(n) fixtureFile(c(
    "<graphml>", sprintf('<key id="k%d" for="node" attr.name="a%d" attr.type="double"/>', 1:n, 1:n),
    "<graph edgedefault='directed'>", sprintf('<node id="n%d"/>', 1:n), "</graph></graphml>"), ".graphml")
  lines <- function(n) fixtureFile(sprintf("n%07d", seq_len(n)), ".sif")
  expanded <- function(file) readKGML(file, expand = "all")
  cases <- list(groups = list(groups, expanded, 2000), keys = list(keys, readGraphML, 3000),
                lines = list(lines, readSIF, 5e4))
  for (case in names(cases)) {
    make <- cases[[case]][[1]]
    read <- cases[[case]][[2]]
    n <- cases[[case]][[3]]
    small <- readCost(read, make(n))
    large <- readCost(read, make(8 * n))
    expect_identical(large[["nodes"]], 8 * n + (case == "groups"), label = case)
    # Linear costs grow 8-fold, quadratic ones 64-fold. Their times are in
    # bench/limits.md.
    expect_lt(large[["mb"]] / small[["mb"]], 16, label = paste(case, "memory"))
    # The group chain of 16 000 took 1.27 GB and 9.5 s, for the record.
    if (case == "groups") expect_lt(large[["mb"]], 400)
  }
})
