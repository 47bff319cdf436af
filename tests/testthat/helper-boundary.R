# Hostile vectors and a leak check for the compiled entries.

# A memory-mapped integer vector without a data pointer, like mapped()
# (helper-trace.R) for doubles. NULL where R maps no files.
mappedIntegers <- function(values = 1L) {
  file <- tempfile()
  writeBin(as.integer(values), file)
  tryCatch(.Internal(mmap_file(file, "int", FALSE, FALSE, FALSE)), error = function(e) NULL)
}

# What the session holds: R's cells after a full collection, and the
# process's resident memory in MB (NA without /proc, or under
# AddressSanitizer, whose quarantine keeps freed memory resident).
heldMemory <- function() {
  g <- gc(full = TRUE)
  statm <- "/proc/self/statm"
  asan <- grepl("asan", Sys.getenv("LD_PRELOAD"))
  resident <- if (file.exists(statm) && !asan) {
    as.numeric(strsplit(readLines(statm), " ")[[1]][[2]]) * 4096 / 2^20
  } else {
    NA_real_
  }
  c(cells = g[1, 1] + g[2, 1], residentMB = resident)
}

# Calls f() `times` times after a first call (which loads what a first call
# loads) and expects the session to hold no more than before, within the
# noise of R's own bookkeeping: a call that lost what it held would grow
# R's cells by its results and the process by its C++ scratch.
expect_no_leak <- function(f, times = 100, label = "") {
  f()
  before <- heldMemory()
  for (i in seq_len(times)) f()
  grown <- heldMemory() - before
  expect_lt(grown[["cells"]], 5000, label = paste(label, "R cells grown"))
  if (!is.na(grown[["residentMB"]])) {
    expect_lt(grown[["residentMB"]], 20, label = paste(label, "resident MB grown"))
  }
}

# expr's error: either the package's refusal (class "vorel_input_error" from
# the compiled layer, message `refusal`) or R's own simpleError (`own`).
expect_refused_or_own_error <- function(expr, refusal, own) {
  err <- tryCatch(expr, error = identity)
  if (inherits(err, "vorel_input_error")) {
    expect_identical(class(err), c("vorel_input_error", "error", "condition"))
    expect_identical(conditionMessage(err), refusal)
  } else {
    expect_identical(class(err), c("simpleError", "error", "condition"))
    expect_identical(conditionMessage(err), own)
  }
  invisible(err)
}
