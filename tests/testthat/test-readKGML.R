# Entries of several genes, groups, microRNAs, compounds, a gene drawn twice,
# a node without edges, and one relation for each way a relation goes unused.
kgml <- c(
  '<?xml version="1.0"?>',
  '<pathway name="path:hsa00001" org="hsa" number="00001" title="fixture">',
  '  <entry id="1" name="hsa:1 hsa:2" type="gene"><graphics name="A1, A2"/></entry>',
  '  <entry id="2" name="hsa:3" type="gene"><graphics name="B, B2, B3..."/></entry>',
  '  <entry id="3" name="hsa:4" type="gene"><graphics name="C"/></entry>',
  '  <entry id="4" name="hsa:5" type="gene"><graphics name="D"/></entry>',
  '  <entry id="5" name="undefined" type="group">',
  '    <component id="3"/><component id="4"/><component id="98"/>',
  '  </entry>',
  '  <entry id="6" name="hsa-miR-21-5p" type="gene"/>',
  '  <entry id="7" name="cpd:C00001" type="compound"><graphics name="water"/></entry>',
  '  <entry id="8" name="hsa:3" type="gene"><graphics name="B"/></entry>',
  '  <entry id="9" name="ko:K00001" type="ortholog"/>',
  '  <entry id="10" name="undefined" type="gene"/>',
  '  <entry id="11" name="hsa:9" type="gene"><graphics name="Z"/></entry>',
  '  <relation entry1="1" entry2="2" type="PPrel">',
  '    <subtype name="activation" value="--&gt;"/><subtype name="phosphorylation" value="+p"/>',
  '  </relation>',
  '  <relation entry1="8" entry2="5" type="PPrel"><subtype name="inhibition"/></relation>',
  '  <relation entry1="2" entry2="5" type="PPrel"><subtype name="inhibition"/></relation>',
  '  <relation entry1="5" entry2="7" type="PCrel"><subtype name="expression"/></relation>',
  '  <relation entry1="6" entry2="1" type="GErel">',
  '    <subtype name="repression"/><subtype name="indirect effect"/>',
  '  </relation>',
  '  <relation entry1="7" entry2="3" type="PCrel"><subtype name="indirect effect"/></relation>',
  '  <relation entry1="3" entry2="4" type="PPrel"><subtype name="binding/association"/></relation>',
  '  <relation entry1="1" entry2="9" type="PPrel"><subtype name="activation"/></relation>',
  '  <relation entry1="2" entry2="99" type="PPrel"><subtype name="activation"/></relation>',
  '  <relation entry1="4" entry2="3" type="PPrel">',
  '    <subtype name="activation"/><subtype name="Inhibition"/>',
  '  </relation>',
  '  <relation entry1="4" entry2="4" type="PPrel"><subtype name="activation"/></relation>',
  '  <relation entry1="3" entry2="4" type="PPrel"><subtype name="glue"/></relation>',
  '  <relation entry1="2" entry2="1" type="maplink"/>',
  '  <relation entry1="1" entry2="6" type="PPrel">',
  '    <subtype name="activation"/><subtype name="glue"/>',
  '  </relation>',
  '  <reaction id="20" name="rn:R00001" type="irreversible"/>',
  '</pathway>'
)

test_that("KGML gives a node per gene and an edge per signed relation between them", {
  skip_if_not_installed("xml2")
  p <- readKGML(fixtureFile(kgml, ".kgml"), expand = "all")
  ids <- c("hsa:1", "hsa:2", "hsa:3", "hsa:4", "hsa:5", "hsa-miR-21-5p", "cpd:C00001", "hsa:9")
  expect_identical(p$nodes[c("ID", "weights", "type", "label", "entry")], plainFrame(
    ID = ids, weights = 1,
    type = c("gene", "gene", "gene", "gene", "gene", "miRNA", "compound", "gene"),
    label = c("A1", "2", "B", "C", "D", "hsa-miR-21-5p", "water", "Z"),
    entry = c("1", "1", "2,8", "3", "4", "6", "7", "11")
  ))
  miR <- "hsa-miR-21-5p"
  expect_identical(p$edges[c("from", "to", "value")], plainFrame(
    from = c("hsa:1", "hsa:2", "hsa:3", "hsa:3", "hsa:4", "hsa:5", miR, miR, "cpd:C00001", "hsa:1", "hsa:2"),
    to = c("hsa:3", "hsa:3", "hsa:4", "hsa:5", "cpd:C00001", "cpd:C00001", "hsa:1", "hsa:2", "hsa:4", miR, miR),
    value = c(1L, 1L, -1L, -1L, 1L, 1L, -1L, -1L, 1L, 1L, 1L)
  ))
  expect_identical(p$notes, c(
    "entries of other types not used: 1 (ortholog 1)",
    'entries without an ID not used: 1 (id "10")',
    'group components naming no entry not used: 1 (component "98" of group "5")',
    "relations without a signed subtype not used: 2 (binding/association 1, glue 1)",
    "relations without a subtype not used: 1 (<relation> #13)",
    "relations with both activating and inhibiting subtypes not used: 1 (<relation> #10)",
    "unknown relation subtypes: 2 (glue 2)",
    "relations naming an entry that gives no node not used: 2 (<relation> #8, #9)",
    "edges from expanding multi-gene entries and groups: 12 (from 6 relations)",
    'self-links not used: 1 ("hsa:5")',
    "repeated edges kept once: 2 (hsa:3 -> hsa:4, hsa:3 -> hsa:5)",
    "<reaction> elements not used (reactions carry no sign): 1"
  ))
  # summary() shows the notes, one a line.
  printed <- capture.output(summary(p))
  expect_identical(sum(startsWith(printed, "  note:   ")), 12L)
})

test_that("nested groups carry relations to every member, and a group cycle ends", {
  skip_if_not_installed("xml2")
  nested <- c(
    '<pathway>',
    '  <entry id="1" name="hsa:1" type="gene"/>',
    '  <entry id="2" name="hsa:2" type="gene"/>',
    '  <entry id="3" name="hsa:3" type="gene"/>',
    '  <entry id="10" name="undefined" type="group"><component id="2"/><component id="11"/></entry>',
    '  <entry id="11" name="undefined" type="group"><component id="3"/><component id="10"/></entry>',
    '  <relation entry1="1" entry2="10"><subtype name="activation"/></relation>',
    '</pathway>'
  )
  p <- readKGML(fixtureFile(nested, ".kgml"), expand = "all")
  expect_identical(p$edges[c("from", "to", "value")],
                   plainFrame(from = "hsa:1", to = c("hsa:2", "hsa:3"), value = 1L))
  expect_identical(p$notes, "edges from expanding multi-gene entries and groups: 2 (from 1 relation)")
})

test_that("the bundled KGML file reads into the pathway its entries draw", {
  skip_if_not_installed("xml2")
  p <- readPathway(bundledFile("growth-factor.kgml"), expand = "all")
  s <- summary(p)
  expect_identical(c(s$nodes, s$miRNAs, s$edges, s$activating, s$inhibiting), c(34L, 4L, 68L, 43L, 25L))
  expect_identical(as.vector(s$types[c("compound", "gene", "miRNA")]), c(1L, 29L, 4L))
  expect_identical(p$notes, c(
    "entries of other types not used: 1 (map 1)",
    "relations without a signed subtype not used: 1 (binding/association 1)",
    "relations without a subtype not used: 1 (<relation> #36)",
    "edges from expanding multi-gene entries and groups: 50 (from 16 relations)"
  ))
  # The RAS entry names three genes: each takes EGFR's activation and NF1's inhibition.
  ras <- c("hsa:3265", "hsa:3845", "hsa:4893")
  expect_identical(p$nodes$label[match(ras, p$nodes$ID)], c("HRAS", "3845", "4893"))
  nf1 <- p$nodes$ID[p$nodes$label == "NF1"]
  expect_identical(p$edges$value[p$edges$from == nf1 & p$edges$to %in% ras], rep(-1L, 3))
})

test_that("an entry's graphics name labels its first gene only, as KEGG lists that gene's aliases", {
  skip_if_not_installed("xml2")
  # As many names as genes (CHEK1, CHK1 for CHEK1 and CHEK2; CCND1, BCL1,
  # PRAD1 for three cyclins), more names than genes, and a microRNA entry of
  # two genes: every further gene keeps its identifier, never an alias.
  p <- readKGML(test_path("fixtures", "cell-cycle-entries.kgml"), expand = "all")
  n <- p$nodes
  shown <- n[match(c("hsa:1111", "hsa:11200", "hsa:595", "hsa:894", "hsa:896", "hsa:1019", "hsa:1021",
                     "hsa:6500", "hsa:6502", "hsa:406952", "hsa:406953", "hsa:7157"), n$ID),
             c("ID", "type", "label")]
  expect_identical(shown, plainFrame(
    ID = c("hsa:1111", "hsa:11200", "hsa:595", "hsa:894", "hsa:896", "hsa:1019", "hsa:1021",
           "hsa:6500", "hsa:6502", "hsa:406952", "hsa:406953", "hsa:7157"),
    type = rep(c("gene", "miRNA", "gene"), c(9, 2, 1)),
    label = c("CHEK1", "11200", "CCND1", "894", "896", "CDK4", "CDK6", "SKP1", "6502", "MIR17", "406953", "TP53")
  ), ignore_attr = "row.names")
  # A node keeps its first entry's label: CDK6 is drawn alone first, SKP2
  # after SKP1's entry.
  expect_identical(n$entry[match(c("hsa:1021", "hsa:6502"), n$ID)], c("13,2", "7,8"))
})
