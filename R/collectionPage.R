#' Write a page of a collection's results
#'
#' Writes one self-contained HTML file (see [writePathwayPage()]) for a
#' [scorePathways()] result: a table with a row per pathway and sample
#' (`title`, or `pathway` without titles, `sample`, `score`, `z`, `p`,
#' `fdr` and `coverage`: whichever columns the result has), sorted by a
#' click on a column's header, a sample selector that shows one sample's
#' rows, and rows that open that pathway's map, coloured by that sample. The
#' maps are embedded in the same file, each once, with each sample's
#' colours and values; one colour scale, centred at 0, serves every map and
#' sample, so that colours compare across them. Warnings of class
#' `"vorel_no_coverage"` about columns that measure none of a pathway's
#' nodes are not repeated (the result's `error` column gives them).
#'
#' @param result A [scorePathways()] result (a data frame with the columns
#'   `pathway` and `sample`).
#' @param pathways The named list of pathways that `result` was scored on.
#' @param logFC The logFC values that `result` was scored on: a matrix of
#'   genes x samples with the identifiers as row names (its columns named by
#'   the result's samples), or a named vector for one sample.
#' @param file The HTML file to write.
#' @param missing,colour As for [writePathwayPage()].
#' @return `file`, invisibly.
#' @examples
#' result <- scorePathways(vorelCollection, vorelContrasts)
#' file <- tempfile(fileext = ".html")
#' writeCollectionPage(result, vorelCollection, vorelContrasts, file)
#' @export
writeCollectionPage <- function(result, pathways, logFC, file, missing = c("drop", "na", "zero"),
                                colour = c("logFC", "score")) {
  checkCollectionResult(result, pathways)
  for (name in unique(result$pathway)) checkPathway(pathways[[name]], sprintf('pathways[["%s"]]', name))
  missing <- checkMissing(missing)
  colour <- checkColourBy(colour)
  file <- checkPageFile(file)
  columns <- sampleColumns(logFC, unique(result$sample))
  names <- unique(result$pathway)
  maps <- lapply(names, function(name) {
    p <- pathways[[name]]
    labels <- nodeLabels(p$nodes, NULL)
    samples <- unique(result$sample[result$pathway == name])
    values <- lapply(columns[samples], function(v) {
      withCallingHandlers(mapValues(p, v, missing, colour),
                          vorel_no_coverage = function(w) invokeRestart("muffleWarning"))
    })
    list(drawing = mapDrawing(p, labels), values = stats::setNames(values, samples))
  })
  shown <- unlist(lapply(maps, function(m) lapply(m$values, `[[`, colour)))
  limit <- logFCLimit(shown)
  for (k in seq_along(maps)) {
    for (s in names(maps[[k]]$values)) {
      v <- maps[[k]]$values[[s]]
      v$limit <- limit
      v$colour <- mapColours(v[[colour]], limit)
      maps[[k]]$values[[s]] <- v
    }
  }
  first <- result[1, ]
  open <- match(first$pathway, names)
  svgs <- unlist(lapply(seq_along(maps), function(k) {
    fill <- maps[[k]]$values[[1]]$colour
    mapSvg(maps[[k]]$drawing, as.character(k), fill, hidden = k != open)
  }))
  scale <- maps[[open]]$values[[first$sample]]
  header <- c(sprintf("<h1>%s</h1>", htmlEscape(sprintf("%d pathways, %d samples", length(names),
                                                        length(unique(result$sample))))),
              scaleLegend(scale, colour))
  body <- c(resultsTable(result, names), '<main id="maps">', svgs, "</main>")
  data <- sprintf('{"maps":%s,"open":{"map":%s,"sample":%s}}',
                  jsonObject(stats::setNames(lapply(maps, function(m) mapData(m$drawing, m$values)),
                                             seq_along(maps))),
                  jsonString(as.character(open)), jsonString(first$sample))
  writePage(pageHtml("Pathway results", header, body, data), file)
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
    return(stats::setNames(lapply(samples, function(s) stats::setNames(as.double(logFC[, s]), rownames(logFC))),
                           samples))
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
  shownCols <- intersect(c(label, "sample", "score", "z", "p", "fdr", "coverage"), names(result))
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
