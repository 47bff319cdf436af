#' The null distributions a test compares its score with
#'
#' Each null is built by its own constructor, which carries the arguments
#' that only it reads and checks them where they are given; the result goes
#' to `null =` of [testPathway()] or [scorePathways()].
#'
#' - `permutationNull()` rearranges the pathway's own measured values over
#'   its measured nodes: it tests that the arrangement of the values on the
#'   graph does not matter.
#' - `backgroundNull()` gives the measured nodes values drawn without
#'   replacement from a background, such as every measured gene: competitive
#'   gene sampling.
#' - `sampleLabelNull()` reassigns the labels of `expr`'s samples (keeping
#'   the group sizes) and recomputes each gene's statistic: it tests that the
#'   group labels are exchangeable, keeping the genes' correlation. A node
#'   with members (a group, a box of genes) takes, in every assignment, the
#'   mean of its members' measured rows of `expr`, computed once; a row
#'   named by the node's own ID wins. Groups whose sizes differ twofold or
#'   more and whose spreads differ too (a median per-gene SD ratio of 2 or
#'   more) draw a warning: relabelling may then be anti-conservative.
#' - [coherenceNull()] (its own page) reassigns the labels too, and scores
#'   how far the changes follow the wiring beyond what their amount of
#'   differential expression alone gives.
#'
#' See The nulls and what they test in [testPathway()] for what each asks and
#' when to prefer it.
#'
#' @param strata `"type"` to permute (or draw) within node type, `NULL` to
#'   pool all measured nodes.
#' @param background The values to draw from: a numeric vector (one
#'   background for every column), a matrix with one column per logFC column,
#'   a list of those named by node type (with `strata = "type"`), or `NULL`
#'   for the genome-wide background that [mapIdentifiers()] keeps with its
#'   result, or, where `logFC` carries none, `logFC`'s own values, with a
#'   warning that says so.
#' @param expr A genes x samples numeric matrix of log-scale expression, node
#'   IDs as row names; or a `SummarizedExperiment` (its assay `assay`), a
#'   Biobase `ExpressionSet` (its `exprs()`) or a limma `EList` (its `E`),
#'   which give the same null as that matrix. An assay of raw counts (whole
#'   numbers over a wide range) draws a warning: transform the counts first
#'   (DESeq2's `vst()`, `logcounts` from scuttle's `logNormCounts()`, or
#'   limma's `voom()`).
#' @param group The samples' groups: a two-level factor, or what
#'   [as.factor()] makes one of, one entry per column of `expr`. The logFC is
#'   the mean of the second level minus the mean of the first. With a
#'   Bioconductor `expr`, also the name of a column of its sample table
#'   (`colData`, `pData()` or the `EList`'s `targets`).
#' @param assay With a `SummarizedExperiment` `expr`, the assay to read, by
#'   name or position; `NULL` reads the first.
#' @param tCutoff The smallest `|t|` with which a gene counts in an
#'   assignment; 0 counts every measured gene and computes no t. A t needs two
#'   samples in each group, so a group of one sample takes `tCutoff = 0`.
#' @param x A null, as the constructors make it.
#' @param ... Not used.
#' @return An object of class `"vorel_null"` (and `"vorel_permutation_null"`,
#'   `"vorel_background_null"` or `"vorel_sample_label_null"`) that prints
#'   what it tests.
#' @seealso [coherenceNull()], [testPathway()], [scorePathways()], [sequentialDraws()].
#' @examples
#' p <- vorelPathway(
#'   read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel")),
#'   read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
#' )
#' permutationNull(strata = NULL)
#' set.seed(1)
#' testPathway(p, nperm = 2000, null = permutationNull(strata = NULL))
#'
#' # The sample-label null computes the logFC from the samples.
#' ids <- p$nodes$ID
#' expr <- matrix(rnorm(length(ids) * 12), length(ids), 12, dimnames = list(ids, NULL))
#' expr[1:5, 7:12] <- expr[1:5, 7:12] + 2
#' group <- rep(c("control", "treated"), each = 6)
#' sampleLabelNull(expr, group)
#' testPathway(p, nperm = 2000, null = sampleLabelNull(expr, group, tCutoff = 2))
#' @name nulls
NULL

#' @rdname nulls
#' @export
permutationNull <- function(strata = "type") {
  # Checked before structure(), whose frame would hide the caller's call.
  strata <- checkStrata(strata)
  structure(list(strata = strata), class = c("vorel_permutation_null", "vorel_null"))
}

#' @rdname nulls
#' @export
backgroundNull <- function(background = NULL, strata = "type") {
  strata <- checkStrata(strata)
  checkBackgroundForm(background, strata)
  structure(list(background = background, strata = strata),
            class = c("vorel_background_null", "vorel_null"))
}

#' @rdname nulls
#' @export
sampleLabelNull <- function(expr, group, tCutoff = 3, assay = NULL) {
  if (missing(expr) || missing(group)) {
    inputError("sampleLabelNull() needs expr (genes x samples) and group (the two groups): sampleLabelNull(expr, group)")
  }
  input <- expressionGroups(expr, group, assay)
  tCutoff <- checkTCutoff(tCutoff, input$codes)
  warnUnbalancedSpread(input$expr, input$codes)
  structure(list(expr = input$expr, group = input$group, tCutoff = tCutoff),
            class = c("vorel_sample_label_null", "vorel_null"))
}

# The matrix and groups of a null that takes expr: a Bioconductor container
# becomes its matrix and labels here, so the null keeps what a caller
# passing those would have given; both checked, with the group codes.
expressionGroups <- function(expr, group, assay) {
  input <- bioconductorExpression(expr, group, assay)
  checkExpression(input$expr)
  c(input, list(codes = checkGroup(input$group, ncol(input$expr))))
}

# Which null an object is: "permutation", "background" or "samples" (the
# names the layers below read).
nullKind <- function(x) {
  if (inherits(x, "vorel_permutation_null")) return("permutation")
  if (inherits(x, "vorel_background_null")) return("background")
  if (inherits(x, "vorel_sample_label_null")) return("samples")
  if (inherits(x, "vorel_coherence_null")) return("coherence")
  NA_character_
}

# The nulls that compute the values from expr and group, not from logFC.
takesExpr <- function(kind) kind %in% c("samples", "coherence")

# The null a test reads: one the constructors made, checked again from its
# parts (an object edited after it was made is refused as a new call would
# be), with its kind. The old string form names the constructor that replaced it.
checkNullObject <- function(null, what = "null") {
  if (is.character(null)) {
    given <- if (length(null) == 1 && null %in% names(nullCalls)) nullCalls[[null]] else NULL
    inputError(sprintf('%s takes a null built by its constructor, not %s: %s',
                       what, if (length(null) == 1) sprintf('"%s"', null) else "text",
                       if (is.null(given)) "permutationNull(), backgroundNull(), sampleLabelNull(expr, group) or coherenceNull(expr, group)"
                       else sprintf('null = "%s" is now null = %s', null, given)))
  }
  kind <- nullKind(null)
  if (is.na(kind) || !is.list(null)) {
    inputError(sprintf("%s must be permutationNull(), backgroundNull(), sampleLabelNull(expr, group) or coherenceNull(expr, group), not %s",
                       what, class(null)[[1]]))
  }
  # Its warnings were told when it was made.
  rebuilt <- suppressWarnings(switch(kind,
    permutation = permutationNull(null$strata),
    background = backgroundNull(null$background, null$strata),
    samples = sampleLabelNull(null$expr, null$group, null$tCutoff),
    coherence = coherenceNull(null$expr, null$group, null$strata,
                              expectationDraws = null$expectationDraws)),
    classes = "vorel_unbalanced_spread")
  c(list(kind = kind), unclass(rebuilt))
}

# The constructor call that replaced each string form of `null`.
nullCalls <- c(permutation = "permutationNull()", background = "backgroundNull(background)",
               samples = "sampleLabelNull(expr, group)", coherence = "coherenceNull(expr, group)")

# `strata` as every null reads it: "type" or NULL.
checkStrata <- function(strata) {
  if (!is.null(strata) && !identical(strata, "type")) {
    inputError(sprintf('strata must be "type" (permute within node type) or NULL (pool all nodes), not %s',
                       if (is.character(strata)) paste0('"', strata[[1]], '"') else class(strata)[[1]]))
  }
  strata
}
