# Scores the bundled signalling pathway from its two CSV files.
library(Vorel)
nodes <- read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel"))
edges <- read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
pathway <- vorelPathway(nodes, edges)
print(pathway)
score <- scorePathway(pathway)
cat(sprintf("\nPathway score: %.17g\n\n", score))
cat("The nodes that drive it:\n")
ns <- nodeScores(pathway)
print(utils::head(ns[order(-abs(ns$score)), ], 5), row.names = FALSE)
# The low-level routine gives the same number: its mean over the orders of
# the pathway's cycle (one order for a pathway without cycles).
inputs <- pathwayInputs(pathway)
orders <- if (is.null(attr(inputs, "orders"))) list(inputs$nodeOrder) else attr(inputs, "orders")
routine <- lapply(orders, function(o) do.call(computePathwayScore, replace(inputs, "nodeOrder", list(o))))
stopifnot(identical(Reduce("+", routine) / length(routine), as.vector(score)))
cat(sprintf("\nThe routine's mean over the %d orders of the cycle gives the same score, to the last bit.\n",
            length(routine)))
