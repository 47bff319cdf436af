# Scores the worked example: C, B and A in processing order.
library(Vorel)
nodeData <- data.frame(
  ID = c("A", "B", "C"),
  logFC = c(1.2, 0.8, 2.1),
  weights = c(1, 2, 4),
  type = c("miRNA", "gene", "gene")
)
nodeOrder <- c(C = 1, B = 2, A = 3)
neighborIds <- list(A = "B", B = "C", C = character(0))
edgeValues <- list(A = 1, B = 1, C = numeric(0))
score <- computePathwayScore(nodeData, nodeOrder, neighborIds, edgeValues)
cat(sprintf("Pathway score: %.17g\n", score))
