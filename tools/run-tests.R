# Runs the testthat suite against the installed package; fails on any failure.
# An optional argument keeps only the test files whose names match it.
filter <- commandArgs(trailingOnly = TRUE)
testthat::test_dir("tests/testthat", filter = if (length(filter)) filter[[1]],
                   package = "Vorel", load_package = "installed", stop_on_failure = TRUE)
