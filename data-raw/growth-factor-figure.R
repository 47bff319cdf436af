# Builds man/figures/growth-factor.png: the bundled growth-factor map drawn on
# its own layout, coloured by the logFC of the bundled DESeq2 table mapped as
# the README's analysis maps it (each box one node, its slices in its genes'
# colours), each box labelled with its genes' symbols (KGML names only an
# entry's first gene). Needs org.Hs.eg.db and xml2. Run from
# the project root with the package installed:
# Rscript data-raw/growth-factor-figure.R
library(Vorel)

p <- readKGML(system.file("extdata", "growth-factor.kgml", package = "Vorel"))
de <- read.csv(system.file("extdata", "growth-factor-de.csv", package = "Vorel"), row.names = 1)
logFC <- suppressMessages(mapIdentifiers(de, p, OrgDb = org.Hs.eg.db::org.Hs.eg.db, from = "ENSEMBL"))
p <- labelNodes(p, org.Hs.eg.db::org.Hs.eg.db)

dir.create("man/figures", showWarnings = FALSE)
png("man/figures/growth-factor.png", width = 12, height = 5.4, units = "in", res = 100)
plot(p, logFC)
invisible(dev.off())
