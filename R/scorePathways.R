#' Score a whole collection of pathways
#'
#' Scores every pathway of a collection against every logFC column and, with
#' `nperm > 0` or `nperm = sequentialDraws()`, tests each score against its permutation null
#' ([testPathway()]). The result is one tidy table with a row per pathway and
#' column.
#'
#' @section Many workers:
#' The pathways are spread over the workers of the future framework with
#' [future.apply::future_lapply()]: the plan is yours to choose, with
#' [future::plan()]. The default, sequential plan scores in the session;
#' `plan(multisession, workers = 4)` uses four local processes,
#' `plan(cluster, workers = ...)` several machines, and scheduler back ends
#' of the future framework a cluster's queue. `future.chunk.size` and
#' `future.scheduling` decide how many chunks the pathways are cut into, as
#' for `future_lapply()`; the pathways run largest first, spread over the
#' chunks so that each has about as much work. Each worker is sent only its
#' pathways and the rows of `logFC` (or `expr`) they name, with the whole
#' `background` under [backgroundNull()]. Each pathway draws its permutations from its own
#' parallel-safe random stream (L'Ecuyer-CMRG, set up by future from the
#' session's seed and tied to the pathway's place in the list), so that
#' after [set.seed()] the results are the same, bit for bit, under every
#' plan, every number of workers and every chunking. Under the sequential
#' plan nothing is sent anywhere, so future's `future.globals.maxSize`
#' limits only what other plans send to their workers. Scores alone
#' (`nperm = 0`) are found in the session under every plan, without a future
#' per task: a pathway's pass costs less than sending it to a worker (on 8
#' local workers, 300 pathways by 500 columns took twice as long as in the
#' session).
#' Tests also run in the session, under any plan, when their estimated work
#' there is under 2 seconds (from the pathways' nodes and edges, the columns
#' and the draws: nperm, or for [sequentialDraws()] the draws of a p near
#' 0.01 within its cap): starting the workers and loading the package on
#' each costs about a second on 8 local ones, more than such work. The
#' results, and where the session's generator goes on from, are the same
#' either way. `options(vorel.inSessionSeconds = 0)` sends every test to the
#' workers, `Inf` keeps every one in the session.
#'
#' @section Progress:
#' Progress is signalled through progressr, one step per pathway, and shown
#' only when you ask for it, for example with
#' `progressr::with_progress(scorePathways(...))` or
#' `progressr::handlers(global = TRUE)`.
#'
#' @section Failures and filters:
#' Every argument is checked before any pathway runs: a bad one is an error
#' of class `"vorel_input_error"`. A pathway that cannot be scored (say, a
#' malformed object, or a background too small for it) does not stop the
#' run: its rows carry `NA` scores and the error message in `error`. A
#' column that covers none of a pathway's nodes, and a pathway whose measured
#' nodes number fewer than `minSize` or more than `maxSize` in a column (as
#' fgsea filters gene sets), give rows with `NA` `score`, `z`, `p` and `fdr`
#' and the reason in `error`; those rows stay out of the Benjamini-Hochberg
#' correction. Such columns are counted before any test and never tested: a
#' pathway's other columns draw as if they alone had been given. So do the
#' tests the null cannot make (see Columns the null cannot test in
#' [testPathway()]: no signed edge among the measured nodes,
#' or a null whose scores all tie with the observed one): their `z`, `p`,
#' `fdr` and the like are `NA` and `error` says why, while `score` stays.
#' Other warnings are raised as usual, each starting with the name of its
#' pathway, and the tests whose `pMin` is above 0.05 are named in one
#' warning of class `"vorel_coarse_test"`; so is a collection none of whose
#' tests could pass `fdr` on its own (see Tests that cannot pass).
#'
#' Only the package's own input errors (class `"vorel_input_error"`, such
#' as a malformed pathway) become rows: any other error, an interrupt and a
#' time limit set with [setTimeLimit()] stop the whole call.
#'
#' @section Tests that cannot pass:
#' The Benjamini-Hochberg correction over `m` tests passes a lone discovery
#' only when its p is at most `fdr / m`: among 300 pathways at 0.05, p <=
#' 1.7e-4. No test reports a p below its `pMin`, so when every test of a
#' sample has its `pMin` above `fdr / m`, no pathway there can pass on its
#' own, however strong its signal; only many tests near their floor together
#' could. An exact sample-label test of 6 v 6 samples, for one, enumerates
#' 924 label assignments and gives no p below 0.0043. `scorePathways()` then
#' warns (class `"vorel_nothing_can_pass"`, also a `"vorel_coarse_test"` and
#' a `"vorel_input_warning"`) and names what would let a lone test pass: the
#' `nperm` (or the [sequentialDraws()] cap) for a drawn null; the group
#' sizes for an exact sample-label test (9 v 9 for 300 pathways at 0.05,
#' drawn 11 999 times or more); more measured nodes for an exact gene-level
#' test. The target is kept as the result's attribute `"fdrTarget"`, which
#' [plot.vorel_collection()] rings and the result's print counts.
#'
#' @param pathways A named list of [vorelPathway()] objects, such as
#'   [vorelCollection].
#' @param logFC A numeric vector named by node identifier, or a matrix of
#'   genes x samples with the identifiers as row names, as for
#'   [scorePathway()]. Pathways read the rows they need. `NULL` under
#'   [sampleLabelNull()].
#' @param nperm The number of permutations per pathway; 0 for scores only;
#'   [sequentialDraws()] (or `"auto"`) to draw for each test until its p-value
#'   is precise enough for the Benjamini-Hochberg correction over the
#'   collection: Besag and Clifford's sequential rule, as for [testPathway()]
#'   (its section Draws until p is precise). A null pathway then stops after a
#'   few hundred draws, while a p near 1e-5 gets its 1e7.
#' @param null The null distribution, as for [testPathway()]:
#'   [permutationNull()], [backgroundNull()] or [sampleLabelNull()].
#' @param alternative,lfcCutoff,exactLimit As for [testPathway()].
#' @param unmeasured As for [testPathway()]; it applies to the scores too.
#' @param fdr The collection's FDR target, a number above 0 and below 1: the
#'   Benjamini-Hochberg level that [plot.vorel_collection()] rings and the
#'   result's print counts. With tests, a warning of class
#'   `"vorel_nothing_can_pass"` says when no row's `pMin` could pass it on its
#'   own (see Tests that cannot pass).
#' @param minSize,maxSize The fewest and the most measured nodes a pathway
#'   must have in a column to be scored and tested there.
#' @param future.chunk.size,future.scheduling Passed to
#'   [future.apply::future_lapply()].
#' @param ... Not used: the arguments of earlier versions are refused with
#'   the call that now does the same, as for [testPathway()].
#' @return A data frame of class `c("vorel_collection", "data.frame")` (see
#'   [print.vorel_collection()]) with one row per pathway and column and the columns
#'   `pathway`, `title` (when the pathways have a `title`), `sample`,
#'   `score`, `nodes` (the pathway's node count), `miRNAs`, `measured` (the
#'   number of nodes the column measures), `coverage` (their share of the
#'   nodes of the types the column measures at all, as for [testPathway()]),
#'   with `nperm > 0` also the columns of [testPathway()]: `nullMean`,
#'   `nullSd`, `z`, `p`, `pSE`, `exceed`, `nperm`, `exact` and `pMin` (the
#'   smallest p the row's test can give), and `fdr` (Benjamini-Hochberg over
#'   the pathways tested, within each sample), and `error` (`NA`, or why the
#'   row has no result). The attribute `"typeCoverage"` is a data frame of
#'   `pathway`, `sample`, `type`, `nodes` and `measured`: per pathway, column
#'   and node type, the nodes and how many the column measures; the
#'   attribute `"scored"` records what was scored (each pathway's stamp, a
#'   hash of its values as scored per column, `unmeasured`, `lfcCutoff` and the
#'   null), which [writeCollectionPage()] checks; the attribute `"fdrTarget"`
#'   is `fdr`.
#' @examples
#' set.seed(1)
#' result <- scorePathways(vorelCollection, vorelContrasts, nperm = 500)
#' head(result[order(result$fdr), ])
#'
#' # The same results on two local workers.
#' \donttest{
#' future::plan(future::multisession, workers = 2)
#' set.seed(1)
#' identical(scorePathways(vorelCollection, vorelContrasts, nperm = 500), result)
#' future::plan(future::sequential)
#' }
#' @export
scorePathways <- function(pathways, logFC = NULL, nperm = 0, null = permutationNull(),
                          alternative = c("two.sided", "greater", "less"),
                          unmeasured = c("drop", "na", "zero"), minSize = 1, maxSize = Inf,
                          lfcCutoff = 0, exactLimit = 1e4, fdr = 0.05, future.chunk.size = NULL,
                          future.scheduling = 1, ...) {
  refuseOldArguments(match.call(), "scorePathways", names(formals(scorePathways)))
  checkLogFCText(logFC)
  args <- checkCollectionArguments(pathways, logFC, nperm, null, alternative, unmeasured, minSize,
                                   maxSize, future.chunk.size, future.scheduling, lfcCutoff,
                                   exactLimit)
  fdr <- checkFdrTarget(fdr)
  if (args$null == "background" && args$tests) {
    # A background that no pathway could draw from is refused once, here.
    backgroundPools(args$background, list(values = logFC), length(args$samples), args$strata)
  }
  # Told once here, of the whole of logFC, not by each pathway's test.
  oneSigned <- warnOneSign(args$logFC)
  progress <- progressr::progressor(along = pathways)
  scored <- scoresByTask(pathways, args, progress, future.chunk.size, future.scheduling)
  result <- scored$result
  types <- scored$types
  if (!is.null(titlesOf(pathways))) {
    result$title <- rep(titlesOf(pathways), each = length(args$samples))
    result <- result[c("pathway", "title", setdiff(names(result), c("pathway", "title")))]
  }
  if (args$tests) {
    # Rows without a p (filtered, uncovered, failed) stay out of the correction.
    result$fdr <- stats::ave(result$p, result$sample, FUN = function(p) stats::p.adjust(p, "BH"))
    result <- result[c(setdiff(names(result), "error"), "error")]
    result$error <- oneSignedErrors(result, args$samples[oneSigned])
    warnSmallestP(sprintf('"%s" for "%s"', result$pathway, result$sample), result$pMin,
                  result$exact, args$null, args$alternative)
    warnNothingCanPass(result, fdr, args)
  }
  rownames(result) <- NULL
  record <- collectionRecord(pathways, result$.values, args)
  result$.values <- NULL
  class(result) <- c("vorel_collection", "data.frame")
  attr(result, "typeCoverage") <- types
  attr(result, "scored") <- record
  attr(result, "fdrTarget") <- fdr
  result
}

# The rows of samples whose values are all of one sign and that the null
# could not test say why, as testPathway() says it; a pathway without a
# signed edge keeps its own reason.
oneSignedErrors <- function(result, samples) {
  error <- result$error
  flat <- result$sample %in% samples & !is.na(error) & !is.na(result$score) & is.na(result$p) &
    !startsWith(error, noSignedEdgeReason)
  error[flat] <- sprintf(
    "%s (see the warning before), so every arrangement scores alike; pass log fold changes",
    oneSignReason)
  error
}

# A task per pathway, run on the plan's workers: list(result, types), the
# result table and its coverage by type.
scoresByTask <- function(pathways, args, progress, chunkSize, scheduling) {
  tasks <- collectionTasks(pathways, args)
  # What every task shares: the settings, and the background when it is the
  # whole of logFC. Each task carries its own pathway and rows.
  shared <- args[setdiff(names(args), c("logFC", "expr", "background"))]
  shared$blankRows <- blankRows(args$samples, args$tests)
  shared$background <- if (args$null == "background" && is.null(args$background) && args$tests) {
    warnNoGenomePool(args$logFC)
    cutBackground(defaultBackground(args$logFC), args$lfcCutoff)
  } else {
    args$background
  }
  order <- largestFirst(tasks, chunkSize, scheduling)
  rows <- runTasks(tasks, shared, progress, order, seeded = args$tests)
  types <- stackedTable(Map(function(task, name) {
    if (!is.null(task$types)) c(list(pathway = rep(name, length(task$types[[1]]))), task$types)
  }, rows, names(pathways)))
  list(result = stackedTable(lapply(rows, `[[`, "rows")), types = types)
}

# A pathway's rows before it is scored: every column blank but `sample`, the
# same for every pathway of a run, so built once (`pathway` is set per task).
blankRows <- function(samples, tests) {
  k <- length(samples)
  each <- function(value) rep_len(value, k)
  rows <- list(pathway = character(k), sample = samples, score = each(NA_real_),
               nodes = each(NA_integer_), miRNAs = each(NA_integer_), measured = each(NA_integer_),
               coverage = each(NA_real_))
  if (tests) rows[testColumns] <- lapply(testBlank, each)
  rows$error <- each(NA_character_)
  # Each column's values as scored, for the result's record (taken out of
  # the table by scorePathways()).
  rows$.values <- each(NA_character_)
  rows
}

# The tasks over the future workers, called from a frame that holds nothing
# but the tasks and settings: future measures the frame the call comes from,
# and scorePathways()'s holds the whole collection and logFC.
runTasks <- function(tasks, shared, progress, order, seeded) {
  # Scores alone draw nothing: they run here under every plan, in the order
  # the chunks would run them. A pass over a pathway costs microseconds, less
  # than sending it to a worker, and a future's capture and relay of its
  # conditions is a large part of a small task's cost.
  if (!seeded && !is.null(order$ordering)) return(runHere(tasks, shared, progress, order$ordering))
  seeds <- if (seeded) taskSeeds(length(tasks))
  # Small work runs here too, from the streams the workers would use.
  if (seeded && !is.null(order$ordering) && !useWorkers(tasks, shared)) {
    return(runSeededHere(tasks, shared, progress, order$ordering, seeds))
  }
  if (inherits(future::plan(), "sequential")) {
    # Nothing is exported under the sequential plan: future's measure of what
    # would be (a serialization of every task) is skipped.
    old <- options(future.globals.maxSize = Inf)
    on.exit(options(old))
  }
  future.apply::future_lapply(
    tasks, scoreTask, args = shared, progress = progress,
    # Each pathway's stream is tied to its place in the list, not to its
    # chunk or to the order the chunks run in, so results are the same under
    # every plan and chunking.
    future.seed = seeds,
    # The tasks are data and scoreTask() lives in the namespace: there are no
    # globals to find, and searching the tasks for them would cost more than
    # scoring them.
    future.globals = FALSE,
    future.chunk.size = order$chunkSize,
    future.scheduling = order$scheduling
  )
}

# The tasks run in this session in the order given, their results in the
# tasks' order.
runHere <- function(tasks, shared, progress, ordering) {
  results <- vector("list", length(tasks))
  for (i in ordering) results[[i]] <- scoreTask(tasks[[i]], shared, progress)
  results
}

# One data frame of the tasks' columns, each the tasks' pieces end to end (as
# rbind() would join them, a type that holds every piece's values), NULL when
# no task has any. Built once here rather than as a data frame per task.
stackedTable <- function(parts) {
  parts <- parts[!vapply(parts, is.null, NA)]
  if (!length(parts)) return(NULL)
  columns <- names(parts[[1]])
  table <- lapply(columns, function(column) unlist(lapply(parts, `[[`, column), use.names = FALSE))
  names(table) <- columns
  structure(table, class = "data.frame", row.names = .set_row_names(length(table[[1]])))
}

# The pathways' titles, or NULL when none has one.
titlesOf <- function(pathways) {
  titles <- vapply(pathways, function(p) {
    title <- if (is.list(p)) p$title
    if (is.character(title) && length(title) == 1) title else NA_character_
  }, "", USE.NAMES = FALSE)
  if (all(is.na(titles))) NULL else titles
}

# One task of a collection run, on whichever worker: defined at the top level
# so that its environment carries nothing to the workers but its arguments.
scoreTask <- function(task, args, progress) {
  on.exit(progress())
  args$logFC <- task$logFC
  args$expr <- task$expr
  # Checked in the main process: the worker trusts it on the task's word.
  withOneSignTold(withTrusted(if (isTRUE(task$checked)) task$pathway,
                              scoreOne(task$pathway, task$name, args)))
}

# One task per pathway, in the pathways' order: the pathway, its name, whether
# it passed its check here, and the rows of logFC (or of expr under the
# sample-label null) whose names are among its node IDs, every row of such
# a name kept so that repeated names are still told. Input a pathway could
# not read that way goes whole, and each pathway reports it as on its own.
collectionTasks <- function(pathways, args) {
  slot <- if (takesExpr(args$null)) "expr" else "logFC"
  values <- args[[slot]]
  picked <- rowsByPathway(values, lapply(pathways, nodeIdsOf))
  byRow <- is.matrix(values)
  names <- names(pathways)
  tasks <- vector("list", length(pathways))
  for (i in seq_along(pathways)) {
    task <- list(pathway = pathways[[i]], name = names[[i]], checked = passesCheck(pathways[[i]]))
    task[[slot]] <- if (is.null(picked)) {
      values
    } else if (byRow) {
      values[picked[[i]], , drop = FALSE]
    } else {
      values[picked[[i]]]
    }
    tasks[[i]] <- task
  }
  tasks
}

# A pathway's node IDs as pathwayData() reads them, or none for an object
# that is not a pathway (which then fails in its own task).
nodeIdsOf <- function(pathway) {
  ids <- if (is.list(pathway) && is.data.frame(pathway$nodes)) pathway$nodes$ID
  if (!is.character(ids)) return(character(0))
  # Rows named by a box's or group's members travel too: they give its value.
  members <- if (is.data.frame(pathway$members)) pathway$members$ID
  c(ids, if (is.character(members)) members)
}

# For each pathway, the positions (ascending) of the values' rows named by one
# of its IDs: every pathway's IDs matched in one pass against the names, a
# repeated name adding its later rows wherever its first row went. NULL when
# the values cannot be cut that way (no names, or not a numeric vector or
# matrix).
rowsByPathway <- function(values, ids) {
  usable <- tryCatch({
    checkLogFCType(values)
    TRUE
  }, vorel_input_error = function(e) FALSE)
  keys <- if (is.matrix(values)) rownames(values) else names(values)
  if (!usable || is.null(keys)) return(NULL)
  keys <- enc2utf8(as.character(keys))
  row <- match(unlist(ids, use.names = FALSE), keys)
  owner <- rep.int(seq_along(ids), lengths(ids))
  hit <- !is.na(row)
  row <- row[hit]
  owner <- owner[hit]
  repeated <- which(duplicated(keys))
  if (length(repeated)) {
    later <- split(repeated, match(keys[repeated], keys))
    extra <- later[match(row, as.integer(names(later)), 0L)]
    owner <- c(owner, rep.int(owner[row %in% as.integer(names(later))], lengths(extra)))
    row <- c(row, unlist(extra, use.names = FALSE))
  }
  # By pathway, then by row, each pair once (a pathway may name an ID twice).
  o <- order(owner, row, method = "radix")
  owner <- owner[o]
  row <- row[o]
  once <- c(TRUE, diff(owner) != 0L | diff(row) != 0L)[seq_along(row)]
  byPathway <- split(row[once], structure(owner[once], levels = as.character(seq_along(ids)),
                                          class = "factor"))
  names(byPathway) <- names(ids)
  byPathway
}

# The pathways largest first, in chunks of about equal work: the chunk count
# future_lapply() will cut (from future.chunk.size or future.scheduling and
# the workers), each pathway (by nodes and edges) put in the chunk with the
# least work so far that has room, each chunk's pathways largest first. Only
# the order of running changes: each pathway keeps its own random stream.
# An ordering the caller gave is kept (and `ordering` is then NULL).
largestFirst <- function(tasks, chunkSize, scheduling) {
  n <- length(tasks)
  carrier <- if (is.null(chunkSize)) scheduling else chunkSize
  if (!is.null(attr(carrier, "ordering", exact = TRUE))) {
    return(list(chunkSize = chunkSize, scheduling = scheduling))
  }
  if (n < 2) return(list(chunkSize = chunkSize, scheduling = scheduling, ordering = seq_len(n)))
  work <- vapply(tasks, function(task) {
    p <- task$pathway
    sum(if (is.list(p)) c(NROW(p$nodes), NROW(p$edges)) else 0)
  }, 0)
  chunks <- chunkCount(n, chunkSize, scheduling)
  room <- chunkSizes(n, chunks)
  load <- numeric(chunks)
  chunk <- integer(n)
  for (i in order(work, decreasing = TRUE)) {
    open <- which(room > 0)
    k <- open[which.min(load[open])]
    chunk[[i]] <- k
    load[[k]] <- load[[k]] + work[[i]]
    room[[k]] <- room[[k]] - 1
  }
  ordering <- order(chunk, -work)
  attr(carrier, "ordering") <- ordering
  if (is.null(chunkSize)) list(chunkSize = NULL, scheduling = carrier, ordering = ordering)
  else list(chunkSize = carrier, scheduling = scheduling, ordering = ordering)
}

# The sizes of the n / chunks contiguous pieces future_lapply() cuts, as
# parallel::splitIndices() cuts them.
chunkSizes <- function(n, chunks) {
  if (chunks == 1) return(n)
  fuzz <- min((n - 1) / 1000, 0.4 * n / chunks)
  breaks <- seq(1 - fuzz, n + fuzz, length.out = chunks + 1)
  tabulate(findInterval(seq_len(n), breaks, left.open = TRUE), chunks)
}

# How many chunks future_lapply() cuts n elements into.
chunkCount <- function(n, chunkSize, scheduling) {
  workers <- min(n, future::nbrOfWorkers())
  chunks <- if (!is.null(chunkSize)) {
    ceiling(n / chunkSize)
  } else if (isTRUE(scheduling)) {
    workers
  } else if (isFALSE(scheduling)) {
    n
  } else {
    scheduling * workers
  }
  as.integer(max(1, min(n, floor(chunks))))
}

# The rows of one pathway: its scores and tests, or its error. Columns that
# cover no node, or whose measured nodes are outside minSize and maxSize,
# have NA results and the reason in `error`, as have the tests that the null
# cannot make; those rows tell what their warnings would, so the warnings
# the collection reports itself (class "vorel_collection_reports": in its rows
# or once for the whole run) are not told again per pathway. Every other
# warning is told with the pathway's name. Only the package's own input
# errors become rows: any other error, an interrupt or a time limit stops the
# run. The rows come as plain columns (`rows`) beside the coverage by type
# (`types`, NULL for a failed pathway), which scorePathways() joins.
scoreOne <- function(pathway, name, args) {
  samples <- args$samples
  k <- length(samples)
  # Each value given for every row, as a data frame's column would take it.
  each <- function(value) rep_len(value, k)
  rows <- args$blankRows
  rows$pathway <- each(name)
  tests <- args$tests
  named <- function(w) {
    w$message <- sprintf('pathway "%s": %s', name, conditionMessage(w))
    warning(w)
    invokeRestart("muffleWarning")
  }
  tryCatch(withCallingHandlers({
    checkPathway(pathway)
    rows$nodes <- each(nrow(pathway$nodes))
    rows$miRNAs <- each(sum(pathway$nodes$type == "miRNA"))
    if (tests) {
      # The sizes first: only the columns within minSize and maxSize are
      # tested, as if the others had not been given.
      data <- sizeData(pathway, args)
      counts <- typeCounts(pathway$nodes$type, data)
      measured <- as.integer(colSums(counts$measured))
      coverage <- typedCoverage(counts)
      types <- typeColumns(counts, columnNames(data))
      # Under the sample-label null only a test knows the values it scores.
      if (!takesExpr(args$null)) rows$.values <- scoredValuesHash(pathway, data)
      inside <- measured > 0L & measured >= args$minSize & measured <= args$maxSize
      if (any(inside)) {
        test <- testPathway(pathway, someColumns(args$logFC, inside, samples),
                            nperm = args$draws, null = taskNull(args, inside),
                            alternative = args$alternative, unmeasured = args$missing,
                            lfcCutoff = args$lfcCutoff, exactLimit = args$exactLimit)
        rows$score[inside] <- test$score
        for (column in testColumns) rows[[column]][inside] <- test[[column]]
        rows$error[inside] <- attr(test, "untestable")
        rows$.values[inside] <- attr(test, "scored")$values
      }
    } else {
      # The observed scores without the node x column values a test draws
      # from, and the coverage by type as plain columns.
      data <- pathwayData(pathway, args$logFC, args$lfcCutoff)
      scored <- scoreData(pathway, data, args$missing, FALSE)
      counts <- typeCounts(pathway$nodes$type, data)
      rows$score <- each(scored$score)
      rows$.values <- scoredValuesHash(pathway, data)
      measured <- scored$measured
      coverage <- typedCoverage(counts)
      types <- typeColumns(counts, columnNames(data))
    }
    rows$measured <- each(measured)
    rows$coverage <- each(coverage)
    outside <- measured < args$minSize | measured > args$maxSize
    none <- measured == 0
    # The messages are written only for the rows that have one.
    if (any(outside)) rows$error[outside] <- sizeMessages(measured[outside], args)
    if (any(none)) rows$error[none] <- noneMessage(args$lfcCutoff)
    blank <- outside | none
    rows$score[blank] <- NA_real_
    if (tests) {
      for (j in seq_along(testColumns)) rows[[testColumns[[j]]]][blank] <- testBlank[[j]]
    }
    list(rows = rows, types = as.list(types))
  }, vorel_collection_reports = function(w) invokeRestart("muffleWarning"), warning = named),
  vorel_input_error = function(e) {
    rows$error <- each(conditionMessage(e))
    list(rows = rows, types = NULL)
  })
}

# The null of a task's test, made again from the settings it was sent: the
# background cut to the columns tested.
taskNull <- function(args, inside) {
  switch(args$null,
         permutation = permutationNull(args$strata),
         background = backgroundNull(someColumns(args$background, inside), args$strata),
         samples = sampleLabelNull(args$expr, args$group, args$tCutoff),
         coherence = coherenceNull(args$expr, args$group, args$strata,
                                   expectationDraws = args$expectationDraws))
}

# What a test's sizes are counted from, as its observed scores count them:
# logFC's data for the pathway, or under the sample-label null each node
# measured where a row of expr measures it. Its warnings are the test's,
# told there once.
sizeData <- function(pathway, args) {
  ids <- pathway$nodes$ID
  if (takesExpr(args$null)) {
    rows <- suppressWarnings(nodeExpression(pathway, args$expr)$rows, classes = "vorel_input_warning")
    return(pathwayData(pathway, stats::setNames(ifelse(rows >= 0L, 0, NA_real_), ids)))
  }
  pathwayData(pathway, args$logFC, args$lfcCutoff)
}

# The columns of a logFC matrix, or of a background matrix (each of a list
# by type), that `keep` picks; a vector serves every column as it is. The
# columns keep their names (`samples` where they had none), so that a test's
# warnings name them as in the whole table.
someColumns <- function(x, keep, samples = NULL) {
  if (all(keep)) return(x)
  if (is.list(x)) return(lapply(x, someColumns, keep))
  if (!is.matrix(x)) return(x)
  if (!is.null(samples)) colnames(x) <- samples
  x[, keep, drop = FALSE]
}

# Why columns measuring `measured` nodes are outside minSize and maxSize.
sizeMessages <- function(measured, args) {
  sprintf("%d measured node%s, outside minSize = %s and maxSize = %s", measured,
          ifelse(measured == 1, "", "s"), format(args$minSize), format(args$maxSize))
}

# Why a column measures none of the pathway's nodes.
noneMessage <- function(lfcCutoff) {
  if (lfcCutoff > 0) {
    sprintf("no value of logFC on the pathway's nodes passes lfcCutoff = %s", format(lfcCutoff))
  } else {
    "logFC covers none of the pathway's nodes"
  }
}

# The columns a test adds to the rows, and what they hold without one.
testColumns <- c("nullMean", "nullSd", "z", "p", "pSE", "exceed", "nperm", "exact", "pMin")
testBlank <- list(NA_real_, NA_real_, NA_real_, NA_real_, NA_real_, NA_integer_, NA_integer_, NA,
                  NA_real_)
