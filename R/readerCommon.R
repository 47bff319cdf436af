# What the readers share once a file is parsed: building the pathway under
# the file's name, refusing too many edges, weights, and node types from
# names.

# Refuses a file that would give more than maxEdges edges, before they are
# built.
refuseEdgeCount <- function(n, maxEdges, source, what) {
  if (n > maxEdges) {
    inputError(sprintf("%s: its %s %s edges, more than maxEdges = %s; give a larger maxEdges to read it",
                       source, what, format(n, big.mark = " ", scientific = FALSE),
                       format(maxEdges, big.mark = " ", scientific = FALSE)))
  }
}

# The pathway through vorelPathway(), whose errors and warnings are raised
# again under the name of the file they come from, each once.
buildPathway <- function(nodes, edges, order, notes, source, name = NULL, title = NULL,
                         members = noMembers()) {
  warnings <- list()
  p <- withCallingHandlers(
    tryCatch(groupedPathway(nodes, edges, order, members), vorel_input_error = identity),
    vorel_input_warning = function(w) {
      warnings[[length(warnings) + 1L]] <<- w
      invokeRestart("muffleWarning")
    }
  )
  # Each condition made before it is raised: made as an argument of stop(),
  # it would carry the call of the function that makes it.
  if (inherits(p, "error")) {
    e <- underSource(p, source)
    stop(e)
  }
  messages <- vapply(warnings, conditionMessage, "")
  for (w in warnings[!duplicated(messages)]) {
    w <- underSource(w, source)
    warning(w)
  }
  p$notes <- as.character(notes)
  p$name <- name
  p$title <- title
  p
}

# A condition of vorelPathway() raised again with the file's name in front
# of its message and the caller's call, its classes kept.
underSource <- function(condition, source) {
  condition$message <- sprintf("%s: %s", source, conditionMessage(condition))
  condition$call <- userCall()
  condition
}

# Each node's weight: `weights` overrides `current` (1 when NULL).
nodeWeights <- function(nodes, weights, current = NULL) {
  n <- nrow(nodes)
  out <- if (is.null(current)) rep(1, n) else as.double(current)
  if (is.null(weights)) return(out)
  if (is.function(weights)) {
    w <- weights(nodes)
    if (!is.numeric(w) || length(w) != n) {
      inputError(sprintf("weights(nodes) must return %d numbers, one per node, not %s of length %d",
                         n, class(w)[[1]], length(w)))
    }
    return(as.double(w))
  }
  if (!is.numeric(weights) || is.null(names(weights))) {
    inputError("weights must be a numeric vector named by node ID or a function of the node table")
  }
  keys <- enc2utf8(names(weights))
  repeated <- unique(keys[duplicated(keys) & keys %in% nodes$ID])
  if (length(repeated)) {
    inputError(sprintf("weights names %s more than once: %s; keep one weight per node",
                       count(length(repeated), "pathway node"), listSome(repeated)))
  }
  hit <- match(nodes$ID, keys)
  if (all(is.na(hit))) {
    inputWarning("weights names none of the pathway's nodes, so every node keeps its weight; check that its names are the pathway's node IDs")
  }
  out[!is.na(hit)] <- as.double(weights[hit[!is.na(hit)]])
  out
}

# Names that look like microRNAs (see the MicroRNAs section).
looksLikeMiRNA <- function(x) {
  x <- sub("^[[:alpha:]]+:", "", x)
  grepl("^([[:alpha:]]{2,4}-)?(mir|let)-[0-9]", x, ignore.case = TRUE) |
    grepl("^MIR(LET)?[0-9]+[A-Z]?[0-9]*$", x)
}

# "miRNA" where the identifier or the label looks like a microRNA, else "gene".
typeByName <- function(ids, labels = ids) {
  ifelse(looksLikeMiRNA(ids) | looksLikeMiRNA(labels), "miRNA", "gene")
}

# Runs a reader on `file`: an error it meets that is none of the package's
# own (a reader's fault on a file it did not foresee) is raised as an input
# error naming the file, so that readPathways(onError = "skip") skips it.
# The package's own conditions pass on as they are, with the caller's call
# they would carry without this frame between.
readerErrors <- function(file, expr) {
  call <- userCall()
  withCallingHandlers(expr, error = function(e) {
    if (!inherits(e, "vorel_input_error")) {
      e <- structure(class = c("vorel_input_error", "error", "condition"), list(
        message = sprintf('"%s" could not be read: %s; check that it is a whole pathway file of its format',
                          paste(as.character(file), collapse = " "), conditionMessage(e))))
    }
    e$call <- call
    stop(e)
  }, vorel_input_warning = function(w) {
    w$call <- call
    warning(w)
    invokeRestart("muffleWarning")
  })
}
