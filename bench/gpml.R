# Reading WikiPathways maps (GPML) against KEGG maps (KGML) of the same size:
# 300 maps of each, the same genes, boxes, groups and signed links written in
# each format, read by readPathways() from a folder. GPML should take at most
# twice KGML's time. Writes bench/gpml.md. Run by make bench.
library(Vorel)
options(warn = 1)
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))

nMaps <- 300
nGenes <- 80
nLinks <- 100

# One map's content: genes with boxes, two complexes of 4 genes, and signed
# links between genes or a complex and a gene.
mapContent <- function(k) {
  set.seed(k)
  genes <- sample(1:20000, nGenes)
  from <- sample(nGenes + 2, nLinks, replace = TRUE)
  to <- sample(nGenes, nLinks, replace = TRUE)
  list(genes = genes, x = runif(nGenes, 0, 1000), y = runif(nGenes, 0, 800),
       groups = list(1:4, 5:8), from = from, to = to, value = sample(c(1, -1), nLinks, TRUE))
}

kgmlText <- function(m, k) {
  g <- seq_len(nGenes)
  c('<?xml version="1.0"?>',
    sprintf('<pathway name="path:hsa%05d" org="hsa" number="%05d" title="Map %d">', k, k, k),
    sprintf('  <entry id="%d" name="hsa:%d" type="gene"><graphics name="G%d" type="rectangle" x="%.1f" y="%.1f" width="46" height="17"/></entry>',
            g, m$genes, m$genes, m$x, m$y),
    unlist(lapply(seq_along(m$groups), function(j) c(
      sprintf('  <entry id="%d" name="undefined" type="group">', nGenes + j),
      sprintf('    <component id="%d"/>', m$groups[[j]]), "  </entry>"))),
    sprintf('  <relation entry1="%d" entry2="%d" type="PPrel"><subtype name="%s" value="--&gt;"/></relation>',
            m$from, m$to, ifelse(m$value > 0, "activation", "inhibition")),
    "</pathway>")
}

gpmlText <- function(m, k) {
  g <- seq_len(nGenes)
  member <- rep(NA_integer_, nGenes)
  for (j in seq_along(m$groups)) member[m$groups[[j]]] <- j
  groupRef <- ifelse(is.na(member), "", sprintf(' GroupRef="grp%d"', member))
  ref <- ifelse(m$from > nGenes, sprintf("g%d", m$from - nGenes), sprintf("n%d", m$from))
  c('<?xml version="1.0" encoding="UTF-8"?>',
    sprintf('<Pathway xmlns="http://pathvisio.org/GPML/2013a" Name="Map %d" Version="WP%d_r1" Organism="Homo sapiens">', k, k),
    sprintf('  <DataNode TextLabel="G%d" GraphId="n%d" Type="GeneProduct"%s><Graphics CenterX="%.1f" CenterY="%.1f" Width="46" Height="17"/><Xref Database="Entrez Gene" ID="%d"/></DataNode>',
            m$genes, g, groupRef, m$x, m$y, m$genes),
    sprintf('  <Interaction GraphId="i%d"><Graphics><Point X="0" Y="0" GraphRef="%s"/><Point X="1" Y="1" GraphRef="n%d" ArrowHead="%s"/></Graphics></Interaction>',
            seq_len(nLinks), ref, m$to, ifelse(m$value > 0, "Arrow", "TBar")),
    sprintf('  <Group GroupId="grp%d" GraphId="g%d" Style="Complex"/>', seq_along(m$groups), seq_along(m$groups)),
    "</Pathway>")
}

dirs <- c(kgml = tempfile("kgml-"), gpml = tempfile("gpml-"))
for (d in dirs) dir.create(d)
for (k in seq_len(nMaps)) {
  m <- mapContent(k)
  writeLines(kgmlText(m, k), file.path(dirs[["kgml"]], sprintf("map%03d.kgml", k)))
  writeLines(gpmlText(m, k), file.path(dirs[["gpml"]], sprintf("map%03d.gpml", k)))
}
# The two readings are the same pathways.
a <- readPathways(dirs[["kgml"]])[[1]]
b <- readPathways(dirs[["gpml"]])[[1]]
stopifnot(nrow(a$nodes) == nrow(b$nodes), nrow(a$edges) == nrow(b$edges))
seconds <- vapply(dirs, function(d) {
  stats::median(vapply(1:3, function(i) system.time(readPathways(d))[["elapsed"]], 0))
}, 0)
unlink(dirs, recursive = TRUE)

report("## Reading WikiPathways maps (GPML) against KEGG maps (KGML)")
report("")
report("%d maps of each format, each of %d genes with boxes, two complexes of 4 genes and %d signed links, read from a folder by readPathways().",
       nMaps, nGenes, nLinks)
report("")
report("| format | seconds for %d maps | ms per map |", nMaps)
report("|---|---:|---:|")
for (f in names(seconds)) report("| %s | %s | %s |", toupper(f), fmt(seconds[[f]]), fmt(1000 * seconds[[f]] / nMaps))
report("")
report("GPML takes %sx KGML's time (the target: at most 2x).", fmt(seconds[["gpml"]] / seconds[["kgml"]]))
report("")
for (line in machineLines("Each time the median of three reads.")) report("%s", line)
writeLines(lines, file.path(here, "gpml.md"))
