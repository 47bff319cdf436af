# A scores-only collection under the sequential plan, run in this session
# without a task per pathway: every pathway's rows of logFC found by one
# match() against its names, each pathway scored by one compiled call on the
# whole of logFC (no copy of its rows), and the coverage by type counted for
# all pathways at once. The table and its type coverage are those the tasks
# build (scoreOne()), bit for bit, and so are the warnings.
#
# NULL where only the tasks can say what the table must: a pathway that is
# refused or has group members, names that are repeated, missing or not
# text, a matrix whose column names are node IDs, a cut-off. The tasks then
# run as under any plan.
scoresInSession <- function(pathways, args, progress) {
  logFC <- args$logFC
  if (!inSessionScores(pathways, args)) return(NULL)
  keys <- enc2utf8(if (is.matrix(logFC)) rownames(logFC) else names(logFC))
  ids <- lapply(pathways, function(p) p$nodes$ID)
  all <- unlist(ids, use.names = FALSE)
  columns <- if (is.matrix(logFC)) colnames(logFC)
  # A node named by a column too is for the tasks' transposition check.
  if (!is.null(columns) && any(all %in% columns)) return(NULL)
  row <- match(all, keys, nomatch = 0L) - 1L
  rows <- split(row, structure(rep.int(seq_along(ids), lengths(ids)),
                               levels = as.character(seq_along(ids)), class = "factor"))
  scored <- scoreEachInSession(pathways, rows, logFC, keys, args, progress)
  if (is.null(scored)) return(NULL)
  counts <- collectionTypeCounts(pathways, logFC, row)
  list(result = inSessionRows(pathways, scored, counts, args),
       types = inSessionTypes(pathways, counts, args$samples))
}

# Whether scoresInSession() gives what the tasks would.
inSessionScores <- function(pathways, args) {
  logFC <- args$logFC
  if (args$tests || args$lfcCutoff != 0 || !inherits(future::plan(), "sequential")) return(FALSE)
  # Numbers as the tasks take them (checkLogFCType()), a mapped table too.
  if (!(is.double(logFC) || is.integer(logFC)) || !is.numeric(logFC)) return(FALSE)
  keys <- if (is.matrix(logFC)) rownames(logFC) else names(logFC)
  if (!is.character(keys) || anyNA(keys) || anyDuplicated(keys)) return(FALSE)
  usable <- vapply(pathways, function(p) {
    inherits(p, "vorel_pathway") && is.list(p) && is.null(p$members) &&
      tryCatch({
        checkPathway(p)
        TRUE
      }, vorel_input_error = function(e) FALSE)
  }, NA)
  all(usable)
}

# Each pathway's scores (scoreData()), its warnings muffled and named as a
# task's are; NULL when any refuses its input, so that the tasks report it.
scoreEachInSession <- function(pathways, rows, logFC, keys, args, progress) {
  data <- cutValues(givenData(logFC, NULL, keys), 0)
  scored <- vector("list", length(pathways))
  name <- NULL
  named <- function(w) {
    w$message <- sprintf('pathway "%s": %s', name, conditionMessage(w))
    warning(w)
    invokeRestart("muffleWarning")
  }
  tryCatch(withCallingHandlers({
    for (i in seq_along(pathways)) {
      name <- names(pathways)[[i]]
      data$rows <- rows[[i]]
      scored[[i]] <- scoreData(pathways[[i]], data, args$missing, FALSE)
      scored[[i]]$hash <- scoredValuesHash(pathways[[i]], data)
      progress()
    }
    scored
  }, vorel_no_coverage = function(w) invokeRestart("muffleWarning"), warning = named),
  vorel_input_error = function(e) NULL)
}

# The nodes of each type in every pathway and the nodes of each type each
# column measures, the types in C-locale order (typeCounts() for every
# pathway at once): `size` each pathway's node count, `nodes` a types x
# pathways matrix, `measured` a types x pathways x columns array.
collectionTypeCounts <- function(pathways, values, row) {
  types <- lapply(pathways, function(p) p$nodes$type)
  all <- unlist(types, use.names = FALSE)
  distinct <- unique(all)
  levels <- distinct[order(distinct, method = "radix")]
  n <- length(levels)
  p <- length(pathways)
  k <- NCOL(values)
  bin <- match(all, levels) + n * (rep.int(seq_along(types), lengths(types)) - 1L)
  measured <- if (!anyNA(values)) {
    rep.int(tabulate(bin[row >= 0L], n * p), k)
  } else {
    nativeMeasuredCells(values, row, bin, n * p)
  }
  list(type = levels, size = lengths(types, use.names = FALSE),
       nodes = matrix(tabulate(bin, n * p), n, p), measured = array(measured, c(n, p, k)))
}

# The result table's columns, as the tasks' rows stacked give them.
inSessionRows <- function(pathways, scored, counts, args) {
  k <- length(args$samples)
  p <- length(pathways)
  score <- unlist(lapply(scored, `[[`, "score"), use.names = FALSE)
  measured <- unlist(lapply(scored, `[[`, "measured"), use.names = FALSE)
  miRNA <- match("miRNA", counts$type)
  miRNAs <- if (is.na(miRNA)) integer(p) else counts$nodes[miRNA, ]
  error <- rep(NA_character_, p * k)
  outside <- measured < args$minSize | measured > args$maxSize
  none <- measured == 0
  if (any(outside)) error[outside] <- sizeMessages(measured[outside], args)
  if (any(none)) error[none] <- noneMessage(0)
  score[outside | none] <- NA_real_
  table <- list(pathway = rep(names(pathways), each = k), sample = rep(args$samples, p),
                score = score, nodes = rep(counts$size, each = k),
                miRNAs = rep(miRNAs, each = k), measured = measured,
                coverage = as.vector(t(typedCoverage(counts))), error = error,
                .values = unlist(lapply(scored, `[[`, "hash"), use.names = FALSE))
  structure(table, class = "data.frame", row.names = .set_row_names(p * k))
}

# The coverage by type, a row per pathway, column and type the pathway has,
# as the tasks' type columns stacked give it.
inSessionTypes <- function(pathways, counts, samples) {
  n <- length(counts$type)
  p <- length(pathways)
  k <- length(samples)
  # Types fastest, then columns, then pathways.
  type <- rep.int(seq_len(n), k * p)
  column <- rep.int(rep(seq_len(k), each = n), p)
  pathway <- rep(seq_len(p), each = n * k)
  has <- counts$nodes[cbind(type, pathway)] > 0L
  table <- list(pathway = names(pathways)[pathway[has]], sample = samples[column[has]],
                type = counts$type[type[has]], nodes = counts$nodes[cbind(type, pathway)][has],
                measured = counts$measured[cbind(type, pathway, column)][has])
  structure(table, class = "data.frame", row.names = .set_row_names(sum(has)))
}
