# Pathway files written for one test.

# Writes `lines` (or raw bytes) to a new temporary file ending in `ext`.
fixtureFile <- function(lines, ext) {
  file <- tempfile(fileext = ext)
  if (is.raw(lines)) writeBin(lines, file) else writeLines(lines, file, useBytes = TRUE)
  file
}

bundledFile <- function(name) system.file("extdata", name, package = "Vorel")

# A data frame as the readers return it: plain columns, compact row names.
plainFrame <- function(...) data.frame(..., stringsAsFactors = FALSE)

# As Cytoscape writes it: a namespace, typed keys with a default, a key for
# nodes and edges alike, a group drawn as a nested graph, and edges that
# cannot be used.
cytoscapeGraphml <- c(
  '<?xml version="1.0" encoding="UTF-8"?>',
  '<graphml xmlns="http://graphml.graphdrawing.org/xmlns">',
  '  <key id="k0" for="node" attr.name="name" attr.type="string"/>',
  '  <key id="k1" for="node" attr.name="type" attr.type="string"/>',
  '  <key id="k2" for="node" attr.name="weight" attr.type="double"><default>2</default></key>',
  '  <key id="k3" for="edge" attr.name="interaction" attr.type="string"/>',
  '  <key id="k4" for="node" attr.name="selected" attr.type="boolean"/>',
  '  <key id="k5" for="all" attr.name="note"/>',
  '  <graph id="G" edgedefault="directed">',
  '    <node id="n0"><data key="k0">EGF</data><data key="k2">1.5</data><data key="k4">true</data></node>',
  '    <node id="n1"><data key="k0">EGFR</data><data key="k1">gene</data><data key="k4">0</data></node>',
  '    <node id="n2"><data key="k0">miR-7</data></node>',
  '    <node id="n3"><data key="k0">JUN</data><data key="k9">x</data></node>',
  '    <node id="n4"><data key="k0">SUB</data><graph id="inner" edgedefault="directed"/></node>',
  '    <edge source="n0" target="n1"><data key="k3">activates</data><data key="k5">ligand</data></edge>',
  '    <edge source="n2" target="n1"><data key="k3">inhibits</data></edge>',
  '    <edge source="n1" target="n0"><data key="k3">pp</data></edge>',
  '    <edge source="n1" target="n9"><data key="k3">activates</data></edge>',
  '    <edge source="n0" target="n2" directed="false"><data key="k3">activates</data></edge>',
  '    <hyperedge><endpoint node="n0"/><endpoint node="n1"/></hyperedge>',
  '  </graph>',
  '  <graph id="G2" edgedefault="directed"/>',
  '</graphml>'
)

# For fixtures without a signed edge, about which vorelPathway() warns: the
# warning is not what such a test is about.
withoutSignedEdges <- function(expr) {
  withCallingHandlers(expr, vorel_unsigned_pathway = function(w) invokeRestart("muffleWarning"))
}
