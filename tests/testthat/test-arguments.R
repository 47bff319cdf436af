# The arguments as they are now given against the forms earlier versions
# took: the same settings give the same results to the last bit, and an
# earlier form is refused with the call that now does the same.

callInputs <- apiInputs()
earlier <- readRDS(test_path("fixtures", "earlier-call-results.rds"))

# Each case: the seed, the earlier call (whose result the fixture holds) and
# the call that now does the same.
callCases <- list(
  permutationDrawn = list(1, "testPathway(p, lfc, nperm = 2000)",
                          quote(testPathway(p, lfc, nperm = 2000))),
  permutationExact = list(2, "testPathway(small, smallFC, nperm = 200)",
                          quote(testPathway(small, smallFC, nperm = 200, exactLimit = 200))),
  permutationPooledNa = list(3, 'testPathway(p, lfc, nperm = 500, strata = NULL, missing = "na", alternative = "greater")',
                             quote(testPathway(p, lfc, nperm = 500, null = permutationNull(strata = NULL),
                                               unmeasured = "na", alternative = "greater", exactLimit = 500))),
  backgroundZero = list(4, 'testPathway(p, lfc, nperm = 500, null = "background", background = background, missing = "zero")',
                        quote(testPathway(p, lfc, nperm = 500, null = backgroundNull(background),
                                          unmeasured = "zero"))),
  backgroundKept = list(5, 'testPathway(p, lfc[, 1], nperm = 50, null = "background", background = background, keepNull = TRUE, strata = NULL)',
                        quote(testPathway(p, lfc[, 1], nperm = 50, keepNull = TRUE,
                                          null = backgroundNull(background, strata = NULL)))),
  samplesDefault = list(6, 'testPathway(p, null = "samples", expr = expr, group = group, nperm = 300)',
                        quote(testPathway(p, nperm = 300, null = sampleLabelNull(expr, group),
                                          exactLimit = 300))),
  samplesDrawn = list(15, 'testPathway(p, null = "samples", expr = expr, group = group, nperm = 100)',
                      quote(testPathway(p, nperm = 100, null = sampleLabelNull(expr, group),
                                        exactLimit = 100))),
  samplesExact = list(7, 'testPathway(small, null = "samples", expr = exprSmall, group = groupSmall, nperm = 100, tCutoff = 0)',
                      quote(testPathway(small, nperm = 100, exactLimit = 100,
                                        null = sampleLabelNull(exprSmall, groupSmall, tCutoff = 0)))),
  samplesCut = list(8, 'testPathway(p, null = "samples", expr = expr, group = group, nperm = 300, tCutoff = 1.5, missing = "zero")',
                    quote(testPathway(p, nperm = 300, null = sampleLabelNull(expr, group, tCutoff = 1.5),
                                      unmeasured = "zero", exactLimit = 300))),
  auto = list(9, 'testPathway(p, lfc, nperm = "auto", mcError = 0.2, maxPerm = 5000)',
              quote(testPathway(p, lfc, nperm = sequentialDraws(mcError = 0.2, maxPerm = 5000)))),
  autoSamples = list(10, 'testPathway(p, null = "samples", expr = expr, group = group, nperm = "auto", mcError = 0.3, maxPerm = 3000, tCutoff = 2)',
                     quote(testPathway(p, nperm = sequentialDraws(0.3, 3000),
                                       null = sampleLabelNull(expr, group, tCutoff = 2)))),
  collectionScores = list(11, 'scorePathways(collection, contrasts, missing = "na")',
                          quote(scorePathways(collection, contrasts, unmeasured = "na"))),
  collectionTests = list(12, 'scorePathways(collection, contrasts, nperm = 200, null = "background", alternative = "less")',
                         quote(scorePathways(collection, contrasts, nperm = 200, null = backgroundNull(),
                                             alternative = "less"))),
  collectionAuto = list(13, 'scorePathways(collection, contrasts[, 1:2], nperm = "auto", mcError = 0.25, maxPerm = 4000, strata = NULL)',
                        quote(scorePathways(collection, contrasts[, 1:2], nperm = sequentialDraws(0.25, 4000),
                                            null = permutationNull(NULL)))),
  collectionSamples = list(14, 'scorePathways(collection[1:2], null = "samples", expr = expr, group = group, nperm = 100, tCutoff = 1)',
                           quote(scorePathways(collection[1:2], nperm = 100, exactLimit = 100,
                                               null = sampleLabelNull(expr, group, tCutoff = 1)))),
  scoreZero = list(NA, 'scorePathway(p, lfc, missing = "zero")',
                   quote(scorePathway(p, lfc, unmeasured = "zero"))),
  nodeScoresNa = list(NA, 'nodeScores(p, lfc[, 1], missing = "na")',
                      quote(nodeScores(p, lfc[, 1], unmeasured = "na"))),
  inputsZero = list(NA, 'pathwayInputs(p, lfc[, 1], missing = "zero")',
                    quote(pathwayInputs(p, lfc[, 1], unmeasured = "zero")))
)

runCall <- function(call, seed) {
  if (!is.na(seed)) set.seed(seed)
  suppressWarnings(eval(call, callInputs))
}

# The sample-label null reads no strata; earlier results recorded the
# gene-level default in their settings.
withoutStrata <- function(x) {
  settings <- attr(x, "settings")
  if (identical(settings$null, "samples")) attr(x, "settings")$strata <- NULL
  # What results carry beyond the earlier ones: the record of what was
  # scored, the collection's class and FDR target and the nodes' labels.
  attr(x, "scored") <- NULL
  attr(x, "fdrTarget") <- NULL
  if (inherits(x, "vorel_collection")) class(x) <- "data.frame"
  if (inherits(x, "vorel_node_scores")) x$label <- NULL
  x
}

test_that("every earlier call's results come out of the call that replaces it, to the last bit", {
  expect_setequal(names(callCases), setdiff(names(earlier), "inputsTable"))
  for (name in names(callCases)) {
    case <- callCases[[name]]
    expect_identical(withoutStrata(runCall(case[[3]], case[[1]])), withoutStrata(earlier[[name]]),
                     label = name)
  }
})

test_that("every earlier call is refused with a call that gives its results", {
  for (name in names(callCases)) {
    case <- callCases[[name]]
    if (!grepl("missing|strata|expr|mcError|null = \"", case[[2]])) next
    err <- tryCatch(runCall(str2lang(case[[2]]), case[[1]]), vorel_input_error = identity)
    expect_s3_class(err, "vorel_input_error")
    shown <- sub(".*; the same call is now ", "", conditionMessage(err))
    expect_identical(withoutStrata(runCall(str2lang(shown), case[[1]])),
                     withoutStrata(earlier[[name]]), label = name)
  }
})

test_that("the refusals name what changed and show the new call", {
  cases <- list(
    list(quote(testPathway(p, null = "samples", expr = expr, group = group, tCutoff = 2, missing = "na")),
         'testPathway() no longer takes null = "samples", expr, group, tCutoff, missing; the same call is now testPathway(pathway = p, null = sampleLabelNull(expr = expr, group = group, tCutoff = 2), unmeasured = "na")'),
    list(quote(testPathway(p, lfc, nperm = "auto", maxPerm = 1e5)),
         'testPathway() no longer takes maxPerm; the same call is now testPathway(pathway = p, logFC = lfc, nperm = sequentialDraws(maxPerm = 1e+05))'),
    list(quote(testPathway(p, lfc, nperm = 500, mcError = 0.05)),
         'testPathway() no longer takes mcError; the same call is now testPathway(pathway = p, logFC = lfc, nperm = 500, exactLimit = 500)'),
    list(quote(testPathway(p, lfc, null = backgroundNull(), strata = NULL)),
         'testPathway() no longer takes strata; the same call is now testPathway(pathway = p, logFC = lfc, null = backgroundNull(strata = NULL))'),
    list(quote(scorePathways(collection, contrasts, nperm = 100, null = "permutation", background = background)),
         'scorePathways() no longer takes null = "permutation", background; the same call is now scorePathways(pathways = collection, logFC = contrasts, nperm = 100, null = permutationNull(), exactLimit = 100)'),
    list(quote(pathwayInputs(nodes = small)),
         "pathwayInputs() no longer takes nodes; the same call is now pathwayInputs(pathway = small)"),
    list(quote(labelNodes(p = small, OrgDb = "org.Hs.eg.db")),
         'labelNodes() no longer takes p; the same call is now labelNodes(pathway = small, OrgDb = "org.Hs.eg.db")'),
    list(quote(plot(small, missing = "na")),
         'plot() no longer takes missing; the same call is now plot(x = small, unmeasured = "na")'),
    list(quote(writePathwayPage(small, smallFC, "page.html", missing = "zero")),
         'writePathwayPage() no longer takes missing; the same call is now writePathwayPage(pathway = small, logFC = smallFC, file = "page.html", unmeasured = "zero")'),
    list(quote(writeCollectionPage(NULL, collection, contrasts, "page.html", missing = "na")),
         'writeCollectionPage() no longer takes missing; the same call is now writeCollectionPage(result = NULL, pathways = collection, logFC = contrasts, file = "page.html", unmeasured = "na")'),
    list(quote(scorePathway(p, lfc, strata = NULL)), "scorePathway() has no argument strata; see ?scorePathway"),
    list(quote(testPathway(p, lfc, nprem = 10)),
         "testPathway() has no argument nprem; see ?testPathway"),
    list(quote(scorePathway(p, lfc, "na", 0, 1)),
         "scorePathway() was given more arguments by position than it takes; give the later ones by name (see ?scorePathway)")
  )
  for (case in cases) expect_input_error(eval(case[[1]], callInputs), case[[2]])
})

test_that("a null given as text, as another object or edited by hand is refused", {
  p <- callInputs$p
  lfc <- callInputs$lfc
  edited <- permutationNull()
  edited$strata <- "pathway"
  cases <- list(
    list("samples", 'null takes a null built by its constructor, not "samples": null = "samples" is now null = sampleLabelNull(expr, group)'),
    list("any", 'null takes a null built by its constructor, not "any": permutationNull(), backgroundNull(), sampleLabelNull(expr, group) or coherenceNull(expr, group)'),
    list(list(strata = NULL), "null must be permutationNull(), backgroundNull(), sampleLabelNull(expr, group) or coherenceNull(expr, group), not list"),
    list(edited, 'strata must be "type" (permute within node type) or NULL (pool all nodes), not "pathway"')
  )
  for (case in cases) expect_input_error(testPathway(p, lfc, nperm = 10, null = case[[1]]), case[[2]])
  expect_input_error(testPathway(p, lfc, nperm = 10, null = sampleLabelNull(callInputs$expr, callInputs$group)),
                     "sampleLabelNull() computes the logFC from expr and group; leave logFC NULL")
  expect_input_error(testPathway(p, nperm = 10, lfcCutoff = 1,
                                 null = sampleLabelNull(callInputs$expr, callInputs$group)),
                     "lfcCutoff = 1 cannot be used with sampleLabelNull(), whose logFC values are recomputed for every label assignment; give lfcCutoff = 0 (its tCutoff counts the genes by their t), or test the cut values with permutationNull()")
})

test_that("each null's constructor checks its own arguments where they are given", {
  expr <- callInputs$expr
  cases <- list(
    list(quote(permutationNull("node")),
         'strata must be "type" (permute within node type) or NULL (pool all nodes), not "node"'),
    list(quote(backgroundNull(list(gene = 1:10), strata = NULL)),
         'a background named by node type needs strata = "type"; give one vector with strata = NULL'),
    list(quote(backgroundNull(list(1:10))),
         "background as a list must be named by node type, one numeric vector or matrix per type"),
    list(quote(backgroundNull(list(gene = letters))), 'background[["gene"]] must be numeric, not character'),
    list(quote(backgroundNull("x")), "background must be numeric, not character"),
    list(quote(sampleLabelNull(expr)),
         "sampleLabelNull() needs expr (genes x samples) and group (the two groups): sampleLabelNull(expr, group)"),
    list(quote(sampleLabelNull(as.data.frame(expr), rep(1:2, 5))),
         "expr must be a numeric matrix of genes x samples, not a data frame; use as.matrix() on its numeric columns with the node IDs as row names"),
    list(quote(sampleLabelNull(expr, rep(1:2, 4))),
         "group has 8 entries for the 10 columns of expr; give one group per sample (column)"),
    list(quote(sampleLabelNull(expr, rep(1:2, 5), tCutoff = -1)),
         "tCutoff must be one finite number, 0 or more (0 counts every measured gene)"),
    list(quote(sampleLabelNull(expr, c(1, rep(2, 9)))),
         "group has a single sample in a group (1 against 9), which has no variance for a t; give each group two samples or more, or tCutoff = 0 to count every gene"),
    list(quote(sequentialDraws(mcError = 1)),
         "mcError must be one number from 2.16e-05 to below 1 (the relative Monte Carlo error of p, 0.1 for 10%; the rule stops at 1 / mcError^2 exceedances, at most 2^31 - 1), not 1"),
    list(quote(sequentialDraws(maxPerm = 10)),
         "maxPerm must be one whole number from 20 to 2^31 - 1 = 2147483647 (it caps the draws of sequentialDraws()), not 10")
  )
  for (case in cases) expect_input_error(eval(case[[1]]), case[[2]])
  # A group of one sample counts every gene without a t.
  expect_identical(sampleLabelNull(expr, c(1, rep(2, 9)), tCutoff = 0)$tCutoff, 0)
})

test_that("the nulls and the draws print what they test", {
  expect_identical(capture.output(print(permutationNull())),
                   c("<vorel null: permutation>",
                     "measured values rearranged over the measured nodes, within node type"))
  expect_identical(capture.output(backgroundNull(1:300, strata = NULL)),
                   c("<vorel null: background>",
                     "measured nodes given values drawn from a background of 300 values, all measured nodes pooled"))
  expect_identical(capture.output(sampleLabelNull(callInputs$expr, callInputs$group, tCutoff = 2)),
                   c("<vorel null: sample labels>",
                     '10 samples reassigned between the groups "ctl" (5) and "trt" (5), genes counted at |t| >= 2'))
  expect_identical(capture.output(sequentialDraws(0.05, 1e6)),
                   c("<vorel draws: sequential>",
                     "until 400 null scores are at least as extreme as the observed score (mcError = 0.05), at most 1,000,000 draws"))
})

test_that("exactLimit alone decides whether a test enumerates, whatever nperm", {
  small <- callInputs$small
  smallFC <- callInputs$smallFC
  # 5 nodes of one type, signs 3 up and 2 down: 10 arrangements.
  set.seed(1)
  # Ten arrangements cannot reach 0.05, which has its own warning.
  few <- suppressWarnings(testPathway(small, smallFC, nperm = 5), classes = "vorel_coarse_test")
  expect_true(few$exact)
  expect_identical(few$nperm, 10L)
  set.seed(1)
  drawn <- testPathway(small, smallFC, nperm = 500, exactLimit = 9)
  expect_false(drawn$exact)
  expect_identical(drawn$nperm, 500L)
  expect_input_error(testPathway(small, smallFC, exactLimit = -1),
                     "exactLimit must be one whole number from 0 (always draw) to 2^31 - 1, the most arrangements an exact test enumerates; not -1")
  expect_input_error(testPathway(small, smallFC, nperm = sequentialDraws(), keepNull = TRUE),
                     "keepNull = TRUE needs a fixed nperm: with nperm = sequentialDraws() the null can run to maxPerm draws; give nperm a number to keep the null")
})
