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
# The low-level routine gives the same number for the same order.
stopifnot(identical(do.call(computePathwayScore, pathwayInputs(pathway)), as.vector(score)))
