#' How far a pathway score rests on each relation
#'
#' Scores the pathway once per source relation with that relation's edges
#' given the value 0, so that one can see whether the score rests on one
#' relation of the map: a KGML relation between two boxes of many genes
#' expands into every pair of their genes, and may decide the score alone.
#'
#' A source relation is the value of the edge table's `relation` column
#' where it has one (as the readers give it: one key per relation of the
#' file, shared by the edges that relation expands into), else each edge on
#' its own, keyed by its row of the edge table. Edges whose `relation` is
#' `NA` count as a relation each.
#'
#' Each `score` equals, bit for bit, [scorePathway()] of the pathway rebuilt
#' with that relation's edge values set to 0 ([vorelPathway()] of the edited
#' tables, in the same processing order) under the same `unmeasured` and
#' `lfcCutoff`: only the values change, so the order and the nodes stay as
#' they are. Under `unmeasured = "drop"` an edge with an unmeasured end is
#' not scored, so a relation none of whose edges joins two measured nodes
#' gives the pathway's own score (its `measured` is `FALSE`). A column that
#' measures no node gives `NA` scores and a warning, as for [scorePathway()].
#'
#' The scores come from one compiled call, one pass over the pathway per
#' relation and per processing order (a pathway scored as the mean over
#' several orders is scored so without each relation too): the cost grows
#' with the number of relations times the number of links, times the
#' orders. bench/relations.md gives it for a pathway of 1 000 nodes and
#' 3 000 edges: 17 ms in one order, 2.5 s as one cycle over 64 orders.
#'
#' @inheritParams nodeScores
#' @return A data frame with one row per source relation, in the order of
#'   their first edges: `relation` (the key, or the edge's row), `from` and
#'   `to` (the node the relation's edges leave and the one they reach, `NA`
#'   where its edges leave or reach several), `edges` (the number of its
#'   edges), `measured` (whether any of its edges joins two measured nodes)
#'   and `score` (the pathway score without the relation). The attribute
#'   `"pathwayScore"` gives the pathway's own score, as [scorePathway()]
#'   gives it. Of class `"vorel_relation_scores"`: its print ends in, and its
#'   `summary()` lists, the relations whose removal alone flips the sign of
#'   the score or leaves at most half of it (`abs(score) <= abs(pathwayScore)
#'   / 2`), the most decisive first, with `remaining`, the share of the score
#'   left without them. A subset of its rows keeps the class, the attribute
#'   and what its summary reads; one without the `relation` or `score`
#'   column is a plain data frame. `plot(pathway, logFC, highlight =
#'   "relations")` marks the relations the summary lists.
#' @seealso [nodeScores()] for the nodes whose sign decides the score.
#' @examples
#' p <- vorelPathway(
#'   read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel")),
#'   read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
#' )
#' rs <- relationScores(p)
#' head(rs)
#' attr(rs, "pathwayScore") == scorePathway(p)
#' # The relations whose removal alone turns the score around or halves it.
#' summary(rs)
#'
#' # Edges that share a key form one relation, removed together.
#' edges <- p$edges
#' edges$relation <- pmax(1, seq_len(nrow(edges)) - 1)  # the first two together
#' relationScores(vorelPathway(p$nodes, edges))
#' @export
relationScores <- function(pathway, logFC = NULL, unmeasured = c("drop", "na", "zero"),
                           lfcCutoff = 0, ...) {
  # Earlier arguments can only arrive through `...`: an empty one costs no
  # look at the call.
  if (...length()) {
    refuseOldArguments(match.call(), "relationScores", names(formals(relationScores)))
  }
  checkPathway(pathway)
  missing <- checkUnmeasured(unmeasured)
  lfcCutoff <- checkCutoff(lfcCutoff, "lfcCutoff")
  checkOneColumn(logFC, "relationScores()")
  out <- relationTable(pathway, logFC, missing, lfcCutoff)
  warnOneSign(logFC)
  out
}

# relationScores()'s table for a checked pathway and arguments; its rows are
# the relations sourceRelations() numbers.
relationTable <- function(pathway, logFC, missing, lfcCutoff) {
  data <- pathwayData(pathway, logFC, lfcCutoff)
  scored <- scoreData(pathway, data, missing, FALSE)
  edges <- pathway$edges
  ids <- pathway$nodes$ID
  from <- match(edges$from, ids)
  to <- match(edges$to, ids)
  group <- sourceRelations(edges)
  count <- max(0L, group)
  first <- match(seq_len(count), group)
  measuredRow <- !is.na(scoredLogFC(data, "na"))
  joined <- measuredRow[from] & measuredRow[to]
  score <- rep(NA_real_, count)
  if (!is.na(scored$score) && count) {
    link <- edgeLinks(pathway$resolved, from, to, edges$value)
    types <- if (missing == "drop") typeCodes(pathway$nodes$type)
    score <- nativeRelationScores(pathway$resolved, data$values, data$rows, missing == "zero",
                                  types, c(0L, cumsum(tabulate(group, count))),
                                  link[order(group)])
  }
  key <- if (is.null(edges$relation)) seq_len(nrow(edges)) else edges$relation
  out <- data.frame(
    relation = key[first], from = sharedEnd(edges$from, from, group, first),
    to = sharedEnd(edges$to, to, group, first), edges = tabulate(group, count),
    measured = tabulate(group[joined], count) > 0L, score = score, stringsAsFactors = FALSE
  )
  structure(out, pathwayScore = scored$score, class = c("vorel_relation_scores", "data.frame"))
}

# Each edge row's source relation, numbered in the order of their first
# edges: edges that share a `relation` key, each edge on its own where the
# table has no such column or its key is NA.
sourceRelations <- function(edges) {
  key <- edges$relation
  m <- length(edges$from)
  if (is.null(key)) return(seq_len(m))
  # Not stamped with the scored parts: checked here before it is read.
  if (!is.atomic(key) || length(dim(key)) > 1 || length(key) != m) {
    inputError(sprintf("the pathway's edges$relation must be one key per edge (%d), not a %s of %d; read the pathway again, or remove the column to take each edge as a relation",
                       m, class(key)[[1]], length(key)))
  }
  group <- match(key, unique(key))
  alone <- is.na(key)
  group[alone] <- length(key) + which(alone)
  match(group, unique(group))
}

# Each edge's position among the resolved links (0-based), found by its
# ends and value: edges of the same ends and value are interchangeable, so
# any pairing of them with their links will do, whatever order the links
# of a node are taken in.
edgeLinks <- function(resolved, from, to, value) {
  n <- length(resolved$linkStart) - 1L
  linkFrom <- rep.int(seq_len(n), diff(resolved$linkStart))
  byLink <- order(linkFrom, resolved$linkTo, resolved$linkValue, method = "radix")
  byEdge <- order(from, to, value, method = "radix")
  link <- integer(length(from))
  link[byEdge] <- byLink - 1L
  link
}

# The one node that a relation's edges all leave (or all reach), NA where
# they leave several: a relation's ends sorted, the first and the last agree.
sharedEnd <- function(ids, rows, group, first) {
  o <- order(group, rows, method = "radix")
  sorted <- rows[o]
  last <- cumsum(tabulate(group, length(first)))
  out <- ids[first]
  out[sorted[last - tabulate(group, length(first)) + 1L] != sorted[last]] <- NA
  out
}

# Whether removing a relation flips the sign of the score or leaves at most
# half of it; never for a score of 0 or NA, which nothing halves.
decisiveRelations <- function(score, without) {
  !is.na(without) & !is.na(score) & score != 0 &
    (sign(without) != sign(score) | abs(without) <= abs(score) / 2)
}

#' @rdname relationScores
#' @param x,object The result of `relationScores()`.
#' @param ... For `relationScores()`, not used: an argument of another name
#'   is refused (`missing` is now `unmeasured`). Passed on to the data
#'   frame's print method; ignored by summary().
#' @export
print.vorel_relation_scores <- function(x, ...) {
  plain <- x
  attributes(plain) <- attributes(x)[c("names", "row.names")]
  class(plain) <- "data.frame"
  print(plain, ...)
  writeLines(decisiveNote(summary(x)))
  invisible(x)
}

# Rows taken out of a relation table are still relation scores against the
# same pathway score; without its relations or their scores it is a plain
# data frame.
#' @export
`[.vorel_relation_scores` <- function(x, ...) {
  out <- NextMethod()
  if (!is.data.frame(out)) return(out)
  if (!all(c("relation", "score") %in% names(out))) {
    attr(out, "pathwayScore") <- NULL
    class(out) <- "data.frame"
    return(out)
  }
  attr(out, "pathwayScore") <- attr(x, "pathwayScore", exact = TRUE)
  out
}

#' @rdname relationScores
#' @export
summary.vorel_relation_scores <- function(object, ...) {
  score <- attr(object, "pathwayScore", exact = TRUE)
  if (!(is.double(score) && length(score) == 1 && all(c("relation", "score") %in% names(object)))) {
    inputError("object is not a relation table (it lacks the pathway score or the relations' scores a summary reads); summarise the result of relationScores() itself")
  }
  decisive <- decisiveRelations(score, object$score)
  shown <- intersect(c("relation", "from", "to", "edges", "score"), names(object))
  out <- as.data.frame(unclass(object)[shown], stringsAsFactors = FALSE)[decisive, , drop = FALSE]
  out$remaining <- out$score / score
  out <- out[order(out$remaining), , drop = FALSE]
  rownames(out) <- NULL
  structure(out, pathwayScore = score, class = c("summary.vorel_relation_scores", "data.frame"))
}

#' @rdname relationScores
#' @export
print.summary.vorel_relation_scores <- function(x, ...) {
  plain <- x
  class(plain) <- "data.frame"
  attr(plain, "pathwayScore") <- NULL
  if (nrow(plain)) print(plain, row.names = FALSE, ...)
  writeLines(decisiveNote(x))
  invisible(x)
}

# What the relations the score rests on say, the most decisive first.
decisiveNote <- function(decisive) {
  score <- attr(decisive, "pathwayScore")
  if (is.na(score)) return("The score is NA: no relation to remove.")
  if (score == 0) return("The score is 0: no relation's removal can turn it around or halve it.")
  if (!nrow(decisive)) {
    return(sprintf("No single relation's removal flips the sign of the score (%s) or leaves half of it or less.",
                   format(score, digits = 4)))
  }
  shown <- utils::head(decisive, 3)
  what <- sprintf("%s gives %s", relationNames(shown),
                  vapply(shown$score, format, "", digits = 4))
  sprintf("The score (%s) rests on %s: removing %s alone flips its sign or leaves half of it or less (%s%s).",
          format(score, digits = 4), count(nrow(decisive), "relation"),
          if (nrow(decisive) == 1) "that one" else "any one",
          paste(what, collapse = "; "), if (nrow(decisive) > 3) "; ..." else "")
}

# "relation 4 (A -> B)", "relation 17 (from GF, 1200 edges)", "relation 9
# (12 edges)": the ends that a relation's edges share, and how many it has.
relationNames <- function(r) {
  from <- if (is.null(r$from)) NA else r$from
  to <- if (is.null(r$to)) NA else r$to
  ends <- ifelse(!is.na(from) & !is.na(to), paste(from, "->", to),
                 ifelse(!is.na(from), paste("from", from), ifelse(!is.na(to), paste("to", to), "")))
  edges <- if (is.null(r$edges)) NA else r$edges
  several <- ifelse(!is.na(edges) & edges != 1, sprintf("%d edges", edges), "")
  inside <- ifelse(ends != "" & several != "", paste0(ends, ", ", several), paste0(ends, several))
  ifelse(inside == "", sprintf("relation %s", r$relation), sprintf("relation %s (%s)", r$relation, inside))
}
