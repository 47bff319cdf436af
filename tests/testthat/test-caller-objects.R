# The routine never writes into the caller's objects: R values are shared.

deepCopy <- function(x) unserialize(serialize(x, NULL))

test_that("the caller's objects are identical before and after a call", {
  inputs <- list(
    success = workedExample(),
    integerOrder = within(workedExample(), nodeOrder <- c(C = 1L, B = 2L, A = 3L)),
    factorColumns = within(workedExample(), {
      nodeData$ID <- factor(nodeData$ID)
      nodeData$type <- factor(nodeData$type)
    }),
    namesRule = within(workedExample(), neighborIds$B <- c("C", "A")),
    unknownNeighbour = within(workedExample(), neighborIds$B <- "Z"),
    surplusValues = within(workedExample(), edgeValues$A <- c(1, 2, 3))
  )
  for (name in names(inputs)) {
    args <- inputs[[name]]
    before <- deepCopy(args)
    try(score(args), silent = TRUE)
    expect_identical(args, before, label = name)
    expect_null(names(args$nodeData$logFC))
    expect_null(names(args$edgeValues$A))
  }
})

test_that("a literal inside the caller's function keeps no names", {
  # Both calls of edgesOf() return the very same vector 1.
  edgesOf <- function() list(A = 1, B = 1, C = NULL)
  args <- workedExample()
  computePathwayScore(args$nodeData, args$nodeOrder, args$neighborIds, edgesOf())
  expect_null(names(edgesOf()$A))
  expect_identical(body(edgesOf), quote(list(A = 1, B = 1, C = NULL)))
})
