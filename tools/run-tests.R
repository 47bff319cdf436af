# Runs the testthat suite against the installed package; fails on any failure.
# An optional argument keeps only the test files whose names match it.
#
# Files run on parallel workers (Config/testthat/parallel in DESCRIPTION), one
# per core up to four, so that a machine shared with other work keeps some
# cores; TESTTHAT_CPUS chooses otherwise, and TESTTHAT_PARALLEL=FALSE runs
# the files in this process (make valgrind, whose debugger only this process
# runs under). The workers inherit this process's environment: R_LIBS,
# VOREL_GCTORTURE and the sanitizers' LD_PRELOAD reach them.
filter <- commandArgs(trailingOnly = TRUE)
if (!nzchar(Sys.getenv("TESTTHAT_CPUS"))) {
  cores <- max(1L, min(4L, parallel::detectCores(), na.rm = TRUE))
  Sys.setenv(TESTTHAT_CPUS = cores)
  # One worker would only add its start-up to the serial run.
  if (cores < 2L && !nzchar(Sys.getenv("TESTTHAT_PARALLEL"))) Sys.setenv(TESTTHAT_PARALLEL = "FALSE")
}
# testthat's parallel runner can lose a file's results on their way back, so
# that stop_on_failure passes a run whose reporter counted a failure: the
# exit status is decided by the reporter's count as well.
parallel <- !identical(toupper(Sys.getenv("TESTTHAT_PARALLEL")), "FALSE")
reporter <- if (parallel) testthat::ParallelProgressReporter$new() else testthat::ProgressReporter$new()
testthat::test_dir("tests/testthat", filter = if (length(filter)) filter[[1]], reporter = reporter,
                   package = "Vorel", load_package = "installed", stop_on_failure = TRUE)
if (reporter$n_fail > 0) {
  message(sprintf("%d test(s) failed or raised an error", reporter$n_fail))
  quit(save = "no", status = 1)
}
