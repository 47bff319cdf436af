#' Score a pathway
#'
#' Computes the pathway score of a graph of nodes in one pass over the nodes in
#' processing order.
#'
#' @section Scoring rules:
#' Every node gets a score: its weight, plus one term for each of its links.
#' A link's term is the link's edge value truncated toward zero to an integer,
#' times the value of the node it links to. The integer keeps its sign when the
#' two nodes' logFC values have the same sign (both positive, both zero, both
#' negative, or both missing) and is negated otherwise. The value of the linked
#' node is its score when that node has already been scored with a non-zero
#' result, and its weight otherwise. Edge values that are missing, infinite or
#' outside the 32-bit integer range count as -2147483648.
#'
#' The scores of all nodes are added up in processing order and the sum is
#' scaled by `(1 - f / n) / n`, where `n` is the number of nodes in the
#' processing order and `f` the number of them whose type is exactly
#' `"miRNA"`. When all nodes share one type, `f` is 0. Nodes of two or more
#' types of which none is `"miRNA"` are refused.
#'
#' @section Processing order:
#' Nodes are scored in the order of the names of `nodeOrder`; its values are
#' not read. Because a node reads the scores of the nodes it links to as they
#' stand at that moment, the order is part of the input: the same pathway in
#' another order usually gets another score. A name that occurs twice is
#' scored twice, and both scores count.
#'
#' @section Identifiers:
#' Identifiers are compared byte for byte: letter case matters, encoding marks
#' do not (the same bytes marked UTF-8 and "bytes" are one identifier, while a
#' latin1 and a UTF-8 "é" are two), and a missing identifier reads as the text
#' `"NA"`. Where several rows, list elements or columns carry the same name,
#' the first one is used.
#'
#' @section Errors:
#' Every failure is an R error; the first one met ends the call. The arguments
#' are converted from the last to the first, so when several are unusable the
#' error is about the last of them. Errors raised by the package have the
#' classes `"Rcpp::not_compatible"` (an object of a type that cannot be used)
#' or `"Rcpp::index_out_of_bounds"` (a name that cannot be found), followed by
#' `"C++Error"`, `"error"` and `"condition"`:
#'
#' * `"Not compatible with requested type: [type=character; target=double]."`:
#'   `nodeOrder`, a `"logFC"` or `"weights"` column, or the edge values of a
#'   node with links are not numeric (or logical, complex, raw).
#' * `"Not compatible with STRSXP: [type=NULL]."`: `nodeOrder` has no names,
#'   or an `"ID"` or `"type"` column, or a node's element of `neighborIds`, is
#'   of a type that cannot become text (`NULL`, a list). A node without links
#'   needs `character(0)`, not `NULL`.
#' * `"Object was created without names."`: `nodeData`, `neighborIds` or
#'   `edgeValues` has no names.
#' * `"Index out of bounds: [index='X']."`: the column `X` is missing from
#'   `nodeData`; the node `X` is missing from `neighborIds`, `edgeValues` or
#'   the `"ID"` column; a node links to `X`, which is no node; or, with `X`
#'   being `miRNA`, the nodes have several types and none is `"miRNA"`.
#'
#' Errors of R itself reach the caller as R raised them: errors of
#' `as.list()`, `as.data.frame()` or `as.character()` applied to an argument,
#' and `"'names' attribute [3] must be the same length as the vector [2]"`
#' when a node has more neighbour identifiers (3) than edge values (2).
#'
#' @param nodeData A data frame with one row per node and the columns `"ID"`
#'   (node identifier), `"logFC"` (only its sign is used), `"weights"` and
#'   `"type"`. Other columns are ignored. Other objects are converted with
#'   `as.data.frame()`.
#' @param nodeOrder A named numeric (or integer, logical) vector whose names
#'   are the node identifiers in processing order.
#' @param neighborIds A list named by node identifier: each element holds the
#'   identifiers of the nodes that the named node links to (`character(0)` for
#'   none). Numbers and factors are turned into text with `as.character()`.
#' @param edgeValues A list named by node identifier: each element holds the
#'   values of the node's links, parallel to its element of `neighborIds`.
#'   Surplus values are ignored; the element of a node without links is never
#'   read.
#' @return A numeric vector of length one, the pathway score. It is `NaN` for
#'   an empty processing order, and `NA` or `NaN` when a weight or a reached
#'   score is.
#' @seealso [pathwayInputs()] builds the four arguments from a node table and
#'   an edge table.
#' @examples
#' # A links to B, B links to C; A is a miRNA.
#' nodeData <- data.frame(
#'   ID = c("A", "B", "C"), logFC = c(1.2, 0.8, 2.1),
#'   weights = c(1, 2, 4), type = c("miRNA", "gene", "gene")
#' )
#' neighborIds <- list(A = "B", B = "C", C = character(0))
#' edgeValues <- list(A = 1, B = 1, C = numeric(0))
#'
#' # C = 4, B = 2 + 4 = 6, A = 1 + 6 = 7: 17 * ((1 - 1/3) / 3)
#' computePathwayScore(nodeData, c(C = 1, B = 2, A = 3), neighborIds, edgeValues)
#'
#' # A = 1 + 2 = 3 (B not scored yet), B = 6, C = 4: 13 * ((1 - 1/3) / 3)
#' computePathwayScore(nodeData, c(A = 1, B = 2, C = 3), neighborIds, edgeValues)
#'
#' # A failure is an R error with a class of its own.
#' tryCatch(
#'   computePathwayScore(nodeData, c(A = 1, Z = 2), neighborIds, edgeValues),
#'   "Rcpp::index_out_of_bounds" = conditionMessage
#' )
#' @export
computePathwayScore <- function(nodeData, nodeOrder, neighborIds, edgeValues) {
  .Call(`_Vorel_computePathwayScore`, nodeData, nodeOrder, neighborIds, edgeValues)
}
