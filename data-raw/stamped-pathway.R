# Builds tests/testthat/fixtures/stamped-pathway.rds: a pathway saved with the
# stamp this version gives it, which the tests read back on whatever machine
# they run, so that a hash that depended on the machine (its byte order, its
# memory) or a change of the stamp would fail them. Rebuild it only when the
# stamp is changed on purpose (and the bundled collection with it, by
# data-raw/collection.R).
# Run from the project root with the package installed: Rscript data-raw/stamped-pathway.R
library(Vorel)

# Every stamped part: text, weights and types of odd length (tails of the
# hash's lanes), signed edges, and a group node with members.
nodes <- data.frame(ID = c("EGF", "EGFR", "complex:1", "KRAS", "miR-21"),
                    weights = c(1, 2, 0.5, 1, 3),
                    type = c("gene", "gene", "group", "gene", "miRNA"))
edges <- data.frame(from = c("EGF", "EGFR", "complex:1", "miR-21"),
                    to = c("EGFR", "complex:1", "KRAS", "KRAS"),
                    value = c(1, 1, 1, -1))
members <- data.frame(group = "complex:1", ID = c("GRB2", "SOS1"))
pathway <- getFromNamespace("groupedPathway", "Vorel")(nodes, edges, members = members)
saveRDS(pathway, "tests/testthat/fixtures/stamped-pathway.rds", version = 2)
