# relationScores(): one pass per source relation, so its cost should grow
# with the relations times the links. Times it on random pathways of n nodes
# and 3n edges (each edge a relation, and relations of three edges each),
# beside one scorePathway() call, and checks a few of its scores against the
# pathway rebuilt without the relation. Writes bench/relations.md. Run by
# make bench.
library(Vorel)
options(warn = 1)
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))

sizes <- c(500, 1000, 2000)
rows <- lapply(sizes, function(n) {
  t <- benchTables(n, seed = n, linksPerNode = 3)
  single <- vorelPathway(t$nodes, t$edges)
  t$edges$relation <- (seq_len(nrow(t$edges)) + 2L) %/% 3L
  grouped <- vorelPathway(t$nodes, t$edges)
  logFC <- benchLogFC(t$nodes$ID, 1, seed = n)[, 1]
  logFC[seq(1, n, by = 10)] <- NA  # a tenth unmeasured, left out under "drop"
  rs <- relationScores(single, logFC)
  # The scores are those of the rebuilt pathways (the tests check every one).
  for (r in c(1L, nrow(rs))) {
    edges <- t$edges
    edges$value[r] <- 0L
    edges$relation <- NULL
    rebuilt <- as.vector(scorePathway(vorelPathway(t$nodes, edges), logFC))
    stopifnot(identical(rebuilt, rs$score[[r]]))
  }
  # The compiled pass alone, with the arguments relationScores() gives it.
  ns <- asNamespace("Vorel")
  ids <- single$nodes$ID
  from <- match(single$edges$from, ids)
  to <- match(single$edges$to, ids)
  link <- ns$edgeLinks(single$resolved, from, to, single$edges$value)
  rowsOf <- match(ids, names(logFC)) - 1L
  codes <- ns$typeCodes(single$nodes$type)
  start <- seq.int(0L, length(link))
  pass <- function() ns$nativeRelationScores(single$resolved, logFC, rowsOf, FALSE, codes, start, link)
  stopifnot(identical(pass(), rs$score))
  times <- interleaved(list(
    each = function() relationScores(single, logFC),
    pass = pass,
    grouped = function() relationScores(grouped, logFC),
    score = function() scorePathway(single, logFC)
  ), rounds = 5)
  data.frame(nodes = n, edges = nrow(t$edges), each = times[["each"]], pass = times[["pass"]],
             grouped = times[["grouped"]], score = times[["score"]])
})
rows <- do.call(rbind, rows)

report("## relationScores(): the score without each source relation")
report("")
report("Random pathways of n nodes and 3n edges (a tenth of the nodes unmeasured, `unmeasured = \"drop\"`): every edge a relation of its own, or relations of three edges each; beside them one `scorePathway()` call.")
report("")
report("| nodes | edges | relations: each edge, ms | per relation, µs | of which the compiled pass, ms | relations of 3 edges, ms | scorePathway(), µs |")
report("|---:|---:|---:|---:|---:|---:|---:|")
for (i in seq_len(nrow(rows))) {
  r <- rows[i, ]
  report("| %s | %s | %s | %s | %s | %s | %s |", format(r$nodes, big.mark = " "),
         format(r$edges, big.mark = " "), fmt(1e3 * r$each), fmt(1e6 * r$each / r$edges),
         fmt(1e3 * r$pass), fmt(1e3 * r$grouped), fmt(1e6 * r$score))
}
report("")
grow <- rows$each[-1] / rows$each[-nrow(rows)]
report("Twice the nodes and edges (so twice the relations and twice the links) take %s times the time (relations x links: about 4x).",
       paste(fmt(grow), collapse = " and "))
report("")
for (line in machineLines(interleavedNote)) report("%s", line)
writeLines(lines, file.path(here, "relations.md"))
