# The self-contained page around one or more maps: everything inline (SVG,
# CSS, script, data), and a Content-Security-Policy that forbids every
# request, so that the file shows the same offline and years later.

# The script is the page's one fixed text, allowed by its hash alone: no
# inline handler or injected script could run even if an escape slipped.
# The hash is of pageScript() as written (a test recomputes it).
pageScriptHash <- "sha256-HN1F+ZlTH1ZD245XA9Yqatyr7Pnzmzt1vLzeRMXNUD4="
pagePolicy <- paste0("default-src 'none'; style-src 'unsafe-inline'; script-src '", pageScriptHash,
                     "'; img-src data:; base-uri 'none'; form-action 'none'")

# A file of inst/page, inlined into every page.
pageAsset <- function(name) {
  path <- system.file("page", name, package = "Vorel")
  if (!nzchar(path)) path <- file.path("inst", "page", name)  # a source tree under development
  paste(readLines(path, encoding = "UTF-8", warn = FALSE), collapse = "\n")
}

# The text of the page's <script> element, exactly as hashed.
pageScript <- function() paste0("\n", pageAsset("page.js"), "\n")

# The page's text, written through `emit` (a function of lines): `header`
# is HTML already escaped; `body` and `data` (JSON for the script) are text,
# or functions that write theirs through the `emit` they are given, so that
# a large page is written as it is built.
pageHtml <- function(emit, title, header, body, data) {
  emit(c("<!DOCTYPE html>",
         '<html lang="en">',
         "<head>",
         '<meta charset="utf-8">',
         sprintf('<meta http-equiv="Content-Security-Policy" content="%s">', pagePolicy),
         '<meta name="viewport" content="width=device-width, initial-scale=1">',
         sprintf("<title>%s</title>", htmlEscape(title)),
         "<style>", pageAsset("page.css"), "</style>",
         "</head>",
         "<body>",
         "<header>", header, "</header>",
         '<div class="toolbar"><input id="search" type="search" placeholder="Find a gene (ID or symbol)" aria-label="Find a gene"> <span id="found"></span> <button id="reset" type="button">Reset view</button> <span class="hint">Wheel to zoom, drag to pan.</span></div>'))
  emitPart(body, emit)
  emit(c('<div id="tooltip" role="tooltip" hidden></div>',
         '<pre id="selftest" hidden></pre>',
         '<script id="page-data" type="application/json">'))
  emitPart(data, emit)
  emit(c("</script>", paste0("<script>", pageScript(), "</script>"), "</body>", "</html>"))
}

emitPart <- function(part, emit) if (is.function(part)) part(emit) else emit(part)

# Writes the page that `build` writes through the `emit` it is given (see
# pageHtml(); text as UTF-8 lines, or raw bytes as they are) into a new
# file beside `file`, which then replaces it: a build or a write that fails
# leaves the old page as it was, and any write error (a full disk) is an
# error. Returns the file invisibly.
writePage <- function(build, file) {
  link <- Sys.readlink(file)
  target <- if (!is.na(link) && nzchar(link)) normalizePath(file) else file  # write where a link points
  temp <- tempfile(".vorel-page-", tmpdir = dirname(target), fileext = ".html")
  on.exit(unlink(temp), add = TRUE)
  con <- file(temp, open = "wb")
  open <- TRUE
  on.exit(if (open) close(con), add = TRUE, after = FALSE)
  written <- 0
  emit <- function(lines) {
    bytes <- if (is.raw(lines)) lines else charToRaw(paste0(paste(enc2utf8(lines), collapse = "\n"), "\n"))
    writeFailure(writeBin(bytes, con), file)
    written <<- written + length(bytes)
  }
  build(emit)
  open <- FALSE
  writeFailure(close(con), file)
  if (!isTRUE(file.size(temp) == written)) {
    inputError(sprintf('file: %.0f of the page\'s %.0f bytes reached the disk; the old page, if any, is left as it was; free space there or give another file',
                       file.size(temp), written))
  }
  if (!file.rename(temp, target)) {
    inputError(sprintf('file: the page could not replace "%s"; the old page, if any, is left as it was; check the folder\'s permissions or give another file',
                       file))
  }
  invisible(file)
}

# Runs a write, turning R's warning on a failed write into an error.
writeFailure <- function(expr, file) {
  withCallingHandlers(expr, warning = function(w) {
    inputError(sprintf('file: writing the page "%s" failed (%s); the old page, if any, is left as it was; free space there or give another file',
                       file, conditionMessage(w)))
  })
}

checkPageFile <- function(file) {
  if (!(is.character(file) && length(file) == 1 && !is.na(file) && nzchar(file))) {
    inputError("file must be one path, the HTML file to write")
  }
  if (!dir.exists(dirname(file))) {
    inputError(sprintf('file: the folder "%s" does not exist; create it first', dirname(file)))
  }
  kind <- as.character(fs::file_info(file, follow = TRUE)$type)
  if (!is.na(kind) && kind == "directory") {
    inputError(sprintf('file: "%s" is a folder; give the path of the HTML file to write in it', file))
  }
  if (!is.na(kind) && kind != "file") {
    inputError(sprintf('file: "%s" is not a regular file (a %s); give the path of an HTML file to write',
                       file, gsub("_", " ", kind)))
  }
  file
}

# The colours a page paints with: "not measured" first, then the scale's
# steps; the data gives each node's colour as its place here.
pagePalette <- function() c(unmeasuredColour, grDevices::colorRampPalette(mapPalette)(101))

# One map's data for the script: node IDs and labels, and by sample
# (`numbers`, each written by sampleNumbers()) each node's values as shown.
mapData <- function(ids, labels, numbers) {
  paste0('{"ids":', jsonArray(jsonString(ids)), ',"labels":', jsonArray(jsonString(labels)),
         ',"samples":', jsonObject(numbers), "}")
}

# A sample's logFC, score and share of each node, as the page shows them,
# each field one text: the values joined by "|", empty where missing.
sampleNumbers <- function(values) {
  packed <- function(x) jsonString(paste(ifelse(is.na(x) & !is.nan(x), "", displayNumber(x)),
                                         collapse = "|"))
  sprintf('{"logFC":%s,"score":%s,"share":%s}', packed(values$logFC), packed(values$score),
          packed(values$share))
}

# A sample's colours, compactly: each box's or slice's fill as two hex
# digits, its place in pagePalette(), in the order they are drawn, and each
# box label's ink as a digit (1 white, 0 dark).
sampleColours <- function(drawing, fill, palette) {
  ink <- ifelse(drawing$table$circle, "#1A1A1A", boxInk(drawing$boxes, fill))
  sprintf('{"fill":"%s","ink":"%s"}', paste(sprintf("%02x", match(fill, palette) - 1L), collapse = ""),
          paste(ifelse(ink == "#FFFFFF", "1", "0"), collapse = ""))
}

# The page's data around its maps' (`maps` and `colours`: JSON objects, or
# functions that write them through `emit`), and the map and sample shown
# first.
pageData <- function(palette, maps, colours, open) {
  function(emit) {
    emit(sprintf('{"palette":%s,"maps":', jsonArray(jsonString(palette))))
    emitPart(maps, emit)
    emit(',"colours":')
    emitPart(colours, emit)
    emit(sprintf(',"open":{"map":%s,"sample":%s}}', jsonString(open$map), jsonString(open$sample)))
  }
}

# The colour scale as HTML, for the header.
scaleLegend <- function(values, colourBy) {
  limit <- values$limit[[1]]
  steps <- mapColours(seq(-1, 1, length.out = 11) * limit, limit)
  sprintf('<div class="legend"><span class="legend-title">%s</span> <span>%s</span> %s <span>%s</span> <span class="swatch unmeasured"></span> not measured <span class="key">&#8594; activation &#8867; inhibition &#8212; &#8212; other</span></div>',
          if (colourBy == "score") "node score" else "logFC",
          htmlEscape(formatC(-limit, digits = 2, format = "g")),
          paste(sprintf('<span class="swatch" style="background:%s"></span>', steps), collapse = ""),
          htmlEscape(formatC(limit, digits = 2, format = "g")))
}
