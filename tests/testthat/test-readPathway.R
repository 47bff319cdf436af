# --- the format and the collection --------------------------------------------

test_that("the format comes from the extension, gzipped or not, unless given", {
  skip_if_not_installed("xml2")
  sif <- readLines(bundledFile("signalling.sif"))
  plain <- fixtureFile(sif, ".txt")
  gz <- tempfile(fileext = ".SIF.gz")
  con <- gzfile(gz, "w")
  writeLines(sif, con)
  close(con)
  expected <- readSIF(bundledFile("signalling.sif"))
  expect_identical(readPathway(gz), expected)
  expect_identical(readPathway(plain, format = "SIF"), expected)
  xml <- fixtureFile(readLines(bundledFile("growth-factor.kgml")), ".xml")
  expect_identical(readPathway(xml), readKGML(bundledFile("growth-factor.kgml")))
})

test_that("readPathways() reads a directory in name order or the files given", {
  skip_if_not_installed("xml2")
  dir <- tempfile()
  dir.create(dir)
  file.copy(bundledFile("signalling.sif"), file.path(dir, "b.sif"))
  file.copy(bundledFile("growth-factor.kgml"), file.path(dir, "a.kgml"))
  writeLines("not a pathway", file.path(dir, "notes.txt"))
  ps <- readPathways(dir)
  expect_identical(names(ps), c("a", "b"))
  expect_identical(ps$b, readSIF(bundledFile("signalling.sif")))
  expect_identical(names(readPathways(file.path(dir, c("b.sif", "a.kgml")))), c("b", "a"))

  other <- tempfile()
  dir.create(other)
  file.copy(bundledFile("signalling.sif"), file.path(other, "b.sif"))
  expect_input_error(readPathways(c(file.path(dir, "b.sif"), file.path(other, "b.sif"))),
    'readPathways() names each pathway by its file name, but one name comes from several files: "b.sif"; read them apart')
  empty <- tempfile()
  dir.create(empty)
  expect_input_error(readPathways(empty),
    sprintf('the directory "%s" holds no .xml, .kgml, .gpml, .sif or .graphml files', empty))
  # One bad file fails the collection, naming that file.
  writeLines("A activates", file.path(dir, "c.sif"))
  err <- expect_input_error(readPathways(dir), sprintf(
    '"%s", line 1: "A activates" gives a relation but no target; write "source relation target", or a node alone on its line',
    file.path(dir, "c.sif")))
  expect_identical(conditionCall(err), quote(readPathways(dir)))
})

# --- weights and types ----------------------------------------------------------

test_that("weights come from a named vector or a function of the node table", {
  file <- fixtureFile(c("A activates B", "miR-1 inhibits A"), ".sif")
  weightsOf <- function(...) readSIF(file, ...)$nodes$weights
  expect_identical(weightsOf(), c(1, 1, 1))
  expect_identical(weightsOf(weights = c(B = 3, Z = 9)), c(1, 3, 1))
  expect_identical(weightsOf(weights = function(nodes) ifelse(nodes$type == "miRNA", 0.5, 2)), c(2, 2, 0.5))
  expect_warning(expect_identical(weightsOf(weights = c(a = 2)), c(1, 1, 1)),
    "weights names none of the pathway's nodes, so every node keeps its weight; check that its names are the pathway's node IDs",
    class = "vorel_input_warning", fixed = TRUE)
  expect_input_error(readSIF(file, weights = function(nodes) 1:2),
                     "weights(nodes) must return 3 numbers, one per node, not integer of length 2")
  expect_input_error(readSIF(file, weights = c(2, 3)),
                     "weights must be a numeric vector named by node ID or a function of the node table")
  expect_input_error(readSIF(file, weights = c(A = 1, A = 2)),
                     'weights names 1 pathway node more than once: "A"; keep one weight per node')
  expect_input_error(readSIF(file, weights = c(A = Inf)), sprintf(
    '"%s": nodes$weights must be finite numbers, not Inf, for 1 node: "A"', file))
})

test_that("names that look like microRNAs give the type miRNA", {
  names <- c("hsa-miR-21-5p", "miR-221", "mmu-let-7a", "let-7a", "MIR21", "MIRLET7A1", "hsa:MIR143",
             "MIR155HG", "MIRO1", "mirror", "SMIR-1", "EGFR")
  p <- withoutSignedEdges(readSIF(fixtureFile(names, ".sif")))
  expect_identical(p$nodes$type, rep(c("miRNA", "gene"), c(7, 5)))
})

# --- files a reader refuses ---------------------------------------------------------

# Each case: the extension, the file's text and the message, "{file}" standing
# for the file's path.
malformed <- list(
  list(".kgml", "<pathway><entry id='1'></pathway>",
       '"{file}" is not well-formed XML: Opening and ending tag mismatch: entry line 1 and pathway'),
  list(".kgml", raw(0), '"{file}" is empty or not a regular file (a FIFO, socket or device); a pathway file is a regular file that holds a pathway'),
  list(".kgml", "<graphml/>", '"{file}" is not KGML: its root element is <graphml>, not <pathway>'),
  list(".kgml", "<pathway><entry name='hsa:1' type='gene'/></pathway>",
       '"{file}": <entry name="hsa:1" type="gene"> (<entry> #1) lacks the attribute "id"'),
  list(".kgml", "<pathway><entry id='1' name='hsa:1'/></pathway>",
       '"{file}": <entry id="1" name="hsa:1"> (<entry> #1) lacks the attribute "type"'),
  list(".kgml", "<pathway><entry id='1' name='hsa:1' type='gene'/><entry id='1' name='hsa:2' type='gene'/></pathway>",
       '"{file}": <entry id="1" name="hsa:2" type="gene"> (<entry> #2) repeats the id of an earlier entry'),
  list(".kgml", "<pathway><entry id='1' name='hsa:1' type='gene'/><relation entry1='1'/></pathway>",
       '"{file}": <relation entry1="1"> (<relation> #1) lacks the attribute "entry2"'),
  list(".kgml", "<pathway><entry id='1' name='hsa:1' type='gene'/><relation entry1='1' entry2='1'><subtype value='x'/></relation></pathway>",
       '"{file}": <subtype value="x"> (<subtype> #1 of <relation entry1="1" entry2="1">) lacks the attribute "name"'),
  list(".kgml", "<pathway><entry id='1' name='undefined' type='group'><component/></entry></pathway>",
       '"{file}": <component> (<component> #1 of <entry id="1" name="undefined" type="group">) lacks the attribute "id"'),
  list(".kgml", "<pathway><entry id='1' name='undefined' type='gene'/><entry id='2' name='path:x' type='map'/></pathway>",
       '"{file}" holds no <entry> of type gene or compound with an ID'),
  list(".sif", c("A activates B", "C inhibits"),
       '"{file}", line 2: "C inhibits" gives a relation but no target; write "source relation target", or a node alone on its line'),
  list(".sif", c(charToRaw("A activates B\nC"), as.raw(0), charToRaw("x\n")),
       '"{file}", line 2: holds a NUL byte; a SIF file is text'),
  list(".sif", c(charToRaw("A activates B\nC\xff\n")),
       '"{file}", line 2: is not UTF-8 text; convert the file to UTF-8'),
  list(".sif", c("# only a comment", ""), '"{file}" holds no nodes'),
  list(".sif", "A 1e10 B",
       '"{file}": edges$value must lie between -2147483647 and 2147483647: 1e+10 in row 1'),
  list(".graphml", "<pathway/>", '"{file}" is not GraphML: its root element is <pathway>, not <graphml>'),
  list(".graphml", "<graphml/>", '"{file}" holds no <graph> element'),
  list(".graphml", "<graphml><graph edgedefault='undirected'/></graphml>",
       '"{file}": <graph edgedefault="undirected"> is undirected, but the edges of a pathway have a direction; write the graph with edgedefault="directed"'),
  list(".graphml", "<graphml><graph edgedefault='directed'/></graphml>",
       '"{file}": <graph edgedefault="directed"> holds no <node>'),
  list(".graphml", "<graphml><graph><node id='a'/><node/></graph></graphml>",
       '"{file}": <node> (<node> #2) lacks the attribute "id"'),
  list(".graphml", "<graphml><graph><node id='a'/><node id='a'/></graph></graphml>",
       '"{file}": <node id="a"> (<node> #2) repeats the id of an earlier node'),
  list(".graphml", "<graphml><graph><node id='a'/><edge source='a'/></graph></graphml>",
       '"{file}": <edge source="a"> (<edge> #1) lacks the attribute "target"'),
  list(".graphml", "<graphml><graph><node id='a'><data>1</data></node></graph></graphml>",
       '"{file}": <data> (<data> #1 of <node id="a">) lacks the attribute "key"'),
  list(".graphml", "<graphml><key id='d' for='node' attr.name='w' attr.type='double'/><graph><node id='a'><data key='d'>abc</data></node></graph></graphml>",
       '"{file}": <node id="a"> (<node> #1) holds "abc" for the double attribute "w" (key "d")'),
  list(".graphml", "<graphml><key id='d' attr.type='list'/><graph/></graphml>",
       '"{file}": <key id="d" attr.type="list"> (<key> #1) has the unknown attr.type "list"; GraphML knows "boolean", "int", "long", "float", "double", "string"'),
  list(".graphml", "<graphml><key id='d'/><key id='d'/><graph/></graphml>",
       '"{file}": <key id="d"> (<key> #2) repeats the id of an earlier key'),
  list(".graphml", "<graphml><graph><node id='a'/><edge source='a' target='a'/></graph></graphml>",
       '"{file}": no edge attribute gives the edge values: looked for "value", "sign", "weight" and "interaction", found no edge attributes; name the one to use with value = "..."'),
  list(".graphml", "<graphml><key id='n' for='node' attr.name='name'/><graph><node id='a'><data key='n'>X</data></node><node id='b'><data key='n'>X</data></node></graph></graphml>",
       '"{file}": the vertex attribute "name" must give each node its own identifier: 1 repeated identifier: "X"')
)

test_that("malformed files are refused with an error that names the file and the line or element", {
  skip_if_not_installed("xml2")
  for (case in malformed) {
    file <- fixtureFile(case[[2]], case[[1]])
    err <- expect_input_error(readPathway(file), sub("{file}", file, case[[3]], fixed = TRUE))
    expect_identical(conditionCall(err), quote(readPathway(file)))
  }
})

test_that("files that are not there or not pathway files are refused", {
  dir <- tempdir()
  expect_input_error(readPathway(file.path(dir, "nope.sif")),
                     sprintf('cannot find the file "%s"', file.path(dir, "nope.sif")))
  expect_input_error(readPathway(dir),
                     sprintf('"%s" is a directory; readPathways() reads the pathway files in a directory', dir))
  txt <- fixtureFile("A activates B", ".txt")
  expect_input_error(readPathway(txt), sprintf(
    'cannot tell the format of "%s" from its extension; give format = "kgml", "gpml", "sif" or "graphml"', txt))
  expect_input_error(readPathway(txt, format = "csv"), 'format must be "kgml", "gpml", "sif", "graphml" or NULL')
  expect_input_error(readPathway(c("a.sif", "b.sif")), "file must be the name of one file")
})

test_that("no bytes crash a reader: each gives a pathway or a classed input error", {
  skip_if_not_installed("xml2")
  set.seed(5)
  sources <- c(sif = bundledFile("signalling.sif"), kgml = bundledFile("growth-factor.kgml"),
               graphml = fixtureFile(cytoscapeGraphml, ".graphml"))
  for (format in names(sources)) {
    bytes <- readBin(sources[[format]], "raw", file.size(sources[[format]]))
    for (i in 1:60) {
      mangled <- if (i %% 2) bytes[seq_len(sample(length(bytes), 1))] else {
        at <- sample(length(bytes), 3)
        replace(bytes, at, as.raw(sample(0:255, 3)))
      }
      file <- fixtureFile(mangled, paste0(".", format))
      outcome <- tryCatch(readPathway(file), vorel_input_error = function(e) "refused",
                          vorel_input_warning = function(w) "warned")
      if (!identical(outcome, "refused") && !identical(outcome, "warned")) {
        expect_s3_class(outcome, "vorel_pathway")
      }
    }
  }
})

test_that("a missing suggested package is named in a classed error", {
  expect_failure_as(Vorel:::needPackage("notAPackage", "plot() of a pathway"), "vorel_missing_package",
    'plot() of a pathway needs the package "notAPackage"; install it with install.packages("notAPackage")')
})

test_that("an error a reader did not foresee is a classed error naming the file, which onError = \"skip\" skips", {
  skip_if_not_installed("xml2")
  dir <- tempfile()
  dir.create(dir)
  file.copy(bundledFile("signalling.sif"), file.path(dir, "b.sif"))
  file.copy(bundledFile("growth-factor.kgml"), file.path(dir, "a.kgml"))
  kgml <- file.path(dir, "a.kgml")
  # A fault deep in the KGML reader, as R itself would raise it.
  ns <- asNamespace("Vorel")
  original <- get("kgmlBoxes", ns)
  utils::assignInNamespace("kgmlBoxes", function(...) stop("arguments imply differing number of rows: 0, 1"), ns)
  on.exit(utils::assignInNamespace("kgmlBoxes", original, ns))
  message <- sprintf('"%s" could not be read: arguments imply differing number of rows: 0, 1; check that it is a whole pathway file of its format',
                     kgml)
  expectRefusals(list(list(quote(readPathway(kgml)), message)), "readPathway")
  expectRefusals(list(list(quote(readKGML(kgml)), message)), "readKGML")
  warned <- character(0)
  read <- withCallingHandlers(readPathways(dir, onError = "skip"), vorel_input_warning = function(w) {
    warned <<- c(warned, conditionMessage(w))
    invokeRestart("muffleWarning")
  })
  expect_identical(warned, sprintf('readPathways() skipped 1 file that could not be read: "%s"; attr(, "skipped") says why', kgml))
  expect_identical(names(read), "b")
  expect_identical(attr(read, "skipped"), plainFrame(file = kgml, message = message))
})
