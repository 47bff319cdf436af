# The node table of a pathway, checked and normalised.

checkNodeTable <- function(nodes) {
  if (!is.data.frame(nodes)) {
    inputError(sprintf("nodes must be a data frame, not %s", class(nodes)[[1]]))
  }
  if (!"ID" %in% names(nodes)) inputError('nodes lacks the column "ID"')
  nodes <- as.data.frame(nodes, stringsAsFactors = FALSE)
  n <- checkTableShape(nodes, "nodes")
  if (n == 0) inputError("nodes has no rows: a pathway needs at least one node")
  ids <- idColumn(nodes, "ID", "nodes$ID")
  problem <- idProblems(ids, "nodes$ID")
  if (!is.null(problem)) inputError(problem)

  weights <- if ("weights" %in% names(nodes)) {
    plainColumn(nodes[["weights"]], "nodes$weights")
  } else {
    rep(1, n)
  }
  checkNumber(weights, "nodes$weights")
  weights <- as.double(weights)
  bad <- which(!is.finite(weights))
  if (length(bad)) {
    inputError(sprintf("nodes$weights must be finite numbers, not %s, for %s: %s",
                       listSome(unique(as.character(weights[bad])), quote = FALSE),
                       count(length(bad), "node"), listSome(ids[bad])))
  }
  type <- if ("type" %in% names(nodes)) plainColumn(nodes[["type"]], "nodes$type") else rep("gene", n)
  type <- checkTypes(type, ids)

  out <- list(ID = ids, weights = weights, type = type)
  if ("logFC" %in% names(nodes)) {
    logFC <- plainColumn(nodes[["logFC"]], "nodes$logFC")
    checkNumber(logFC, "nodes$logFC")
    out$logFC <- as.double(logFC)
  }
  others <- setdiff(names(nodes), c(names(out), "ID", "weights", "type", "logFC"))
  out <- c(out, as.list(nodes[others]))
  structure(out, class = "data.frame", row.names = .set_row_names(n))
}

checkTypes <- function(type, ids) {
  if (is.factor(type)) type <- as.character(type)
  if (!is.character(type)) {
    inputError(sprintf("nodes$type must be text, not %s", class(type)[[1]]))
  }
  missing <- which(is.na(type))
  if (length(missing)) {
    inputError(sprintf("nodes$type is missing (NA) for %s: %s; give every node a type, e.g. \"gene\"",
                       count(length(missing), "node"), listSome(ids[missing])))
  }
  type <- enc2utf8(type)
  warnMiRNALookalikes(type)
  type
}

# Only the exact type "miRNA" counts as a microRNA; near spellings are likely
# meant as one.
warnMiRNALookalikes <- function(type) {
  types <- unique(type)
  lookalike <- types[grepl("^(micro[-_ ]?rna|mi[-_ ]?rna|mir)s?$", tolower(trimws(types))) &
                       types != "miRNA"]
  if (!length(lookalike)) return(invisible())
  counts <- table(type[type %in% lookalike])
  shown <- sprintf('"%s" (%s)', names(counts), vapply(counts, count, "", "node"))
  inputWarning(sprintf(
    '%s %s %s like microRNA but only "miRNA" counts as one; rename %s to "miRNA" if these nodes are microRNAs',
    if (length(counts) == 1) "type" else "types", listSome(shown, quote = FALSE),
    if (length(counts) == 1) "looks" else "look", if (length(counts) == 1) "it" else "them"))
}
