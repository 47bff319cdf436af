# A made-up map shaped as KEGG draws a cell cycle: in each of `stages`
# phases a cyclin-CDK complex (a group of two multi-gene boxes), its
# inhibitors and activating phosphatases (boxes of paralogs), a transcription
# factor box and two checkpoint genes; the complex activates the factor,
# which drives the next phase's cyclins, inhibits its own inhibitors
# (feedback, so the map has cycles) and activates the next complex (a
# relation between two groups, every pair of their genes joined). CDKs are
# shared by neighbouring phases, so some genes are drawn in several entries.
# Written deterministically (bench/coherence.R reads it too).
writeCellCycleLike <- function(file, stages = 8) {
  gene <- function(stage, k) sprintf("hsa:%d", 1000 * stage + k)
  entries <- character(0)
  relations <- character(0)
  id <- 0L
  entry <- function(genes) {
    id <<- id + 1L
    entries <<- c(entries, sprintf('  <entry id="%d" name="%s" type="gene"><graphics name="%s" type="rectangle" x="%d" y="%d" width="46" height="17"/></entry>',
                                   id, paste(genes, collapse = " "), sub("hsa:", "G", genes[[1]]),
                                   50 * id, 30 * (id %% 7)))
    id
  }
  group <- function(components) {
    id <<- id + 1L
    entries <<- c(entries, sprintf('  <entry id="%d" name="undefined" type="group"><graphics type="rectangle" x="%d" y="300" width="46" height="34"/>%s</entry>',
                                   id, 50 * id, paste(sprintf('<component id="%d"/>', components), collapse = "")))
    id
  }
  relation <- function(from, to, subtype) {
    value <- if (subtype == "inhibition") "--|" else "-->"
    relations <<- c(relations, sprintf('  <relation entry1="%d" entry2="%d" type="PPrel"><subtype name="%s" value="%s"/></relation>',
                                       from, to, subtype, gsub(">", "&gt;", value)))
  }
  complexes <- factors <- integer(stages)
  for (s in seq_len(stages)) {
    # CDK genes: this phase's and the next phase's first one.
    cdk <- entry(c(gene(s, 1), gene(s %% stages + 1, 1)))
    cyclin <- entry(c(gene(s, 2), gene(s, 3)))
    complexes[[s]] <- group(c(cdk, cyclin))
    inhibitors <- entry(c(gene(s, 4), gene(s, 5), gene(s, 6)))
    phosphatase <- entry(c(gene(s, 7), gene(s, 8)))
    factors[[s]] <- entry(c(gene(s, 9), gene(s, 10), gene(s, 11)))
    check1 <- entry(gene(s, 12))
    check2 <- entry(gene(s, 13))
    relation(inhibitors, complexes[[s]], "inhibition")
    relation(phosphatase, complexes[[s]], "activation")
    relation(complexes[[s]], factors[[s]], "activation")
    relation(complexes[[s]], inhibitors, "inhibition")
    relation(check1, phosphatase, "inhibition")
    relation(check2, inhibitors, "activation")
    relation(check1, check2, "activation")
  }
  for (s in seq_len(stages)) {
    following <- s %% stages + 1
    relation(factors[[s]], complexes[[following]], "activation")
    if (s < stages) relation(complexes[[s]], complexes[[following]], "activation")
  }
  writeLines(c('<?xml version="1.0"?>',
               '<pathway name="path:hsa99110" org="hsa" number="99110" title="Cell cycle (made up)">',
               entries, relations, '</pathway>'), file)
  invisible(file)
}

# A sign per node that follows the wiring: from the first node, each
# neighbour reached first takes its neighbour's sign times the edge's.
wiringSigns <- function(pathway) {
  ids <- pathway$nodes$ID
  edges <- pathway$edges
  value <- sign(edges$value)
  signs <- stats::setNames(rep(NA_real_, length(ids)), ids)
  for (start in ids) {
    if (!is.na(signs[[start]])) next
    signs[[start]] <- 1
    queue <- start
    while (length(queue)) {
      at <- queue[[1]]
      queue <- queue[-1]
      out <- edges$from == at & value != 0
      into <- edges$to == at & value != 0
      next_ <- c(edges$to[out], edges$from[into])
      step <- c(value[out], value[into])
      fresh <- is.na(signs[next_])
      signs[next_[fresh]] <- signs[[at]] * step[fresh]
      queue <- c(queue, unique(next_[fresh]))
    }
  }
  signs
}

# One data set of 10 against 10 samples (or `sizes`) over the pathway's
# nodes: unit noise, a sample factor shared along the wiring (`rho`, each
# gene loading on it with its wiring sign), and the second group shifted by
# `shift` (one value per node, or one for all).
coherenceData <- function(pathway, signs, rho = 0, shift = 0, sizes = c(10, 10)) {
  ids <- pathway$nodes$ID
  n <- sum(sizes)
  factor <- stats::rnorm(n)
  noise <- matrix(stats::rnorm(length(ids) * n), length(ids), n)
  expr <- sqrt(1 - rho) * noise + sqrt(rho) * outer(signs, factor)
  second <- seq_len(n) > sizes[[1]]
  expr[, second] <- expr[, second] + shift
  dimnames(expr) <- list(ids, NULL)
  list(expr = expr, group = rep(c("a", "b"), sizes))
}

# `size` nodes joined through the wiring, grown outward from a random node.
linkedNodes <- function(pathway, size) {
  ids <- pathway$nodes$ID
  edges <- pathway$edges
  chosen <- sample(ids, 1)
  while (length(chosen) < size) {
    near <- setdiff(c(edges$to[edges$from %in% chosen], edges$from[edges$to %in% chosen]), chosen)
    if (!length(near)) near <- setdiff(ids, chosen)
    chosen <- c(chosen, near[sample.int(length(near), 1)])
  }
  chosen
}

# The scenarios of the coherence null's targets: the shift (by node) and
# the co-expression of one data set.
coherenceScenario <- function(name, pathway, signs) {
  ids <- pathway$nodes$ID
  switch(name,
    coexpressed = list(rho = 0.3, shift = 0),
    linked = {
      shift <- stats::setNames(numeric(length(ids)), ids)
      moved <- linkedNodes(pathway, 30)
      shift[moved] <- 2 * sample(c(-1, 1), length(moved), replace = TRUE)
      list(rho = 0, shift = shift)
    },
    shifted = list(rho = 0, shift = 0.5),
    wired = list(rho = 0, shift = 0.5 * signs))
}
