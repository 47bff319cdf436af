library(testthat)
library(Vorel)

test_check("Vorel")
