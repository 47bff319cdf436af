#' Score a whole collection of pathways
#'
#' Scores every pathway of a collection against every logFC column and, with
#' `nperm > 0`, tests each score against its permutation null
#' ([testPathway()]). The result is one tidy table with a row per pathway and
#' column.
#'
#' @section Many workers:
#' The pathways are spread over the workers of the future framework with
#' [future.apply::future_lapply()]: the plan is yours to choose, with
#' [future::plan()]. The default, sequential plan scores in the session;
#' `plan(multisession, workers = 4)` uses four local processes,
#' `plan(cluster, workers = ...)` several machines, and scheduler back ends
#' of the future framework a cluster's queue. Each pathway draws its
#' permutations from its own parallel-safe random stream (L'Ecuyer-CMRG, set
#' up by future from the session's seed), so that after [set.seed()] the
#' results are the same, bit for bit, under every plan, every number of
#' workers and every chunking.
#'
#' @section Progress:
#' Progress is signalled through progressr, one step per pathway, and shown
#' only when you ask for it, for example with
#' `progressr::with_progress(scorePathways(...))` or
#' `progressr::handlers(global = TRUE)`.
#'
#' @section Failures:
#' A pathway that cannot be scored (say, a logFC that covers none of it when
#' it has no other trouble, or a malformed object) does not stop the run: its
#' rows carry `NA` scores and the error message in `error`. Warnings, such as
#' no coverage, are kept in the `error` column only when they prevent a
#' score; otherwise they are raised as usual.
#'
#' @param pathways A named list of [vorelPathway()] objects, such as
#'   [vorelCollection].
#' @param logFC A numeric vector named by node identifier, or a matrix of
#'   genes x samples with the identifiers as row names, as for
#'   [scorePathway()]. Pathways read the rows they need.
#' @param nperm The number of permutations per pathway; 0 for scores only.
#' @param ... Further arguments to [testPathway()] (`null`, `background`,
#'   `alternative`) and [scorePathway()] (`missing`).
#' @return A data frame with one row per pathway and column and the columns
#'   `pathway`, `sample`, `score`, `nodes` (the pathway's node count),
#'   `miRNAs`, `coverage` (the share of nodes the column covers), with
#'   `nperm > 0` also `z`, `p` and `fdr` (Benjamini-Hochberg over the
#'   pathways, within each sample), and `error` (`NA`, or why the pathway
#'   could not be scored).
#' @examples
#' set.seed(1)
#' result <- scorePathways(vorelCollection, vorelContrasts, nperm = 500)
#' head(result[order(result$fdr), ])
#'
#' # The same results on two local workers.
#' \donttest{
#' future::plan(future::multisession, workers = 2)
#' set.seed(1)
#' identical(scorePathways(vorelCollection, vorelContrasts, nperm = 500), result)
#' future::plan(future::sequential)
#' }
#' @export
scorePathways <- function(pathways, logFC, nperm = 0, ...) {
  checkCollection(pathways)
  if (!identical(nperm, 0) && !identical(nperm, 0L)) nperm <- checkCount(nperm, "nperm")
  samples <- collectionSamples(logFC)
  progress <- progressr::progressor(along = pathways)
  rows <- future.apply::future_lapply(
    seq_along(pathways),
    function(i) {
      on.exit(progress())
      scoreOne(pathways[[i]], names(pathways)[[i]], logFC, samples, nperm, ...)
    },
    future.seed = if (nperm > 0) TRUE else NULL
  )
  result <- do.call(rbind, rows)
  if (nperm > 0) {
    result$fdr <- stats::ave(result$p, result$sample, FUN = function(p) stats::p.adjust(p, "BH"))
    result <- result[c(setdiff(names(result), "error"), "error")]
  }
  rownames(result) <- NULL
  result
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
  if (!isNumberLike(logFC)) {
    inputError(sprintf("logFC must be a named numeric vector or a numeric matrix, not %s",
                       class(logFC)[[1]]))
  }
  columnNames(list(values = logFC, columns = if (is.matrix(logFC)) colnames(logFC)))
}

# The rows of one pathway: its scores and tests, or its error. A warning that
# logFC covers none of the pathway is told by its coverage column instead.
scoreOne <- function(pathway, name, logFC, samples, nperm, missing = "na", ...) {
  rows <- data.frame(pathway = name, sample = samples, score = NA_real_, nodes = NA_integer_,
                     miRNAs = NA_integer_, coverage = NA_real_, stringsAsFactors = FALSE)
  if (nperm > 0) rows[c("z", "p")] <- NA_real_
  rows$error <- NA_character_
  tryCatch(withCallingHandlers({
    checkPathway(pathway)
    rows$nodes <- nrow(pathway$nodes)
    rows$miRNAs <- sum(pathway$nodes$type == "miRNA")
    if (nperm > 0) {
      test <- testPathway(pathway, logFC, nperm = nperm, missing = missing, ...)
      rows[c("score", "z", "p")] <- test[c("score", "z", "p")]
      rows$coverage <- attr(test, "coverage")
    } else {
      scores <- scorePathway(pathway, logFC, missing = missing)
      rows$score <- as.vector(scores)
      rows$coverage <- as.vector(attr(scores, "coverage"))
    }
    rows
  }, vorel_input_warning = function(w) {
    if (grepl("covers none", conditionMessage(w), fixed = TRUE)) invokeRestart("muffleWarning")
  }), error = function(e) {
    rows$error <- conditionMessage(e)
    rows
  })
}
