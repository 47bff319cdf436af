# Collections: one tidy table, the same on any number of workers.

test_that("the bundled collection matches what the constructor builds today", {
  for (p in vorelCollection) {
    expect_identical(vorelPathway(p$nodes, p$edges, order = p$order), p)
  }
})

test_that("scores and tests agree with the single-pathway functions", {
  set.seed(51)
  result <- suppressWarnings(scorePathways(vorelCollection, vorelContrasts, nperm = 200),
                             classes = "vorel_coarse_test")
  expect_named(result, c("pathway", "sample", "score", "nodes", "miRNAs", "measured", "coverage",
                         "nullMean", "nullSd", "z", "p", "pSE", "exceed", "nperm", "exact", "pMin",
                         "fdr", "error"))
  expect_identical(nrow(result), length(vorelCollection) * ncol(vorelContrasts))
  for (name in names(vorelCollection)) {
    rows <- result[result$pathway == name, ]
    expect_identical(rows$score, scoreOf(vorelCollection[[name]], vorelContrasts))
    expect_identical(rows$sample, colnames(vorelContrasts))
    expect_identical(rows$nodes, rep(nrow(vorelCollection[[name]]$nodes), 3))
    expect_identical(rows$measured, as.integer(round(rows$coverage * rows$nodes)))
  }
  for (sample in colnames(vorelContrasts)) {
    rows <- result[result$sample == sample, ]
    expect_identical(rows$fdr, stats::p.adjust(rows$p, "BH"))
  }
  expect_true(all(is.na(result$error)))
  plain <- scorePathways(vorelCollection, vorelContrasts[, 1])
  expect_named(plain, c("pathway", "sample", "score", "nodes", "miRNAs", "measured", "coverage",
                        "error"))
  expect_identical(unique(plain$sample), "logFC")
})

test_that("the same seed gives the same results on any plan and chunking", {
  oldPlan <- future::plan(future::sequential)
  on.exit(future::plan(oldPlan))
  # Rows outside every pathway: the background null draws from all of them.
  set.seed(50)
  extra <- matrix(stats::rnorm(60), 20, dimnames = list(paste0("other", 1:20), NULL))
  x <- rbind(vorelContrasts, extra)
  run <- function(...) {
    set.seed(52)
    # x is the whole table; the warning that it carries no background is tested with the mapping.
    result <- suppressWarnings(scorePathways(vorelCollection, x, nperm = 300,
                                             null = backgroundNull(), ...),
                               classes = "vorel_input_warning")
    # The session's generator goes on from the same place whichever way the tasks ran.
    list(result, .Random.seed)
  }
  sequential <- run()
  expect_identical(run(future.chunk.size = 2), sequential)
  future::plan(future::multisession, workers = 2)
  # Work this small stays in the session; sent to the workers, it draws the same.
  expect_identical(run(), sequential)
  withr::local_options(vorel.inSessionSeconds = 0)
  expect_identical(run(), sequential)
  expect_identical(run(future.chunk.size = 1), sequential)
  expect_identical(run(future.scheduling = FALSE), sequential)
  expect_identical(run(future.scheduling = 2), sequential)
})

test_that("scores alone are the same run in the session, through future and on workers", {
  oldPlan <- future::plan(future::sequential)
  on.exit(future::plan(oldPlan))
  x <- cbind(vorelContrasts, none = NA)
  here <- scorePathways(vorelCollection, x, minSize = 15)
  # An ordering of the caller's own goes through future_lapply().
  reversed <- structure(1, ordering = rev(seq_along(vorelCollection)))
  expect_identical(scorePathways(vorelCollection, x, minSize = 15, future.scheduling = reversed),
                   here)
  future::plan(future::multisession, workers = 2)
  expect_identical(scorePathways(vorelCollection, x, minSize = 15), here)
})

test_that("scores alone give one table, types and warnings under the sequential and the multisession plan", {
  oldPlan <- future::plan(future::sequential)
  on.exit(future::plan(oldPlan))
  random <- randomCollection(61)
  pathways <- random$pathways[-5]
  x <- random$logFC
  counts <- round(10 * x)
  storage.mode(counts) <- "integer"
  # A 60-link chain of the largest edge value: its score overflows, and the
  # warning must name the pathway as a task's does.
  chain <- sprintf("C%03d", 1:61)
  pathways$chain <- vorelPathway(data.frame(ID = chain),
                                 data.frame(from = chain[-61], to = chain[-1], value = 2147483647))
  x <- rbind(x, matrix(1, 61, ncol(x), dimnames = list(chain, colnames(x))))
  twice <- intersect(pathways[[1]]$nodes$ID, rownames(x))[[1]]
  repeated <- x[c(seq_len(nrow(x)), match(twice, rownames(x))), ]
  # A complex kept as one node, and values keyed by its members.
  complex <- c(pathways, list(complex = groupedPathway(
    data.frame(ID = c("group:1", "N001", "N002")),
    data.frame(from = c("group:1", "N001"), to = c("N001", "N002"), value = c(1, -1)),
    members = data.frame(group = "group:1", ID = c("M1", "M2")))))
  members <- rbind(x, matrix(0.5, 2, ncol(x), dimnames = list(c("M1", "M2"), colnames(x))))
  cases <- list(
    gappy = list(x), filtered = list(x, minSize = 5, maxSize = 20),
    zero = list(x, unmeasured = "zero"), na = list(x, unmeasured = "na"), column = list(x[, "b"]),
    complete = list(x[stats::complete.cases(x[, 1:3]), 1:3]), integers = list(counts),
    mapped = list(suppressMessages(mapIdentifiers(x, pathways))),
    # Input a pathway refuses, or reads only with a warning.
    repeated = list(repeated), refused = list(x, pathways = random$pathways),
    cut = list(x, lfcCutoff = 0.5), transposed = list(t(x)),
    members = list(members, pathways = complex)
  )
  run <- function(case) {
    warnings <- character(0)
    args <- c(list(logFC = case[[1]]), case[-1])
    if (is.null(args$pathways)) args$pathways <- pathways
    table <- withCallingHandlers(do.call(scorePathways, args),
      warning = function(w) {
        warnings <<- c(warnings, conditionMessage(w))
        invokeRestart("muffleWarning")
      })
    list(table = table, warnings = warnings)
  }
  here <- lapply(cases, run)
  expect_match(here$gappy$warnings, '^pathway "chain": the score of the pathway for "a"',
               all = FALSE)
  expect_match(here$repeated$table$error,
               sprintf('logFC names 1 pathway node more than once: "%s"', twice), fixed = TRUE,
               all = FALSE)
  expect_match(here$transposed$table$error, "^logFC has the pathway's node IDs as column names")
  # Values keyed by a complex's members reach it, as mapIdentifiers() would.
  expect_false(any(grepl('pathway "complex"', here$members$warnings, fixed = TRUE)))
  scored <- here$members$table
  expect_identical(scored$score[scored$pathway == "complex"][[1]],
                   unclass(scorePathway(complex$complex, members[, 1]))[[1]])
  future::plan(future::multisession, workers = 2)
  for (case in names(cases)) expect_identical(run(cases[[case]]), here[[case]], label = case)
})

test_that("measured cells are counted by bin and column as R counts them", {
  set.seed(71)
  doubles <- matrix(sample(c(1.5, -2, NA, NaN), 60, TRUE), 6)
  integers <- matrix(sample(c(1L, NA), 24, TRUE), 6)
  rows <- c(1L, 4L, -1L, 4L, 0L)
  bin <- c(1L, 3L, 2L, 3L, 2L)
  byR <- function(values) {
    values <- as.matrix(values)
    at <- rows >= 0L
    as.integer(unlist(lapply(seq_len(ncol(values)), function(j) {
      tabulate(bin[at][!is.na(values[rows[at] + 1L, j])], 3L)
    })))
  }
  for (values in list(doubles, integers, doubles[, 2], integers[, 0])) {
    expect_identical(nativeMeasuredCells(values, rows, bin, 3L), byR(values))
  }
  expect_error(nativeMeasuredCells(doubles, rows, replace(bin, 2, 4L), 3L),
               class = "vorel_input_error",
               regexp = "^bin must hold numbers from 1 to bins \\(3\\), not 4$")
  expect_error(nativeMeasuredCells(doubles, replace(rows, 1, 6L), bin, 3L),
               class = "vorel_input_error",
               regexp = "^the nodes' rows in logFC must be -1 \\(no value\\) or one of the 6 rows of logFC, not 6 \\(node 1\\)$")
})

test_that("each task carries its own pathway and rows, largest pathways first", {
  x <- rbind(vorelContrasts, other = 1, other = 2)
  args <- list(null = "permutation", logFC = x)
  tasks <- collectionTasks(vorelCollection, args)
  for (i in seq_along(tasks)) {
    ids <- vorelCollection[[i]]$nodes$ID
    expect_identical(tasks[[i]]$logFC, x[rownames(x) %in% ids, , drop = FALSE])
    # The caller's pathway as it is: what the worker trusts is the task's word.
    expect_identical(tasks[[i]]$pathway, vorelCollection[[i]])
    expect_true(tasks[[i]]$checked)
  }
  # The worker's environment is the namespace: nothing of the caller's travels.
  expect_identical(environment(scoreTask), asNamespace("Vorel"))
  # A repeated name among a pathway's rows is still told.
  repeated <- rbind(vorelContrasts, vorelContrasts[1, , drop = FALSE])
  result <- scorePathways(vorelCollection, repeated)
  hit <- vapply(vorelCollection, function(p) rownames(vorelContrasts)[[1]] %in% p$nodes$ID, NA)
  expect_identical(unique(result$error[result$pathway %in% names(vorelCollection)[hit]]),
                   sprintf('logFC names 1 pathway node more than once: "%s"; keep one value per node',
                           rownames(vorelContrasts)[[1]]))
  work <- vapply(vorelCollection, function(p) nrow(p$nodes) + nrow(p$edges), 0)
  for (chunks in list(list(NULL, 1), list(NULL, TRUE), list(1, 1), list(2, 1))) {
    order <- largestFirst(tasks, chunks[[1]], chunks[[2]])
    ordering <- attr(if (is.null(chunks[[1]])) order$scheduling else order$chunkSize, "ordering")
    expect_setequal(ordering, seq_along(tasks))
    expect_identical(ordering[[1]], unname(which.max(work)))
  }
})

test_that("no mark on a pathway makes a collection score it unchecked, on any plan", {
  oldPlan <- future::plan(future::sequential)
  on.exit(future::plan(oldPlan))
  collection <- vorelCollection[1:3]
  forged <- collection[[2]]
  # Edited in place: it keeps every attribute the checked original carries.
  forged$resolved$weight[1] <- 335
  collection[[2]] <- forged
  x <- vorelContrasts[, 1:2]
  refused <- "pathway's $resolved was edited after it was built (its stamp no longer matches); rebuild it with vorelPathway()"
  run <- function(pathways, nperm) {
    suppressWarnings(scorePathways(pathways, x, nperm = nperm), classes = "vorel_coarse_test")
  }
  intact <- run(vorelCollection[c(1, 3)], 0)
  # Small work goes to the workers too: what they trust is tested.
  withr::local_options(vorel.inSessionSeconds = 0)
  plans <- list(function() future::plan(future::sequential),
                function() future::plan(future::multisession, workers = 2))
  for (plan in plans) {
    plan()
    for (nperm in c(0, 39)) {
      result <- run(collection, nperm)
      mine <- result$pathway == names(collection)[[2]]
      expect_identical(result$error[mine], rep(refused, 2))
      expect_true(all(is.na(result$score[mine])))
      expect_identical(result$score[!mine], intact$score[match(
        paste(result$pathway, result$sample)[!mine], paste(intact$pathway, intact$sample))])
    }
  }
})

test_that("a pathway that cannot be scored gives rows with its error", {
  collection <- vorelCollection[1:3]
  collection[[2]]$resolved$position <- 1L
  x <- vorelContrasts[, 1:2]
  result <- suppressWarnings(scorePathways(collection, x, nperm = 39), classes = "vorel_coarse_test")
  broken <- result[result$pathway == names(collection)[[2]], ]
  expect_identical(broken$error, rep(sprintf(
    "pathway is a damaged vorel_pathway (its $resolved$position must be %d integers, one per node of $resolved$weight); rebuild it with vorelPathway()",
    nrow(collection[[2]]$nodes)), 2))
  expect_true(all(is.na(broken$score)))
  expect_false(anyNA(result$score[result$pathway != names(collection)[[2]]]))
})

test_that("the table keeps its column types and each pathway's coverage by type, failed rows first", {
  collection <- vorelCollection[1:3]
  collection[[1]] <- list(nodes = 1)
  x <- cbind(vorelContrasts[, 1:2], none = NA)
  set.seed(54)
  result <- suppressWarnings(scorePathways(collection, x, nperm = 50, minSize = 15),
                             classes = "vorel_coarse_test")
  expect_identical(vapply(result, typeof, ""), c(
    pathway = "character", sample = "character", score = "double", nodes = "integer",
    miRNAs = "integer", measured = "integer", coverage = "double", nullMean = "double",
    nullSd = "double", z = "double", p = "double", pSE = "double", exceed = "integer",
    nperm = "integer", exact = "logical", pMin = "double", fdr = "double", error = "character"))
  expect_identical(attr(result, "row.names"), seq_len(9))
  # The failed pathway has no coverage by type; the others have testPathway()'s.
  expected <- do.call(rbind, lapply(names(collection)[2:3], function(name) {
    set.seed(1)
    test <- suppressWarnings(testPathway(collection[[name]], x, nperm = 50))
    cbind(pathway = name, attr(test, "typeCoverage"), stringsAsFactors = FALSE)
  }))
  rownames(expected) <- NULL
  expect_identical(attr(result, "typeCoverage"), expected)
  failed <- scorePathways(collection[1], x)
  expect_null(attr(failed, "typeCoverage"))
  expect_identical(vapply(failed, typeof, "")[c("nodes", "score", "error")],
                   c(nodes = "integer", score = "double", error = "character"))
})

test_that("uncovered columns and pathways outside the size filters have NA results and a reason", {
  collection <- vorelCollection[1:4]
  sizes <- vapply(collection, function(p) nrow(p$nodes), 0L)
  x <- cbind(vorelContrasts[, 1:2], none = NA)
  # Under the default "drop", the first two columns measure every node.
  small <- sort(sizes)[[2]]
  for (nperm in c(0, 50)) {
    set.seed(53)
    expect_silent(result <- suppressWarnings(
      scorePathways(collection, x, nperm = nperm, minSize = small + 1),
      classes = "vorel_coarse_test"))
    none <- result$sample == "none"
    filtered <- !none & result$measured <= small
    expect_identical(result$measured, as.integer(ifelse(none, 0, rep(sizes, each = 3))))
    expect_true(all(result$error[none] == "logFC covers none of the pathway's nodes"))
    expect_identical(result$error[filtered], sprintf(
      "%d measured nodes, outside minSize = %d and maxSize = Inf", result$measured[filtered],
      small + 1))
    expect_true(all(is.na(result$error[!none & !filtered])))
    blank <- intersect(c("score", "z", "p", "fdr"), names(result))
    expect_true(all(is.na(unlist(result[none | filtered, blank]))))
    expect_false(anyNA(unlist(result[!none & !filtered, blank])))
    if (nperm > 0) {
      # Only the tested rows enter the correction.
      for (sample in colnames(x)[1:2]) {
        kept <- result$sample == sample & !filtered
        expect_identical(result$fdr[kept], stats::p.adjust(result$p[kept], "BH"))
      }
    }
  }
  result <- scorePathways(collection, x[, 1:2], maxSize = small)
  expect_identical(!is.na(result$score), unname(rep(sizes <= small, each = 2)))
})

test_that("columns outside minSize and maxSize are not tested: the others draw as if given alone", {
  # The first column measures all 30 nodes and is over maxSize; under the old
  # rule it drew first and so moved the draws of the second.
  set.seed(59)
  ids <- sprintf("G%02d", 1:30)
  chain <- vorelPathway(data.frame(ID = ids),
                        data.frame(from = ids[-30], to = ids[-1], value = rep(c(1, -1), length.out = 29)))
  x <- matrix(stats::rnorm(60), 30, dimnames = list(ids, c("many", "some")))
  x[21:30, "some"] <- NA
  run <- function(logFC, ...) {
    set.seed(60)
    suppressWarnings(scorePathways(list(chain = chain), logFC, nperm = 99, ...),
                     classes = "vorel_coarse_test")
  }
  filtered <- run(x, maxSize = 25)
  alone <- run(x[, "some", drop = FALSE])
  expect_identical(filtered[2, ], `rownames<-`(alone, 2L), ignore_attr = c("typeCoverage", "scored"))
  expect_identical(filtered$error[[1]], "30 measured nodes, outside minSize = 1 and maxSize = 25")
  expect_identical(attr(filtered, "typeCoverage")$measured, c(30L, 20L))
  # A pathway filtered in every column is not tested at all: a background
  # too small for it is no error of its row.
  expect_identical(run(x[, "some", drop = FALSE], null = backgroundNull(1:5), minSize = 21)$error,
                   "20 measured nodes, outside minSize = 21 and maxSize = Inf")
  # Under the sample-label null the size comes from expr's rows.
  expr <- matrix(stats::rnorm(20 * 8), 20, dimnames = list(ids[1:20], NULL))
  labels <- suppressWarnings(scorePathways(list(chain = chain), nperm = 20, null = sampleLabelNull(expr = expr, group = rep(1:2, 4)), maxSize = 19),
                             classes = "vorel_coarse_test")
  expect_identical(labels[c("measured", "coverage", "p", "error")],
                   plainFrame(measured = 20L, coverage = 2 / 3, p = NA_real_,
                              error = "20 measured nodes, outside minSize = 1 and maxSize = 19"))
})

test_that("a title column appears when the pathways have titles", {
  collection <- vorelCollection[1:2]
  collection[[1]]$title <- "Growth factor signalling"
  result <- scorePathways(collection, vorelContrasts[, 1])
  expect_identical(names(result)[1:3], c("pathway", "title", "sample"))
  expect_identical(result$title, c("Growth factor signalling", NA))
  expect_false("title" %in% names(scorePathways(vorelCollection[1:2], vorelContrasts[, 1])))
})

test_that("the sample-label null runs over a collection", {
  set.seed(54)
  ids <- unique(unlist(lapply(vorelCollection, function(p) p$nodes$ID)))
  expr <- matrix(stats::rnorm(length(ids) * 8), ncol = 8, dimnames = list(ids, NULL))
  group <- factor(rep(c("a", "b"), each = 4))
  result <- suppressWarnings(scorePathways(vorelCollection, nperm = 50, exactLimit = 50,
                                           null = sampleLabelNull(expr = expr, group = group)),
                             classes = "vorel_nothing_can_pass")
  expect_identical(nrow(result), length(vorelCollection))
  expect_false(anyNA(result$p))
})

test_that("progress is reported once per pathway when asked for, and is silent otherwise", {
  steps <- 0
  count <- function(p) if (identical(p$type, "update")) steps <<- steps + p$amount
  progressr::with_progress(
    withCallingHandlers(scorePathways(vorelCollection, vorelContrasts), progression = count),
    handlers = progressr::handler_void(), enable = TRUE
  )
  expect_equal(steps, length(vorelCollection))
  expect_silent(scorePathways(vorelCollection, vorelContrasts))
})

test_that("unusable arguments are refused before any pathway runs", {
  x <- vorelContrasts
  set.seed(58)
  expr <- matrix(stats::rnorm(nrow(x) * 8), ncol = 8, dimnames = list(rownames(x), NULL))
  pair <- factor(rep(c("a", "b"), each = 4))
  single <- factor(c("a", rep("b", 7)))
  cases <- list(
    list(quote(scorePathways(vorelCollection[[1]], x)),
         "pathways must be a named list of vorel_pathway objects (see vorelPathway())"),
    list(quote(scorePathways(unname(vorelCollection), x)),
         "pathways must be named: every pathway needs a name for the result table"),
    list(quote(scorePathways(vorelCollection[c(1, 1)], x)),
         'pathways has 1 repeated name: "growth-factor-MAPK"'),
    list(quote(scorePathways(list(), x)), "pathways is empty"),
    list(quote(scorePathways(vorelCollection, data.frame(x))),
         "logFC must be a named numeric vector or a numeric matrix, not a data frame; map a DE result table with mapIdentifiers(), or pass as.matrix() of its numeric columns with the node IDs as row names"),
    list(quote(scorePathways(vorelCollection, "A")),
         "logFC must be numeric, not character"),
    list(quote(scorePathways(vorelCollection)),
         "logFC is missing: give a named numeric vector or a numeric matrix"),
    list(quote(scorePathways(vorelCollection, x, nperm = -1)),
         "nperm must be one whole number of at least 1, not -1"),
    list(quote(scorePathways(vorelCollection, x, nperm = 100, null = "backgroud")),
         'null takes a null built by its constructor, not "backgroud": permutationNull(), backgroundNull(), sampleLabelNull(expr, group) or coherenceNull(expr, group)'),
    list(quote(scorePathways(vorelCollection, x, nperm = 100, null = "background")),
         'scorePathways() no longer takes null = "background"; the same call is now scorePathways(pathways = vorelCollection, logFC = x, nperm = 100, null = backgroundNull())'),
    list(quote(scorePathways(vorelCollection, x, unmeasured = "omit")),
         'unmeasured must be "drop" or "na" or "zero", not "omit"'),
    list(quote(scorePathways(vorelCollection, x, nperm = 10, alternative = "up")),
         'alternative must be "two.sided" or "greater" or "less", not "up"'),
    list(quote(scorePathways(vorelCollection, x, null = permutationNull(strata = "weight"))),
         'strata must be "type" (permute within node type) or NULL (pool all nodes), not "weight"'),
    list(quote(scorePathways(vorelCollection, x, nperm = 10, null = backgroundNull(background = letters))),
         "background must be numeric, not character"),
    list(quote(scorePathways(vorelCollection, x, nperm = 10, null = backgroundNull(background = matrix(0, 9, 2)))),
         "background has 2 columns; give one per logFC column (3) or a vector"),
    list(quote(scorePathways(vorelCollection, x, nperm = 10, null = sampleLabelNull(expr, pair))),
         "sampleLabelNull() computes the logFC from expr and group; leave logFC NULL"),
    list(quote(scorePathways(vorelCollection, null = sampleLabelNull(expr, pair))),
         "sampleLabelNull() tests only: give nperm > 0, or a logFC to score"),
    list(quote(scorePathways(vorelCollection, x, minSize = -1)),
         "minSize must be one whole number of at least 0 (or Inf for maxSize), not -1"),
    list(quote(scorePathways(vorelCollection, x, maxSize = 2.5)),
         "maxSize must be one whole number of at least 0 (or Inf for maxSize), not 2.5"),
    list(quote(scorePathways(vorelCollection, x, minSize = 10, maxSize = 5)),
         "minSize (10) is above maxSize (5): no pathway could be tested"),
    list(quote(scorePathways(vorelCollection, x, future.chunk.size = "a")),
         "future.chunk.size must be NULL or one positive number of pathways per chunk"),
    list(quote(scorePathways(vorelCollection, x, future.scheduling = NA)),
         "future.scheduling must be one number (chunks per worker) or TRUE or FALSE"),
    list(quote(scorePathways(vorelCollection, x, lfcCutoff = -1)),
         "lfcCutoff must be one number from 0 to Inf, not -1; 0 cuts nothing"),
    # Once for the collection, not as an error in every row.
    list(quote(scorePathways(vorelCollection, nperm = 10, null = sampleLabelNull(expr = expr, group = pair, tCutoff = -1))),
         "tCutoff must be one finite number, 0 or more (0 counts every measured gene)"),
    list(quote(scorePathways(vorelCollection, nperm = 10, null = sampleLabelNull(expr = expr, group = single))),
         "group has a single sample in a group (1 against 7), which has no variance for a t; give each group two samples or more, or tCutoff = 0 to count every gene"),
    list(quote(scorePathways(vorelCollection, unname(x))),
         "logFC must have the node IDs as row names"),
    list(quote(scorePathways(vorelCollection, unname(x[, 1]))), "logFC must be named by node ID")
  )
  expectRefusals(cases, "scorePathways")
  # A background's missing values are told once, not once per pathway.
  warnings <- 0
  suppressWarnings(withCallingHandlers(
    scorePathways(vorelCollection, x[, 1], nperm = 39, null = backgroundNull(background = c(stats::rnorm(100), NA))),
    vorel_background_na = function(w) {
      warnings <<- warnings + 1
      invokeRestart("muffleWarning")
    }), classes = "vorel_nothing_can_pass")
  expect_identical(warnings, 1)
})

test_that("a pathway the null cannot test gets NA and its reason, and stays out of the FDR", {
  # All of the compounds' edges: the genes measured are joined by none.
  compounds <- vorelPathway(
    data.frame(ID = c("g1", "g2", "g3", "cpd:C1", "cpd:C2"),
               type = rep(c("gene", "compound"), c(3, 2))),
    data.frame(from = c("g1", "g2", "cpd:C1", "g3"), to = rep(c("cpd:C1", "cpd:C2"), each = 2),
               value = c(1, -1, 1, 1)))
  collection <- c(list(compounds = compounds), vorelCollection[1:3])
  x <- rbind(vorelContrasts, g1 = 1, g2 = -1, g3 = 0.5)
  set.seed(55)
  result <- suppressWarnings(scorePathways(collection, x, nperm = 99), classes = "vorel_coarse_test")
  untested <- result$pathway == "compounds"
  expect_identical(unique(result$error[untested]),
                   "no signed edge joins two of its measured nodes, so no arrangement of the values changes the score")
  expect_false(anyNA(result$score))
  expect_true(all(is.na(unlist(result[untested, c("z", "p", "pSE", "exceed", "pMin", "fdr")]))))
  for (sample in colnames(x)) {
    rows <- result$sample == sample & !untested
    expect_identical(result$fdr[rows], stats::p.adjust(result$p[rows], "BH"))
  }
  # Coverage over the types measured: the compounds are not counted.
  expect_identical(result$coverage[untested], rep(1, 3))
  types <- attr(result, "typeCoverage")
  expect_named(types, c("pathway", "sample", "type", "nodes", "measured"))
  expect_identical(types[types$pathway == "compounds" & types$sample == "treated", "measured"],
                   c(0L, 3L))
})

test_that("warnings name their pathway, and the tests that cannot reach 0.05 come in one warning", {
  flat <- vorelPathway(data.frame(ID = c("A", "B", "C")),
                       data.frame(from = c("A", "B"), to = c("B", "C"), value = 1))
  # Every background value positive: every draw scores alike, the observed
  # signs do not.
  set.seed(56)
  expect_input_warning(
    scorePathways(list(flat = flat), c(A = 1, B = -1, C = 1), nperm = 100, null = backgroundNull(background = stats::runif(50))),
    'pathway "flat": the null scores of "logFC" do not vary beyond rounding, so z is NA; p still compares the score with them')
  set.seed(56)
  w <- expect_input_warning(
    scorePathways(vorelCollection[1:2], vorelContrasts[, 1:2], nperm = 10, exactLimit = 10),
    paste0('no p below 0.05 can come out of the test for "growth-factor-MAPK" for "treated" ',
           '(pMin 0.182), "growth-factor-MAPK" for "knockdown" (pMin 0.182), ',
           '"PI3K-AKT-survival" for "treated" (pMin 0.182), "PI3K-AKT-survival" for "knockdown" ',
           "(pMin 0.182); a drawn null reaches 0.05 with nperm = 39 or more"))
  expect_s3_class(w, "vorel_coarse_test")
})

test_that("a time limit stops the whole call rather than becoming a row", {
  set.seed(57)
  big <- lapply(1:3, function(i) randomPathway(1000, links = 5))
  names(big) <- c("a", "b", "c")
  x <- matrix(stats::rnorm(3000 * 2), ncol = 2,
              dimnames = list(unlist(lapply(big, function(p) p$nodes$ID)), NULL))
  x <- x[!duplicated(rownames(x)), ]
  on.exit(setTimeLimit())
  setTimeLimit(elapsed = 1, transient = TRUE)
  got <- tryCatch(scorePathways(big, x, nperm = 2e6), interrupt = function(e) "interrupt",
                  error = function(e) conditionMessage(e))
  setTimeLimit()
  expect_identical(got, "reached elapsed time limit")
})

test_that("the table is the one the collection gave before, bit for bit, attributes included", {
  expected <- readRDS(test_path("fixtures", "collection-tables.rds"))
  tables <- collectionTables()
  expect_identical(names(tables), names(expected))
  for (case in names(expected)) {
    expect_identical(tables[[case]], expected[[case]], label = case)
  }
})

test_that("the size limit of future's exports applies only where something is exported", {
  oldPlan <- future::plan(future::sequential)
  oldSize <- options(future.globals.maxSize = NULL)
  on.exit({
    future::plan(oldPlan)
    options(oldSize)
  })
  x <- vorelContrasts[, 1:2]
  unlimited <- scorePathways(vorelCollection, x)
  options(future.globals.maxSize = 1)
  expect_identical(scorePathways(vorelCollection, x), unlimited)
  expect_identical(getOption("future.globals.maxSize"), 1)
  future::plan(future::multisession, workers = 2)
  # Scores alone and small tests stay in the session under every plan; a
  # test large enough goes to the workers.
  expect_identical(scorePathways(vorelCollection, x), unlimited)
  expect_no_error(suppressWarnings(scorePathways(vorelCollection, x, nperm = 10),
                                   classes = "vorel_input_warning"))
  options(vorel.inSessionSeconds = 0)
  on.exit(options(vorel.inSessionSeconds = NULL), add = TRUE)
  expect_error(scorePathways(vorelCollection, x, nperm = 10),
               "^The total size of the 2 globals exported is .* This exceeds the maximum allowed size 1 bytes",
               class = "simpleError")
})
