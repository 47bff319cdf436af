#' Write a pathway's map as an interactive page
#'
#' Writes one self-contained HTML file: the drawing of [plot()]'s map layout
#' (`layout = "kegg"`; by level for a pathway without positions) as inline
#' SVG, with CSS and a little JavaScript in the file itself. Nothing is
#' fetched from the network and no R runs when it is viewed: its
#' Content-Security-Policy forbids every request and runs only the page's own
#' script, allowed by its hash. The wheel zooms and a drag
#' pans the map; hovering a node shows its ID, symbol, logFC, node score and
#' share, hovering an arrow its value; the search box highlights the genes
#' whose ID or symbol contains the text. Every text from the pathway (IDs,
#' labels, titles) is escaped. The page is written into a new file beside
#' `file`, which replaces `file` only once it is whole; a folder or a file
#' that is not a regular one (a FIFO, a device) is refused.
#'
#' Opened as `file.html?selftest=1`, the page checks itself (a tooltip, a
#' search) and writes what it found into its `<pre id="selftest">` element,
#' for tests in a headless browser.
#'
#' @param pathway A [vorelPathway()] object.
#' @param logFC One logFC column, as for [nodeScores()], or `NULL` for the
#'   pathway's own `logFC` column if it has one.
#' @param file The HTML file to write.
#' @param test `NULL`, or a [testPathway()] result of this pathway, whose
#'   first row's `p` and `z` the header shows. A test of another pathway,
#'   or whose first row scored other values than `logFC`, is refused.
#' @param unmeasured As for [nodeScores()].
#' @param ... Not used: an argument of another name is refused (`missing`
#'   is now `unmeasured`).
#' @param colour What the colour shows: `"logFC"` or `"score"`.
#' @param labels,main As for [plot.vorel_pathway()]; `main` defaults to
#'   the pathway's title, else its name.
#' @return `file`, invisibly.
#' @seealso [writeCollectionPage()] for a page of a whole collection.
#' @examples
#' p <- readKGML(system.file("extdata", "growth-factor.kgml", package = "Vorel"))
#' file <- tempfile(fileext = ".html")
#' writePathwayPage(p, setNames(seq(-2, 2, length.out = nrow(p$nodes)), p$nodes$ID), file)
#' @export
writePathwayPage <- function(pathway, logFC = NULL, file, test = NULL,
                             unmeasured = c("drop", "na", "zero"), colour = c("logFC", "score"),
                             labels = NULL, main = NULL, ...) {
  refuseOldArguments(match.call(), "writePathwayPage", names(formals(writePathwayPage)))
  checkPathway(pathway, "pathway")
  missing <- checkUnmeasured(unmeasured)
  colour <- checkColourBy(colour)
  checkTitle(main)
  file <- checkPageFile(file)
  checkOneColumn(logFC, "writePathwayPage()")
  checkPageTest(test, pathway, logFC)
  labels <- nodeLabels(pathway$nodes, labels)
  values <- mapValues(pathway, logFC, missing, colour)
  drawing <- mapDrawing(pathway, labels)
  title <- pageTitle(pathway, main)
  header <- c(sprintf("<h1>%s</h1>", htmlEscape(title)), testSummary(test),
              scaleLegend(values, colour))
  fill <- sliceColours(drawing$boxes, values$colour[drawing$boxes$node], logFC, values$limit[[1]], colour)
  body <- c('<main id="maps">', mapSvg(drawing, "1", fill), "</main>")
  palette <- pagePalette()
  data <- pageData(palette,
                   jsonObject(list(`1` = mapData(pathway$nodes$ID, labels, list(shown = sampleNumbers(values))))),
                   jsonObject(list(`1` = jsonObject(list(shown = sampleColours(drawing, fill, palette))))),
                   list(map = "1", sample = "shown"))
  writePage(function(emit) pageHtml(emit, title, header, body, data), file)
}

pageTitle <- function(pathway, main) {
  if (!is.null(main)) return(main)
  for (part in list(pathway$title, pathway$name)) {
    if (is.character(part) && length(part) == 1 && !is.na(part)) return(part)
  }
  "Pathway"
}

checkPageTest <- function(test, pathway, logFC) {
  if (is.null(test)) return(invisible())
  if (!(inherits(test, "vorel_test") && is.data.frame(test) && nrow(test) >= 1)) {
    inputError("test must be a testPathway() result of the pathway, or NULL")
  }
  checkTestRecord(test, pathway, logFC)
}

testSummary <- function(test) {
  if (is.null(test)) return(character(0))
  part <- function(name) if (!is.null(test[[name]])) sprintf("%s = %s", name, displayNumber(test[[name]][[1]], "NA"))
  shown <- c(if (!is.null(test$sample)) sprintf("sample %s", test$sample[[1]]), part("score"),
             part("z"), part("p"))
  sprintf('<p class="test">%s</p>', htmlEscape(paste(shown, collapse = ", ")))
}
