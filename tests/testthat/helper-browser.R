# Headless Chromium for the tests of pages: test-pages.R and test-readGPML.R.

# Headless Chromium, where it runs: the command, else NULL.
chromium <- function() {
  for (cmd in c("chromium", "chromium-browser", "google-chrome")) {
    path <- Sys.which(cmd)
    if (nzchar(path)) return(path)
  }
  NULL
}

# Opens `url` headless with `args`; gives its output and its console log.
browse <- function(url, ...) {
  profile <- tempfile("chromium-")
  dir.create(profile)
  on.exit(unlink(profile, recursive = TRUE))
  log <- tempfile(fileext = ".log")
  # The browser is not the code under test: it runs without the sanitizer
  # runtime that `make sanitize` preloads into R and its children.
  out <- suppressWarnings(system2("env", c("-u", "LD_PRELOAD", "-u", "ASAN_OPTIONS",
                                           "-u", "UBSAN_OPTIONS", "timeout", "60", chromium(),
                                           "--headless=new", "--no-sandbox", "--disable-gpu",
                                           paste0("--user-data-dir=", profile),
                                           "--enable-logging=stderr", "--v=0", ..., shQuote(url)),
                                  stdout = TRUE, stderr = log))
  list(out = paste(out, collapse = "\n"), log = readLines(log, warn = FALSE))
}

skipWithoutBrowser <- function() {
  skip_if(is.null(chromium()), "no headless Chromium (Debian's chromium) on this machine")
}

# Console lines that tell of a script error or a blocked request.
consoleProblems <- function(log) grep("Uncaught|Content Security Policy|Refused to", log, value = TRUE)

selftest <- function(file) {
  dom <- browse(paste0("file://", normalizePath(file), "?selftest=1"), "--virtual-time-budget=5000",
                "--dump-dom")
  text <- regmatches(dom$out, regexpr('<pre id="selftest"[^>]*data-done="1"[^>]*>[^<]*</pre>', dom$out))
  expect_length(text, 1)
  json <- xml2::xml_text(xml2::read_html(text))
  list(result = jsonFields(json), log = dom$log, dom = xml2::read_html(dom$out))
}

# The self-test's flat JSON object as a list of its text fields.
jsonFields <- function(json) {
  pairs <- regmatches(json, gregexpr('"[A-Za-z]+":("(\\\\.|[^"\\\\])*"|[^,{}"]+)', json))[[1]]
  keys <- sub('^"([A-Za-z]+)":.*$', "\\1", pairs)
  values <- sub('^"[A-Za-z]+":', "", pairs)
  values <- gsub('^"|"$', "", values)
  stats::setNames(as.list(gsub("\\\\n", "\n", values)), keys)
}

