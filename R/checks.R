# Checks of the caller's arguments to the exported functions, in one place:
# each stops with a "vorel_input_error" that names the argument and what it
# must be, and those that fill in a default return the argument as it is used.
# One helper per kind (checkChoice, checkFlag, checkCount, checkNumber) serves
# every argument of that kind; the compiled entries check what they read.

# --- choices and numbers -----------------------------------------------------

# One of `choices`, by match.arg()'s convention: the whole default vector
# means its first, anything else must be one of them. The error is classed,
# which match.arg()'s own is not.
checkChoice <- function(x, choices, what) {
  if (identical(x, choices)) return(choices[[1]])
  if (is.character(x) && length(x) == 1 && x %in% choices) return(x)
  shown <- if (is.character(x) && length(x) == 1) {
    sprintf('"%s"', x)
  } else if (is.character(x) && length(x) > 1) {
    sprintf("%s (%s); give one", count(length(x), "value"), listSome(x))
  } else {
    class(x)[[1]]
  }
  inputError(sprintf("%s must be %s, not %s", what,
                     paste(sprintf('"%s"', choices), collapse = " or "), shown))
}

# TRUE or FALSE, one of them and not NA.
checkFlag <- function(x, what) {
  if (!(isTRUE(x) || isFALSE(x))) inputError(sprintf("%s must be TRUE or FALSE", what))
  invisible(x)
}

# Numbers, or logicals (NA columns come as logical); factors are not.
isNumberLike <- function(x) (is.numeric(x) || is.logical(x)) && !is.factor(x)

checkNumber <- function(x, what) {
  if (!isNumberLike(x)) inputError(sprintf("%s must be numeric, not %s", what, class(x)[[1]]))
  checkDim(x, what)
}

# A cut-off: one number from 0 to `upper`, not NA (lfcCutoff on |logFC|,
# padjCutoff on an adjusted p).
checkCutoff <- function(x, what, upper = Inf) {
  if (!(is.numeric(x) && !is.object(x) && length(x) == 1 && !is.na(x) && x >= 0 && x <= upper &&
        is.finite(x))) {
    shown <- if (is.numeric(x) && length(x) == 1) format(x) else if (length(x) != 1) {
      count(length(x), "value")
    } else class(x)[[1]]
    inputError(sprintf("%s must be one number from 0 to %s, not %s; 0 cuts nothing", what,
                       format(upper), shown))
  }
  as.double(x)
}

# The sample-label null recomputes logFC for every assignment in compiled
# code, where no cut-off is applied: the observed score would be cut and its
# null not.
checkCutoffNull <- function(lfcCutoff, null) {
  if (lfcCutoff > 0 && null == "samples") {
    inputError(sprintf('lfcCutoff = %s cannot be used with null = "samples", whose logFC values are recomputed for every label assignment; give lfcCutoff = 0 (tCutoff counts the genes by their t there), or test the cut values with null = "permutation"',
                       format(lfcCutoff)))
  }
  invisible(lfcCutoff)
}

# tCutoff belongs to the sample-label null, which recomputes a t for every
# assignment; the gene-level nulls have no t to cut on. NULL is its default,
# 3. Returns what the null reads.
checkTCutoffNull <- function(tCutoff, null) {
  if (!is.null(tCutoff) && null != "samples") {
    inputError(sprintf('tCutoff applies only to null = "samples", which counts the genes whose t passes it under each label assignment; drop tCutoff, or cut the values of null = "%s" with lfcCutoff',
                       null))
  }
  if (is.null(tCutoff)) 3 else tCutoff
}

# Stops unless x's dim, if it has one, describes exactly the values it holds:
# an edited or damaged file can claim more cells than there are, which
# compiled code would read past the end. The rule is the compiled one
# (nativeDimFault()); the message shows the dim as R gives it.
checkDim <- function(x, what) {
  d <- attr(x, "dim", exact = TRUE)
  if (is.null(d)) return(invisible(x))
  fault <- nativeDimFault(d, length(x))
  if (identical(fault, "counts")) {
    inputError(sprintf("%s is a damaged matrix: its dim attribute (%s) is not non-negative whole counts; rebuild it from its values with matrix()",
                       what, paste(as.character(unlist(d)), collapse = " x ")))
  }
  if (identical(fault, "cells")) {
    inputError(sprintf("%s is a damaged matrix: its dim attribute says %s = %s values but it holds %s; rebuild it from its values with matrix()",
                       what, paste(d, collapse = " x "), format(prod(as.double(d)), scientific = FALSE),
                       format(length(x), scientific = FALSE)))
  }
  invisible(x)
}

# --- logFC and missing -------------------------------------------------------

# The settings of `missing`, the default first: checked as every choice is,
# the same way by every entry point.
missingSettings <- c("drop", "na", "zero")

checkMissing <- function(missing) checkChoice(missing, missingSettings, "missing")

# The entries that show one column's node scores take one logFC column.
checkOneColumn <- function(logFC, caller) {
  if (is.matrix(logFC) && ncol(logFC) != 1) {
    inputError(sprintf("%s takes one logFC column, not %d; pick one, e.g. logFC[, 1]",
                       caller, ncol(logFC)))
  }
  invisible(logFC)
}

# Stops unless logFC is a numeric vector or matrix, saying what to pass
# instead of the usual look-alikes.
checkLogFCType <- function(logFC) {
  # A plain numeric vector or matrix, what nearly every call passes, is none
  # of the look-alikes below: only its dim is left to check.
  if ((is.double(logFC) || is.integer(logFC)) && !is.object(logFC)) {
    return(checkDim(logFC, "logFC"))
  }
  if (is.data.frame(logFC)) {
    inputError("logFC must be a named numeric vector or a numeric matrix, not a data frame; map a DE result table with mapIdentifiers(), or pass as.matrix() of its numeric columns with the node IDs as row names")
  }
  if (is.factor(logFC)) {
    inputError("logFC must be numeric, not a factor, whose codes are not its values; pass setNames(as.numeric(as.character(logFC)), names(logFC))")
  }
  if (is.list(logFC)) {
    inputError("logFC must be a named numeric vector or a numeric matrix, not a list; pass unlist(logFC) for a list of single numbers named by node ID")
  }
  checkNumber(logFC, "logFC")
}

# Stops when the node IDs are logFC's column names more than its row names:
# samples in rows and genes in columns.
checkNotTransposed <- function(logFC, ids) {
  byColumn <- sum(ids %in% colnames(logFC))
  byRow <- sum(ids %in% rownames(logFC))
  if (byColumn > byRow) {
    inputError(sprintf("logFC has the pathway's node IDs as column names (%d of %s) rather than row names (%d); pass t(logFC), genes in rows and samples in columns",
                       byColumn, count(length(ids), "node"), byRow))
  }
}

# logFC's names (a matrix's row names), which name the nodes its values
# reach: values without them reach none.
checkLogFCKeyed <- function(logFC) {
  if (is.matrix(logFC)) {
    keys <- rownames(logFC)
    if (is.null(keys) && nrow(logFC)) inputError("logFC must have the node IDs as row names")
  } else {
    keys <- names(logFC)
    if (is.null(keys) && length(logFC)) inputError("logFC must be named by node ID")
  }
  keys
}

# The names by which logFC's values reach the nodes, as text: its row names
# (or names), one per node. The repeated ones are looked for only when there
# are any, so that a call costs one hashed match.
checkLogFCNames <- function(logFC, ids) {
  checkLogFCType(logFC)
  if (is.matrix(logFC)) checkNotTransposed(logFC, ids)
  keys <- checkLogFCKeyed(logFC)
  keys <- enc2utf8(as.character(keys))
  repeated <- if (anyDuplicated(keys)) unique(keys[duplicated(keys) & keys %in% ids])
  if (length(repeated)) {
    inputError(sprintf("logFC names %s more than once: %s; keep one value per node",
                       count(length(repeated), "pathway node"), listSome(repeated)))
  }
  keys
}

# --- test settings -----------------------------------------------------------

# The settings of a test, checked and with the defaults filled in; shared
# with scorePathways(), which checks them before any pathway runs.
checkTestSettings <- function(null, alternative, missing, strata, nperm, keepNull = FALSE,
                              mcError = 0.1, maxPerm = 1e7) {
  null <- checkChoice(null, c("permutation", "background", "samples"), "null")
  if (!is.null(strata) && !identical(strata, "type")) {
    inputError(sprintf('strata must be "type" (permute within node type) or NULL (pool all nodes), not %s',
                       if (is.character(strata)) paste0('"', strata[[1]], '"') else class(strata)[[1]]))
  }
  checkFlag(keepNull, "keepNull")
  c(list(null = null,
         alternative = checkChoice(alternative, c("two.sided", "greater", "less"), "alternative"),
         missing = checkMissing(missing), strata = strata),
    checkDraws(nperm, keepNull, mcError, maxPerm))
}

# nperm: a count of draws, or "auto" for the sequential rule with its
# relative error and cap, which are checked whichever nperm is given. Under
# "auto", nperm becomes the most arrangements an exact test enumerates and
# `sequential` holds the rule (else NULL).
checkDraws <- function(nperm, keepNull, mcError, maxPerm) {
  rule <- sequentialRule(mcError, maxPerm)
  if (!identical(nperm, "auto")) {
    if (is.character(nperm)) {
      inputError(sprintf('nperm must be one whole number of at least 1, or "auto" to draw until p is precise, not %s',
                         paste0('"', nperm, '"', collapse = ", ")))
    }
    return(list(nperm = checkCount(nperm, "nperm"), sequential = NULL))
  }
  if (keepNull) {
    inputError('keepNull = TRUE needs a fixed nperm: with nperm = "auto" the null can run to maxPerm draws; give nperm a number to keep the null')
  }
  list(nperm = min(autoExactLimit, rule$cap), sequential = rule)
}

# Which inputs each null takes.
checkNullInputs <- function(null, logFC, background, expr, group) {
  if (null != "background" && !is.null(background)) {
    inputError('background is used only with null = "background"')
  }
  if (null == "samples") {
    if (is.null(expr) || is.null(group)) {
      inputError('null = "samples" needs expr (genes x samples) and group (the two groups)')
    }
    if (!is.null(logFC)) {
      inputError('null = "samples" computes the logFC from expr and group; leave logFC NULL')
    }
    checkExpression(expr)
    checkGroup(group, ncol(expr))
  } else if (!is.null(expr) || !is.null(group)) {
    inputError('expr and group are used only with null = "samples"')
  }
  invisible(TRUE)
}

# A whole number >= 1 that fits an R integer.
checkCount <- function(x, what) {
  if (!is.numeric(x) || length(x) != 1 || is.na(x) || x < 1 || x != trunc(x) ||
      x > .Machine$integer.max) {
    inputError(sprintf("%s must be one whole number of at least 1, not %s", what,
                       paste(format(x), collapse = ", ")))
  }
  as.integer(x)
}

# --- collections -------------------------------------------------------------

# Every argument of scorePathways() that does not depend on one pathway,
# checked before any pathway runs, with the defaults filled in. What does (a
# background pool's size, logFC's names against the nodes) is each task's.
checkCollectionArguments <- function(pathways, logFC, nperm, null, background, alternative,
                                     missing, strata, minSize, maxSize, expr, group,
                                     chunkSize, scheduling, mcError = 0.1, maxPerm = 1e7,
                                     lfcCutoff = 0, tCutoff = NULL) {
  checkCollection(pathways)
  tests <- !identical(nperm, 0) && !identical(nperm, 0L)
  settings <- checkTestSettings(null, alternative, missing, strata, if (tests) nperm else 1,
                                mcError = mcError, maxPerm = maxPerm)
  settings$tests <- tests
  if (!tests) settings$nperm <- 0L
  if (settings$null == "samples" && !tests) {
    inputError('null = "samples" tests only: give nperm > 0, or a logFC to score')
  }
  checkNullInputs(settings$null, logFC, background, expr, group)
  if (settings$null != "samples") {
    if (is.null(logFC)) inputError("logFC is missing: give a named numeric vector or a numeric matrix")
    settings$samples <- collectionSamples(logFC)
    checkLogFCKeyed(logFC)
  } else {
    settings$samples <- "logFC"
  }
  if (settings$null == "background" && tests) {
    # Once here rather than once per pathway.
    backgroundPools(background, list(values = logFC), length(settings$samples), settings$strata)
  }
  checkSizes(minSize, maxSize)
  checkChunking(chunkSize, scheduling)
  lfcCutoff <- checkCutoffNull(checkCutoff(lfcCutoff, "lfcCutoff"), settings$null)
  # NULL stays NULL for the gene-level nulls, which refuse any other value;
  # the sample-label null gets the cut-off its every task would check.
  tCutoff <- if (settings$null == "samples") {
    checkTCutoff(checkTCutoffNull(tCutoff, settings$null), checkGroup(group, ncol(expr)))
  } else {
    checkTCutoffNull(tCutoff, settings$null)
    NULL
  }
  c(settings, list(logFC = logFC, background = background, minSize = minSize,
                   maxSize = maxSize, expr = expr, group = group, mcError = mcError,
                   maxPerm = maxPerm, lfcCutoff = lfcCutoff, tCutoff = tCutoff))
}

checkSizes <- function(minSize, maxSize) {
  for (what in c("minSize", "maxSize")) {
    x <- get(what)
    if (!is.numeric(x) || length(x) != 1 || is.na(x) || x < 0 ||
        (is.finite(x) && x != trunc(x))) {
      inputError(sprintf("%s must be one whole number of at least 0 (or Inf for maxSize), not %s",
                         what, paste(format(x), collapse = ", ")))
    }
  }
  if (is.infinite(minSize)) inputError("minSize must be finite")
  if (minSize > maxSize) {
    inputError(sprintf("minSize (%s) is above maxSize (%s): no pathway could be tested",
                       format(minSize), format(maxSize)))
  }
  invisible(TRUE)
}

# How future_lapply() cuts the pathways into chunks.
checkChunking <- function(chunkSize, scheduling) {
  if (!is.null(chunkSize) && !(is.numeric(chunkSize) && length(chunkSize) == 1 &&
                               !is.na(chunkSize) && chunkSize > 0)) {
    inputError("future.chunk.size must be NULL or one positive number of pathways per chunk")
  }
  if (!(is.logical(scheduling) || is.numeric(scheduling)) || length(scheduling) != 1 ||
      is.na(scheduling)) {
    inputError("future.scheduling must be one number (chunks per worker) or TRUE or FALSE")
  }
  invisible(TRUE)
}

checkCollection <- function(pathways) {
  if (!is.list(pathways) || inherits(pathways, "vorel_pathway")) {
    inputError("pathways must be a named list of vorel_pathway objects (see vorelPathway())")
  }
  names <- names(pathways)
  if (!length(pathways)) inputError("pathways is empty")
  if (is.null(names) || anyNA(names) || any(names == "")) {
    inputError("pathways must be named: every pathway needs a name for the result table")
  }
  repeated <- unique(names[duplicated(names)])
  if (length(repeated)) {
    inputError(sprintf("pathways has %s: %s", count(length(repeated), "repeated name"),
                       listSome(repeated)))
  }
  invisible(pathways)
}

# The sample names the result rows carry, one per logFC column.
collectionSamples <- function(logFC) {
  checkLogFCType(logFC)
  columnNames(list(values = logFC, columns = if (is.matrix(logFC)) colnames(logFC)))
}

# --- tables ------------------------------------------------------------------

# Stops unless `table` is a data frame with the columns `required`, of which
# `numeric` hold numbers.
checkTable <- function(table, what, required, numeric) {
  if (!is.data.frame(table)) {
    inputError(sprintf("%s must be a data frame, not %s", what, class(table)[[1]]))
  }
  missing <- setdiff(required, names(table))
  if (length(missing)) {
    inputError(sprintf("%s lacks the column%s %s", what, if (length(missing) > 1) "s" else "",
                       paste0('"', missing, '"', collapse = ", ")))
  }
  for (column in numeric) {
    checkNumber(table[[column]], paste0(what, "$", column))
  }
}

# --- expression --------------------------------------------------------------

# A genes x samples numeric matrix with row names, at least two samples, and
# a dim that describes its values: both entry points check it here before
# anything subsets it.
checkExpression <- function(expr) {
  if (is.data.frame(expr)) {
    inputError("expr must be a numeric matrix of genes x samples, not a data frame; use as.matrix() on its numeric columns with the node IDs as row names")
  }
  if (!is.matrix(expr) || !is.numeric(expr)) {
    inputError(sprintf("expr must be a numeric matrix of genes x samples, not %s",
                       if (is.matrix(expr)) paste(typeof(expr), "matrix") else class(expr)[[1]]))
  }
  checkDim(expr, "expr")
  if (is.null(rownames(expr))) {
    inputError("expr must have the node IDs as row names")
  }
  invisible(expr)
}

# The group of each of expr's columns as a code, 1 for the first level and
# 2 for the second.
checkGroup <- function(group, samples) {
  checkGroupType(group)
  if (length(group) != samples) {
    inputError(sprintf("group has %d entries for the %d columns of expr; give one group per sample (column)",
                       length(group), samples))
  }
  # NaN is missing too, which as.factor() would make a level; so is a level
  # that is NA itself (factor(..., exclude = NULL)).
  absent <- is.na(group)
  group <- as.factor(group)
  unassigned <- which(absent | is.na(levels(group))[group])
  if (length(unassigned)) {
    inputError(sprintf("group is missing for column%s %s of expr; give every sample a group",
                       if (length(unassigned) == 1) "" else "s", listSome(unassigned, quote = FALSE)))
  }
  levels <- levels(group)
  if (length(levels) != 2) {
    inputError(sprintf("group has %s (%s); the test compares two groups%s",
                       count(length(levels), "level"), listSome(levels),
                       if (length(levels) > 2) ": give two, or droplevels() an unused one" else ""))
  }
  sizes <- tabulate(group, 2)
  if (any(sizes == 0)) {
    inputError(sprintf('group level "%s" has no samples; each of the two groups needs at least one',
                       levels[sizes == 0][[1]]))
  }
  as.integer(group)
}

# Group labels are a factor, text, numbers or TRUE/FALSE. Other objects
# (dates, times) and raw or complex vectors have no one reading as labels:
# as.factor() fails on some and orders others by their codes.
checkGroupType <- function(group) {
  plain <- is.factor(group) ||
    (!is.object(group) && (is.character(group) || is.numeric(group) || is.logical(group)))
  if (!plain) {
    kind <- if (is.object(group) || is.list(group) || is.null(group)) class(group)[[1]] else typeof(group)
    inputError(sprintf("group must be a factor or a vector of text, numbers or TRUE/FALSE labels, one per sample, not %s; convert it with factor() or as.character()",
                       kind))
  }
  invisible(group)
}

# --- summaries ---------------------------------------------------------------

# A summary is a plain list of counts; one edited by hand is refused by name
# rather than failing halfway through the print.
checkSummary <- function(x) {
  counts <- c("nodes", "miRNAs", "edges", "activating", "inhibiting", "zero", "selfLinks",
              "repeated", "components", "cycles", "cycleNodes", "largestCycle", "levels")
  fits <- is.list(x) && all(vapply(counts, function(k) {
    v <- x[[k]]
    is.numeric(v) && length(v) == 1 && !is.na(v)
  }, TRUE)) && is.table(x$types) && is.character(x$order) && length(x$order) == 1 &&
    x$order %in% c(orderMethods, "explicit") && is.character(x$notes) &&
    length(x$logFC) == 1 && (is.na(x$logFC) || is.numeric(x$logFC))
  if (!fits) {
    inputError("x is a damaged summary of a vorel_pathway; make it again with summary() of the pathway")
  }
  invisible(x)
}

# --- pathway tables: shape and identifiers -----------------------------------

# Stops unless every column of `table` has a name of its own and as many
# values as the table has rows; returns the row count.
checkTableShape <- function(table, what) {
  columns <- names(table)
  unnamed <- which(is.na(columns) | columns == "")
  if (length(unnamed)) {
    inputError(sprintf("%s has a column without a name (%s %s); name every column, e.g. names(%s)[%d] <- \"x\"",
                       what, if (length(unnamed) == 1) "column" else "columns",
                       listSome(unnamed, quote = FALSE), what, unnamed[[1]]))
  }
  repeated <- unique(columns[duplicated(columns)])
  if (length(repeated)) {
    inputError(sprintf("%s has several columns named %s; give each column its own name",
                       what, listSome(repeated)))
  }
  n <- .row_names_info(table, 2L)
  rows <- vapply(table, NROW, 1L, USE.NAMES = FALSE)
  wrong <- which(rows != n)
  if (length(wrong)) {
    inputError(sprintf(
      "%s is a damaged data frame: it has %s but its column %s has %s; rebuild it with data.frame()",
      what, count(n, "row"), listSome(columns[wrong[[1]]]), count(rows[[wrong[[1]]]], "value")))
  }
  n
}

# An identifier column, checked and normalised. Each step is evaluated on its
# own line: an error raised while a base function forces an argument would
# carry that function's frame instead of the caller's call.
idColumn <- function(table, column, what) {
  ids <- plainColumn(table[[column]], what)
  ids <- checkIdForm(ids, what)
  textIds(ids, what)
}

# Identifiers normalised, and refused where their text names no characters:
# bytes that are not UTF-8 (a file read in another encoding) or text marked
# as "bytes". Such a name could not be matched, printed or written back.
textIds <- function(x, what) {
  ids <- normaliseIds(x)
  bad <- notText(ids)
  if (length(bad)) {
    inputError(sprintf(
      '%s has identifiers that are not UTF-8 text in %s; read the file in its encoding (e.g. read.csv(..., fileEncoding = "latin1")) or convert them with iconv(x, from = "latin1", to = "UTF-8")',
      what, rowList(bad)))
  }
  ids
}

# A column that the object reads holds one plain value per row: a matrix or
# list column would be flattened or read in pieces. A one-dimensional array
# (as tapply() gives) loses its dim.
plainColumn <- function(x, what) {
  if (is.list(x)) {
    classes <- setdiff(class(x), c("AsIs", "list"))
    kind <- if (is.data.frame(x)) "data frame" else if (length(classes)) classes[[1]] else "list"
    inputError(sprintf("%s is a %s column; give one value per row as a plain vector (unlist() it if each element holds one value)",
                       what, kind))
  }
  d <- dim(x)
  if (length(d) >= 2) {
    inputError(sprintf("%s is a matrix column (%s); give one value per row, e.g. %s[, 1]",
                       what, paste(d, collapse = " x "), what))
  }
  if (length(d)) x <- as.vector(x)
  x
}

# Stops unless `x` is identifiers in a form whose text can be trusted: text,
# factors, integers, or doubles (written out in full where whole, so only
# finite ones within 2^53, where every whole number is exact). Dates, times,
# logicals, complex numbers, bytes, lists and other classes have no one text
# form that names a node the same way everywhere. An all-NA column (which R
# reads as logical) is left to the NA check. Returns `x` without "AsIs".
checkIdForm <- function(x, what) {
  if (inherits(x, "AsIs")) class(x) <- setdiff(class(x), "AsIs")
  if (is.logical(x) && !is.object(x) && all(is.na(x))) return(x)
  trusted <- is.factor(x) ||
    (!is.object(x) && (is.character(x) || is.integer(x) || is.double(x)))
  if (!trusted) {
    inputError(sprintf(
      "%s must be text, a factor or whole numbers, not %s; convert it with as.character() to the text each node should be known by",
      what, class(x)[[1]]))
  }
  if (is.double(x) && !is.factor(x)) {
    bad <- which(!is.na(x) & (!is.finite(x) | abs(x) >= 2^53))
    if (length(bad)) {
      inputError(sprintf(
        "%s has numbers that cannot name a node exactly: %s in %s (beyond 2^53 a double cannot hold every whole number); read the identifiers as text, e.g. read.csv(..., colClasses = \"character\")",
        what, listSome(unique(as.character(x[bad])), quote = FALSE), rowList(bad)))
    }
  }
  x
}

# --- the node table ----------------------------------------------------------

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

# --- the edge table ----------------------------------------------------------

checkEdgeTable <- function(edges, ids) {
  if (is.null(edges)) {
    edges <- data.frame(from = character(0), to = character(0), value = integer(0))
  }
  if (!is.data.frame(edges)) {
    inputError(sprintf("edges must be a data frame or NULL, not %s", class(edges)[[1]]))
  }
  missing <- setdiff(c("from", "to", "value"), names(edges))
  if (length(missing)) {
    inputError(sprintf("edges lacks the column%s %s", if (length(missing) > 1) "s" else "",
                       listSome(missing, max = 3L)))
  }
  edges <- as.data.frame(edges, stringsAsFactors = FALSE)
  checkTableShape(edges, "edges")
  from <- idColumn(edges, "from", "edges$from")
  to <- idColumn(edges, "to", "edges$to")
  fromRow <- nodeRows(from, ids, "edges$from")
  toRow <- nodeRows(to, ids, "edges$to")
  value <- plainColumn(edges[["value"]], "edges$value")
  value <- edgeMultipliers(value, "edges$value")
  others <- setdiff(names(edges), c("from", "to", "value"))
  table <- c(list(from = from, to = to, value = value), as.list(edges[others]))
  list(table = structure(table, class = "data.frame", row.names = .set_row_names(length(from))),
       from = fromRow, to = toRow)
}

# Rows of `x` among the node identifiers; refuses unknown ones by name.
nodeRows <- function(x, ids, what) {
  rows <- match(x, ids)
  unknown <- which(is.na(rows))
  if (length(unknown)) {
    names <- unique(ifelse(is.na(x[unknown]), "NA", x[unknown]))
    inputError(sprintf("%s names %s missing from nodes$ID: %s (%s)", what,
                       count(length(names), "identifier"), listSome(names), rowList(unknown)))
  }
  rows
}

# --- the order ---------------------------------------------------------------

checkOrder <- function(order, ids) {
  if (is.character(order) && length(order) == 1 && order %in% orderMethods) return(order)
  if (is.character(order) && length(order) == 1 && length(ids) > 1) {
    inputError(sprintf('order must be "downstream", "upstream", "table" or the node identifiers, not "%s"',
                       order))
  }
  if (!(is.character(order) || is.factor(order) || is.numeric(order))) {
    inputError(sprintf('order must be "downstream", "upstream", "table" or the node identifiers, not %s',
                       class(order)[[1]]))
  }
  order <- checkIdForm(order, "order")
  order <- textIds(order, "order")
  shown <- function(x) ifelse(is.na(x), "NA", x)
  problems <- c(
    listOrNone(setdiff(ids, order), "missing"),
    listOrNone(shown(unique(order[!order %in% ids])), "unknown"),
    listOrNone(unique(order[duplicated(order) & order %in% ids]), "repeated")
  )
  if (length(problems)) {
    inputError(sprintf("order must name every node exactly once: %s",
                       paste(problems, collapse = "; ")))
  }
  order
}

# --- backgrounds -------------------------------------------------------------

checkBackground <- function(x, what, columns) {
  if (is.list(x)) inputError(sprintf("%s must be numeric, not %s", what, class(x)[[1]]))
  checkNumber(x, what)
  if (is.matrix(x) && ncol(x) != columns) {
    inputError(sprintf("%s has %d columns; give one per logFC column (%d) or a vector", what,
                       ncol(x), columns))
  }
  invisible(x)
}

# --- OrgDb and mapping -------------------------------------------------------

# The OrgDb object, given as one or by its package's name. Only a real
# AnnotationDbi OrgDb (a reference class object) is asked anything: an object
# that merely carries the class name has none of its methods.
checkOrgDb <- function(OrgDb, what) {
  needPackage("AnnotationDbi", what)
  if (is.character(OrgDb) && length(OrgDb) == 1 && !is.na(OrgDb)) {
    needPackage(OrgDb, what)
    name <- OrgDb
    OrgDb <- tryCatch(getExportedValue(name, name), error = function(e) NULL)
    if (is.null(OrgDb)) {
      inputError(sprintf('the package "%s" holds no object "%s"; give OrgDb as the object, such as org.Hs.eg.db::org.Hs.eg.db',
                         name, name))
    }
  }
  if (!(isS4(OrgDb) && methods::is(OrgDb, "OrgDb"))) {
    inputError(sprintf("OrgDb must be an AnnotationDbi OrgDb such as org.Hs.eg.db::org.Hs.eg.db, not %s",
                       if (inherits(OrgDb, "OrgDb")) sprintf('an object that only claims the class "OrgDb" (%s)',
                                                             if (isS4(OrgDb)) "S4" else "S3")
                       else class(OrgDb)[[1]]))
  }
  if (!"ENTREZID" %in% askOrgDb(AnnotationDbi::columns(OrgDb), "columns()")) {
    inputError("OrgDb has no ENTREZID column to map identifiers through; give map = a table from x's IDs to node IDs")
  }
  OrgDb
}

checkKeytype <- function(from, OrgDb, keys) {
  if (is.null(from)) return(guessKeytype(keys))
  keytypes <- askOrgDb(AnnotationDbi::keytypes(OrgDb), "keytypes()")
  if (is.character(from) && length(from) == 1 && toupper(from) %in% keytypes) return(toupper(from))
  shown <- if (is.character(from) && length(from) == 1) sprintf('"%s"', from) else class(from)[[1]]
  inputError(sprintf("from must be one of the OrgDb's keytypes (%s), or NULL to guess it from the IDs; not %s",
                     listSome(keytypes, 8), shown))
}

# The `organism` argument: NULL, or one KEGG organism code, in lower case.
checkOrganism <- function(organism) {
  if (is.null(organism)) return(NULL)
  if (!(is.character(organism) && length(organism) == 1 && !is.na(organism) &&
        grepl("^[[:alpha:]]+$", organism))) {
    inputError(sprintf('organism must be one KEGG organism code such as "hsa" or "mmu", or NULL; not %s',
                       if (is.character(organism)) listSome(organism, 3) else class(organism)[[1]]))
  }
  tolower(organism)
}

# mapIdentifiers() goes through a map, an OrgDb or neither; `from` belongs to
# the OrgDb.
checkMappingRoute <- function(map, OrgDb, from) {
  if (!is.null(map) && !is.null(OrgDb)) inputError("give map or OrgDb, not both")
  if (!is.null(from) && is.null(OrgDb)) {
    inputError("from names a keytype of an OrgDb; give OrgDb too, such as org.Hs.eg.db::org.Hs.eg.db")
  }
  invisible(TRUE)
}

# --- plots -------------------------------------------------------------------

checkTitle <- function(main) {
  if (!is.null(main) && !(is.character(main) && length(main) == 1)) {
    inputError("main must be one text or NULL")
  }
  invisible(main)
}

# One label per node row.
checkLabels <- function(labels, n) {
  if (!is.atomic(labels) || length(dim(labels)) > 1) {
    inputError(sprintf("labels must be a vector of text, one per node, not %s", class(labels)[[1]]))
  }
  if (length(labels) != n) {
    inputError(sprintf("labels must give one text per node (%d), not %d", n, length(labels)))
  }
  if (is.character(labels) || is.factor(labels)) {
    bad <- notText(utf8Text(as.character(labels)))
    if (length(bad)) {
      inputError(sprintf('labels has text that is not UTF-8 in %s; convert it from the encoding it was written in, e.g. iconv(labels, from = "latin1", to = "UTF-8")',
                         rowList(bad)))
    }
  }
  invisible(labels)
}

# The row of the test `x` that `sample` names, by position or by name.
checkSampleRow <- function(sample, x) {
  row <- if (is.character(sample)) match(sample, x$sample) else sample
  if (length(row) != 1 || is.na(row) || row < 1 || row > nrow(x)) {
    inputError(sprintf("sample must name one row of the test, one of %s", listSome(x$sample)))
  }
  row
}
