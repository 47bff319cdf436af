# Scores the bundled signalling pathway from its two CSV files.
library(Vorel)
nodes <- read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel"))
edges <- read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
score <- do.call(computePathwayScore, pathwayInputs(nodes, edges))
cat(sprintf("Bundled signalling pathway: %d nodes, %d edges\n", nrow(nodes), nrow(edges)))
cat(sprintf("Pathway score: %.17g\n", score))
