# KEGG groups kept as one node: a 2-gene group linked to a 3-gene group (one
# of its entries of two genes) by one relation, and a gene that inhibits the
# first group.
groupKgml <- c(
  '<?xml version="1.0"?>',
  '<pathway name="path:hsa00002" org="hsa" number="00002" title="complexes">',
  '  <entry id="1" name="hsa:1" type="gene"><graphics name="A1"/></entry>',
  '  <entry id="2" name="hsa:2" type="gene"><graphics name="A2"/></entry>',
  '  <entry id="3" name="hsa:3" type="gene"><graphics name="B1"/></entry>',
  '  <entry id="4" name="hsa:4 hsa:5" type="gene"><graphics name="B2, B3"/></entry>',
  '  <entry id="5" name="hsa:6" type="gene"><graphics name="C"/></entry>',
  '  <entry id="10" name="undefined" type="group"><graphics x="30" y="40" width="92" height="17"/>',
  '    <component id="1"/><component id="2"/></entry>',
  '  <entry id="11" name="undefined" type="group">',
  '    <component id="3"/><component id="4"/></entry>',
  '  <relation entry1="10" entry2="11" type="PPrel"><subtype name="activation"/></relation>',
  '  <relation entry1="5" entry2="10" type="PPrel"><subtype name="inhibition"/></relation>',
  '</pathway>')

groupsFile <- function(lines = groupKgml) fixtureFile(lines, ".kgml")
g1 <- "group:hsa00002:10"
g2 <- "group:hsa00002:11"

test_that("a group kept as one node gives one edge per relation, its members apart", {
  file <- groupsFile()
  expanded <- readPathway(file, expand = "all")
  grouped <- readPathway(file, expand = "boxes")
  expect_identical(nrow(expanded$edges), 8L)
  expect_null(expanded$members)  # as a pathway built from tables
  expect_identical(grouped$edges[c("from", "to", "value")],
                   plainFrame(from = c(g1, "hsa:6"), to = c(g2, g1), value = c(1L, -1L)))
  expect_identical(grouped$nodes[c("ID", "type", "label", "entry")],
                   plainFrame(ID = c("hsa:6", g1, g2), type = "gene",
                              label = c("C", "A1/A2", "B1/B2/5"), entry = c("5", "10", "11")))
  expect_identical(unlist(grouped$nodes[2, c("x", "y", "width", "height")]),
                   c(x = 30, y = 40, width = 92, height = 17))
  expect_identical(grouped$members,
                   plainFrame(group = rep(c(g1, g2), c(2, 3)), ID = paste0("hsa:", 1:5)))
  expect_match(grouped$notes, "groups kept as one node each: 2 (of 5 members)", fixed = TRUE,
               all = FALSE)
  # Through readKGML() and readPathways() alike; other formats have no groups.
  expect_identical(readKGML(file, expand = "boxes")$members, grouped$members)
  expect_identical(readPathways(file, expand = "boxes")[[1]]$edges, grouped$edges)
  sif <- fixtureFile("A activation B", ".sif")
  expect_identical(readPathway(sif, expand = "boxes")$edges, readPathway(sif)$edges)
  expectRefusals(list(
    list(quote(readPathway(file, expand = "one")), 'expand must be "none" or "boxes" or "all", not "one"')
  ), "readPathway")
})

test_that("a nested group adds its genes to the outer group, and is a node where named", {
  nested <- append(groupKgml, after = 11, values = c(
    '  <entry id="12" name="undefined" type="group">',
    '    <component id="5"/><component id="11"/></entry>',
    '  <relation entry1="1" entry2="12" type="PPrel"><subtype name="activation"/></relation>'))
  p <- readPathway(groupsFile(nested), expand = "boxes")
  g3 <- "group:hsa00002:12"
  expect_identical(p$members$ID[p$members$group == g3], paste0("hsa:", c(6, 3:5)))
  expect_identical(p$edges[c("from", "to")],
                   plainFrame(from = c("hsa:1", g1, "hsa:6"), to = c(g3, g2, g1)))
  # hsa:1's entry is named by a relation, so it is a node beside its group.
  expect_identical(p$nodes$ID, c("hsa:1", "hsa:6", g1, g2, g3))
})

test_that("a gene drawn in several entries stays a node unless a kept group takes in every one", {
  # hsa:2 is drawn again in entry 6, which a relation names on its own; hsa:3
  # again in entry 7, a second component of the group 11.
  lines <- append(groupKgml, after = 7, values = c(
    '  <entry id="6" name="hsa:2" type="gene"><graphics name="A2"/></entry>',
    '  <entry id="7" name="hsa:3" type="gene"><graphics name="B1"/></entry>'))
  lines <- sub('<component id="3"/>', '<component id="3"/><component id="7"/>', lines,
               fixed = TRUE)
  lines <- append(lines, after = length(lines) - 1, values =
    '  <relation entry1="6" entry2="5" type="PPrel"><subtype name="activation"/></relation>')
  p <- readPathway(groupsFile(lines), expand = "boxes")
  expect_identical(p$nodes[c("ID", "entry")],
                   plainFrame(ID = c("hsa:2", "hsa:6", g1, g2), entry = c("2,6", "5", "10", "11")))
  expect_identical(p$members$ID, paste0("hsa:", c(1, 2, 3, 4, 5)))
})

test_that("mapIdentifiers() collapses a group's value from its members' by the collapse rule", {
  p <- readPathway(groupsFile(), expand = "boxes")
  x <- c("1" = 1, "hsa:2" = -3, "3" = 0.5, "HSA:4" = -0.2, "5" = 2, "6" = 1, "7" = 9)
  cases <- list(
    maxabs = c(-3, 2),
    first = c(1, 0.5),
    mean = c((1 + -3) / 2, (0.5 + -0.2 + 2) / 3)
  )
  for (rule in names(cases)) {
    mapped <- mapIdentifiers(x, p, collapse = rule)
    expect_identical(plainValues(mapped), c("hsa:6" = 1, stats::setNames(cases[[rule]], c(g1, g2))),
                     info = rule)
  }
  expect_identical(attr(mapped, "mapping")[c("input", "node", "how")],
                   plainFrame(input = names(x)[1:6], node = rep(c(g1, g2, "hsa:6"), c(2, 3, 1)),
                              how = c("prefix", "id", "prefix", "prefix", "prefix", "prefix")))
  # A matrix is collapsed column by column; through a map as through the IDs.
  m <- cbind(a = x, b = -x)
  expect_identical(unclass(mapIdentifiers(m, p))[g2, ], c(a = 2, b = -2))
  viaMap <- mapIdentifiers(c(B3 = 4, A1 = 1), p, map = plainFrame(x = c("B3", "A1"),
                                                                   node = c("hsa:5", "hsa:1")))
  expect_identical(plainValues(viaMap), stats::setNames(c(1, 4), c(g1, g2)))
  # Bare numbers of one organism's members draw no warning of other organisms.
  expect_no_warning(mapIdentifiers(c("1" = 1), p, organism = "hsa"))
})

test_that("a grouped pathway scores as computePathwayScore() of its tables", {
  p <- readPathway(groupsFile(), expand = "boxes")
  set.seed(7)
  for (i in 1:20) {
    x <- stats::setNames(rnorm(6), 1:6)
    x[sample(6, 1)] <- NA
    logFC <- mapIdentifiers(x, p, collapse = "mean")
    for (missing in c("drop", "na", "zero")) {
      expect_identical(
        unclass(scorePathway(p, logFC, unmeasured = missing))[[1]],
        do.call(computePathwayScore, pathwayInputs(p, logFC, unmeasured = missing)),
        info = paste(i, missing))
    }
  }
  # Signs chosen so that the two forms differ: the expansion counts every
  # pair of members, the group form one link per relation.
  x <- stats::setNames(c(1, 1, 1, -1, -1, 1), paste0("hsa:", 1:6))
  expanded <- readPathway(groupsFile(), expand = "all")
  expect_false(identical(unclass(scorePathway(p, mapIdentifiers(x, p)))[[1]],
                         unclass(scorePathway(expanded, x))[[1]]))
})

test_that("values keyed by members reach their group in every entry point, as mapIdentifiers() collapses them", {
  p <- readPathway(groupsFile(), expand = "boxes")
  x <- stats::setNames(c(1, -1, 2, 1, 1, 1), paste0("hsa:", 1:6))
  mapped <- mapIdentifiers(x, p)
  score <- expect_no_warning(scorePathway(p, x))
  expect_identical(score, scorePathway(p, mapped))
  expect_identical(expect_no_warning(nodeScores(p, x))$logFC, nodeScores(p, mapped)$logFC)
  expect_identical(unclass(score)[[1]], do.call(computePathwayScore, pathwayInputs(p, x)))
  expect_identical(scorePathways(list(grouped = p), x)$score, unclass(score)[[1]])
  tested <- function(values) {
    set.seed(2)
    suppressWarnings(testPathway(p, values, nperm = 99), classes = c("vorel_coarse_test", "vorel_untestable"))
  }
  expect_identical(tested(x)$p, tested(mapped)$p)
})

test_that("the pathway check covers the members: edited or damaged ones are refused", {
  p <- readPathway(groupsFile(), expand = "boxes")
  logFC <- mapIdentifiers(stats::setNames(1:6 / 7, 1:6), p)
  edited <- function(f) {
    q <- p
    q$members <- f(q$members)
    q
  }
  renamed <- edited(function(m) { m$ID[[1]] <- "hsa:9"; m })
  dropped <- edited(function(m) m[-1, ])
  stranger <- edited(function(m) { m$group[[2]] <- "group:hsa00002:99"; m })
  numbered <- edited(function(m) { m$ID <- seq_along(m$ID); m })
  widened <- edited(function(m) { m$extra <- 1; m })
  noMembers <- p
  noMembers$members <- NULL
  refused <- function(detail) sprintf("pathway is a damaged vorel_pathway (its %s); rebuild it with vorelPathway()", detail)
  editedMessage <- "pathway's $members were edited after it was built (its stamp no longer matches); rebuild it with vorelPathway()"
  expectRefusals(list(
    renamed = list(quote(scorePathway(renamed, logFC)), editedMessage),
    dropped = list(quote(scorePathway(dropped, logFC)), editedMessage),
    removed = list(quote(scorePathway(noMembers, logFC)), editedMessage),
    stranger = list(quote(scorePathway(stranger, logFC)), refused("$members$group names no node in row 2")),
    numbered = list(quote(scorePathway(numbered, logFC)), refused("$members$ID is of class integer, not text")),
    widened = list(quote(scorePathway(widened, logFC)), refused("$members has 3 columns where it needs 2 (group, ID)"))
  ), "scorePathway")
  expectRefusals(list(
    list(quote(mapIdentifiers(c("1" = 1), renamed)),
         "to's $members were edited after it was built (its stamp no longer matches); rebuild it with vorelPathway()")
  ), "mapIdentifiers")
})

test_that("maps whose relations keep no group read under every reading, with no members", {
  entry <- function(id, name) sprintf('<entry id="%s" name="%s" type="gene"><graphics name="G%s" x="%d" y="20"/></entry>',
                                      id, name, id, 40L * as.integer(id))
  relation <- function(a, b) sprintf('<relation entry1="%s" entry2="%s"><subtype name="activation"/></relation>', a, b)
  group <- '<entry id="9" name="undefined" type="group"><component id="1"/><component id="2"/></entry>'
  cases <- list(
    "two genes, no group" = list(c(entry(1, "hsa:1"), entry(2, "hsa:2"), relation(1, 2)), 1L),
    "a group no relation names" = list(c(entry(1, "hsa:1"), entry(2, "hsa:2"), entry(3, "hsa:3"), group,
                                         relation(1, 3)), 1L),
    "a relation to a missing entry" = list(c(entry(1, "hsa:1"), entry(2, "hsa:2"), group, relation(1, 2),
                                             relation(9, 77)), 1L)
  )
  for (mode in names(Vorel:::expandModes)) {
    files <- character(0)
    for (name in names(cases)) {
      file <- fixtureFile(c('<pathway name="path:hsa00640">', cases[[name]][[1]], "</pathway>"), ".kgml")
      files[[name]] <- file
      p <- readKGML(file, expand = mode)
      expect_identical(nrow(p$edges), cases[[name]][[2]], info = paste(mode, name))
      expect_identical(nrow(Vorel:::pathwayMembers(p)), 0L, info = paste(mode, name))
      expect_identical(sort(unique(p$boxes$ID)), sort(p$nodes$ID), info = paste(mode, name))
    }
    read <- expect_silent(readPathways(files, expand = mode, onError = "skip"))
    expect_length(read, length(cases))
  }
})
