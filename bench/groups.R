# Reading a KEGG map with one large group kept as one node (readKGML(expand =
# "boxes"), and under the default "none"): the group's n gene entries are
# taken into it, and the time should grow in proportion to n. Writes bench/groups.md. Run by make bench.
library(Vorel)
options(warn = 1)
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))

# A map of n gene entries, all components of one group, which a relation
# links to one more gene.
groupMap <- function(n) {
  file <- tempfile(fileext = ".kgml")
  genes <- sprintf('  <entry id="%d" name="hsa:%d" type="gene"/>', seq_len(n), seq_len(n))
  writeLines(c(
    '<?xml version="1.0"?>',
    '<pathway name="path:hsa99999" org="hsa" number="99999" title="One large group">',
    genes,
    sprintf('  <entry id="%d" name="hsa:%d" type="gene"/>', n + 1, n + 1),
    sprintf('  <entry id="%d" name="undefined" type="group">', n + 2),
    sprintf('    <component id="%d"/>', seq_len(n)),
    "  </entry>",
    sprintf('  <relation entry1="%d" entry2="%d" type="PPrel"><subtype name="activation" value="--&gt;"/></relation>',
            n + 2, n + 1),
    "</pathway>"), file)
  file
}

sizes <- c(25000, 100000)
files <- lapply(sizes, groupMap)
timed <- function(file, expand) {
  stats::median(vapply(1:3, function(i) {
    system.time(readKGML(file, expand = expand, maxBytes = Inf))[["elapsed"]]
  }, 0))
}
seconds <- vapply(seq_along(sizes), function(i) {
  file <- files[[i]]
  for (expand in c("boxes", "none")) {
    p <- readKGML(file, expand = expand, maxBytes = Inf)
    stopifnot(nrow(p$nodes) == 2, nrow(p$members) == sizes[[i]])
  }
  c(boxes = timed(file, "boxes"), none = timed(file, "none"))
}, c(boxes = 0, none = 0))
unlink(unlist(files))

report("## A KEGG map with one large group kept as one node")
report("")
report("| group members | readKGML(expand = \"boxes\") s | µs per member | readKGML() (expand = \"none\") s | µs per member |")
report("|---:|---:|---:|---:|---:|")
for (i in seq_along(sizes)) {
  report("| %s | %s | %s | %s | %s |", format(sizes[[i]], big.mark = " ", scientific = FALSE),
         fmt(seconds["boxes", i]), fmt(1e6 * seconds["boxes", i] / sizes[[i]]),
         fmt(seconds["none", i]), fmt(1e6 * seconds["none", i] / sizes[[i]]))
}
report("")
report("Four times the members take %sx the time under \"boxes\" and %sx under \"none\" (linear: about 4x; quadratic: 16x).",
       fmt(seconds["boxes", 2] / seconds["boxes", 1]), fmt(seconds["none", 2] / seconds["none", 1]))
report("")
for (line in machineLines("Each time the median of three reads.")) report("%s", line)
writeLines(lines, file.path(here, "groups.md"))
