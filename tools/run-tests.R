# Runs the testthat suite against the installed package; fails on any failure.
testthat::test_dir("tests/testthat", package = "Vorel", load_package = "installed",
                   stop_on_failure = TRUE)
