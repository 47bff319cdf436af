test_that("random inputs of every shape give a score or an R error, never a crash", {
  set.seed(42)
  for (case in seq_len(as.integer(Sys.getenv("VOREL_FUZZ_N", "2000")))) {
    expect_sound_call(fuzzArgs())
  }
})
