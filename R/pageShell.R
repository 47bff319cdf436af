# The self-contained page around one or more maps: everything inline (SVG,
# CSS, script, data), and a Content-Security-Policy that forbids every
# request, so that the file shows the same offline and years later.

pagePolicy <- "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src data:"

# A file of inst/page, inlined into every page.
pageAsset <- function(name) {
  path <- system.file("page", name, package = "Vorel")
  if (!nzchar(path)) path <- file.path("inst", "page", name)  # a source tree under development
  paste(readLines(path, encoding = "UTF-8", warn = FALSE), collapse = "\n")
}

# The page's text: `header` and `body` are HTML already escaped; `data` is
# JSON for the script.
pageHtml <- function(title, header, body, data) {
  c("<!DOCTYPE html>",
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
    '<div class="toolbar"><input id="search" type="search" placeholder="Find a gene (ID or symbol)" aria-label="Find a gene"> <span id="found"></span> <button id="reset" type="button">Reset view</button> <span class="hint">Wheel to zoom, drag to pan.</span></div>',
    body,
    '<div id="tooltip" role="tooltip" hidden></div>',
    '<pre id="selftest" hidden></pre>',
    '<script id="page-data" type="application/json">', data, "</script>",
    "<script>", pageAsset("page.js"), "</script>",
    "</body>",
    "</html>")
}

# Writes the page as UTF-8; returns the file invisibly.
writePage <- function(lines, file) {
  con <- file(file, open = "wb")
  on.exit(close(con))
  writeBin(charToRaw(enc2utf8(paste0(paste(lines, collapse = "\n"), "\n"))), con)
  invisible(file)
}

checkPageFile <- function(file) {
  if (!(is.character(file) && length(file) == 1 && !is.na(file) && nzchar(file))) {
    inputError("file must be one path, the HTML file to write")
  }
  if (!dir.exists(dirname(file))) {
    inputError(sprintf('file: the folder "%s" does not exist; create it first', dirname(file)))
  }
  file
}

# One map's data for the script: node IDs and labels, and by sample each
# node's logFC, score and share as shown, its fill and each box's ink.
mapData <- function(drawing, samples) {
  parts <- lapply(samples, function(v) {
    jsonObject(list(logFC = jsonArray(jsonString(displayNumber(v$logFC))),
                    score = jsonArray(jsonString(displayNumber(v$score, "none"))),
                    share = jsonArray(jsonString(displayNumber(v$share, "none"))),
                    fill = jsonArray(jsonString(v$colour)),
                    ink = jsonArray(jsonString(ifelse(drawing$table$circle, "#1A1A1A",
                                                      boxInk(drawing$boxes, v$colour))))))
  })
  jsonObject(list(ids = jsonArray(jsonString(drawing$boxes$ID)),
                  labels = jsonArray(jsonString(drawing$labels)),
                  samples = jsonObject(parts)))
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
