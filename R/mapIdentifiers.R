#' Re-key expression values onto a pathway's node IDs
#'
#' DE tables and expression matrices name genes by Ensembl ID, gene symbol
#' or bare Entrez number, pathways by their own identifiers (KEGG's
#' `"hsa:1029"`). `mapIdentifiers()` gives the values of `x` the node IDs of
#' `to`, so that [scorePathway()], [testPathway()] and [scorePathways()]
#' find them.
#'
#' @section Matching:
#' Without `map` or `OrgDb`, each ID of `x` is matched to the node IDs
#' exactly; an ID that matches none is matched by KEGG's organism-prefixed
#' forms (`"1029"`, `"hsa:1029"` and `"HSA:1029"` are one gene, but
#' `"mmu:1029"` is another organism's; a bare number reaches every
#' organism's node of that number, with a warning of class
#' `"vorel_input_warning"` when the nodes it reaches span several organisms or
#' are not of `organism`); one that still matches none is
#' matched to the nodes' `label` column (the gene symbols that readers such
#' as [readKGML()] give). KGML gives a symbol for the first gene of an entry
#' only, so symbols reach fewer nodes this way than through an `OrgDb`.
#'
#' With `map`, a data frame of two columns (x's IDs, then node IDs, as from
#' any mapping you have), each ID of `x` becomes the IDs the map gives it,
#' which are then matched to the nodes as above.
#'
#' With `OrgDb`, an AnnotationDbi OrgDb such as `org.Hs.eg.db`, the IDs of
#' `x` are taken as the OrgDb's keytype `from` (`"ENSEMBL"`, `"SYMBOL"`,
#' `"ENTREZID"`, `"REFSEQ"`, ...; see `AnnotationDbi::keytypes()`), mapped to
#' Entrez IDs and these to the nodes that are bare or carry the OrgDb's own
#' organism prefix, and to no other organism's: the OrgDb's organism is read
#' from its metadata (`"Homo sapiens"` is KEGG's `"hsa"`; the common model
#' organisms are known) or, for others, named by `organism`. With `from =
#' "ENTREZID"`, an ID carrying another organism's prefix (`"mmu:1029"`
#' through `org.Hs.eg.db`) reaches nothing. When `from`
#' is `NULL` it is guessed from what most IDs look like (Ensembl gene,
#' transcript or protein IDs, Entrez numbers, RefSeq accessions, else
#' symbols), and a message says so. Ensembl IDs with a version suffix
#' (`"ENSG00000134057.15"`) are matched without it. This path needs the
#' package AnnotationDbi (an error of class `"vorel_missing_package"`
#' otherwise); the others need nothing.
#'
#' @section Collapsing:
#' Several IDs of `x` that reach one node (two Ensembl genes of one Entrez
#' gene, say) are collapsed, column by column, by `collapse`: `"maxabs"`
#' keeps the value of largest magnitude (ties go to the one that comes first
#' in `x`), `"first"` the first in `x`, `"mean"` their mean (the sum in the
#' order of `x`, divided by the count). Missing values count only where a
#' node has nothing else. One ID that reaches several nodes gives each its
#' value. The IDs of a box or group node's members (a KEGG box of several
#' genes or a complex, read with `readPathway(expand = "none")`; see its
#' `members`) reach the node, by ID and by prefix (and so through `map` and
#' `OrgDb`), so that its value is collapsed from its members' by the same
#' rule: `"first"` then means the first in `x`.
#'
#' @section The result:
#' The result holds a row (an element, for a vector `x`) for every node ID of
#' `to` that an ID of `x` reached, in the order of the pathways' node tables,
#' named by node ID. It prints as the plain vector or matrix it is and is used
#' as one; it carries the attribute `"mapping"`, a data frame with a row per
#' ID of `x` and node it reached, in the order of `x`: `input` (the ID of
#' `x`), `node`, `how` (`"id"`, `"prefix"`, `"label"`, `"map"` or `"OrgDb"`)
#' and `via` (the map's or the OrgDb's ID it went through, `NA` for the
#' others). [summary()][summary.vorel_mapped] of it gives, per pathway, the
#' nodes matched, the nodes left unmatched, the nodes that several IDs were
#' collapsed onto and the IDs of `x` that reached the pathway; `verbose =
#' TRUE` says the same in a message. When no ID reaches any node, a warning of
#' class `"vorel_input_warning"` shows some of both side by side. When gene
#' symbols are matched to labels without an OrgDb and many gene nodes carry a
#' bare number or no label, a message (and the summary) says so and points at
#' [labelNodes()] and `OrgDb`.
#'
#' With a cut-off, it carries the attribute `"cutoffs"` (the cut-offs and
#' the nodes left without a value by them), by which [scorePathway()] tells a
#' pathway where nothing passes from one that the data do not cover; from a
#' table with an `"lfcSE"` column and one value column, the attribute
#' `"lfcSE"`: each node's standard error of the value it kept, which
#' [nodeScores()] shows beside the values (a negative standard error is
#' refused, and one missing beside a value draws a warning naming its rows).
#'
#' For pathways with box or group nodes, it carries the attribute
#' `"members"`: each member's own value, collapsed by the same rule, named
#' by member ID (a vector for a vector `x`, else a matrix with a column per
#' column), by which [plot()][plot.vorel_pathway()] and the pages draw a
#' box's slices in their members' colours.
#'
#' It also carries the attribute `"background"`: one value per gene of `x`
#' that was translated (through `map` or `OrgDb`; otherwise each ID of `x`,
#' with an organism prefix removed), collapsed by `collapse`, before the
#' restriction to the nodes of `to`, as a vector named by gene for a vector
#' `x` and a matrix with a column per column otherwise. [testPathway()] and
#' [scorePathways()] draw from it under `backgroundNull()` when
#' `background` is `NULL`. Subsetting the result drops it.
#'
#' @section Values:
#' The values must be plain numbers: double or integer (a logical column
#' only when all `NA`, as R reads an empty one). A factor or text column (a
#' table read with a non-numeric NA code such as `"-"`, say), dates, times,
#' TRUE/FALSE and matrix columns are refused with an error of class
#' `"vorel_input_error"` naming the column. A matrix `x` with its genes as
#' columns (node IDs, gene-like IDs, or DE statistics such as `"log2FoldChange"`
#' as row names) is refused with a pointer to `t()`.
#'
#' @param x A numeric vector named by ID, a numeric matrix with IDs as row
#'   names and samples or contrasts as columns, or a data frame such as a DE
#'   result table (DESeq2's `results()`, limma's `topTable()`, edgeR's
#'   `topTags()$table`) with the IDs as row names or in the column `ids`.
#' @param to A [vorelPathway()] object or a list of them, such as the result
#'   of [readPathways()].
#' @param from With `OrgDb`: the OrgDb keytype of the IDs of `x`, or `NULL` to
#'   guess it.
#' @param map `NULL`, or a data frame whose first column holds IDs of `x` and
#'   whose second the node IDs they stand for.
#' @param OrgDb `NULL`, or an AnnotationDbi OrgDb (such as
#'   `org.Hs.eg.db::org.Hs.eg.db`) or the name of its package.
#' @param collapse `"maxabs"`, `"mean"` or `"first"` (see Collapsing).
#' @param ids For a data frame `x`: the name of the column that holds the
#'   IDs, or `NULL` for its row names.
#' @param values For a data frame `x`: the names of the numeric columns to
#'   map, or `NULL` for the first of `"log2FoldChange"` (DESeq2) and
#'   `"logFC"` (limma, edgeR).
#' @param verbose `TRUE` to report what was matched in a message.
#' @param padjCutoff `NULL`, or a number from 0 to 1: for a DE table `x`,
#'   the rows whose adjusted p is not below it (or is `NA`, as DESeq2 gives
#'   for filtered genes) are dropped before collapsing, so a node they alone
#'   reach gets `NA` (unmeasured). This is not DESeq2's `alpha`, the target
#'   of its independent filtering: it only decides which rows count. An
#'   adjusted p outside 0 to 1 means another column and is refused.
#' @param lfcCutoff A number from 0: values of magnitude below it become
#'   `NA` before collapsing; 0 (the default) cuts nothing. Not DESeq2's
#'   `lfcThreshold`, which sets the null hypothesis of its test. The same
#'   argument of [scorePathway()] cuts at scoring time instead.
#' @param padj With `padjCutoff`: the column of `x` that holds the adjusted
#'   p, or `NULL` for the first of `"padj"` (DESeq2), `"adj.P.Val"` (limma)
#'   and `"FDR"` (edgeR).
#' @param organism `NULL`, or the KEGG organism code (`"hsa"`, `"mmu"`, ...)
#'   of `x`'s genes: needed with an OrgDb whose species is not among the
#'   known ones, checked against the OrgDb's species otherwise; without an
#'   OrgDb, bare Entrez numbers that reach another organism's nodes warn.
#' @return For a vector `x`, a numeric vector named by node ID; otherwise a
#'   numeric matrix with node IDs as row names and a column per column of `x`
#'   (per column of `values`, for a data frame). Both of class
#'   `"vorel_mapped"`, with the attributes `"mapping"` and `"background"`
#'   (see The result).
#' @seealso [labelNodes()] to give every gene node its symbol.
#' @examples
#' # A pathway with KEGG identifiers and symbols as labels.
#' p <- vorelPathway(
#'   data.frame(ID = c("hsa:1956", "hsa:2064", "hsa:5594"), label = c("EGFR", "hsa:2064", "MAPK1")),
#'   data.frame(from = c("hsa:1956", "hsa:2064"), to = "hsa:5594", value = 1)
#' )
#' # Bare Entrez numbers, prefixed forms and symbols all find their nodes.
#' logFC <- mapIdentifiers(c("1956" = 1.5, "HSA:2064" = -0.4, MAPK1 = 0.8), p)
#' logFC
#' attr(logFC, "mapping")
#' scorePathway(p, logFC)
#'
#' # A DESeq2 result table keyed by Ensembl IDs, through org.Hs.eg.db.
#' # Loading org.Hs.eg.db takes a few seconds.
#' \donttest{
#' if (requireNamespace("org.Hs.eg.db", quietly = TRUE) &&
#'     requireNamespace("xml2", quietly = TRUE)) {
#'   p <- readPathway(system.file("extdata", "growth-factor.kgml", package = "Vorel"))
#'   de <- read.csv(system.file("extdata", "growth-factor-de.csv", package = "Vorel"),
#'                  row.names = 1)
#'   logFC <- mapIdentifiers(de, p, OrgDb = org.Hs.eg.db::org.Hs.eg.db)
#'   summary(logFC)
#'   scorePathway(p, logFC)
#' }
#' }
#' @export
mapIdentifiers <- function(x, to, from = NULL, map = NULL, OrgDb = NULL, collapse = "maxabs",
                           ids = NULL, values = NULL, verbose = FALSE, organism = NULL,
                           padjCutoff = NULL, lfcCutoff = 0, padj = NULL) {
  checkNotSwapped(x)
  collapse <- checkChoice(collapse, collapseRules, "collapse")
  checkFlag(verbose, "verbose")
  checkMappingRoute(map, OrgDb, from)
  organism <- checkOrganism(organism)
  if (!is.null(padjCutoff)) padjCutoff <- checkCutoff(padjCutoff, "padjCutoff", 1)
  lfcCutoff <- checkCutoff(lfcCutoff, "lfcCutoff")
  input <- mappingInput(x, ids, values, padj, cutting = !is.null(padjCutoff))
  input <- cutInput(input, padjCutoff, lfcCutoff)
  targets <- mappingTargets(to)
  checkOrientation(x, targets)
  route <- if (!is.null(map)) {
    mapPairs(input$keys, map, targets)
  } else if (!is.null(OrgDb)) {
    OrgDb <- checkOrgDb(OrgDb, "mapIdentifiers() with OrgDb")
    organism <- orgDbOrganism(OrgDb, organism)
    checkPathwaySpecies(to, OrgDb, organism)
    targets <- xrefTargets(targets, OrgDb)
    from <- checkKeytype(from, OrgDb, input$keys)
    orgDbPairs(input$keys, OrgDb, from, targets, organism)
  } else {
    directPairs(input$keys, xrefTargets(targets), organism)
  }
  route$members <- memberPairs(input$keys, route, targets, map, OrgDb, organism)
  pairs <- route$pairs
  if (!nrow(pairs)) noMatchWarning(input$keys, targets$ids, attr(pairs, "hint"))
  note <- if (is.null(map) && is.null(OrgDb)) labelNote(input$keys, pairs, targets)
  if (!is.null(note)) message("mapIdentifiers(): ", note)
  mapped <- mappedResult(input, route, targets, collapse, note)
  if (verbose) message(paste(format(summary(mapped)), collapse = "\n"))
  mapped
}

# The pairs of x's IDs and the members of box and group nodes (as positions
# among targets$members$ids), by the route that reached the nodes: what
# keeps each member's own value for the figures. NULL without members.
memberPairs <- function(keys, route, targets, map, OrgDb, organism) {
  genes <- targets$memberGenes
  if (is.null(genes)) return(NULL)
  if (!is.null(map)) {
    throughIds(route$genes, genes, c("id", "prefix"), "map", "")
  } else if (!is.null(OrgDb)) {
    throughIds(route$genes, xrefTargets(genes, OrgDb), c("id", "prefix"), "OrgDb", "", organism)
  } else {
    matchNodes(keys, xrefTargets(genes), c("id", "prefix"))
  }
}

# Pairs straight onto the nodes; the genes of the background are x's IDs
# without an organism prefix. Bare Entrez numbers reach every organism's
# nodes, which is worth a warning when that is more than one organism, or
# not the one the caller named.
directPairs <- function(keys, targets, organism) {
  pairs <- matchNodes(keys, targets)
  pairs$via <- rep(NA_character_, nrow(pairs))
  bare <- pairs$how == "prefix" & grepl("^[0-9]+$", keys[pairs$key])
  reached <- unique(splitPrefix(reachedNames(keys, pairs[bare, , drop = FALSE], targets))$prefix)
  reached <- sort(reached[reached != "" & !reached %in% xrefPrefixSet])
  other <- if (is.null(organism)) character(0) else setdiff(reached, organism)
  if (length(reached) > 1 || length(other)) {
    inputWarning(sprintf(
      "bare Entrez numbers of x reached nodes of %s (%s)%s: a bare number names a gene of any organism; give x's IDs their organism's prefix (\"%s:1029\"), or OrgDb = the OrgDb of x's organism",
      count(length(reached), "organism"), listSome(reached),
      if (length(other)) sprintf(', not only of organism = "%s"', organism) else "",
      if (is.null(organism)) "hsa" else organism))
  }
  genes <- which(!is.na(keys) & keys != "")
  list(pairs = pairs, genes = data.frame(key = genes, via = splitPrefix(keys[genes])$rest,
                                         stringsAsFactors = FALSE))
}

# The names (node IDs, or the members' IDs of a group node) by which keys
# reached their nodes through the prefix tier.
reachedNames <- function(keys, pairs, targets) {
  reach <- targets$reach
  hit <- joinOn(seq_len(nrow(pairs)), splitPrefix(keys[pairs$key])$rest, seq_len(nrow(reach)),
                splitPrefix(reach$name)$rest)
  hit <- hit[reach$node[hit$node] == pairs$node[hit$key], , drop = FALSE]
  reach$name[hit$node]
}

# mapIdentifiers(pathway, table): the arguments the wrong way round, which
# would otherwise be told as a list to unlist().
checkNotSwapped <- function(x) {
  pathways <- inherits(x, "vorel_pathway") ||
    (is.list(x) && !is.data.frame(x) && length(x) > 0 &&
       all(vapply(x, inherits, NA, "vorel_pathway")))
  if (pathways) {
    inputError("x is a pathway, not the values to map: mapIdentifiers() takes the table (or named values) first and the pathway or pathways second; call mapIdentifiers(table, pathway)")
  }
}

# A matrix given with its genes as columns: the node IDs, or IDs that look
# like genes, as column names, or a DE table's statistics as row names.
deStatistics <- c("log2FoldChange", "logFC", "baseMean", "lfcSE", "stat", "pvalue", "padj", "AveExpr",
                  "t", "P.Value", "adj.P.Val", "B", "logCPM", "LR", "F", "PValue", "FDR")

checkOrientation <- function(x, targets) {
  if (!is.matrix(x)) return(invisible(x))
  checkNotTransposed(x, targets$ids, "x")
  geneLike <- function(ids) {
    ids <- normaliseIds(ids)
    shaped <- Reduce(`|`, lapply(keytypeShapes, grepl, ids), logical(length(ids)))
    sum(shaped | ids %in% targets$labels$label)
  }
  statistics <- sum(rownames(x) %in% deStatistics)
  columns <- if (is.null(colnames(x))) 0 else geneLike(colnames(x))
  if (statistics * 2 > nrow(x) || (columns * 2 > ncol(x) && columns > geneLike(rownames(x)))) {
    inputError(sprintf("x has %s as row names and %s as column names: its genes are in columns; pass t(x), genes in rows and samples or statistics in columns",
                       listSome(rownames(x), 3),
                       if (is.null(colnames(x))) "none" else listSome(colnames(x), 3)))
  }
  invisible(x)
}

# Symbols reach only the nodes that carry one as label or as ID: say so when
# many gene nodes that no ID of x reached carry a bare number or no label,
# and are not keyed by symbols themselves (a SIF's nodes are).
labelNote <- function(keys, pairs, targets) {
  usable <- !is.na(keys) & keys != ""
  if (all(which(usable) %in% pairs$key)) return(NULL)
  keys <- unique(keys[usable])
  shaped <- Reduce(`|`, lapply(keytypeShapes, grepl, keys), logical(length(keys)))
  genes <- which(targets$genes)
  if (!length(keys) || mean(!shaped) <= 0.5 || !length(genes)) return(NULL)
  labelled <- unique(targets$labels$node[!grepl(keytypeShapes[["ENTREZID"]], targets$labels$label) &
                                         targets$labels$label != targets$ids[targets$labels$node]])
  ids <- targets$ids
  keyed <- which(!Reduce(`|`, lapply(keytypeShapes, grepl, ids), logical(length(ids))))
  bare <- setdiff(genes, c(labelled, keyed, pairs$node))
  if (!length(bare) || length(bare) * 10 < length(genes)) return(NULL)
  sprintf("%d of %s carry no symbol as label (a bare number or none), so gene symbols cannot reach them; label them with labelNodes(), or give OrgDb = an OrgDb such as org.Hs.eg.db::org.Hs.eg.db",
          length(bare), count(length(genes), "gene node"))
}

# Pairs through the caller's map: x's IDs to the map's second column, which
# is matched to the nodes as x's IDs would be.
mapPairs <- function(keys, map, targets) {
  if (!is.data.frame(map) || ncol(map) != 2) {
    inputError(sprintf("map must be a data frame of two columns, the IDs of x and the node IDs they stand for, not %s",
                       if (is.data.frame(map)) sprintf("one of %d columns", ncol(map)) else class(map)[[1]]))
  }
  from <- mappingKeys(map[[1]], "the first column of map")
  into <- mappingKeys(map[[2]], "the second column of map")
  usable <- !is.na(from) & from != "" & !is.na(into) & into != ""
  usableKeys <- which(!is.na(keys) & keys != "")
  translated <- joinOn(usableKeys, keys[usableKeys], into[usable], from[usable])
  genes <- data.frame(key = translated$key, via = translated$node, stringsAsFactors = FALSE)
  list(pairs = throughIds(genes, targets, c("id", "prefix", "label"), "map",
                          hint = "the first column of map must hold IDs of x and the second node IDs"),
       genes = genes)
}

# Through the OrgDb's Entrez IDs onto the nodes of its own organism, bare or
# with its prefix.
orgDbPairs <- function(keys, OrgDb, from, targets, organism) {
  entrez <- orgDbEntrez(keys, OrgDb, from, organism)
  list(pairs = throughIds(entrez, targets, c("id", "prefix"), "OrgDb",
                          hint = sprintf('the OrgDb gives Entrez IDs for %d of them as from = "%s", which reach only bare or "%s:" nodes',
                                         length(unique(entrez$key)), from, organism),
                          organism = organism),
       genes = entrez)
}

# A map's xref nodes reachable as the OrgDb's keys are: an Entrez Gene node
# ("ncbigene:842") by its bare number, and with an OrgDb, Ensembl, UniProt,
# HGNC symbol and RefSeq nodes by the Entrez IDs the OrgDb gives them, so
# that one table reaches a map of any mix of databases.
xrefTargets <- function(targets, OrgDb = NULL) {
  reach <- targets$reach
  parts <- xrefParts(reach$name)
  keytype <- xrefPrefixes$keytype[match(parts$prefix, xrefPrefixes$prefix)]
  entrez <- which(keytype %in% "ENTREZID")
  extra <- list(data.frame(name = parts$id[entrez], node = reach$node[entrez], stringsAsFactors = FALSE))
  others <- if (is.null(OrgDb)) character(0) else setdiff(unique(keytype[!is.na(keytype)]), "ENTREZID")
  if (length(others)) {
    others <- intersect(others, askOrgDb(AnnotationDbi::keytypes(OrgDb), "keytypes()"))
  }
  for (kt in others) {
    at <- which(keytype == kt)
    known <- intersect(unique(parts$id[at]),
                       askOrgDb(AnnotationDbi::keys(OrgDb, keytype = kt), sprintf('keys(keytype = "%s")', kt)))
    if (!length(known)) next
    table <- askOrgDb(suppressMessages(AnnotationDbi::select(OrgDb, keys = known, columns = "ENTREZID",
                                                             keytype = kt)),
                      sprintf('select(keytype = "%s", columns = "ENTREZID")', kt))
    checkSelected(table, kt)
    table <- table[!is.na(table$ENTREZID), , drop = FALSE]
    hit <- joinOn(at, parts$id[at], normaliseIds(table$ENTREZID), normaliseIds(table[[kt]]))
    extra[[length(extra) + 1L]] <- data.frame(name = hit$node, node = reach$node[hit$key],
                                              stringsAsFactors = FALSE)
  }
  extra <- do.call(rbind, extra)
  if (!nrow(extra)) return(targets)
  reach <- rbind(reach, extra)
  targets$reach <- reach[!duplicatedPairs(match(reach$name, unique(reach$name)), reach$node), ,
                         drop = FALSE]
  targets
}

# Pairs of keys and nodes through intermediate IDs (`translated`: key, via),
# each pair once, by the first intermediate ID that reached the node.
throughIds <- function(translated, targets, tiers, how, hint, organism = NULL) {
  vias <- unique(translated$via)
  reached <- matchNodes(vias, targets, tiers, organism)
  hits <- joinOn(seq_len(nrow(translated)), translated$via, reached$node, vias[reached$key])
  pairs <- data.frame(key = translated$key[hits$key], node = hits$node,
                      how = rep(how, nrow(hits)), via = translated$via[hits$key],
                      stringsAsFactors = FALSE)
  pairs <- pairs[!duplicatedPairs(pairs$key, pairs$node), , drop = FALSE]
  pairs <- pairs[order(pairs$key, pairs$node, method = "radix"), , drop = FALSE]
  rownames(pairs) <- NULL
  if (!nrow(pairs)) attr(pairs, "hint") <- hint
  pairs
}

# Values that fail a cut-off become NA before collapsing, so that a node
# keeps only what passed (a row without an adjusted p fails). `cut` marks
# the rows that had a value and lost every one.
cutInput <- function(input, padjCutoff, lfcCutoff) {
  had <- rowSums(!is.na(input$values)) > 0
  if (!is.null(padjCutoff)) {
    input$values[is.na(input$padj) | !(input$padj < padjCutoff), ] <- NA
  }
  if (lfcCutoff > 0) input$values[!is.na(input$values) & abs(input$values) < lfcCutoff] <- NA
  input$cut <- had & rowSums(!is.na(input$values)) == 0
  input$cutoffs <- if (!is.null(padjCutoff) || lfcCutoff > 0) {
    list(padjCutoff = padjCutoff, lfcCutoff = lfcCutoff)
  }
  input
}

noMatchWarning <- function(keys, nodeIds, hint) {
  keys <- unique(keys[!is.na(keys) & keys != ""])
  inputWarning(sprintf(
    "no ID of x reached a node of to: x has %s, to has %s; %s",
    listSome(keys, 3), listSome(nodeIds, 3),
    if (is.null(hint)) {
      "give OrgDb = an OrgDb such as org.Hs.eg.db::org.Hs.eg.db for Ensembl IDs or symbols, or map = a table from the IDs of x to node IDs"
    } else hint
  ))
}

# The collapsed values with a row per node reached, named by node ID, what
# was matched, and the background: every translated gene's value, collapsed
# by the same rule, before the restriction to nodes.
mappedResult <- function(input, route, targets, collapse, note) {
  pairs <- route$pairs
  values <- collapseValues(input$values, pairs$key, pairs$node, length(targets$ids), collapse)
  # Nodes left without a value because every row that reached them was cut.
  nodeCut <- rowSums(!is.na(values)) == 0 &
    tabulate(pairs$node[input$cut[pairs$key]], length(targets$ids)) > 0
  se <- collapsedSE(input, pairs, length(targets$ids), collapse)
  reached <- sort(unique(pairs$node))
  values <- values[reached, , drop = FALSE]
  nodeIds <- targets$ids[reached]
  rownames(values) <- nodeIds
  mapping <- data.frame(input = input$keys[pairs$key], node = targets$ids[pairs$node],
                        how = pairs$how, via = pairs$via, stringsAsFactors = FALSE)
  background <- geneValues(input, route$genes, collapse)
  if (input$vector) {
    values <- stats::setNames(values[, 1], nodeIds)
    background <- stats::setNames(background[, 1], rownames(background))
    class <- "vorel_mapped"
  } else {
    class <- c("vorel_mapped", "matrix", "array")
  }
  counts <- mappingCounts(input$keys, pairs, targets, if (!is.null(input$cutoffs)) nodeCut)
  attr(counts, "note") <- note
  if (!is.null(input$cutoffs)) {
    attr(counts, "cut") <- c(input$cutoffs, rows = sum(input$cut))
    attr(values, "cutoffs") <- c(input$cutoffs, list(nodes = targets$ids[nodeCut]))
  }
  if (!is.null(se)) attr(values, "lfcSE") <- stats::setNames(se[reached], nodeIds)
  members <- memberValues(input, route$members, targets, collapse)
  structure(values, mapping = mapping, counts = counts, background = background, members = members,
            class = class)
}

# Each member's own value, collapsed by the same rule, named by member ID:
# the figures draw a box's slices in their members' colours. A vector for
# a vector x, else a matrix; NULL for pathways without members.
memberValues <- function(input, pairs, targets, collapse) {
  if (is.null(pairs)) return(NULL)
  ids <- targets$memberGenes$ids
  values <- collapseValues(input$values, pairs$key, pairs$node, length(ids), collapse)
  reached <- sort(unique(pairs$node))
  values <- values[reached, , drop = FALSE]
  rownames(values) <- ids[reached]
  if (input$vector) stats::setNames(values[, 1], ids[reached]) else values
}

# By node, the lfcSE of the row whose value the node kept (one value column
# only); under "mean", only where a single value was averaged.
collapsedSE <- function(input, pairs, nodes, collapse) {
  if (is.null(input$lfcSE) || ncol(input$values) != 1) return(NULL)
  v <- input$values[pairs$key, 1]
  key <- if (collapse == "maxabs") -abs(v) else numeric(length(v))
  ranked <- order(pairs$node, is.na(v), key, pairs$key, method = "radix")
  first <- ranked[!duplicated(pairs$node[ranked]) & !is.na(v[ranked])]
  se <- rep(NA_real_, nodes)
  se[pairs$node[first]] <- input$lfcSE[pairs$key[first]]
  if (collapse == "mean") se[tabulate(pairs$node[!is.na(v)], nodes) > 1] <- NA_real_
  se
}

# One value per translated gene (`genes`: key positions and gene IDs).
geneValues <- function(input, genes, collapse) {
  ids <- unique(genes$via)
  gene <- match(genes$via, ids)
  once <- !duplicatedPairs(genes$key, gene)
  out <- collapseValues(input$values, genes$key[once], gene[once], length(ids), collapse)
  rownames(out) <- ids
  out
}
