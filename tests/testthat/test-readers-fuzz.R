# VOREL_READER_FUZZ_N sets the number of cases (300 by default).
test_that("mutated pathway files give a pathway or a vorel_input_error, nothing else", {
  skip_if_not_installed("xml2")
  set.seed(17)
  seeds <- fuzzSeeds()
  n <- as.integer(Sys.getenv("VOREL_READER_FUZZ_N", "300"))
  outcomes <- character(n)
  for (case in seq_len(n)) {
    file <- fuzzFile(seeds)
    outcomes[[case]] <- readOutcome(file)
    if (!outcomes[[case]] %in% c("pathway", "vorel_input_error")) {
      fail(sprintf("case %d (%s, kept for a look): %s", case, file, outcomes[[case]]))
    } else {
      unlink(file)
    }
  }
  # Both outcomes occur: the mutations reach past the parsers' first checks.
  expect_true(all(c("pathway", "vorel_input_error") %in% outcomes))
})
