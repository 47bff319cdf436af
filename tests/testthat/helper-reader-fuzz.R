# Mutated pathway files for the readers' fuzz test.

# A small KGML file with what the readers must resolve: a multi-gene entry,
# nested groups, a relation to a group and signed and unsigned relations.
fuzzKgml <- c(
  '<?xml version="1.0"?>',
  '<!DOCTYPE pathway SYSTEM "KGML_v0.7.2_.dtd">',
  '<pathway name="path:hsa00002" org="hsa" number="00002" title="small">',
  '  <entry id="1" name="hsa:1 hsa:2" type="gene"><graphics name="A1, A2"/></entry>',
  '  <entry id="2" name="hsa:3" type="gene"><graphics name="B"/></entry>',
  '  <entry id="3" name="hsa-miR-21-5p" type="gene"/>',
  '  <entry id="4" name="undefined" type="group"><component id="2"/><component id="5"/></entry>',
  '  <entry id="5" name="undefined" type="group"><component id="3"/></entry>',
  '  <relation entry1="1" entry2="4" type="PPrel"><subtype name="activation"/></relation>',
  '  <relation entry1="3" entry2="1" type="GErel"><subtype name="repression"/></relation>',
  '  <relation entry1="2" entry2="1" type="PPrel"><subtype name="binding/association"/></relation>',
  '</pathway>'
)

# The files mutated, by extension: the bundled ones and small fixtures,
# plain and gzipped.
fuzzSeeds <- function() {
  text <- function(lines) charToRaw(paste0(paste(lines, collapse = "\n"), "\n"))
  seeds <- list(
    kgml = readBin(bundledFile("growth-factor.kgml"), "raw", 1e6),
    sif = readBin(bundledFile("signalling.sif"), "raw", 1e6),
    kgml = text(fuzzKgml),
    graphml = text(cytoscapeGraphml),
    gpml = readBin(testthat::test_path("fixtures", "signalling.gpml"), "raw", 1e6),
    sif = text(c("A activates B C", "B -| C", "miR-1\tinhibits\tA", "D"))
  )
  c(seeds, stats::setNames(lapply(seeds, gzipBytes), paste0(names(seeds), ".gz")))
}

# gzip's file format (memCompress() gives zlib's): a header, the deflate
# stream and a trailer of CRC32 and length, as gzfile() writes it.
gzipBytes <- function(bytes) {
  file <- tempfile(fileext = ".gz")
  on.exit(unlink(file))
  con <- gzfile(file, "wb")
  writeBin(bytes, con)
  close(con)
  readBin(file, "raw", file.size(file))
}

# Bytes that matter to the readers' parsers.
fuzzTokens <- c("<", ">", "&", "\"", "'", "=", "<!ENTITY a \"b\">", "&a;", "<!DOCTYPE x [", "]>",
                "<entry id=\"1\" name=\"hsa:9\" type=\"group\">", "<component id=\"1\"/>", "</entry>",
                "\r", "\n", "\r\n", "\t", " ", "-|", "activates", "\xff", "\xc3", "\u00e9", "0", "-1",
                "1e400", "99999999999999999999", "<![CDATA[", "]]>", "<!--", "-->")

mutateBytes <- function(bytes) {
  n <- length(bytes)
  at <- function() sample.int(max(n, 1L), 1L)
  switch(sample(5, 1),
    { # flip bits of a few bytes
      k <- sample.int(n, min(n, sample(1:4, 1)))
      bytes[k] <- xor(bytes[k], as.raw(sample(c(1, 2, 4, 8, 16, 32, 64, 128), length(k), TRUE)))
      bytes
    },
    bytes[seq_len(at() - 1L)], # truncated
    { # a token inserted
      token <- charToRaw(enc2native(sample(fuzzTokens, 1)))
      k <- at()
      c(bytes[seq_len(k - 1L)], token, bytes[seq.int(k, length.out = n - k + 1L)])
    },
    { # a span duplicated elsewhere
      from <- at()
      span <- bytes[seq.int(from, min(n, from + sample(200, 1)))]
      k <- at()
      c(bytes[seq_len(k - 1L)], span, bytes[seq.int(k, length.out = n - k + 1L)])
    },
    { # a span deleted
      from <- at()
      bytes[-seq.int(from, min(n, from + sample(50, 1)))]
    }
  )
}

# One mutated file: mutations of the plain text, then gzipped or not, and
# sometimes of the gzipped bytes themselves.
fuzzFile <- function(seeds) {
  k <- sample(length(seeds), 1)
  ext <- names(seeds)[[k]]
  bytes <- seeds[[k]]
  if (endsWith(ext, ".gz") && sample(2, 1) == 1) {
    bytes <- gzipBytes(mutateBytes(memDecompress(bytes, "gzip")))
  } else {
    for (i in seq_len(sample(3, 1))) bytes <- mutateBytes(bytes)
  }
  fixtureFile(bytes, paste0(".", ext))
}

# What reading a file ends in: "pathway", or the class of the error; any
# warning that is not the package's own is an outcome too.
readOutcome <- function(file) {
  other <- NULL
  result <- tryCatch(withCallingHandlers(readPathway(file), warning = function(w) {
    if (!inherits(w, "vorel_input_warning")) other <<- w
    invokeRestart("muffleWarning")
  }), error = identity)
  if (!is.null(other)) return(paste("warning:", conditionMessage(other)))
  if (inherits(result, "vorel_pathway")) "pathway"
  else if (inherits(result, "vorel_input_error")) "vorel_input_error"
  else paste(c(class(result)[[1]], conditionMessage(result)), collapse = ": ")
}
