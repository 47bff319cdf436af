# Prints the peak resident memory (MB) that one call adds, in this fresh
# process: Rscript bench/memory.R nodes. The kernel's high-water mark is reset
# through /proc/self/clear_refs; NA where that is not allowed. Run with
# MALLOC_MMAP_THRESHOLD_ set low, so that large allocations take fresh pages.
library(Vorel)
here <- dirname(sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE)))
source(file.path(here, "pathways.R"))
source(file.path(here, "peakMemory.R"))
n <- as.numeric(commandArgs(trailingOnly = TRUE)[[1]])
args <- benchPathway(n, seed = n)
used <- peakGrowth(computePathwayScore(args$nodeData, args$nodeOrder, args$neighborIds, args$edgeValues))
cat(used[["mb"]], "\n")
