# What mapIdentifiers() matched: counts per pathway, kept with the result.

# Per pathway: its nodes, those matched and not, those that several inputs
# were collapsed onto, and the inputs that reached it; with the counts of all
# inputs and of those that reached any node; with `nodeCut` (by node, when
# a cut-off was set), the matched nodes that the cut-offs left without a value.
mappingCounts <- function(keys, pairs, targets, nodeCut) {
  inputsPerNode <- tabulate(pairs$node, length(targets$ids))
  keysByNode <- split(pairs$key, factor(pairs$node, seq_along(targets$ids)))
  rows <- lapply(targets$members, function(members) {
    matched <- inputsPerNode[members] > 0
    c(nodes = length(members), matched = sum(matched), unmatched = sum(!matched),
      collapsed = sum(inputsPerNode[members] > 1),
      cut = if (!is.null(nodeCut)) sum(nodeCut[members]),
      inputs = length(unique(unlist(keysByNode[members[matched]], use.names = FALSE))))
  })
  counts <- data.frame(pathway = targets$names, do.call(rbind, rows), stringsAsFactors = FALSE)
  counts[-1] <- lapply(counts[-1], as.integer)
  structure(counts, inputs = length(keys), reached = length(unique(pairs$key)))
}

#' What mapIdentifiers() matched
#'
#' @param object The result of [mapIdentifiers()].
#' @param x A mapped result, or its summary.
#' @param ... Ignored.
#' @return `summary()`: a data frame of class `"summary.vorel_mapped"` with a
#'   row per pathway and the columns `pathway`, `nodes` (the pathway's
#'   nodes), `matched` (nodes that got a value), `unmatched` (nodes that got
#'   none), `collapsed` (nodes that several IDs of `x` reached, whose values
#'   were collapsed), with a cut-off `cut` (matched nodes left without a
#'   value because every row that reached them failed `padjCutoff` or
#'   `lfcCutoff`), and
#'   `inputs` (IDs of `x` that reached the pathway), the attribute `cut` (the
#'   cut-offs and the number of rows of `x` they cut) when one was set, and
#'   the attributes `inputs` (the number of IDs of `x`) and `reached` (how
#'   many of them reached any node). The print methods return their argument
#'   invisibly; a mapped result prints as the plain vector or matrix it is.
#' @examples
#' p <- vorelPathway(data.frame(ID = c("hsa:1956", "hsa:5594")),
#'                   data.frame(from = "hsa:1956", to = "hsa:5594", value = 1))
#' mapped <- mapIdentifiers(c("1956" = 1.5, "HSA:1956" = -2, "7157" = 0.3), p)
#' mapped
#' summary(mapped)
#' @export
summary.vorel_mapped <- function(object, ...) {
  counts <- attr(object, "counts")
  if (!is.data.frame(counts)) {
    inputError("object carries no mapping counts; it must come from mapIdentifiers() unchanged")
  }
  structure(counts, class = c("summary.vorel_mapped", "data.frame"))
}

#' @rdname summary.vorel_mapped
#' @export
print.summary.vorel_mapped <- function(x, ...) {
  writeLines(format(x))
  invisible(x)
}

#' @rdname summary.vorel_mapped
#' @export
format.summary.vorel_mapped <- function(x, ...) {
  inputs <- attr(x, "inputs")
  reached <- attr(x, "reached")
  table <- utils::capture.output(print(as.data.frame(unclass(x)[names(x)],
                                                     stringsAsFactors = FALSE),
                                       row.names = FALSE))
  note <- attr(x, "note")
  c(sprintf("Mapped identifiers: %d of %d reached a node (%d did not)",
            reached, inputs, inputs - reached),
    cutLine(attr(x, "cut")), paste0("  ", table), if (!is.null(note)) paste("  Note:", note))
}

#' @rdname summary.vorel_mapped
#' @export
print.vorel_mapped <- function(x, ...) {
  plain <- x
  attributes(plain) <- attributes(x)[intersect(names(attributes(x)), c("names", "dim", "dimnames"))]
  print(plain, ...)
  invisible(x)
}

# How many rows of x the cut-offs left without a value.
cutLine <- function(cut) {
  if (is.null(cut)) return(NULL)
  cutoffs <- c(if (!is.null(cut$padjCutoff)) sprintf("padjCutoff = %s", format(cut$padjCutoff)),
               if (cut$lfcCutoff > 0) sprintf("lfcCutoff = %s", format(cut$lfcCutoff)))
  sprintf("Cut: %s of x failed %s and count as unmeasured", count(cut$rows, "row"),
          paste(cutoffs, collapse = " or "))
}
