#' Build a validated pathway
#'
#' Checks a node table and an edge table once, normalises their identifiers,
#' chooses a processing order and resolves the pathway into the form that
#' [scorePathway()], [nodeScores()] and the permutation tests score directly.
#' The object holds the pathway's structure apart from any data: one object
#' can be scored against any number of logFC columns.
#'
#' @section Identifiers:
#' Identifiers are normalised once, here, for the node table, the edge table
#' and an explicit `order` alike: factors become their labels, whole numbers
#' are written out in full (`100000` and `100000L` are the one identifier
#' `"100000"`, never `"1e+05"`), and text is re-encoded as UTF-8, so that one
#' word in two encodings is one node. Every node needs its own identifier:
#' missing (`NA`), empty and repeated identifiers are refused, and so is text
#' that is no UTF-8 in any encoding it carries (bytes marked `"bytes"`, or
#' unmarked bytes of another encoding), which no value's name could match.
#'
#' Identifiers may be text, factors, integers or doubles; a column wrapped in
#' [I()] is read as the vector it wraps. Doubles must be finite and below
#' 2^53 in magnitude, where a double holds every whole number exactly
#' (`12345678901234567` would silently become `12345678901234568`): read
#' longer numbers as text. Identifiers of other classes are refused, since
#' they have no one text form that names a node the same way in every table
#' and session: dates and times, logicals, complex numbers, raw bytes and
#' lists. Convert them with [as.character()] to the text each node should be
#' known by.
#'
#' @section Edge values:
#' An edge from `from` to `to` means that `from`'s score takes in `to`'s: the
#' value, truncated toward zero to an integer, is the multiplier of the
#' link (negated when the two nodes' logFC values differ in sign). Values may
#' be numbers or text. Text is matched ignoring case and surrounding blanks:
#'
#' \tabular{ll}{
#'   text \tab value \cr
#'   \code{"activation"}, \code{"activates"}, \code{"activate"}, \code{"activating"} \tab 1 \cr
#'   \code{"stimulation"}, \code{"stimulates"}, \code{"+"}, \code{"->"}, \code{"-->"} \tab 1 \cr
#'   \code{"inhibition"}, \code{"inhibits"}, \code{"inhibit"}, \code{"inhibiting"} \tab -1 \cr
#'   \code{"repression"}, \code{"represses"}, \code{"-"}, \code{"-|"}, \code{"--|"} \tab -1 \cr
#' }
#'
#' Other text is refused. Numbers must be finite and whole numbers between
#' -2147483647 and 2147483647 after truncation; values that are not whole
#' numbers are truncated as the score truncates them (0.9 counts as 0) with a
#' warning of class `"vorel_input_warning"`. The edge table holds the
#' truncated integers. Repeated edges are kept and count once each.
#'
#' @section Processing order:
#' A node's score takes in the scores of the nodes it links to as they stand
#' when the node is processed, so the order matters. `order` is one of:
#'
#' * `"average"` (the default): inside a cycle no order is the right one,
#'   so the score is the mean of the scores over `orders` processing orders
#'   (64 by default). Each order is the downstream order between the
#'   strongly connected components, with the nodes of each component of two
#'   or more nodes in a uniform random permutation of their own, or, where
#'   the product of those components' factorials is at most `orders`, every
#'   combination of their permutations once (so `orders` is that product);
#'   drawn orders may repeat, and are kept. The permutations index the nodes
#'   by their row in the node table (a KGML file's entry order), and each
#'   node's links are taken by the row of the node linked to, then by
#'   value, so that renaming the nodes leaves the score as it was; they come
#'   from a stream of the package's own (xoshiro256++), never R's generator,
#'   seeded by `n * 2^32 + m` for a pathway of `n` nodes and `m` edges (and
#'   spread by splitmix64), so the same pathway gives the same orders and
#'   score in every session, whatever the seed of R. The components are
#'   permuted in the order of their first node row, order after order. A
#'   pathway without a cycle of several nodes has one order: it is built as
#'   `"downstream"`, object and stamp alike, and costs no more. Every score,
#'   node score and null draw of a pathway of several orders is the mean over
#'   them, each order scored by the routine's rules, added in order and
#'   divided by their number (see [pathwayInputs()] for the identity with
#'   [computePathwayScore()], [processingOrder()] for the orders and
#'   [orderSensitivity()] for how far single orders spread).
#' * `"downstream"`: every node is processed after all the
#'   nodes it links to wherever the graph allows, so that scores accumulate
#'   along the links; the one order of earlier versions. Cycles are condensed into strongly connected
#'   components; a component comes after every component it links to. Where
#'   the graph leaves a choice, identifiers decide: the components are found
#'   by a depth-first search that starts from the nodes in identifier order
#'   and follows each node's links in identifier order, and the nodes of one
#'   component are taken in identifier order. Identifiers are compared byte
#'   for byte (C-locale order). So the order, and the score to the last bit,
#'   do not depend on the row order of either table.
#' * `"upstream"`: the reverse of `"downstream"`.
#' * `"table"`: the order of the node table's rows.
#' * a character vector: an explicit order, which must name every node exactly
#'   once.
#'
#' Whatever the order, each node's links are taken in a fixed order (by the
#' identifier of the node linked to, then by value; under `"average"` with
#' cycles, by its row), because the order of the additions decides the last
#' bits of the score. The cost of building the object is linear in the number
#' of nodes and edges (times `orders` for the orders of a pathway with
#' cycles); scoring a pathway of K orders costs K passes.
#'
#' @section Errors and warnings:
#' Input the object cannot represent soundly is refused with an error of
#' class `"vorel_input_error"` whose message names the offending rows or
#' identifiers (the first five and a count): tables that are not data frames
#' or lack a column; missing, empty or repeated node identifiers; edges that
#' name unknown identifiers; missing, infinite or out-of-range edge values and
#' unknown edge text; weights that are not finite numbers and missing types;
#' an explicit `order` that is not a permutation of the node identifiers;
#' an `orders` that is not a whole number from 1 to 1024;
#' identifiers of a class refused above (see Identifiers). Tables the object
#' cannot hold are refused by the column: a matrix or list column where one
#' value per row is read (`ID`, `weights`, `type`, `logFC`, `from`, `to`,
#' `value`), a column without a name or with the name of another, and a
#' damaged data frame whose columns do not hold one value per row (as one
#' built by hand with more row names than values).
#' A type that looks like a spelling of microRNA but is not exactly `"miRNA"`
#' (`"microRNA"`, `"mirna"`, `"miR"`) draws a warning of class
#' `"vorel_input_warning"`: only `"miRNA"` counts as a microRNA.
#'
#' A pathway with no signed edge (no edges, or only values that truncate to
#' 0) draws one warning of class `c("vorel_unsigned_pathway",
#' "vorel_input_warning")`: no link takes anything in, so its score is the
#' sum of its weights, scaled, whatever the logFC values. Handle it by its
#' class where such pathways are meant, e.g.
#' `suppressWarnings(vorelPathway(nodes), classes = "vorel_unsigned_pathway")`.
#'
#' A pathway object edited by hand, or read from a damaged file, is refused
#' by every function that takes one, with an error of class
#' `"vorel_input_error"` that names the part that is wrong and asks to
#' rebuild the object with `vorelPathway()`.
#'
#' @param nodes A data frame with one row per node: `ID` (identifiers),
#'   `weights` (finite numbers; 1 when the column is absent), `type` (text; a
#'   node of type `"miRNA"` is a microRNA; `"gene"` when absent) and
#'   optionally `logFC`, kept as the pathway's default data. Other columns
#'   are kept as they are (each with one value, or one row, per node).
#' @param edges A data frame with the columns `from`, `to` (node identifiers)
#'   and `value` (numbers or edge text, see Edge values), or `NULL` for a
#'   pathway without edges. Other columns are kept.
#' @param order `"average"`, `"downstream"`, `"upstream"`, `"table"`, or the
#'   node identifiers in processing order. `order = "downstream"` reproduces
#'   earlier versions' scores.
#' @param orders The number of processing orders `"average"` takes the mean
#'   over: a whole number from 1 to 1024.
#' @return An object of class `"vorel_pathway"`: a list with the normalised
#'   `nodes` and `edges` tables, the `order` method (`"average"` only for a
#'   pathway of several orders, whose `resolved$orders` holds them), the `resolved`
#'   structure (plain R vectors, so the object survives [saveRDS()] and being
#'   sent to another R process), the `graph` (each node's strongly connected
#'   component, level and weakly connected component) and `notes`; a
#'   pathway whose KEGG groups are nodes (see [readPathway()]) also holds
#'   `members`, a data frame with a row per group and member (`group`, the
#'   group node's ID, and `ID`, the member's). Its `stamp` holds a hash of
#'   each part that decides the score or shows the structure: every function
#'   that takes a pathway checks the object against it, so that one edited by
#'   hand is refused by the part edited. The attribute `"vorel_parts"` is the
#'   key under which those checks remember the parts they found, so that
#'   checking an object again, unchanged, costs little; it is not saved with
#'   the object.
#' @seealso [scorePathway()], [nodeScores()], [processingOrder()].
#' @examples
#' nodes <- data.frame(ID = c("A", "B", "C"), weights = c(1, 2, 4),
#'                     type = c("miRNA", "gene", "gene"), logFC = c(1.2, 0.8, 2.1))
#' edges <- data.frame(from = c("A", "B"), to = c("B", "C"),
#'                     value = c("activation", "inhibition"))
#' p <- vorelPathway(nodes, edges)
#' p
#' processingOrder(p)
#' scorePathway(p)
#'
#' # The bundled signalling pathway.
#' p <- vorelPathway(
#'   read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel")),
#'   read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
#' )
#' summary(p)
#' @export
vorelPathway <- function(nodes, edges = NULL, order = "average", orders = 64) {
  groupedPathway(nodes, edges, orderChoice(order, orders))
}

# vorelPathway() with the members of group nodes, for readKGML(groups =
# "node"): the members are part of what the stamp covers, so they go in
# before it is taken. `order` is an order, or orderChoice()'s order and
# number of orders.
groupedPathway <- function(nodes, edges = NULL, order = "average", members = noMembers()) {
  choice <- if (inherits(order, "vorel_order_choice")) order else orderChoice(order, 64L)
  nodes <- checkNodeTable(nodes)
  edges <- checkEdgeTable(edges, nodes$ID)
  order <- checkProcessingOrder(choice$order, nodes$ID)
  warnUnsigned(edges$table$value)
  resolvePathway(nodes, edges, order, members = members, orders = choice$orders)
}

# Without a signed edge no link takes anything in, so the logFC values change
# nothing: likely edge values that were lost or not meant as numbers.
warnUnsigned <- function(value) {
  if (any(value != 0L)) return(invisible())
  why <- if (length(value)) {
    sprintf("all %s truncate to 0", count(length(value), "edge value"))
  } else {
    "it has no edges"
  }
  inputWarning(sprintf(
    "the pathway has no signed edge (%s): its score is the sum of its weights, scaled, whatever the logFC values; give edges 1 (activation) or -1 (inhibition) for the links that should count",
    why), subclass = "vorel_unsigned_pathway")
}
