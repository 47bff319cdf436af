#' Print a collection's results
#'
#' A [scorePathways()] result is a data frame of class
#' `c("vorel_collection", "data.frame")`. It stays one when cut with `[`,
#' [subset()] or [head()] while it keeps the columns `pathway` and `sample`,
#' and so keeps its record of what was scored (the attribute `"scored"`:
#' each pathway's stamp, a hash of each pathway's values as scored per
#' sample, `unmeasured`, `lfcCutoff` and the null), which
#' [writeCollectionPage()] checks against the pathways and values it is
#' given, and its FDR target (the attribute `"fdrTarget"`, [scorePathways()]'s
#' `fdr`), which [plot.vorel_collection()] rings; without those columns it is
#' a plain data frame. Its first line says what was scored and, for a result
#' with tests, how many are at or under the target.
#'
#' @param x A `"vorel_collection"` result.
#' @param ... Passed on to the data frame's `print()`.
#' @return `x`, invisibly.
#' @name collection-print
#' @export
print.vorel_collection <- function(x, ...) {
  record <- attr(x, "scored", exact = TRUE)
  cat(collectionHeadline(x, record), "\n", sep = "")
  print(structure(x, class = "data.frame", scored = NULL, typeCoverage = NULL, fdrTarget = NULL), ...)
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
  for (name in c("typeCoverage", "scored", "fdrTarget")) attr(out, name) <- attr(x, name, exact = TRUE)
  out
}

# "Vorel collection: 2 pathways x 3 samples, permutation null, unmeasured = "drop"",
# and for tests ", 1 of 6 tests at fdr <= 0.05", the count the figure rings.
collectionHeadline <- function(x, record) {
  pathways <- length(unique(as.character(x$pathway)))
  samples <- length(unique(as.character(x$sample)))
  what <- if (is.list(record)) {
    c(if (is.null(record$null)) "scores only" else sprintf("%s null", record$null),
      sprintf('unmeasured = "%s"', record$unmeasured),
      if (isTRUE(record$lfcCutoff > 0)) sprintf("lfcCutoff = %s", format(record$lfcCutoff)))
  }
  if (is.numeric(x$fdr)) {
    target <- collectionTarget(x)
    what <- c(what, sprintf("%d of %s at fdr <= %s", sum(x$fdr <= target, na.rm = TRUE),
                            count(sum(!is.na(x$fdr)), "test"), format(target)))
  }
  sprintf("Vorel collection: %s x %s%s", count(pathways, "pathway"), count(samples, "sample"),
          if (length(what)) paste0(", ", paste(what, collapse = ", ")) else "")
}

# The FDR target a result was scored for; 0.05 for a table without one.
collectionTarget <- function(x) {
  target <- attr(x, "fdrTarget", exact = TRUE)
  if (is.numeric(target) && length(target) == 1 && !is.na(target)) target else 0.05
}
