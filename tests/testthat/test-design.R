# docs/design.md against the sources it describes: its tables of files name
# every file of R/ and src/ and no other, and its table of `.Call` entries
# names each wrapper of R/native.R with the files that call it. The docs are
# not part of the built package, so an installed copy's check skips this.

sourceRoot <- function() test_path("..", "..")
designLines <- function() readLines(file.path(sourceRoot(), "docs", "design.md"), encoding = "UTF-8")
skipWithoutDesign <- function() {
  skip_if_not(file.exists(file.path(sourceRoot(), "docs", "design.md")) &&
                dir.exists(file.path(sourceRoot(), "R")) && dir.exists(file.path(sourceRoot(), "src")),
              "docs/design.md and the sources are not here (an installed copy)")
}

# The rows of the first table after the heading `heading`, as a list of
# their cells (the header and the separator left out).
tableRows <- function(lines, heading) {
  at <- match(heading, lines)
  if (is.na(at)) return(list())
  rows <- character(0)
  for (line in lines[-seq_len(at)]) {
    if (startsWith(line, "|")) {
      rows <- c(rows, line)
    } else if (length(rows)) {
      break
    }
  }
  cells <- lapply(rows[-(1:2)], function(row) trimws(strsplit(sub("^\\|(.*)\\|$", "\\1", row), "|", fixed = TRUE)[[1]]))
  cells
}

# The files a table cell names: "a.h, .cpp" is a.h and a.cpp.
namedFiles <- function(cell) {
  items <- strsplit(cell, ", ", fixed = TRUE)[[1]]
  for (i in seq_along(items)) {
    if (startsWith(items[[i]], ".") && i > 1) {
      items[[i]] <- paste0(tools::file_path_sans_ext(items[[i - 1]]), items[[i]])
    }
  }
  items
}

test_that("namedFiles() reads a cell as the tables write it", {
  cases <- list(
    list("checks.R", "checks.R"),
    list("api_refusal.h, .cpp", c("api_refusal.h", "api_refusal.cpp")),
    list("welch_avx2.cpp, welch_avx512.cpp", c("welch_avx2.cpp", "welch_avx512.cpp")),
    list("a.h, b.h, .cpp", c("a.h", "b.h", "b.cpp"))
  )
  for (case in cases) expect_identical(namedFiles(case[[1]]), case[[2]], label = case[[1]])
})

test_that("the design doc's tables of files name every file of R/ and src/ and no other", {
  skipWithoutDesign()
  lines <- designLines()
  built <- "\\.(o|so|dll)$"
  for (folder in c("R", "src")) {
    rows <- tableRows(lines, sprintf("### %s/", folder))
    listed <- unlist(lapply(rows, function(cells) namedFiles(gsub("`", "", cells[[1]]))))
    present <- grep(built, list.files(file.path(sourceRoot(), folder)), value = TRUE, invert = TRUE)
    expect_identical(listed[duplicated(listed)], character(0), label = sprintf("files %s/ lists twice", folder))
    expect_identical(sort(setdiff(present, listed)), character(0),
                     label = sprintf("files of %s/ without a row", folder))
    expect_identical(sort(setdiff(listed, present)), character(0),
                     label = sprintf("rows of %s/ without a file", folder))
  }
})

test_that("the design doc's table of entries names each wrapper and the files that call it", {
  skipWithoutDesign()
  rows <- tableRows(designLines(), "## The `.Call` entries")
  wrapper <- sub("^`(.*)\\(\\)`$", "\\1", vapply(rows, `[[`, "", 2))
  calledFrom <- lapply(rows, function(cells) sort(regmatches(cells[[3]], gregexpr("R/[A-Za-z0-9_.]+\\.R", cells[[3]]))[[1]]))
  # The functions each R file calls, from its parse data.
  files <- list.files(file.path(sourceRoot(), "R"), "\\.R$")
  calls <- lapply(files, function(file) {
    data <- utils::getParseData(parse(file.path(sourceRoot(), "R", file), keep.source = TRUE))
    unique(data$text[data$token == "SYMBOL_FUNCTION_CALL"])
  })
  names(calls) <- paste0("R/", files)
  native <- readLines(file.path(sourceRoot(), "R", "native.R"))
  defined <- sub(" <- function.*$", "", grep("^native[A-Za-z]+ <- function", native, value = TRUE))
  none <- "\u2014"
  expect_setequal(wrapper[wrapper != none], defined)
  for (i in seq_along(rows)) {
    if (wrapper[[i]] == none) next
    callers <- names(calls)[vapply(calls, function(called) wrapper[[i]] %in% called, NA)]
    expect_identical(calledFrom[[i]], sort(setdiff(callers, "R/native.R")), label = wrapper[[i]])
  }
})
