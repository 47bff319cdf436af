# Prints the peak resident memory (MB) that one call adds, in this fresh
# process: Rscript bench/memory.R nodes. The kernel's high-water mark is reset
# through /proc/self/clear_refs; NA where that is not allowed. Run with
# MALLOC_MMAP_THRESHOLD_ set low, so that large allocations take fresh pages.
library(Vorel)
here <- dirname(sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE)))
source(file.path(here, "pathways.R"))
n <- as.numeric(commandArgs(trailingOnly = TRUE)[[1]])
args <- benchPathway(n, seed = n)
status <- function(field) {
  line <- grep(paste0("^", field, ":"), readLines("/proc/self/status"), value = TRUE)
  as.numeric(gsub("[^0-9]", "", line)) / 1024
}
invisible(gc())
reset <- tryCatch({
  writeLines("5", "/proc/self/clear_refs")
  TRUE
}, error = function(e) FALSE, warning = function(w) FALSE)
before <- status("VmRSS")
invisible(computePathwayScore(args$nodeData, args$nodeOrder, args$neighborIds, args$edgeValues))
cat(if (reset) status("VmHWM") - before else NA, "\n")
