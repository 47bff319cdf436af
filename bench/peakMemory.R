# The peak resident memory (MB) that evaluating `expr` adds to this process,
# and its seconds: Linux's high-water mark is reset through
# /proc/self/clear_refs first, so that it counts compiled code's memory as
# well as R's. The MB are NA where the reset is not allowed.
peakGrowth <- function(expr) {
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
  seconds <- system.time(force(expr))[["elapsed"]]
  c(mb = if (reset) status("VmHWM") - before else NA_real_, seconds = seconds)
}
