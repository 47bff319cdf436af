#' Vorel: pathway scores from signed, weighted networks
#'
#' Vorel scores a pathway given as a graph of nodes, each with a fold change,
#' a weight and a type, whose links carry values such as +1 for activation and
#' -1 for inhibition. [computePathwayScore()] computes the score; see its help
#' page for the rules. [pathwayInputs()] turns a node table and an edge table
#' into its arguments. The package bundles a small example pathway (see
#' [pathwayInputs()]) and a vignette, `vignette("scoring-a-pathway")`.
#'
#' The scoring runs in compiled code. Its results are the same to the last bit
#' on every compiler and platform: every floating-point step is rounded on its
#' own, in a fixed order.
#'
#' @keywords internal
#' @useDynLib Vorel, .registration = TRUE
#' @importFrom Rcpp evalCpp
"_PACKAGE"
