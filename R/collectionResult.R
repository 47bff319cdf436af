#' Print a collection's results
#'
#' A [scorePathways()] result is a data frame of class
#' `c("vorel_collection", "data.frame")`. It stays one when cut with `[`,
#' [subset()] or [head()] while it keeps the columns `pathway` and `sample`,
#' and so keeps its record of what was scored (the attribute `"scored"`:
#' each pathway's stamp, a hash of each pathway's values as scored per
#' sample, `unmeasured`, `lfcCutoff` and the null), which
#' [writeCollectionPage()] checks against the pathways and values it is
#' given; without those columns it is a plain data frame.
#'
#' @param x A `"vorel_collection"` result.
#' @param ... Passed on to the data frame's `print()`.
#' @return `x`, invisibly.
#' @name collection-print
#' @export
print.vorel_collection <- function(x, ...) {
  record <- attr(x, "scored", exact = TRUE)
  cat(collectionHeadline(x, record), "\n", sep = "")
  print(structure(x, class = "data.frame", scored = NULL, typeCoverage = NULL), ...)
  invisible(x)
}

#' @export
`[.vorel_collection` <- function(x, i, j, ..., drop) {
  out <- NextMethod()
  if (!is.data.frame(out)) return(out)
  if (!all(c("pathway", "sample") %in% names(out))) {
    return(structure(out, class = "data.frame"))
  }
  # The record is by pathway and sample, so it serves any rows of them.
  for (name in c("typeCoverage", "scored")) attr(out, name) <- attr(x, name, exact = TRUE)
  out
}

# "Vorel collection: 2 pathways x 3 samples, permutation null, unmeasured = "drop"".
collectionHeadline <- function(x, record) {
  pathways <- length(unique(as.character(x$pathway)))
  samples <- length(unique(as.character(x$sample)))
  what <- if (is.list(record)) {
    c(if (is.null(record$null)) "scores only" else sprintf("%s null", record$null),
      sprintf('unmeasured = "%s"', record$unmeasured),
      if (isTRUE(record$lfcCutoff > 0)) sprintf("lfcCutoff = %s", format(record$lfcCutoff)))
  }
  sprintf("Vorel collection: %s x %s%s", count(pathways, "pathway"), count(samples, "sample"),
          if (length(what)) paste0(", ", paste(what, collapse = ", ")) else "")
}
