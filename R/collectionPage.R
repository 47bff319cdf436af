#' Write a page of a collection's results
#'
#' Writes one self-contained HTML file (see [writePathwayPage()]) for a
#' [scorePathways()] result: a table with a row per pathway and sample
#' (`title`, or `pathway` without titles, `sample`, `score`, `z`, `p`,
#' `fdr`, `coverage` and `error`, the reason a row has no value: whichever
#' columns the result has; a title that several pathways share is followed
#' by the pathway's name), sorted by a
#' click on a column's header, a sample selector that shows one sample's
#' rows, and rows that open that pathway's map, coloured by that sample. The
#' maps are embedded in the same file, each once, with each sample's
#' colours and values; one colour scale, centred at 0, serves every map and
#' sample, so that colours compare across them. Warnings of class
#' `"vorel_no_coverage"` about columns that measure none of a pathway's
#' nodes are not repeated (the result's `error` column gives them).
#'
#' A page holds at most 8 million node values, counting each map's nodes
#' once per sample it is shown for (about 30 bytes of page each, so about
#' 240 MB at most); a larger page is refused before anything is computed:
#' choose the samples it shows with `samples`, or fewer pathways. The page is
#' written into a new file beside `file`, which replaces `file` only once it
#' is whole: a page that fails leaves the old one as it was.
#'
#' @param result A [scorePathways()] result, or rows of one: a result whose
#'   record shows other pathways than `pathways`, or other values than
#'   `logFC`, is refused.
#' @param pathways The named list of pathways that `result` was scored on.
#' @param logFC The logFC values that `result` was scored on: a matrix of
#'   genes x samples with the identifiers as row names (its columns named by
#'   the result's samples), or a named vector for one sample.
#' @param file The HTML file to write.
#' @param unmeasured,colour As for [writePathwayPage()].
#' @param ... Not used: an argument of another name is refused (`missing`
#'   is now `unmeasured`).
#' @param samples `NULL` for every sample of `result`, or the names of the
#'   samples the page shows (the rows of other samples are left out).
#' @return `file`, invisibly.
#' @examples
#' result <- scorePathways(vorelCollection, vorelContrasts)
#' file <- tempfile(fileext = ".html")
#' writeCollectionPage(result, vorelCollection, vorelContrasts, file)
#' @export
writeCollectionPage <- function(result, pathways, logFC, file,
                                unmeasured = c("drop", "na", "zero"), colour = c("logFC", "score"),
                                samples = NULL, ...) {
  refuseOldArguments(match.call(), "writeCollectionPage", names(formals(writeCollectionPage)))
  checkCollectionResult(result, pathways)
  for (name in unique(result$pathway)) checkPathway(pathways[[name]], sprintf('pathways[["%s"]]', name))
  missing <- checkUnmeasured(unmeasured)
  colour <- checkColourBy(colour)
  file <- checkPageFile(file)
  result <- pageRows(result, samples)
  names <- unique(result$pathway)
  mapSamples <- lapply(names, function(name) unique(as.character(result$sample[result$pathway == name])))
  checkPageSize(vapply(pathways[names], function(p) nrow(p$nodes), 0L), lengths(mapSamples),
                length(unique(result$sample)))
  columns <- sampleColumns(logFC, unique(result$sample))
  checkCollectionRecord(result, pathways, columns)
  # The values as shown go to a file of their own as they are computed; what
  # stays in memory is the value each colour is read from, until the one
  # scale for every map and sample is known.
  numbersFile <- tempfile("vorel-numbers-")
  on.exit(unlink(numbersFile), add = TRUE)
  shown <- NULL
  writePage(function(emit) {
    shown <<- mapNumbers(pathways[names], mapSamples, columns, missing, colour, emit)
  }, numbersFile)
  limit <- logFCLimit(unlist(shown, use.names = FALSE))
  palette <- pagePalette()
  first <- result[1, ]
  open <- match(first$pathway, names)
  colours <- character(length(names))
  svgs <- function(emit) {
    emit(c(resultsTable(result, names), '<main id="maps">'))
    for (k in seq_along(names)) {
      p <- pathways[[names[[k]]]]
      drawing <- mapDrawing(p, nodeLabels(p$nodes, NULL))
      fills <- lapply(seq_along(mapSamples[[k]]), function(j) {
        sliceColours(drawing$boxes, mapColours(shown[[k]][, j], limit)[drawing$boxes$node],
                     columns[[mapSamples[[k]][[j]]]], limit, colour)
      })
      colours[[k]] <<- jsonObject(stats::setNames(lapply(fills, function(f) sampleColours(drawing, f, palette)),
                                                  mapSamples[[k]]))
      emit(mapSvg(drawing, as.character(k), fills[[1]], hidden = k != open))
    }
    emit("</main>")
  }
  maps <- function(emit) emitFile(numbersFile, emit)
  data <- pageData(palette, maps, function(emit) emit(jsonObject(stats::setNames(as.list(colours), seq_along(names)))),
                   list(map = as.character(open), sample = as.character(first$sample)))
  header <- c(sprintf("<h1>%s</h1>", htmlEscape(paste(counted(length(names), "pathway"),
                                                      counted(length(unique(result$sample)), "sample"),
                                                      sep = ", "))),
              scaleLegend(list(limit = limit), colour))
  writePage(function(emit) pageHtml(emit, "Pathway results", header, svgs, data), file)
}

# The maps' values as the page shows them, written through `emit` as one
# JSON object by map; returns by map the values the colours are read from,
# a column per sample.
mapNumbers <- function(pathways, mapSamples, columns, missing, colour, emit) {
  emit("{")
  shown <- vector("list", length(pathways))
  for (k in seq_along(pathways)) {
    p <- pathways[[k]]
    samples <- mapSamples[[k]]
    values <- matrix(NA_real_, nrow(p$nodes), length(samples))
    numbers <- character(length(samples))
    for (j in seq_along(samples)) {
      v <- withCallingHandlers(mapValues(p, columns[[samples[[j]]]], missing, colour),
                               vorel_no_coverage = function(w) invokeRestart("muffleWarning"))
      values[, j] <- v[[colour]]
      numbers[[j]] <- sampleNumbers(v)
    }
    shown[[k]] <- values
    emit(paste0(if (k > 1) ",", jsonString(as.character(k)), ":",
                mapData(p$nodes$ID, nodeLabels(p$nodes, NULL), stats::setNames(as.list(numbers), samples))))
  }
  emit("}")
  shown
}

# Copies a file's bytes through `emit`, a block at a time.
emitFile <- function(path, emit) {
  con <- file(path, open = "rb")
  on.exit(close(con))
  repeat {
    block <- readBin(con, "raw", 2^22)
    if (!length(block)) break
    emit(block)
  }
}

# Most values a collection page holds: each map's nodes times its samples.
# About 30 bytes of page each, so at most about 250 MB of them, and as many
# doubles in memory while the page is written.
maxPageValues <- 8e6

# Refuses, before anything is computed, a page that would exceed
# maxPageValues.
checkPageSize <- function(nodes, samplesPerMap, sampleCount) {
  values <- sum(as.double(nodes) * samplesPerMap)
  if (values <= maxPageValues) return(invisible())
  fits <- max(1, floor(maxPageValues / (values / sampleCount)))
  inputError(sprintf("samples: a page of these %s and %s would hold %s node values (each map's nodes times its samples), about %s MB, more than the %s a page holds; choose at most about %d samples with samples =, or fewer pathways",
                     count(length(nodes), "pathway"), count(sampleCount, "sample"),
                     format(values, big.mark = " ", scientific = FALSE),
                     format(round(values * 30 / 1e6)), format(maxPageValues, big.mark = " ", scientific = FALSE),
                     as.integer(fits)))
}

# The rows of result the page shows: those of `samples`, or every row.
pageRows <- function(result, samples) {
  if (is.null(samples)) return(result)
  known <- unique(as.character(result$sample))
  if (!(is.character(samples) && length(samples) >= 1 && !anyNA(samples) && !anyDuplicated(samples))) {
    inputError("samples must be NULL or distinct sample names of result, the samples the page shows")
  }
  absent <- setdiff(samples, known)
  if (length(absent)) {
    inputError(sprintf("samples names %s that result lacks: %s; choose among result's samples",
                       count(length(absent), "sample"), listSome(absent)))
  }
  result[as.character(result$sample) %in% samples, , drop = FALSE]
}

checkCollectionResult <- function(result, pathways) {
  if (!(is.data.frame(result) && all(c("pathway", "sample") %in% names(result)) && nrow(result) >= 1)) {
    inputError("result must be a scorePathways() result: a data frame with rows and the columns pathway and sample")
  }
  if (!(is.list(pathways) && !is.null(names(pathways)))) {
    inputError("pathways must be the named list of pathways that result was scored on")
  }
  absent <- setdiff(unique(as.character(result$pathway)), names(pathways))
  if (length(absent)) {
    inputError(sprintf("result names %s that pathways lacks: %s; give the list that result was scored on",
                       count(length(absent), "pathway"), listSome(absent)))
  }
  invisible()
}

# One named logFC vector per sample of the result.
sampleColumns <- function(logFC, samples) {
  samples <- as.character(samples)
  if (is.matrix(logFC) || is.data.frame(logFC)) {
    if (is.null(rownames(logFC)) || is.null(colnames(logFC))) {
      inputError("logFC must have row names (node identifiers) and column names (the result's samples)")
    }
    absent <- setdiff(samples, colnames(logFC))
    if (length(absent)) {
      inputError(sprintf("logFC lacks the columns of %s of result: %s; give the logFC that result was scored on",
                         count(length(absent), "sample"), listSome(absent)))
    }
    # Each column keeps its members' values (mapIdentifiers()' "members"),
    # by which the maps draw a box's slices.
    members <- attr(logFC, "members", exact = TRUE)
    return(stats::setNames(lapply(samples, function(s) {
      column <- stats::setNames(as.double(logFC[, s]), rownames(logFC))
      if (is.matrix(members) && s %in% colnames(members)) {
        attr(column, "members") <- stats::setNames(as.double(members[, s]), rownames(members))
      }
      column
    }), samples))
  }
  if (!(is.numeric(logFC) && !is.null(names(logFC)))) {
    inputError("logFC must be a matrix of genes x samples with row and column names, or a named numeric vector")
  }
  stats::setNames(rep(list(logFC), length(samples)), samples)
}

# The result as a table: a row per pathway and sample, each cell with its
# sort key; rows name the map and sample they open.
resultsTable <- function(result, names) {
  label <- if (!is.null(result$title)) "title" else "pathway"
  result[[label]] <- rowLabels(result, label)
  shownCols <- intersect(c(label, "sample", "score", "z", "p", "fdr", "coverage", "error"), names(result))
  numeric <- vapply(shownCols, function(col) is.numeric(result[[col]]), NA)
  head <- sprintf('<th data-col="%s" class="%s">%s</th>', shownCols,
                  ifelse(numeric, "num", "text"), htmlEscape(shownCols))
  cells <- vapply(shownCols, function(col) {
    v <- result[[col]]
    if (is.numeric(v)) {
      sprintf('<td data-sort="%s">%s</td>', ifelse(is.na(v), "", format(v, digits = 17, scientific = TRUE)),
              htmlEscape(displayNumber(v, "NA")))
    } else {
      text <- ifelse(is.na(v), "", as.character(v))
      sprintf('<td class="text" data-sort="%s">%s</td>', htmlEscape(text), htmlEscape(text))
    }
  }, character(nrow(result)))
  cells <- matrix(cells, nrow = nrow(result))
  rows <- sprintf('<tr data-map="%d" data-sample="%s">%s</tr>', match(result$pathway, names),
                  htmlEscape(result$sample), apply(cells, 1, paste, collapse = ""))
  samples <- unique(as.character(result$sample))
  c('<div class="toolbar"><label>Sample <select id="sample"><option value="">all</option>',
    sprintf('<option value="%s">%s</option>', htmlEscape(samples), htmlEscape(samples)),
    "</select></label> Click a row to open its map; click a header to sort.</div>",
    '<div class="results-box"><table class="results">',
    "<thead><tr>", head, "</tr></thead><tbody>", rows, "</tbody></table></div>")
}

# "1 pathway", "2 pathways".
counted <- function(n, noun) sprintf("%d %s%s", n, noun, if (n == 1) "" else "s")

# Each row's name for its pathway: its title (its name where it has none),
# followed by the pathway's name where other pathways of the result share
# that title, so that two versions of one map (or one title in two files)
# can be told apart.
rowLabels <- function(result, label) {
  names <- as.character(result$pathway)
  if (label == "pathway") return(names)
  shown <- as.character(result[[label]])
  titles <- unique(data.frame(title = shown, pathway = names))
  shared <- titles$title[duplicated(titles$title) & !is.na(titles$title)]
  ifelse(is.na(shown), names, ifelse(shown %in% shared, sprintf("%s (%s)", shown, names), shown))
}
