% Please edit documentation in R/relationScores.R
\name{relationScores}
\alias{relationScores}
\alias{print.vorel_relation_scores}
\alias{summary.vorel_relation_scores}
\alias{print.summary.vorel_relation_scores}
\title{How far a pathway score rests on each relation}
\usage{
relationScores(
  pathway,
  logFC = NULL,
  unmeasured = c("drop", "na", "zero"),
  lfcCutoff = 0,
  ...
)

\method{print}{vorel_relation_scores}(x, ...)

\method{summary}{vorel_relation_scores}(object, ...)

\method{print}{summary.vorel_relation_scores}(x, ...)
}
\arguments{
\item{pathway}{A \code{\link[=vorelPathway]{vorelPathway()}} object.}

\item{logFC}{As for \code{\link[=scorePathway]{scorePathway()}}, but one column only: a named vector,
a one-column matrix, or \code{NULL} for the pathway's \code{logFC} column.}

\item{unmeasured}{How nodes that a column does not measure are scored:
\code{"drop"}, \code{"na"} or \code{"zero"} (see Missing values).}

\item{lfcCutoff}{A number from 0: a value whose magnitude is below it
counts as unmeasured (\code{NA}), so that only the changes one trusts enter
the score; 0 (the default) cuts nothing. Not DESeq2's \code{lfcThreshold},
which sets the null hypothesis of DESeq2's test, nor its \code{alpha}, the
target of its independent filtering: this only decides which values
count as measured.}

\item{x, object}{The result of \code{relationScores()}.}

\item{...}{For \code{relationScores()}, not used: an argument of another name
is refused (\code{missing} is now \code{unmeasured}). Passed on to the data
frame's print method; ignored by summary().}
}
\value{
A data frame with one row per source relation, in the order of
their first edges: \code{relation} (the key, or the edge's row), \code{from} and
\code{to} (the node the relation's edges leave and the one they reach, \code{NA}
where its edges leave or reach several), \code{edges} (the number of its
edges), \code{measured} (whether any of its edges joins two measured nodes)
and \code{score} (the pathway score without the relation). The attribute
\code{"pathwayScore"} gives the pathway's own score, as \code{\link[=scorePathway]{scorePathway()}}
gives it. Of class \code{"vorel_relation_scores"}: its print ends in, and its
\code{summary()} lists, the relations whose removal alone flips the sign of
the score or leaves at most half of it (\code{abs(score) <= abs(pathwayScore) / 2}),
the most decisive first, with \code{remaining}, the share of the score
left without them. A subset of its rows keeps the class, the attribute
and what its summary reads; one without the \code{relation} or \code{score}
column is a plain data frame. \code{plot(pathway, logFC, highlight = "relations")}
marks the relations the summary lists.
}
\description{
Scores the pathway once per source relation with that relation's edges
given the value 0, so that one can see whether the score rests on one
relation of the map: a KGML relation between two boxes of many genes
expands into every pair of their genes, and may decide the score alone.
}
\details{
A source relation is the value of the edge table's \code{relation} column
where it has one (as the readers give it: one key per relation of the
file, shared by the edges that relation expands into), else each edge on
its own, keyed by its row of the edge table. Edges whose \code{relation} is
\code{NA} count as a relation each.

Each \code{score} equals, bit for bit, \code{\link[=scorePathway]{scorePathway()}} of the pathway rebuilt
with that relation's edge values set to 0 (\code{\link[=vorelPathway]{vorelPathway()}} of the edited
tables, in the same processing order) under the same \code{unmeasured} and
\code{lfcCutoff}: only the values change, so the order and the nodes stay as
they are. Under \code{unmeasured = "drop"} an edge with an unmeasured end is
not scored, so a relation none of whose edges joins two measured nodes
gives the pathway's own score (its \code{measured} is \code{FALSE}). A column that
measures no node gives \code{NA} scores and a warning, as for \code{\link[=scorePathway]{scorePathway()}}.

The scores come from one compiled call, one pass over the pathway per
relation and per processing order (a pathway scored as the mean over
several orders is scored so without each relation too): the cost grows
with the number of relations times the number of links, times the
orders. bench/relations.md gives it for a pathway of 1 000 nodes and
3 000 edges: 17 ms in one order, 2.5 s as one cycle over 64 orders.
}
\examples{
p <- vorelPathway(
  read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel")),
  read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
)
rs <- relationScores(p)
head(rs)
attr(rs, "pathwayScore") == scorePathway(p)
# The relations whose removal alone turns the score around or halves it.
summary(rs)

# Edges that share a key form one relation, removed together.
edges <- p$edges
edges$relation <- pmax(1, seq_len(nrow(edges)) - 1)  # the first two together
relationScores(vorelPathway(p$nodes, edges))
}
\seealso{
\code{\link[=nodeScores]{nodeScores()}} for the nodes whose sign decides the score.
}
