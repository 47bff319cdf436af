# The only place the analysis layer meets the compiled code: one wrapper per
# registered entry, taking what the entry reads in the order it reads it.
# The callers have checked the caller's arguments; each entry checks what it
# reads itself, so no input can read out of range. (computePathwayScore()
# calls its own routine, as the exported function it is.)

# The strongly connected components, levels and downstream order of the
# graph given as 0-based links (linkStart, linkTo), ties broken by byRank.
nativeOrderNodes <- function(linkStart, linkTo, byRank) {
  .Call(`_Vorel_orderNodes`, linkStart, linkTo, byRank)
}

# The processing orders of order = "average": the downstream `position`
# with each strongly connected `component` of several nodes permuted, at
# most `orders` of them, seeded by the node count and the `edges` count; a
# vector of whole orders of 0-based node rows.
nativeCycleOrders <- function(position, component, orders, edges) {
  .Call(`_Vorel_cycleOrders`, position, component, orders, edges)
}

# One column's score under each of the pathway's orders, as
# nativeScoreResolved() (types NULL) or nativeScoreDropped() (type codes)
# average them.
nativeOrderScores <- function(resolved, values, rows, fillZero, types) {
  .Call(`_Vorel_orderScores`, resolved, values, rows, fillZero, types)
}

# Every column of `values` scored over `resolved`, each node reading its
# value at `rows` (0-based, -1 for none): list(score, coverage, nodeScore,
# measured), `measured` each column's count of nodes with a value.
nativeScoreResolved <- function(resolved, values, rows, fillZero, perNode) {
  .Call(`_Vorel_scoreResolved`, resolved, values, rows, fillZero, perNode)
}

# The same under missing = "drop": each column scored over the nodes it
# measures, all in one call; `types` gives the nodes' types as integer codes,
# 1 for "miRNA", by which each column counts its own microRNAs, or as text,
# which gives NULL where typeCodes() must code them in R.
nativeScoreDropped <- function(resolved, values, rows, perNode, types) {
  .Call(`_Vorel_scoreDropped`, resolved, values, rows, perNode, types)
}

# nperm draws of the strata's pools over `resolved`: list(null,
# permutations, mean, sd). `strata` is list(pools, node counts).
nativePermutationNull <- function(resolved, strata, nperm, fillZero, keep) {
  .Call(`_Vorel_permutationNull`, resolved, strata, nperm, fillZero, keep)
}

# One round of `size` draws of nperm = "auto", drawn as
# nativePermutationNull() draws them and counted as they are made (the tails
# of `counting`, see sequentialCounting()): list(null (the draws when
# counting$keep, else NULL), mean, sd, tails).
nativeSequentialRound <- function(resolved, strata, size, fillZero, counting) {
  .Call(`_Vorel_sequentialRound`, resolved, strata, size, fillZero, counting)
}

# Draws made elsewhere (draws x columns) counted into the tails of
# `counting`, as nativeSequentialRound() counts its own.
nativeCountTails <- function(null, counting) .Call(`_Vorel_countTails`, null, counting)

# Every distinct arrangement (`total` of them) of one column's values within
# the strata, as list(null, permutations, mean, sd).
nativeExactNull <- function(resolved, strata, total, fillZero, keep) {
  .Call(`_Vorel_exactNull`, resolved, strata, total, fillZero, keep)
}

# The sample-label null: the logFC and t of the observed groups and the
# scores of nperm assignments of the labels (every one when there are at most
# `enumerateUpTo`), each counting the genes whose |t| is at least tCutoff;
# `types` (type codes, 1 for "miRNA", or NULL) leaves the others out.
nativeSampleLabelNull <- function(resolved, expr, rows, codes, nperm, enumerateUpTo, fillZero,
                                  keep, tCutoff, types) {
  .Call(`_Vorel_sampleLabelNull`, resolved, expr, rows, codes, nperm, enumerateUpTo, fillZero,
        keep, tCutoff, types)
}

# The coherence null: the observed logFC, score, its expectation and sd over
# arrangements and its standardised score, and the standardised scores of
# nperm assignments (every one when there are at most
# `enumerateUpTo`), each pattern's expectation over every arrangement where
# there are at most `arrangementsUpTo`, else over the fixed permutations
# `ranks` of the strata of sizes `strata`; a pattern whose sd is within
# `tolerance` scores 0.
nativeCoherenceNull <- function(resolved, expr, rows, codes, nperm, enumerateUpTo, fillZero, keep,
                                strata, ranks, arrangementsUpTo, tolerance) {
  .Call(`_Vorel_coherenceNull`, resolved, expr, rows, codes, nperm, enumerateUpTo, fillZero, keep,
        strata, ranks, arrangementsUpTo, tolerance)
}

# One round of `size` assignments of nperm = "auto" under the sample-label
# null, its arguments those of nativeSampleLabelNull() (drawing, keeping
# none), counted as nativeSequentialRound() counts: list(null (NULL), mean,
# sd, tails).
nativeSequentialLabelRound <- function(resolved, expr, rows, codes, size, enumerateUpTo,
                                       fillZero, keep, tCutoff, types, counting) {
  .Call(`_Vorel_sequentialLabelRound`, resolved, expr, rows, codes, size, enumerateUpTo,
        fillZero, keep, tCutoff, types, counting)
}

# The kernels' availability in the order of kernel.h's Kernel, then the
# index of the one in use (-1 for an unknown VOREL_KERNEL).
nativeKernels <- function() .Call(`_Vorel_kernels`)

# `resolved` restricted to the nodes `keep` (a logical per node row), as
# missing = "drop" scores a column measuring them; `types` the nodes' type
# codes (typeCodes()). The compiled reader's own classed error when the
# resolved structure is inconsistent.
nativeRestrictResolved <- function(resolved, keep, types) {
  .Call(`_Vorel_restrictResolved`, resolved, keep, types)
}

# The microRNA count that scales a score over nodes of these type codes.
nativeMiRNACount <- function(types) .Call(`_Vorel_miRNACount`, types)

# The score of one logFC column over `resolved` with each node of `flip`
# (0-based node rows) negated in turn, one score per element of flip.
nativeFlipScores <- function(resolved, values, rows, fillZero, flip) {
  .Call(`_Vorel_flipScores`, resolved, values, rows, fillZero, flip)
}

# The score of one logFC column over `resolved` once per relation, with the
# relation's links (0-based link positions `link[start[r] + 1] ..
# link[start[r + 1]]`) given multiplier 0; `types` (type codes) leaves out
# the unmeasured nodes as under missing = "drop", NULL keeps every node.
nativeRelationScores <- function(resolved, values, rows, fillZero, types, start, link) {
  .Call(`_Vorel_relationScores`, resolved, values, rows, fillZero, types, start, link)
}

# The stamp of a pathway object just assembled: a hash of each part that
# decides its score or shows its structure, named by the part.
nativeStampPathway <- function(pathway) .Call(`_Vorel_stampPathway`, pathway)

# Per column of values, the hash of the values at rows (0-based, -1 for NA)
# with one name per row, or with `signs` of their signs, as 16 hex digits.
nativeValuesHash <- function(values, rows, names, signs) {
  .Call(`_Vorel_valuesHash`, values, rows, names, signs)
}

# NULL for a pathway as vorelPathway() built it; otherwise what is wrong, as
# one text named "damaged" (the damage), "edited" (the part) or "unstamped".
nativeCheckPathway <- function(pathway) .Call(`_Vorel_checkPathway`, pathway)

# A new key under which the checks of a pathway remember its parts' hashes.
nativePartsKey <- function() .Call(`_Vorel_partsKey`)

# Each node's row among `keys` (0-based, -1 for none) as list(rows, named,
# inColumns), matched by CHARSXP in compiled code; NULL where match() of the
# UTF-8 texts must decide (see matchedRows()).
nativeNodeRows <- function(ids, keys, columns) .Call(`_Vorel_nodeRows`, ids, keys, columns)

# Each edge end's node row (1-based) where every end is a node ID's own
# string and the IDs are ASCII, else NULL: R's checks and match() decide.
nativeEndRows <- function(ids, ends) .Call(`_Vorel_endRows`, ids, ends)

# Whether the character vector x is ASCII throughout (NA aside), read in
# compiled code; FALSE where R must look at its encodings.
nativeAsciiText <- function(x) .Call(`_Vorel_asciiText`, x)

# The nodes' types as codes, 1 for "miRNA", the others numbered as they first
# appear; NULL where match() must find them (see scoreMeasured()).
nativeTypeCodes <- function(types) .Call(`_Vorel_typeCodes`, types)

# The measured cells of values' rows `rows` (0-based, -1 for none), counted
# by `bin` (1 to `bins`, one per row) and column: a bins x columns integer
# vector.
nativeMeasuredCells <- function(values, rows, bin, bins) {
  .Call(`_Vorel_measuredCells`, values, rows, bin, as.integer(bins))
}

# NULL when the integer dim `dim` of a vector of `held` values gives
# non-negative counts whose product is held; "counts" when it gives no such
# counts (not integers, none, NA or negative), "cells" when their product
# differs.
nativeDimFault <- function(dim, held) .Call(`_Vorel_dimFault`, dim, held)
