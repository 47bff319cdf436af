# The inputs of the table of calls whose results the earlier argument forms
# gave (fixtures/earlier-call-results.rds) and the current ones must repeat.
apiInputs <- function() {
  nodes <- read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel"))
  edges <- read.csv(system.file("extdata", "signalling-edges.csv", package = "Vorel"))
  p <- vorelPathway(nodes, edges, order = "downstream")
  ids <- p$nodes$ID
  set.seed(11)
  lfc <- matrix(round(rnorm(length(ids) * 2), 2), ncol = 2, dimnames = list(ids, c("a", "b")))
  lfc[c(2, 5), 1] <- NA
  small <- vorelPathway(data.frame(ID = c("A", "B", "C", "D", "E"), type = "gene"),
                        data.frame(from = c("A", "B", "C", "D"), to = c("B", "C", "D", "E"),
                                   value = c(1, -1, 1, 1)))
  smallFC <- c(A = 1, B = -1, C = 2, D = 0.5, E = -0.3)
  set.seed(12)
  expr <- matrix(rnorm(length(ids) * 10), length(ids), 10, dimnames = list(ids, NULL))
  expr[1:6, 6:10] <- expr[1:6, 6:10] + 3
  group <- rep(c("ctl", "trt"), each = 5)
  exprSmall <- matrix(rnorm(40), 5, 8, dimnames = list(LETTERS[1:5], NULL))
  background <- round(rnorm(300), 2)
  list(p = p, lfc = lfc, small = small, smallFC = smallFC, expr = expr, group = group,
       exprSmall = exprSmall, groupSmall = rep(1:2, each = 4), background = background,
       collection = earlierCollection(), contrasts = vorelContrasts)
}

# The bundled collection as the earlier versions bundled it (each pathway in
# one downstream order), whose results the fixtures pin.
earlierCollection <- function() readRDS(test_path("fixtures", "collection-0.1.rds"))
