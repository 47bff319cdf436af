# Builds man/figures/growth-factor.png: the bundled growth-factor map drawn on
# its own layout, coloured by the logFC of the bundled signalling table
# (matched by symbol), for the README. Run from the project root with the
# package installed: Rscript data-raw/growth-factor-figure.R
library(Vorel)

p <- readKGML(system.file("extdata", "growth-factor.kgml", package = "Vorel"))
nodes <- read.csv(system.file("extdata", "signalling-nodes.csv", package = "Vorel"))
logFC <- setNames(nodes$logFC[match(p$nodes$label, nodes$ID)], p$nodes$ID)

dir.create("man/figures", showWarnings = FALSE)
png("man/figures/growth-factor.png", width = 12, height = 5.4, units = "in", res = 100)
plot(p, logFC, main = p$title)
invisible(dev.off())
