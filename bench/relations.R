# relationScores(): one pass per source relation (and per order, where the
# pathway is scored over several), so its cost should grow with the
# relations times the links. Times it on random pathways of n nodes and 3n
# edges (each edge a relation, and relations of three edges each) in one
# order, beside one scorePathway() call, and on the 1 000-node one under
# order = "average" (one strongly connected component: 64 orders); checks a
# few of its scores against the pathway rebuilt without the relation.
# Writes bench/relations.md. Run by make bench.
library(Vorel)
options(warn = 1)
here <- if (dir.exists("bench")) "bench" else "."
source(file.path(here, "pathways.R"))

# A random pathway of n nodes and 3n edges, in `order`, with logFC values of
# which a tenth are missing (left out under unmeasured = "drop").
relationCase <- function(n, order) {
  t <- benchTables(n, seed = n, linksPerNode = 3)
  logFC <- benchLogFC(t$nodes$ID, 1, seed = n)[, 1]
  logFC[seq(1, n, by = 10)] <- NA
  single <- vorelPathway(t$nodes, t$edges, order = order)
  # The scores are those of the rebuilt pathways (the tests check every one).
  rs <- relationScores(single, logFC)
  for (r in c(1L, nrow(rs))) {
    edges <- t$edges
    edges$value[r] <- 0L
    rebuilt <- as.vector(scorePathway(vorelPathway(t$nodes, edges, order = order), logFC))
    stopifnot(identical(rebuilt, rs$score[[r]]))
  }
  t$edges$relation <- (seq_len(nrow(t$edges)) + 2L) %/% 3L
  list(single = single, grouped = vorelPathway(t$nodes, t$edges, order = order), logFC = logFC,
       edges = nrow(t$edges), orders = length(single$resolved$orders) %/% n)
}

# The compiled pass alone, with the arguments relationScores() gives it.
compiledPass <- function(p, logFC) {
  ns <- asNamespace("Vorel")
  ids <- p$nodes$ID
  link <- ns$edgeLinks(p$resolved, match(p$edges$from, ids), match(p$edges$to, ids), p$edges$value)
  rows <- match(ids, names(logFC)) - 1L
  codes <- ns$typeCodes(p$nodes$type)
  start <- seq.int(0L, length(link))
  function() ns$nativeRelationScores(p$resolved, logFC, rows, FALSE, codes, start, link)
}

timeCase <- function(n, order, rounds) {
  case <- relationCase(n, order)
  pass <- compiledPass(case$single, case$logFC)
  stopifnot(identical(pass(), relationScores(case$single, case$logFC)$score))
  times <- interleaved(list(
    each = function() relationScores(case$single, case$logFC),
    pass = pass,
    grouped = function() relationScores(case$grouped, case$logFC),
    score = function() scorePathway(case$single, case$logFC)
  ), rounds = rounds)
  data.frame(nodes = n, edges = case$edges, orders = max(1L, case$orders), each = times[["each"]],
             pass = times[["pass"]], grouped = times[["grouped"]], score = times[["score"]])
}

single <- do.call(rbind, lapply(c(500, 1000, 2000), timeCase, order = "downstream", rounds = 5))
average <- timeCase(1000, "average", rounds = 3)

table <- function(rows) {
  report("| nodes | edges | orders | relations: each edge, ms | per relation, µs | of which the compiled pass, ms | relations of 3 edges, ms | scorePathway(), µs |")
  report("|---:|---:|---:|---:|---:|---:|---:|---:|")
  for (i in seq_len(nrow(rows))) {
    r <- rows[i, ]
    report("| %s | %s | %d | %s | %s | %s | %s | %s |", format(r$nodes, big.mark = " "),
           format(r$edges, big.mark = " "), r$orders, fmt(1e3 * r$each),
           fmt(1e6 * r$each / r$edges), fmt(1e3 * r$pass), fmt(1e3 * r$grouped), fmt(1e6 * r$score))
  }
}

report("## relationScores(): the score without each source relation")
report("")
report("Random pathways of n nodes and 3n edges (a tenth of the nodes unmeasured, `unmeasured = \"drop\"`): every edge a relation of its own, or relations of three edges each; beside them one `scorePathway()` call.")
report("")
report("### One order (`order = \"downstream\"`)")
report("")
table(single)
report("")
grow <- single$each[-1] / single$each[-nrow(single)]
report("Twice the nodes and edges (so twice the relations and twice the links) take %s times the time (relations x links: about 4x).",
       paste(fmt(grow), collapse = " and "))
report("")
report("### The mean over the orders (`order = \"average\"`, the default)")
report("")
report("The random pathway is one strongly connected component, so each relation is scored over %d orders.",
       average$orders)
report("")
table(average)
report("")
report("%s times the time of one order for %d orders. An acyclic pathway (the KEGG maps under `expand = \"none\"`) has one order and costs what one order costs.",
       fmt(average$each / single$each[single$nodes == 1000]), average$orders)
report("")
for (line in machineLines(interleavedNote)) report("%s", line)
writeLines(lines, file.path(here, "relations.md"))
